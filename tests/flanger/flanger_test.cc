// The built Flanger bundle as a host drives it, through the C ABI only:
// factory and classes, instances and their parameters, processing with
// parameter and program changes inside blocks checked sample for sample
// against an independent model, activation, and state between instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/flanger/model.h"
#include "tests/host/fakes.h"
#include "tests/host/host.h"
#include "tests/host/instance.h"
#include "tests/host/module_fixture.h"
#include "tests/host/process_data.h"
#include "tovrak/bridge/abi/component.h"
#include "tovrak/bridge/abi/controller.h"
#include "tovrak/bridge/abi/processor.h"
#include "tovrak/bridge/abi/view.h"

namespace tests::flanger {
namespace {

using namespace tests::host;

// One class the factory lists: its id string, its display name, and the Edition its Model is built
// with.
struct ClassDef {
  const char* id;
  const char* name;
  Edition edition;
};

// Kept in factory order, so kClasses[i] must match getClassInfo(i). Later tests pick entries by
// index: 0 is modern, 1 is classic, 2 is headless.
const ClassDef kClasses[] = {
    {"org.orvel.flanger", "Flanger", Edition::kModern},
    {"org.orvel.flanger-2010", "Flanger (2010)", Edition::kClassic},
    {"org.orvel.flanger-headless", "Flanger (Headless)", Edition::kHeadless},
};

// Narrows UTF-16 to ASCII for string comparisons. It stops at the first zero unit and turns any
// unit from 0x80 up into '?'.
std::string utf8(const char16_t* s) {
  std::string out;
  for (; *s != 0; ++s) out += *s < 0x80 ? char(*s) : '?';
  return out;
}

// A stereo test signal: two tones and noise, with a few samples a host
// should never send (NaN, infinities) and a few far into saturation.
std::vector<float> signal(size_t n, uint32_t seed, double freq) {
  // A fixed seed gives the same samples on every run, so the instance and the model always receive
  // identical input.
  std::vector<float> v(n);
  uint32_t state = seed;
  for (size_t i = 0; i < n; ++i) {
    // A 32-bit linear congruential step that relies on unsigned wrap-around.
    state = state * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 lie in [0, 1), so the noise lies in [-0.5, 0.5).
    const double noise = double(state >> 8) / double(1u << 24) - 0.5;
    v[i] = float(0.6 * std::sin(0.001 * freq * double(i)) + 0.3 * std::sin(0.00037 * double(i)) + 0.4 * noise);
  }
  // The special samples sit at fixed strides, and later loops overwrite earlier ones where indices
  // coincide. With n = 512 only indices 97, 211 and 389 are replaced.
  for (size_t i = 97; i < n; i += 1531) v[i] = std::numeric_limits<float>::quiet_NaN();
  for (size_t i = 211; i < n; i += 2203) v[i] = std::numeric_limits<float>::infinity();
  for (size_t i = 389; i < n; i += 2999) v[i] = -std::numeric_limits<float>::infinity();
  for (size_t i = 733; i < n; i += 1777) v[i] = 40.0f;
  return v;
}

// An instance with the Flanger's own calls: parameters as plain values and
// texts, and blocks over the host's buffers with parameter changes.
struct FlangerInstance : Instance {
  using Instance::process;

  // Maps the controller's current normalized value through normalizedParamToPlain and narrows it
  // to float, so it can be compared exactly with Model::Plain.
  float plain(uint32_t id) const { return float(e()->normalizedParamToPlain(ctrl.get(), id, get(id))); }
  std::string text(uint32_t id, double v) const {
    // The buffer is zeroed, so utf8 still finds a terminator if the call writes nothing.
    char16_t s[128] = {};
    EXPECT_EQ(e()->getParamStringByValue(ctrl.get(), id, v, s), abi::kResultOk);
    return utf8(s);
  }

  // One block; the changes go to the host's queues, one per parameter in
  // order of first appearance, as the model reads them.
  abi::tresult process(float* inL, float* inR, float* outL, float* outR, int32_t n,
                       const std::vector<Change>& changes) const {
    // The queue container is built for every block, but it is handed to the instance only when
    // there are changes.
    FakeParameterChanges queues;
    std::vector<uint32_t> ids;
    for (const Change& ch : changes) {
      // One queue per parameter, in order of first appearance. Model::ProcessBlock regroups the
      // changes in this same order.
      if (std::find(ids.begin(), ids.end(), ch.id) == ids.end()) ids.push_back(ch.id);
    }
    for (uint32_t id : ids) {
      std::vector<std::pair<int32_t, double>> points;
      for (const Change& ch : changes) {
        // The points in one queue keep their order in the list. Two Mix points at offset 5
        // therefore arrive as 0.8 then 0.2.
        if (ch.id == id) points.push_back({ch.offset, ch.value});
      }
      queues.Add(id, std::move(points));
    }
    float* ins[2] = {inL, inR};
    float* outs[2] = {outL, outR};
    StereoProcessData block;
    abi::ProcessData* data = block.Fill(ins, outs, n);
    // With no changes the host passes no container at all, rather than an empty one.
    data->inputParameterChanges = changes.empty() ? nullptr : queues.face();
    abi::tresult r = process(data);
    // The instance must leave the queues' reference count at 1 when process returns.
    EXPECT_EQ(queues.refs, 1);
    return r;
  }
};

// The module's instance and the model side by side, block after block.
struct Pair {
  // A reference, so a Pair must not outlive the FlangerInstance it was built on.
  FlangerInstance& in;
  Model model;
  int32_t blockSize;
  bool inPlace = false;

  // Runs one block of the given input on both and compares every sample.
  void block(const std::vector<float>& left, const std::vector<float>& right, size_t at, int32_t n,
             const std::vector<Change>& changes) {
    // The caller must keep at + n within the signal.
    std::vector<float> inL(left.begin() + at, left.begin() + at + n), inR(right.begin() + at, right.begin() + at + n);
    // One extra slot holds a -7 sentinel. Any write past sample n - 1 changes it and fails the
    // comparison.
    std::vector<float> wantL(size_t(n) + 1, -7.0f), wantR(size_t(n) + 1, -7.0f);
    // The model runs first on its own copies. Its input is read before in-place processing
    // overwrites inL and inR.
    model.ProcessBlock(inL.data(), inR.data(), wantL.data(), wantR.data(), n, changes);
    std::vector<float> outL(size_t(n) + 1, -7.0f), outR(size_t(n) + 1, -7.0f);
    float* oL = outL.data();
    float* oR = outR.data();
    if (inPlace) {
      // In place, the input buffers gain the same -7 sentinel so they are n + 1 long, like wantL.
      inL.push_back(-7.0f);
      inR.push_back(-7.0f);
      oL = inL.data();
      oR = inR.data();
    }
    ASSERT_EQ(in.process(inL.data(), inR.data(), oL, oR, n, changes), abi::kResultOk);
    compare(oL, wantL.data(), n + 1, "left");
    compare(oR, wantR.data(), n + 1, "right");
    // After every block the plain parameter values must match exactly, and the program parameter
    // must read index / 3.
    for (uint32_t id : {kDepth, kSpeed, kMix}) EXPECT_EQ(in.plain(id), model.Plain(id)) << "parameter " << id;
    EXPECT_EQ(in.get(kProgram), model.Program() / 3.0);
  }

  static void compare(const float* got, const float* want, int32_t n, const char* side) {
    for (int32_t i = 0; i < n; ++i) {
      // Comparing bits demands exact agreement. A NaN matches only a NaN with the same bits, and
      // -0 differs from +0.
      if (std::bit_cast<uint32_t>(got[i]) != std::bit_cast<uint32_t>(want[i])) {
        // FAIL only leaves compare, at the first differing sample. Callers check HasFatalFailure.
        FAIL() << side << " sample " << i << " is " << got[i] << ", the model says " << want[i];
      }
    }
  }
};

class FlangerHostTest : public ModuleFixture {
 protected:
  // The bundle is opened once for the whole suite, and every test creates fresh instances from it.
  static void SetUpTestSuite() { OpenModule(FLANGER_BUNDLE); }

  FlangerInstance create(const ClassDef& cls) { return FlangerInstance{ModuleFixture::create(cls.id)}; }

  // Initialise, set up and start an instance and its model.
  void start(FlangerInstance& in, Model& model, double rate, int32_t block) {
    ASSERT_EQ(in.initialize(), abi::kResultOk);
    model.Initialize(48000);
    ASSERT_EQ(in.setup(rate, block), abi::kResultOk);
    model.Initialize(rate);
    ASSERT_EQ(in.activate(true), abi::kResultOk);
    model.SetActive(true);
    ASSERT_EQ(in.processing(true), abi::kResultOk);
  }

};

TEST_F(FlangerHostTest, FactoryListsTheThreeClasses) {
  abi::PFactoryInfo info;
  // The 0x5A fill makes any field the factory leaves unwritten fail the string and number checks.
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(factory_.vtbl()->getFactoryInfo(factory_.get(), &info), abi::kResultOk);
  EXPECT_STREQ(info.vendor, "Orvel Project");
  EXPECT_STREQ(info.url, "");
  EXPECT_STREQ(info.email, "");
  EXPECT_EQ(info.flags, 16);

  ASSERT_EQ(factory_.vtbl()->countClasses(factory_.get()), 3);
  for (int32_t i = 0; i < 3; ++i) {
    abi::PClassInfo ci;
    std::memset(&ci, 0x5A, sizeof ci);
    ASSERT_EQ(factory_.vtbl()->getClassInfo(factory_.get(), i, &ci), abi::kResultOk);
    auto want = ClassID(kClasses[i].id);
    // ClassID derives the expected 16-byte id from the class's id string.
    EXPECT_EQ(std::memcmp(ci.cid, want.data(), 16), 0) << kClasses[i].id;
    EXPECT_STREQ(ci.name, kClasses[i].name);
    EXPECT_STREQ(ci.category, "Audio Module Class");
    EXPECT_EQ(ci.cardinality, 0x7FFFFFFF);
  }
  abi::PClassInfo none;
  // Index 3 is one past the last class.
  EXPECT_EQ(factory_.vtbl()->getClassInfo(factory_.get(), 3, &none), abi::kResultFalse);
}

TEST_F(FlangerHostTest, EveryInstanceOffersItsFacesBusesAndParameters) {
  for (const ClassDef& cls : kClasses) {
    SCOPED_TRACE(cls.name);
    FlangerInstance in = create(cls);
    ASSERT_TRUE(in.comp && in.audio && in.ctrl);
    void* face = nullptr;
    ASSERT_EQ(Query(in.comp.get(), abi::kIID_IUnitInfo, &face), abi::kResultOk);
    // Wrapping the queried pointer in Ref releases it when the loop iteration ends.
    Ref<abi::IUnitInfo> unit(static_cast<abi::IUnitInfo*>(face));
    // The factory programs as the host's program list.
    ASSERT_EQ(unit.vtbl()->getProgramListCount(unit.get()), 1);
    abi::ProgramListInfo list{};
    ASSERT_EQ(unit.vtbl()->getProgramListInfo(unit.get(), 0, &list), abi::kResultOk);
    EXPECT_EQ(list.id, 0);
    EXPECT_EQ(std::u16string(list.name), u"Flanger");
    EXPECT_EQ(list.programCount, 4);
    const char16_t* programs[] = {u"Default", u"Soft Flange", u"Hard Flange", u"WishyWoshy"};
    for (int32_t i = 0; i < 4; ++i) {
      char16_t name[128] = {};
      ASSERT_EQ(unit.vtbl()->getProgramName(unit.get(), 0, i, name), abi::kResultOk);
      EXPECT_EQ(std::u16string(name), programs[i]);
    }
    // The non-null preset proves that a failed Query writes nullptr.
    face = reinterpret_cast<void*>(1);
    EXPECT_EQ(Query(in.comp.get(), abi::kIID_IMidiMapping, &face), abi::kNoInterface);
    EXPECT_EQ(face, nullptr);
    // Bus and processing queries follow initialize.
    ASSERT_EQ(in.initialize(), abi::kResultOk);

    EXPECT_EQ(in.c()->getBusCount(in.comp.get(), abi::kAudio, abi::kInput), 1);
    EXPECT_EQ(in.c()->getBusCount(in.comp.get(), abi::kAudio, abi::kOutput), 1);
    EXPECT_EQ(in.c()->getBusCount(in.comp.get(), abi::kEvent, abi::kInput), 0);
    EXPECT_EQ(in.c()->getBusCount(in.comp.get(), abi::kEvent, abi::kOutput), 0);
    abi::BusInfo bus{};
    ASSERT_EQ(in.c()->getBusInfo(in.comp.get(), abi::kAudio, abi::kInput, 0, &bus), abi::kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(std::u16string(bus.name), u"Stereo In");
    ASSERT_EQ(in.c()->getBusInfo(in.comp.get(), abi::kAudio, abi::kOutput, 0, &bus), abi::kResultOk);
    EXPECT_EQ(std::u16string(bus.name), u"Stereo Out");
    EXPECT_EQ(in.a()->canProcessSampleSize(in.audio.get(), abi::kSample32), abi::kResultOk);
    EXPECT_EQ(in.a()->canProcessSampleSize(in.audio.get(), abi::kSample64), abi::kResultFalse);
    EXPECT_EQ(in.a()->getLatencySamples(in.audio.get()), 0u);
    EXPECT_EQ(in.a()->getTailSamples(in.audio.get()), 0u);
    // The headless edition has no editor; the others offer a view (whose
    // window tests/flanger/editor_test.cc drives), which can scale.
    Ref<abi::IPlugView> view(in.e()->createView(in.ctrl.get(), "editor"));
    EXPECT_EQ(bool(view), cls.edition != Edition::kHeadless);
    if (view) {
      face = nullptr;
      ASSERT_EQ(Query(view.get(), abi::kIID_IPlugViewContentScaleSupport, &face), abi::kResultOk);
      // Releases the reference Query added; the content-scale face is only checked for presence.
      Release(face);
    }

    ASSERT_EQ(in.e()->getParameterCount(in.ctrl.get()), 4);
    // Depth's default 4/99 gives the plain value 1 + 99 × 4/99 = 5, which the text check below
    // reads as "5".
    const ParameterWant want[] = {
        {kDepth, u"Depth", u"%", 0, 4.0 / 99, 1},
        {kSpeed, u"Speed", u"Hz", 0, 0.57526, 1},
        {kMix, u"Mix", u"%", 0, 0.5, 1},
        {kProgram, u"Program", u"", 3, 0, 1 | 8 | 0x8000},
    };
    for (int32_t i = 0; i < 4; ++i) {
      abi::ParameterInfo p{};
      ASSERT_EQ(in.e()->getParameterInfo(in.ctrl.get(), i, &p), abi::kResultOk);
      ExpectParameterInfo(p, want[i], 1e-5);
    }

    EXPECT_EQ(in.text(kDepth, in.get(kDepth)), "5");
    EXPECT_EQ(in.text(kSpeed, in.get(kSpeed)), "0.2");
    // Normalized 0 gives the Speed minimum, 0.001.
    EXPECT_EQ(in.text(kSpeed, 0), "0.001");
    EXPECT_EQ(in.text(kMix, 0.33333), "33.33");
    // 2/3 selects round(3 × 2/3) = 2, the third program; 1 selects index 3.
    EXPECT_EQ(in.text(kProgram, 2.0 / 3), "Hard Flange");
    EXPECT_EQ(in.text(kProgram, 1), "WishyWoshy");

    // The host's Mix 0.3 is stored on the 32-bit grid and reads 30.
    EXPECT_EQ(in.set(kMix, 0.3), abi::kResultOk);
    EXPECT_EQ(in.get(kMix), 0.30000001907348633);
    EXPECT_EQ(in.text(kMix, in.get(kMix)), "30");
    EXPECT_EQ(in.set(kSpeed, 0.61), abi::kResultOk);
    EXPECT_EQ(in.plain(kSpeed), 0.275412261f);  // 0.001 + 9.999 x 0.0001 x (10000^0.61 - 1)
    // The model's Quantize must yield the same float as the instance for the same normalized
    // value.
    EXPECT_EQ(Model::Quantize(kSpeed, 0.61), 0.275412261f);
  }
}

// One session per class and rate, every output sample against the model:
// changes at offsets inside blocks, several points per queue, program
// changes at their offsets (with a parameter change at the same offset),
// changes before the block, at and beyond its end, a block of one sample and
// one of none, a program chosen by the controller while processing, a
// restart (which only the standard edition starts from silence) and
// alternately separate and in-place buffers.
TEST_F(FlangerHostTest, ProcessingFollowsTheModelSampleForSample) {
  // Each entry is a block length and its changes as {id, value, offset}. Offsets 511 and 600 reach
  // and pass the end of a 512-sample block. Offset -5 lands before the only sample. A 0-sample
  // block still carries a change. NaN Mix, Depth 1.5, unknown id 7 and Depth -0.5 test the
  // ignoring and clamping paths. One round is 3341 samples plus 256 after the restart, so two
  // rounds use 7194 of the 20000.
  const std::vector<std::pair<int32_t, std::vector<Change>>> blocks = {
      {512, {}},
      {512, {{kDepth, 0.6, 100}, {kSpeed, 0.9, 0}, {kSpeed, 0.3, 300}, {kMix, 0.1, 256}}},
      {300, {{kProgram, 2.0 / 3, 150}, {kDepth, 0.2, 150}}},
      {512, {{kProgram, 0, 0}, {kMix, 1.0, 511}, {kDepth, 0.05, 600}}},
      {1, {{kSpeed, 0.0, -5}}},
      {0, {{kMix, 0.7, 0}}},
      {512,
       {{kProgram, 1.0 / 3, 10},
        {kProgram, 1.0, 400},
        {kMix, std::numeric_limits<double>::quiet_NaN(), 20},
        {kDepth, 1.5, 20},
        {kMix, 0.25, 20}}},
      {512, {{kMix, 0.8, 5}, {kMix, 0.2, 5}, {kSpeed, 1.0, 511}, {kDepth, 0.999, 64}}},
      {480, {{7, 0.5, 3}, {kDepth, -0.5, 9}}},
  };
  for (const ClassDef& cls : kClasses) {
    for (double rate : {44100.0, 48000.0}) {
      SCOPED_TRACE(std::string(cls.name) + " at " + std::to_string(int(rate)));
      FlangerInstance in = create(cls);
      Pair pair{in, Model(cls.edition), 512};
      start(in, pair.model, rate, 512);
      // start's ASSERTs only leave start, so the test stops here if one failed.
      if (HasFatalFailure()) return;
      const std::vector<float> left = signal(20000, 1, 3.0), right = signal(20000, 2, 5.0);
      size_t at = 0;
      for (int round = 0; round < 2; ++round) {
        for (const auto& [n, changes] : blocks) {
          // Toggling before every block alternates separate and in-place buffers.
          pair.inPlace = !pair.inPlace;
          pair.block(left, right, at, n, changes);
          if (HasFatalFailure()) return;
          at += size_t(n);
        }
        // Restart: deactivation and activation in between.
        ASSERT_EQ(in.processing(false), abi::kResultOk);
        ASSERT_EQ(in.activate(false), abi::kResultOk);
        ASSERT_EQ(in.activate(true), abi::kResultOk);
        pair.model.SetActive(true);
        ASSERT_EQ(in.processing(true), abi::kResultOk);
        // A program chosen while processing waits for the next block.
        ASSERT_EQ(in.set(kProgram, round == 0 ? 2.0 / 3 : 0.0), abi::kResultOk);
        pair.model.ControllerChange(kProgram, round == 0 ? 2.0 / 3 : 0.0, true);
        // A parameter set from the controller applies at once on both sides, and the next block
        // must reflect it.
        ASSERT_EQ(in.set(kDepth, 0.77), abi::kResultOk);
        pair.model.ControllerChange(kDepth, 0.77, true);
        pair.block(left, right, at, 256, {});
        if (HasFatalFailure()) return;
        at += 256;
      }
    }
  }
}

TEST_F(FlangerHostTest, OnlyTheStandardEditionRestartsFromSilence) {
  // The second 512 samples of these signals are never used.
  const std::vector<float> left = signal(1024, 3, 2.0), right = signal(1024, 4, 7.0);
  for (const ClassDef& cls : kClasses) {
    SCOPED_TRACE(cls.name);
    FlangerInstance in = create(cls);
    Model model(cls.edition);
    start(in, model, 48000, 512);
    std::vector<float> inL(left.begin(), left.begin() + 512), inR(right.begin(), right.begin() + 512);
    std::vector<float> outL(512), outR(512);
    ASSERT_EQ(in.process(inL.data(), inR.data(), outL.data(), outR.data(), 512, {}), abi::kResultOk);
    ASSERT_EQ(in.processing(false), abi::kResultOk);
    ASSERT_EQ(in.activate(false), abi::kResultOk);
    ASSERT_EQ(in.activate(true), abi::kResultOk);
    ASSERT_EQ(in.processing(true), abi::kResultOk);
    std::vector<float> silence(512, 0.0f);
    // FastTanh(0) is 0, so silent input gives silent output only when the delay lines are empty.
    // Non-modern editions keep their pre-restart contents and still sound.
    ASSERT_EQ(in.process(silence.data(), silence.data(), outL.data(), outR.data(), 512, {}), abi::kResultOk);
    bool heard = false;
    for (size_t i = 0; i < 512; ++i) heard = heard || outL[i] != 0 || outR[i] != 0;
    EXPECT_EQ(heard, cls.edition != Edition::kModern);
  }
}

// A host whose input does not fill the stereo bus gets silence, not noise.
TEST_F(FlangerHostTest, AnIncompleteInputBusGivesSilence) {
  FlangerInstance in = create(kClasses[0]);
  Model model(Edition::kModern);
  start(in, model, 48000, 256);
  std::vector<float> inL = signal(256, 9, 2.0), inR = signal(256, 10, 3.0);
  for (int32_t channels : {1, 2}) {
    // The 0.5 preset means the instance must actively write zeros. The bit checks below accept
    // only +0.0.
    std::vector<float> outL(256, 0.5f), outR(256, 0.5f);
    // One channel is tested with a valid second pointer, and two channels with a null second
    // pointer. Both must give silence.
    float* ins[2] = {inL.data(), channels == 2 ? nullptr : inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    StereoProcessData block;
    abi::ProcessData* data = block.Fill(ins, outs, 256);
    block.inputs.numChannels = channels;
    ASSERT_EQ(in.process(data), abi::kResultOk);
    for (size_t i = 0; i < 256; ++i) {
      ASSERT_EQ(std::bit_cast<uint32_t>(outL[i]), 0u) << channels << " channels, sample " << i;
      ASSERT_EQ(std::bit_cast<uint32_t>(outR[i]), 0u) << channels << " channels, sample " << i;
    }
  }
}

TEST_F(FlangerHostTest, TheClassicEditionIgnoresMix) {
  const std::vector<float> left = signal(2048, 5, 4.0), right = signal(2048, 6, 1.0);
  // Each render starts at Mix = mix and switches to 1 - mix at sample 512, so both settings are
  // heard. Left and right are returned in one vector.
  auto render = [&](const ClassDef& cls, double mix) {
    FlangerInstance in = create(cls);
    Model model(cls.edition);
    start(in, model, 44100, 1024);
    EXPECT_EQ(in.set(kMix, mix), abi::kResultOk);
    std::vector<float> inL = left, inR = right, outL(2048), outR(2048);
    EXPECT_EQ(in.process(inL.data(), inR.data(), outL.data(), outR.data(), 1024, {{kMix, 1 - mix, 512}}),
              abi::kResultOk);
    EXPECT_EQ(in.process(inL.data() + 1024, inR.data() + 1024, outL.data() + 1024, outR.data() + 1024, 1024, {}),
              abi::kResultOk);
    outL.insert(outL.end(), outR.begin(), outR.end());
    return outL;
  };
  // The classic edition fixes dry at 1, so the two renders must match bit for bit. The others must
  // differ.
  EXPECT_EQ(render(kClasses[1], 0.0), render(kClasses[1], 1.0));
  EXPECT_NE(render(kClasses[0], 0.0), render(kClasses[0], 1.0));
  EXPECT_NE(render(kClasses[2], 0.0), render(kClasses[2], 1.0));
}

// A session that leaves edits in the live program and in stored programs.
std::vector<std::pair<int32_t, std::vector<Change>>> editingBlocks() {
  // The first block edits program 0. The second switches to program 3 and sets Mix 0.9 in it. The
  // third switches to program 1 and edits it, leaving stored programs 0 and 3 edited and program 1
  // live.
  return {
      {256, {{kDepth, 0.4, 0}, {kSpeed, 0.7, 0}}},
      {256, {{kProgram, 1.0, 0}, {kMix, 0.9, 10}}},
      {256, {{kProgram, 1.0 / 3, 0}, {kDepth, 0.15, 0}, {kSpeed, 0.45, 100}}},
  };
}

TEST_F(FlangerHostTest, StateCarriesTheSoundToAnotherInstanceAndEdition) {
  const std::vector<float> left = signal(8192, 7, 3.0), right = signal(8192, 8, 6.0);
  FlangerInstance a = create(kClasses[0]);
  Pair pa{a, Model(Edition::kModern), 512};
  start(a, pa.model, 48000, 512);
  size_t at = 0;
  for (const auto& [n, changes] : editingBlocks()) {
    pa.block(left, right, at, n, changes);
    at += size_t(n);
  }
  if (HasFatalFailure()) return;
  // Taken after 768 samples of edits.
  const std::vector<uint8_t> saved = a.componentState();
  ASSERT_FALSE(saved.empty());

  // Every edition plays the saved settings alike, and each program keeps
  // its edits after the load.
  for (const ClassDef& cls : kClasses) {
    SCOPED_TRACE(cls.name);
    FlangerInstance b = create(cls);
    Pair pb{b, Model(cls.edition), 512};
    ASSERT_EQ(b.initialize(), abi::kResultOk);
    pb.model.Initialize(48000);
    ASSERT_EQ(b.loadComponent(saved), abi::kResultOk);
    // LoadSettings copies the live values, stored programs and program index, as the loaded state
    // should.
    pb.model.LoadSettings(pa.model);
    // Saving right after loading must give back the same bytes.
    EXPECT_EQ(b.componentState(), saved);
    ASSERT_EQ(b.setup(48000, 512), abi::kResultOk);
    pb.model.Initialize(48000);
    ASSERT_EQ(b.activate(true), abi::kResultOk);
    pb.model.SetActive(true);
    ASSERT_EQ(b.processing(true), abi::kResultOk);
    // An arbitrary point in the signal; the three blocks below end at 5632, within the 8192
    // samples.
    size_t bat = 4096;
    // Switching to program 3 and then to 0 and 1 checks that each stored program kept its edits
    // through the save and load.
    const std::vector<std::pair<int32_t, std::vector<Change>>> after = {
        {512, {}},
        {512, {{kProgram, 1.0, 200}}},
        {512, {{kProgram, 0.0, 100}, {kProgram, 1.0 / 3, 300}}},
    };
    for (const auto& [n, changes] : after) {
      pb.block(left, right, bat, n, changes);
      if (HasFatalFailure()) return;
      bat += size_t(n);
    }
  }

  // The controller's setComponentState loads the same stream.
  FlangerInstance c = create(kClasses[2]);
  ASSERT_EQ(c.initialize(), abi::kResultOk);
  FakeStream stream(saved);
  ASSERT_EQ(c.e()->setComponentState(c.ctrl.get(), stream.face()), abi::kResultOk);
  // Loading through the controller must leave the component producing the saved bytes.
  EXPECT_EQ(c.componentState(), saved);
}

TEST_F(FlangerHostTest, CorruptStatesAreRefusedAndChangeNothing) {
  FlangerInstance a = create(kClasses[0]);
  ASSERT_EQ(a.initialize(), abi::kResultOk);
  // Depth is moved from its default so the stored state differs from a fresh instance.
  ASSERT_EQ(a.set(kDepth, 0.3), abi::kResultOk);
  const std::vector<uint8_t> good = a.componentState();
  // The bank record follows its 8-byte length at the end of the stream.
  const std::string tag = "PB01";
  auto it = std::search(good.begin(), good.end(), tag.begin(), tag.end());
  ASSERT_NE(it, good.end());
  const size_t bank = size_t(it - good.begin());
  // The bank record is exactly 100 bytes from its tag to the end: a 4-byte tag and 12 doubles of 8
  // bytes.
  ASSERT_EQ(good.size(), bank + 100);
  ASSERT_GE(bank, 8u);

  auto withLength = [&](std::vector<uint8_t> v, uint64_t len) {
    // Writes len little-endian into the 8 bytes just before the tag.
    for (int i = 0; i < 8; ++i) v[bank - 8 + size_t(i)] = uint8_t(len >> (8 * i));
    return v;
  };
  auto withValue = [&](double value, size_t k) {
    std::vector<uint8_t> v = good;
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    // Overwrites the k-th of the 12 bank doubles, little-endian, after the 4-byte tag.
    for (int i = 0; i < 8; ++i) v[bank + 4 + 8 * k + size_t(i)] = uint8_t(bits >> (8 * i));
    return v;
  };
  std::vector<std::pair<const char*, std::vector<uint8_t>>> corrupt = {
      {"bank tag", [&] {
         auto v = good;
         v[bank + 3] = '2';
         return v;
       }()},
      {"bank value 1.5", withValue(1.5, 5)},
      {"bank value NaN", withValue(std::nan(""), 11)},
      {"bank value below 0", withValue(-0.25, 0)},
      {"99-byte bank", withLength(std::vector<uint8_t>(good.begin(), good.end() - 1), 99)},
      {"101-byte bank", [&] {
         auto v = withLength(good, 101);
         v.push_back(0);
         return v;
       }()},
      {"bank cut short", std::vector<uint8_t>(good.begin(), good.end() - 10)},
      {"magic", [&] {
         auto v = good;
         v[0] = 'X';
         return v;
       }()},
      {"parameters cut short", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
  };

  // A classic instance with several settings changed, so any partial load would show up against
  // the before snapshot.
  FlangerInstance b = create(kClasses[1]);
  ASSERT_EQ(b.initialize(), abi::kResultOk);
  ASSERT_EQ(b.set(kMix, 0.8), abi::kResultOk);
  ASSERT_EQ(b.set(kProgram, 2.0 / 3), abi::kResultOk);
  ASSERT_EQ(b.set(kSpeed, 0.1), abi::kResultOk);
  const std::vector<uint8_t> before = b.componentState();
  for (const auto& [what, bytes] : corrupt) {
    EXPECT_EQ(b.loadComponent(bytes), abi::kResultFalse) << what;
    EXPECT_EQ(b.componentState(), before) << what;
  }
  // And the good one still loads.
  EXPECT_EQ(b.loadComponent(good), abi::kResultOk);
  EXPECT_EQ(b.componentState(), good);
}

}  // namespace
}  // namespace tests::flanger
