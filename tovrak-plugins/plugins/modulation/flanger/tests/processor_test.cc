#include "tovrak-plugins/plugins/modulation/flanger/processor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/effects/tanh.h"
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

// The processing loop exactly as written for one call, on its own pair of
// lines: channel 0 to its end, then channel 1, each input sample read just
// before its output sample is written.
struct LiteralFlanger {
  LiteralFlanger(double rate, int64_t capacity) {
    for (auto& line : lines) line = std::move(dsp::delay::NewOrvelVibrato32(capacity).line);
    this->rate = rate;
  }

  void call(const processor& p, std::vector<float>& arena, const size_t in[2], const size_t out[2], int64_t n) {
    const double depth = 0.01 * double(to32(p.controls[depthID]->GetPlain()));
    const double speed = double(to32(p.controls[speedID]->GetPlain()));
    if (depth != lastDepth || speed != lastSpeed) {
      for (auto& line : lines) ASSERT_FALSE(line->Configure(rate, depth, speed));
      lastDepth = depth;
      lastSpeed = speed;
    }
    const double dry = p.kind == classic ? 1.0 : double(to32(0.01 * double(to32(p.controls[mixID]->GetPlain()))));
    const double wet = double(to32(2 - dry));
    for (int ch = 0; ch < 2; ++ch) {
      for (int64_t i = 0; i < n; ++i) {
        float x = arena[in[ch] + size_t(i)];
        if (!std::isfinite(x)) x = 0;
        const float y = lines[ch]->ProcessSample(x);
        arena[out[ch] + size_t(i)] =
            dsp::effects::OrvelContinuousTanh4(to32(double(x) * dry + double(y) * wet));
      }
    }
  }

  std::unique_ptr<OrvelVibrato32> lines[2];
  double rate = 0;
  double lastDepth = -1;
  double lastSpeed = -1;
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
      {speedID, "Speed", "Hz", 0.0010000000474974513, 10, std::log1p(10000 * (0.2 - 0.0010000000474974513) /
                                                                        (10 - 0.0010000000474974513)) /
                                                             std::log1p(10000.0),
       0.2},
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
  EXPECT_NEAR(reg->Get(speedID)->DefaultValue, 0.575262, 1e-6);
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
  const double log1p10000 = std::log1p(10000.0);
  auto speedPlain = [&](double n) {
    const double t = to32(double(0.0001f) * std::expm1(log1p10000 * double(to32(n))));
    return to32(0.0010000000474974513 + (10 - 0.0010000000474974513) * t);
  };
  const struct {
    uint32_t id;
    double host;
    float plain;
  } cases[] = {
      {mixID, 0.3, 30.000001907348633f},  // 100 x float32(0.3), rounded to 32 bits
      {mixID, 0.0, 0.0f},
      {mixID, 1.0, 100.0f},
      {depthID, 0.5, 50.5f},
      {depthID, 0.123456789, to32(1 + 99 * double(to32(0.123456789)))},
      {speedID, 0.0, 0.001f},
      {speedID, 1.0, 10.0f},
      {speedID, 0.575262, speedPlain(0.575262)},
      {speedID, 0.25, speedPlain(0.25)},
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
  EXPECT_NE(speedPlain(0.575262), 0.2f);  // a host value is not a preset value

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
    const char* err;  // null: accepted
  } cases[] = {
      {44100, nullptr},
      {768000, nullptr},
      {768000.01, nullptr},  // rounds to 768000 in 32 bits
      {1, nullptr},
      {768001, "unsupported Flanger sample rate 768001"},
      {0, "unsupported Flanger sample rate 0"},
      {-48000, "unsupported Flanger sample rate -48000"},
      {std::nan(""), "unsupported Flanger sample rate NaN"},
      {1e300, "unsupported Flanger sample rate +Inf"},
  };
  for (const auto& c : cases) {
    auto p = newProcessor(modern);
    base::Error err = p->Initialize(c.rate, 512);
    if (c.err == nullptr) {
      EXPECT_FALSE(err) << c.rate << ": " << err.Message();
      EXPECT_EQ(p->rate, double(to32(c.rate)));
      EXPECT_EQ(p->SampleRate(), double(to32(c.rate)));
      ASSERT_TRUE(p->lines[0] && p->lines[1]);
      EXPECT_EQ(p->lines[0]->Capacity(), int64_t(std::ceil(0.25 * double(to32(c.rate)))));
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
  } cases[] = {
      {48000, 100, 12000}, {44100, 100, 11025}, {88200, 100, 22050}, {48000, 5, 30},
      {44100, 5, 28},      {48000, 1, 1},       {768000, 100, 192000},
  };
  for (const auto& c : cases) {
    auto p = newProcessor(modern);
    p->controls[depthID]->SetPlain(c.depth);
    ASSERT_FALSE(p->Initialize(c.rate, 256));
    EXPECT_EQ(p->lines[0]->Span(), c.span) << c.rate << " " << c.depth;
    EXPECT_EQ(p->lines[1]->Span(), c.span);
    EXPECT_EQ(p->lastDepth, 0.01 * double(to32(c.depth)));
    EXPECT_EQ(p->lastSpeed, double(0.2f));
  }
}

// The delay, read from a ramp (which the interpolation reproduces exactly),
// is span + 3 samples where the sweep's sine peaks and 3 samples where it is
// lowest. The oscillator's clock is 44100 whatever the rate: at Speed 0.2 the
// sweep takes 220500 samples, 5 s at 44100 Hz and 2.5 s at 88200 Hz.
TEST(FlangerInitializeTest, DelayAtTheExtremesOfTheSweep) {
  for (double rate : {44100.0, 48000.0, 88200.0}) {
    auto p = newProcessor(modern);
    p->controls[depthID]->SetPlain(100);
    ASSERT_FALSE(p->Initialize(rate, 256));
    const int64_t span = p->lines[0]->Span();
    ASSERT_EQ(span, int64_t(std::nearbyint(rate / 4)));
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

// The paired block path against the literal per-sample loop, over blocks
// with parameter changes between them, for separate, shared and overlapping
// host buffers.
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
      LiteralFlanger ref(48000, 12000);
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

double norm(const processor& p, uint32_t id, double plain) { return p.controls[id]->Normalize(plain); }

TEST(FlangerProgramsTest, SwitchingProgramsKeepsEachProgramsEdits) {
  auto p = newProcessor(modern);
  p->controls[depthID]->SetNormalized(0.5);
  p->ControllerParameterChanged(depthID, 0.5);
  const double edited = p->controls[depthID]->GetNormalized();

  p->ApplyFactoryProgram(1);  // Soft Flange
  EXPECT_EQ(p->controls[depthID]->GetNormalized(), norm(*p, depthID, 2));
  EXPECT_EQ(p->controls[speedID]->GetNormalized(), norm(*p, speedID, 0.02));
  EXPECT_EQ(p->controls[mixID]->GetNormalized(), 0.5);
  p->controls[mixID]->SetNormalized(0.9);

  p->ApplyFactoryProgram(3);
  EXPECT_EQ(p->controls[depthID]->GetNormalized(), norm(*p, depthID, 4.5));
  EXPECT_EQ(p->controls[speedID]->GetNormalized(), norm(*p, speedID, 0.62));

  p->ApplyFactoryProgram(0);
  EXPECT_EQ(p->controls[depthID]->GetNormalized(), edited);
  EXPECT_EQ(p->controls[speedID]->GetNormalized(), norm(*p, speedID, 0.2));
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
  EXPECT_EQ(p->bank->Stored(2, depthID), norm(*p, depthID, 77));
  EXPECT_EQ(p->bank->Stored(0, depthID), norm(*p, depthID, 5));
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
  const double presets[4][3] = {{5, 0.2, 50}, {2, 0.02, 50}, {4, 0.04, 50}, {4.5, 0.62, 50}};
  for (int prog = 0; prog < 4; ++prog) {
    for (uint32_t c = 0; c < 3; ++c) {
      uint64_t bits = 0;
      for (int b = 0; b < 8; ++b) bits |= uint64_t(rec[4 + 8 * (3 * prog + c) + b]) << (8 * b);
      EXPECT_EQ(std::bit_cast<double>(bits), norm(*p, c, presets[prog][c])) << prog << " " << c;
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
