#include "tovrak-plugins/plugins/modulation/flanger/processor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "tovrak/pkg/plugin/programs.h"

namespace tovrak_plugins::flanger {
namespace {

namespace param = tovrak::param;
namespace plugin = tovrak::plugin;
namespace process = tovrak::process;
using dsp::delay::OrvelVibrato32;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

float to32(double v) { return static_cast<float>(v); }

// Runs blocks through ProcessAudio with channels that are views into one
// arena, so that tests can lay the host's buffers out any way they like.
struct Harness {
  explicit Harness(processor& p, int32_t maxBlock = 4096) : proc(p) {
    ctx = process::NewContext(maxBlock, p.GetParameters());
  }

  // Channel views at the given arena offsets; n samples each.
  void map(std::vector<float>& arena, std::vector<size_t> inputs, std::vector<size_t> outputs, int64_t n) {
    ctx->Input.clear();
    ctx->Output.clear();
    for (size_t off : inputs) ctx->Input.push_back(process::Channel(arena.data() + off, size_t(n)));
    for (size_t off : outputs) ctx->Output.push_back(process::Channel(arena.data() + off, size_t(n)));
    ctx->SetNumSamples(n);
  }
  void run() { proc.ProcessAudio(ctx.get()); }

  processor& proc;
  std::unique_ptr<process::Context> ctx;
};

// The reading order of the literal sample loop (channel 0 to its end, then
// channel 1, each input sample read just before its output sample is
// written), with the sound made by the processor itself: one processor per
// channel, fed one sample per call from buffers of its own.
struct SampleBySample {
  explicit SampleBySample(edition kind) {
    for (auto& p : procs) {
      p = newProcessor(kind);
      EXPECT_FALSE(p->Initialize(48000, 1));
    }
  }

  void call(const processor& live, std::vector<float>& arena, const size_t in[2], const size_t out[2], int64_t n) {
    for (int ch = 0; ch < 2; ++ch) {
      processor& p = *procs[ch];
      for (uint32_t id : {depthID, speedID, mixID}) p.controls[id]->SetNormalized(live.controls[id]->GetNormalized());
      Harness h(p, 1);
      std::vector<float> one(4);
      for (int64_t i = 0; i < n; ++i) {
        std::fill(one.begin(), one.end(), 0.0f);
        one[size_t(ch)] = arena[in[ch] + size_t(i)];
        h.map(one, {0, 1}, {2, 3}, 1);
        h.run();
        arena[out[ch] + size_t(i)] = one[2 + size_t(ch)];
      }
    }
  }

  std::shared_ptr<processor> procs[2];
};

std::vector<float> noise(size_t n, unsigned seed, float scale) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-scale, scale);
  std::vector<float> v(n);
  for (float& x : v) x = dist(rng);
  return v;
}

void expectSameBits(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (std::bit_cast<uint32_t>(got[i]) != std::bit_cast<uint32_t>(want[i])) {
      FAIL() << what << ": sample " << i << " is " << got[i] << ", want " << want[i];
    }
  }
}

// ---- Parameters ----

TEST(FlangerParametersTest, DescriptionsDefaultsAndOrder) {
  auto p = newProcessor(modern);
  param::Registry* reg = p->GetParameters();
  ASSERT_EQ(reg->Count(), 3);
  struct Want {
    uint32_t id;
    const char* name;
    const char* unit;
    double min, max, defaultNorm, defaultPlain;
  };
  const Want wants[] = {
      {depthID, "Depth", "%", 1, 100, 0.04040404040404041, 5},
      {speedID, "Speed", "Hz", 0.0010000000474974513, 10, 0.57526205699269728, 0.2},
      {mixID, "Mix", "%", 0, 100, 0.5, 50},
  };
  for (int32_t i = 0; i < 3; ++i) {
    const Want& w = wants[i];
    param::ParameterPtr q = reg->GetByIndex(i);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->ID, w.id);
    EXPECT_EQ(q->Name, w.name);
    EXPECT_EQ(q->ShortName, w.name);
    EXPECT_EQ(q->Unit, w.unit);
    EXPECT_EQ(q->Min, w.min);
    EXPECT_EQ(q->Max, w.max);
    EXPECT_EQ(q->DefaultValue, w.defaultNorm) << w.name;
    EXPECT_EQ(q->GetNormalized(), w.defaultNorm);
    EXPECT_EQ(q->StepCount, 0);
    EXPECT_EQ(q->Flags, param::CanAutomate);
    EXPECT_EQ(q->UnitID, 0);
    EXPECT_EQ(to32(q->GetPlain()), to32(w.defaultPlain)) << w.name;
    EXPECT_EQ(p->controls[i].get(), q.get());
  }
  EXPECT_EQ(reg->Get(speedID)->LogarithmicFactor(), 10000);
  EXPECT_EQ(reg->Get(depthID)->LogarithmicFactor(), 0);
}

TEST(FlangerParametersTest, FormatterShowsFourSignificantDigitsOfTheFloat) {
  const struct {
    double plain;
    const char* text;
  } cases[] = {
      {5, "5"},        {0.2, "0.2"},          {0.0010000000474974513, "0.001"}, {33.333, "33.33"},
      {30, "30"},      {100, "100"},          {0.62, "0.62"},                   {99.99, "99.99"},
      {12345, "1.234e+04"}, {0.00005, "5e-05"}, {0.0001, "0.0001"},             {4.5, "4.5"},
      {1.00004, "1"},  {0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatValue(c.plain), c.text) << c.plain;

  auto p = newProcessor(modern);
  param::Registry* reg = p->GetParameters();
  EXPECT_EQ(reg->Get(depthID)->FormatValue(reg->Get(depthID)->DefaultValue), "5");
  EXPECT_EQ(reg->Get(speedID)->FormatValue(reg->Get(speedID)->DefaultValue), "0.2");
  EXPECT_EQ(reg->Get(speedID)->FormatValue(0), "0.001");
  EXPECT_EQ(reg->Get(speedID)->FormatValue(1), "10");
  EXPECT_EQ(reg->Get(mixID)->FormatValue(0.33333), "33.33");
  // The host's text goes through the default parser.
  param::ParseResult parsed = reg->Get(mixID)->ParseValue("25");
  EXPECT_FALSE(parsed.err);
  EXPECT_EQ(parsed.value, 0.25);
}

// Each changed value is stored back as a plain value on the 32-bit grid.
TEST(FlangerParametersTest, HooksQuantisePlainValuesToThirtyTwoBits) {
  auto p = newProcessor(modern);
  param::Registry* reg = p->GetParameters();
  const struct {
    uint32_t id;
    double host;
    float plain;
  } cases[] = {
      {mixID, 0.3, 30.000001907348633f},  // 100 x float32(0.3), rounded to 32 bits
      {mixID, 0.0, 0.0f},
      {mixID, 1.0, 100.0f},
      {depthID, 0.5, 50.5f},
      {depthID, 0.123456789, 13.2222223f},  // 1 + 99 x float32(0.123456789)
      {speedID, 0.0, 0.001f},
      {speedID, 1.0, 10.0f},
      {speedID, 0.575262, 0.199999914f},  // the default's host value, but not quite 0.2
      {speedID, 0.25, 0.00999934971f},    // 0.001 + 9.999 x 0.0001 x (10000^0.25 - 1)
      {speedID, 0.61, 0.275412261f},
  };
  for (bool automation : {true, false}) {
    for (const auto& c : cases) {
      param::Parameter* q = reg->Find(c.id);
      q->SetNormalized(c.host);  // the framework stores the host's value first
      if (automation) {
        p->AutomationParameterChanged(c.id, c.host);
      } else {
        p->ControllerParameterChanged(c.id, c.host);
      }
      EXPECT_EQ(q->GetNormalized(), q->Normalize(double(c.plain))) << c.id << " " << c.host;
      EXPECT_EQ(to32(q->GetPlain()), c.plain) << c.id << " " << c.host;
    }
  }
  // The host's Mix 0.3 lands on the 32-bit float next to 30 and reads 30.
  reg->Find(mixID)->SetNormalized(0.3);
  p->AutomationParameterChanged(mixID, 0.3);
  EXPECT_EQ(reg->Find(mixID)->GetNormalized(), 30.000001907348633 / 100);
  EXPECT_EQ(reg->Find(mixID)->FormatValue(reg->Find(mixID)->GetNormalized()), "30");

  // Other ids, the Program parameter among them, are left alone.
  const double before[3] = {p->controls[0]->GetNormalized(), p->controls[1]->GetNormalized(),
                            p->controls[2]->GetNormalized()};
  p->AutomationParameterChanged(programID, 0.7);
  p->ControllerParameterChanged(99, 0.7);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p->controls[i]->GetNormalized(), before[i]);
}

// ---- Initialisation ----

TEST(FlangerInitializeTest, RateLimitsAndMessage) {
  const struct {
    double rate;
    const char* err;   // null: accepted
    double stored;     // the rate kept, rounded to 32 bits
    int64_t capacity;  // a quarter second, rounded up
  } cases[] = {
      {44100, nullptr, 44100, 11025},
      {768000, nullptr, 768000, 192000},
      {768000.01, nullptr, 768000, 192000},  // rounds to 768000 in 32 bits
      {1, nullptr, 1, 1},
      {22050.5, nullptr, 22050.5, 5513},
      {768001, "unsupported Flanger sample rate 768001", 0, 0},
      {0, "unsupported Flanger sample rate 0", 0, 0},
      {-48000, "unsupported Flanger sample rate -48000", 0, 0},
      {std::nan(""), "unsupported Flanger sample rate NaN", 0, 0},
      {1e300, "unsupported Flanger sample rate +Inf", 0, 0},
  };
  for (const auto& c : cases) {
    auto p = newProcessor(modern);
    base::Error err = p->Initialize(c.rate, 512);
    if (c.err == nullptr) {
      EXPECT_FALSE(err) << c.rate << ": " << err.Message();
      EXPECT_EQ(p->rate, c.stored);
      EXPECT_EQ(p->SampleRate(), c.stored);
      ASSERT_TRUE(p->lines[0] && p->lines[1]);
      EXPECT_EQ(p->lines[0]->Capacity(), c.capacity);
    } else {
      EXPECT_EQ(err.Message(), c.err) << c.rate;
      EXPECT_FALSE(p->lines[0]);
      EXPECT_EQ(p->rate, 0);
      EXPECT_EQ(p->SampleRate(), 0);
    }
  }
}

TEST(FlangerInitializeTest, LinesGrowNeverShrinkAndARefusedRateChangesNothing) {
  auto p = newProcessor(headless);
  ASSERT_FALSE(p->Initialize(44100, 512));
  EXPECT_EQ(p->lines[0]->Capacity(), 11025);
  EXPECT_EQ(p->lines[1]->Capacity(), 11025);
  OrvelVibrato32* first = p->lines[0].get();

  // History survives a second initialisation at a lower rate.
  Harness h(*p);
  std::vector<float> arena = noise(4 * 256, 7, 0.5f);
  h.map(arena, {0, 256}, {512, 768}, 256);
  h.run();
  ASSERT_FALSE(p->Initialize(22050, 512));
  EXPECT_EQ(p->lines[0].get(), first);
  EXPECT_EQ(p->lines[0]->Capacity(), 11025);
  EXPECT_EQ(p->rate, 22050);
  std::fill(arena.begin(), arena.begin() + 512, 0.0f);
  h.run();
  bool tail = false;
  for (size_t i = 512; i < arena.size(); ++i) tail = tail || arena[i] != 0;
  EXPECT_TRUE(tail) << "the old history should still sound";

  ASSERT_FALSE(p->Initialize(96000, 512));
  EXPECT_EQ(p->lines[0].get(), first);
  EXPECT_EQ(p->lines[0]->Capacity(), 24000);

  EXPECT_TRUE(p->Initialize(1e6, 512));
  EXPECT_EQ(p->rate, 96000);
  EXPECT_EQ(p->lines[0]->Capacity(), 24000);
}

// The span follows the rate and the quantised Depth: at 100 % it is a quarter
// of the rate, so at 48000 Hz the delay sweeps between 3 and 12003 samples.
TEST(FlangerInitializeTest, SpanFollowsRateAndDepth) {
  const struct {
    double rate;
    double depth;  // plain
    int64_t span;
    double fraction;  // the depth pushed to the lines
  } cases[] = {
      {48000, 100, 12000, 1}, {44100, 100, 11025, 1}, {88200, 100, 22050, 1},
      {48000, 5, 30, 0.05},   {44100, 5, 28, 0.05},   {48000, 1, 1, 0.01},
      {768000, 100, 192000, 1},
      {48000, 33.3, 1331, 0.33299999237060547},  // 0.01 x float32(33.3)
  };
  for (const auto& c : cases) {
    auto p = newProcessor(modern);
    p->controls[depthID]->SetPlain(c.depth);
    ASSERT_FALSE(p->Initialize(c.rate, 256));
    EXPECT_EQ(p->lines[0]->Span(), c.span) << c.rate << " " << c.depth;
    EXPECT_EQ(p->lines[1]->Span(), c.span);
    EXPECT_EQ(p->lastDepth, c.fraction);
    EXPECT_EQ(p->lastSpeed, 0.20000000298023224);  // 0.2 rounded to 32 bits
  }
}

// The delay, read from a ramp (which the interpolation reproduces exactly),
// is span + 3 samples where the sweep's sine peaks and 3 samples where it is
// lowest. The oscillator's clock is 44100 whatever the rate: at Speed 0.2 the
// sweep takes 220500 samples, 5 s at 44100 Hz and 2.5 s at 88200 Hz.
TEST(FlangerInitializeTest, DelayAtTheExtremesOfTheSweep) {
  const struct {
    double rate;
    int64_t span;
  } cases[] = {{44100, 11025}, {48000, 12000}, {88200, 22050}};
  for (const auto& [rate, span] : cases) {
    auto p = newProcessor(modern);
    p->controls[depthID]->SetPlain(100);
    ASSERT_FALSE(p->Initialize(rate, 256));
    ASSERT_EQ(p->lines[0]->Span(), span);
    const int64_t quarter = 220500 / 4;  // 55125
    OrvelVibrato32& line = *p->lines[0];
    for (int64_t i = 0; i < 3 * quarter + 10; ++i) {
      const float x = float(i);
      const float y = line.ProcessSample(x);
      if (i == quarter - 1) {
        EXPECT_EQ(x - y, float(span + 3)) << rate;
      } else if (i == 2 * quarter - 1) {
        EXPECT_NEAR(x - y, float(span / 2 + 3), 1) << rate;
      } else if (i == 3 * quarter - 1) {
        EXPECT_EQ(x - y, 3.0f) << rate;
      }
    }
  }
}

// ---- Processing ----

struct Layout {
  const char* name;
  size_t in[2];
  size_t out[2];
};

// Whole blocks against the same processing one sample at a time in the
// literal loop's order, over blocks with parameter changes between them, for
// separate, shared and overlapping host buffers.
TEST(FlangerProcessTest, EveryBufferLayoutMatchesTheLiteralLoop) {
  constexpr int64_t n = 700;  // not a multiple of any chunk
  const Layout layouts[] = {
      {"separate", {0, 1000}, {2000, 3000}},
      {"in place", {0, 1000}, {0, 1000}},
      {"output 0 is input 1", {0, 1000}, {1000, 2000}},
      {"output 1 is input 0", {0, 1000}, {2000, 0}},
      {"crossed", {0, 1000}, {1000, 0}},
      {"one output for both", {0, 1000}, {2000, 2000}},
      {"output shifted by one", {1, 1000}, {0, 2000}},
      {"output ahead by one", {0, 1000}, {1, 2000}},
      {"one input for both", {0, 0}, {2000, 3000}},
      {"output 0 overlaps input 1", {0, 1000}, {600, 2000}},
  };
  for (edition kind : {modern, classic}) {
    for (const Layout& l : layouts) {
      SCOPED_TRACE(l.name);
      auto p = newProcessor(kind);
      ASSERT_FALSE(p->Initialize(48000, 1024));
      SampleBySample ref(kind);
      Harness h(*p);
      std::vector<float> arena(4000), want(4000);
      for (int block = 0; block < 6; ++block) {
        std::vector<float> sig = noise(arena.size(), 100 + unsigned(block), 1.5f);
        sig[5] = kNaN;
        sig[1003] = kInf;
        sig[17] = -kInf;
        arena = sig;
        want = sig;
        // Parameter moves between calls, as the framework makes them.
        if (block == 2) p->controls[depthID]->SetPlain(60);
        if (block == 3) p->controls[speedID]->SetPlain(7.5);
        if (block == 4) p->controls[mixID]->SetPlain(12.5);
        if (block == 5) p->controls[depthID]->SetPlain(3);
        h.map(arena, {l.in[0], l.in[1]}, {l.out[0], l.out[1]}, n);
        h.run();
        ref.call(*p, want, l.in, l.out, n);
        expectSameBits(arena, want, "arena");
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(FlangerProcessTest, WithoutTwoInAndTwoOutChannelsTheOutputIsSilence) {
  auto fresh = newProcessor(modern);
  auto ready = newProcessor(modern);
  ASSERT_FALSE(ready->Initialize(44100, 64));
  const struct {
    processor* p;
    std::vector<size_t> in, out;
  } cases[] = {
      {fresh.get(), {0, 64}, {128, 192}},  // no Initialize yet
      {ready.get(), {0}, {128, 192}},      // mono input bus
      {ready.get(), {}, {128, 192}},       // no input channels
      {ready.get(), {0, 64}, {128}},       // mono output
      {ready.get(), {0, 64, 0}, {128, 192}},
  };
  for (const auto& c : cases) {
    std::vector<float> arena(256, 0.75f);
    Harness h(*c.p);
    h.map(arena, c.in, c.out, 64);
    h.run();
    for (size_t i = 0; i < 128; ++i) ASSERT_EQ(arena[i], 0.75f);  // inputs untouched
    for (size_t o : c.out) {
      for (size_t i = 0; i < 64; ++i) ASSERT_EQ(std::bit_cast<uint32_t>(arena[o + i]), 0u);
    }
  }
  // Before the first setup a block has no channels at all.
  Harness none(*ready);
  none.ctx->SetNumSamples(64);
  none.run();
}

std::vector<float> render(processor& p, const std::vector<float>& input, int64_t n) {
  std::vector<float> arena(4 * size_t(n));
  std::copy(input.begin(), input.end(), arena.begin());
  Harness h(p);
  h.map(arena, {0, size_t(n)}, {2 * size_t(n), 3 * size_t(n)}, n);
  h.run();
  return std::vector<float>(arena.begin() + 2 * n, arena.end());
}

// The sound itself, pinned, at the defaults and 48000 Hz: a ramp of 1/1024
// per sample on the left, -0.25 held on the right. Until sample 20 the line
// still reads its empty history, so the output is the fast tanh of the dry
// part alone (x / 2 in the modern edition, x in the classic); from then on
// the line delays by about 18 samples, so the right channel is tanh(-0.5)
// and the left about tanh(x / 2 + 1.5 (x - 18/1024)), or tanh(2x - 18/1024)
// in the classic edition.
TEST(FlangerProcessTest, PinnedOutputOfARampAndAConstant) {
  constexpr int64_t n = 64;
  std::vector<float> input(2 * n);
  for (int64_t i = 0; i < n; ++i) {
    input[size_t(i)] = float(i) / 1024;
    input[size_t(n + i)] = -0.25f;
  }
  const struct {
    edition kind;
    int64_t at;
    float left, right;
  } cases[] = {
      {modern, 0, 0, -0.124353863f},
      {modern, 1, 0.000488281134f, -0.124353863f},
      {modern, 19, 0.00927672815f, -0.124353863f},
      {modern, 20, 0.0126809748f, -0.462118536f},
      {modern, 40, 0.0516848564f, -0.462118536f},
      {modern, 63, 0.0963400006f, -0.462118536f},
      {classic, 0, 0, -0.244918525f},
      {classic, 1, 0.00097650208f, -0.244918525f},
      {classic, 19, 0.0185518637f, -0.244918525f},
      {classic, 20, 0.0214715321f, -0.462118536f},
      {classic, 40, 0.0604548641f, -0.462118536f},
      {classic, 63, 0.105053529f, -0.462118536f},
  };
  for (edition kind : {modern, classic}) {
    auto p = newProcessor(kind);
    ASSERT_FALSE(p->Initialize(48000, n));
    const std::vector<float> out = render(*p, input, n);
    for (const auto& c : cases) {
      if (c.kind != kind) continue;
      EXPECT_EQ(out[size_t(c.at)], c.left) << "edition " << int(kind) << ", left sample " << c.at;
      EXPECT_EQ(out[size_t(n + c.at)], c.right) << "edition " << int(kind) << ", right sample " << c.at;
    }
  }
}

TEST(FlangerProcessTest, ClassicIgnoresMixAndSoundsLikeModernAtFullMix) {
  constexpr int64_t n = 2048;
  const std::vector<float> input = noise(2 * n, 3, 0.8f);
  auto classicAt = [&](double mix) {
    auto p = newProcessor(classic);
    p->controls[mixID]->SetPlain(mix);
    EXPECT_FALSE(p->Initialize(48000, n));
    return render(*p, input, n);
  };
  const std::vector<float> c0 = classicAt(0), c50 = classicAt(50), c100 = classicAt(100);
  expectSameBits(c0, c100, "classic, Mix 0 against 100");
  expectSameBits(c50, c100, "classic, Mix 50 against 100");

  auto m = newProcessor(modern);
  m->controls[mixID]->SetPlain(100);
  ASSERT_FALSE(m->Initialize(48000, n));
  expectSameBits(render(*m, input, n), c100, "modern at 100 % against classic");

  auto half = newProcessor(headless);
  ASSERT_FALSE(half->Initialize(48000, n));
  const std::vector<float> h50 = render(*half, input, n);
  EXPECT_NE(std::memcmp(h50.data(), c50.data(), h50.size() * sizeof(float)), 0) << "headless honours Mix";
}

TEST(FlangerProcessTest, OnlyTheModernEditionClearsItsLinesOnActivation) {
  constexpr int64_t n = 512;
  const std::vector<float> input = noise(2 * n, 9, 0.5f);
  const std::vector<float> silence(2 * n, 0.0f);
  for (edition kind : {modern, classic, headless}) {
    auto p = newProcessor(kind);
    ASSERT_FALSE(p->Initialize(44100, n));
    ASSERT_FALSE(p->SetActive(true));
    render(*p, input, n);
    ASSERT_FALSE(p->SetActive(false));
    ASSERT_FALSE(p->SetActive(true));
    const std::vector<float> after = render(*p, silence, n);
    bool heard = false;
    for (float v : after) heard = heard || v != 0;
    EXPECT_EQ(heard, kind != modern) << int(kind);
  }
  // Activation before the first Initialize has no lines to clear.
  EXPECT_FALSE(newProcessor(modern)->SetActive(true));
}

// ---- Programs and state ----

TEST(FlangerProgramsTest, FactoryProgramListAndProgramParameter) {
  auto p = newProcessor(modern);
  plugin::FactoryProgramList list = p->FactoryPrograms();
  EXPECT_EQ(list.ID, 0);
  EXPECT_EQ(list.Name, "Flanger");
  EXPECT_EQ(list.ParameterID, programID);
  EXPECT_EQ(list.Names, (std::vector<std::string>{"Default", "Soft Flange", "Hard Flange", "WishyWoshy"}));
  EXPECT_EQ(list.DefaultIndex, 0);

  auto [programs, err] = plugin::newFactoryPrograms(*p, p->GetParameters());
  ASSERT_FALSE(err) << err.Message();
  param::Registry* reg = p->GetParameters();
  ASSERT_EQ(reg->Count(), 4);
  param::ParameterPtr program = reg->GetByIndex(3);
  EXPECT_EQ(program->ID, programID);
  EXPECT_EQ(program->Name, "Program");
  EXPECT_EQ(program->StepCount, 3);
  EXPECT_NE(program->Flags & param::IsProgramChange, 0u);
}

// The normalised Depth, Speed and Mix of the four factory programs: Depth
// (d - 1) / 99, Speed log1p(10000 (s - min) / (10 - min)) / log1p(10000)
// with min the 32-bit float nearest 0.001, Mix m / 100.
constexpr double kPresetValues[4][3] = {
    {0.040404040404040407, 0.57526205699269728, 0.5},  // Default: 5 %, 0.2 Hz, 50 %
    {0.010101010101010102, 0.32526428235861687, 0.5},  // Soft Flange: 2 %, 0.02 Hz
    {0.030303030303030304, 0.40052123578748128, 0.5},  // Hard Flange: 4 %, 0.04 Hz
    {0.035353535353535352, 0.6981011836014922, 0.5},   // WishyWoshy: 4.5 %, 0.62 Hz
};

TEST(FlangerProgramsTest, SwitchingProgramsKeepsEachProgramsEdits) {
  auto p = newProcessor(modern);
  p->controls[depthID]->SetNormalized(0.5);
  p->ControllerParameterChanged(depthID, 0.5);
  const double edited = p->controls[depthID]->GetNormalized();

  p->ApplyFactoryProgram(1);  // Soft Flange
  EXPECT_EQ(p->controls[depthID]->GetNormalized(), kPresetValues[1][depthID]);
  EXPECT_EQ(p->controls[speedID]->GetNormalized(), kPresetValues[1][speedID]);
  EXPECT_EQ(p->controls[mixID]->GetNormalized(), 0.5);
  p->controls[mixID]->SetNormalized(0.9);

  p->ApplyFactoryProgram(3);
  EXPECT_EQ(p->controls[depthID]->GetNormalized(), kPresetValues[3][depthID]);
  EXPECT_EQ(p->controls[speedID]->GetNormalized(), kPresetValues[3][speedID]);

  p->ApplyFactoryProgram(0);
  EXPECT_EQ(p->controls[depthID]->GetNormalized(), edited);
  EXPECT_EQ(p->controls[speedID]->GetNormalized(), kPresetValues[0][speedID]);
  p->ApplyFactoryProgram(1);
  EXPECT_EQ(p->controls[mixID]->GetNormalized(), 0.9);

  // Out of range: nothing happens.
  p->ApplyFactoryProgram(4);
  p->ApplyFactoryProgram(-1);
  EXPECT_EQ(p->bank->Active(), 1);
  EXPECT_EQ(p->controls[mixID]->GetNormalized(), 0.9);
}

// Initialize binds the bank to the "Program" parameter, whose value then names
// the program whose values are live.
TEST(FlangerProgramsTest, InitializeBindsTheProgramParameter) {
  auto p = newProcessor(modern);
  auto [programs, err] = plugin::newFactoryPrograms(*p, p->GetParameters());
  ASSERT_FALSE(err);
  ASSERT_FALSE(p->Initialize(48000, 512));
  // As after a state load that named program 2 without selecting it.
  programs->parameter->SetPlain(2);
  p->controls[depthID]->SetPlain(77);
  p->ApplyFactoryProgram(1);
  EXPECT_EQ(p->bank->Stored(2, depthID), 0.76767676767676762);  // 76 / 99
  EXPECT_EQ(p->bank->Stored(0, depthID), kPresetValues[0][depthID]);
}

std::vector<uint8_t> saved(processor& p) {
  base::Buffer buf;
  EXPECT_FALSE(p.SaveCustomState(buf));
  return buf.bytes();
}

TEST(FlangerStateTest, FreshBankRecordIsOneHundredBytes) {
  auto p = newProcessor(classic);
  const std::vector<uint8_t> rec = saved(*p);
  ASSERT_EQ(rec.size(), 100u);
  EXPECT_EQ(std::string(rec.begin(), rec.begin() + 4), "PB01");
  for (int prog = 0; prog < 4; ++prog) {
    for (uint32_t c = 0; c < 3; ++c) {
      uint64_t bits = 0;
      for (int b = 0; b < 8; ++b) bits |= uint64_t(rec[4 + 8 * (3 * prog + c) + b]) << (8 * b);
      EXPECT_EQ(std::bit_cast<double>(bits), kPresetValues[prog][c]) << prog << " " << c;
    }
  }
}

TEST(FlangerStateTest, BankRoundTripsAndRefusesCorruptRecords) {
  auto a = newProcessor(modern);
  a->controls[depthID]->SetPlain(42);
  a->ApplyFactoryProgram(2);
  a->controls[speedID]->SetPlain(3);
  a->ApplyFactoryProgram(0);
  const std::vector<uint8_t> rec = saved(*a);

  auto b = newProcessor(headless);
  base::BytesReader r(rec);
  ASSERT_FALSE(b->LoadCustomState(r));
  EXPECT_EQ(saved(*b), rec);

  std::vector<std::vector<uint8_t>> corrupt = {
      std::vector<uint8_t>(rec.begin(), rec.end() - 1),
      [&] {
        auto v = rec;
        v.push_back(0);
        return v;
      }(),
      [&] {
        auto v = rec;
        v[3] = '2';
        return v;
      }(),
      [&] {
        auto v = rec;
        const uint64_t bits = std::bit_cast<uint64_t>(1.5);
        for (int i = 0; i < 8; ++i) v[4 + 8 * 5 + i] = uint8_t(bits >> (8 * i));
        return v;
      }(),
      [&] {
        auto v = rec;
        const uint64_t bits = std::bit_cast<uint64_t>(std::nan(""));
        for (int i = 0; i < 8; ++i) v[4 + 8 * 11 + i] = uint8_t(bits >> (8 * i));
        return v;
      }(),
  };
  auto fresh = newProcessor(modern);
  const std::vector<uint8_t> before = saved(*fresh);
  for (const auto& bytes : corrupt) {
    base::BytesReader cr(bytes);
    base::Error err = fresh->LoadCustomState(cr);
    EXPECT_TRUE(err.Is(programbank::errInvalidState())) << bytes.size();
    EXPECT_EQ(saved(*fresh), before);
  }
  base::BytesReader empty(std::span<const uint8_t>{});
  EXPECT_FALSE(fresh->LoadCustomState(empty));
  EXPECT_EQ(saved(*fresh), before);
}

}  // namespace
}  // namespace tovrak_plugins::flanger
