// A host's session with one instance, through the C ABI only: set-up,
// buses, processing set-ups, activation, parameters through the edit
// controller, and state saved and loaded through byte streams.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/host/fakes.h"
#include "tests/host/host.h"
#include "tests/host/instance.h"
#include "tests/host/module_fixture.h"
#include "tests/module/classes.h"
#include "tovrak/bridge/abi/component.h"
#include "tovrak/bridge/abi/controller.h"
#include "tovrak/bridge/abi/processor.h"

namespace tests::e2e {
namespace {

using namespace tests::host;

// ParameterInfo flags, as VST3 defines them.
constexpr int32_t kCanAutomate = 1;
constexpr int32_t kIsList = 8;

// Reads up to the first 0, so a record's name compares as text and units after the terminator are
// ignored.
std::u16string u16(const char16_t* s) { return std::u16string(s); }

// Not a real UTF-8 encoder: units below 0x80 become the same char and every other unit becomes
// '?', which is enough for the ASCII texts compared here. The input must be terminated.
std::string utf8(const char16_t* s) {
  std::string out;
  for (; *s != 0; ++s) out += *s < 0x80 ? char(*s) : '?';
  return out;
}

class SessionTest : public ModuleFixture {
 protected:
  static void SetUpTestSuite() { OpenModule(TOVRAK_TEST_BUNDLE); }

  // The recorder's lines stay out of the test output; a test that reads them
  // takes its own capture.
  StderrCapture quiet_;
};

TEST_F(SessionTest, HostSessionReachesTheProcessorAsTheHostCalls) {
  StderrCapture capture;
  {
    // The instance lives only inside this scope, so its final release, and the terminate that
    // comes with it, are in the log taken afterwards.
    Instance in = create(module::ClassRecorder);
    ASSERT_TRUE(in.comp);
    abi::IComponent* comp = in.comp.get();
    abi::IAudioProcessor* audio = in.audio.get();

    // Bus queries work before initialize too: the processor's buses answer.
    EXPECT_EQ(in.c()->getBusCount(comp, abi::kAudio, abi::kInput), 1);
    EXPECT_EQ(in.c()->base.initialize(comp, nullptr), abi::kResultOk);
    EXPECT_EQ(in.c()->setIoMode(comp, abi::kIoModeAdvanced), abi::kResultOk);
    EXPECT_EQ(in.c()->getBusCount(comp, abi::kAudio, abi::kOutput), 1);
    EXPECT_EQ(in.c()->getBusCount(comp, abi::kEvent, abi::kInput), 0);
    // An unknown media type simply has no buses rather than failing.
    EXPECT_EQ(in.c()->getBusCount(comp, 7, abi::kInput), 0);

    abi::BusInfo bus;
    // Filled with 0x5A so that units the call does not write stay visible.
    std::memset(&bus, 0x5A, sizeof bus);
    ASSERT_EQ(in.c()->getBusInfo(comp, abi::kAudio, abi::kOutput, 0, &bus), abi::kResultOk);
    EXPECT_EQ(bus.mediaType, abi::kAudio);
    EXPECT_EQ(bus.direction, abi::kOutput);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(u16(bus.name), u"Stereo Out");
    EXPECT_EQ(bus.name[11], 0x5A5A);  // units after the terminator are left alone
    EXPECT_EQ(bus.busType, abi::kMain);
    EXPECT_EQ(bus.flags, abi::kDefaultActive);
    ASSERT_EQ(in.c()->getBusInfo(comp, abi::kAudio, abi::kInput, 0, &bus), abi::kResultOk);
    EXPECT_EQ(u16(bus.name), u"Stereo In");
    // An index past the one output bus, an event bus that does not exist, and a null record all
    // answer kResultFalse.
    EXPECT_EQ(in.c()->getBusInfo(comp, abi::kAudio, abi::kOutput, 1, &bus), abi::kResultFalse);
    EXPECT_EQ(in.c()->getBusInfo(comp, abi::kEvent, abi::kInput, 0, &bus), abi::kResultFalse);
    EXPECT_EQ(in.c()->getBusInfo(comp, abi::kAudio, abi::kOutput, 0, nullptr), abi::kResultFalse);

    // A deactivated bus keeps its default flag.
    EXPECT_EQ(in.c()->activateBus(comp, abi::kAudio, abi::kInput, 0, 0), abi::kResultOk);
    ASSERT_EQ(in.c()->getBusInfo(comp, abi::kAudio, abi::kInput, 0, &bus), abi::kResultOk);
    EXPECT_EQ(bus.flags, abi::kDefaultActive);
    EXPECT_EQ(in.c()->activateBus(comp, abi::kAudio, abi::kInput, 0, 1), abi::kResultOk);
    // There is no event input bus to activate.
    EXPECT_EQ(in.c()->activateBus(comp, abi::kEvent, abi::kInput, 0, 1), abi::kResultFalse);

    uint64_t arr = 0;
    EXPECT_EQ(in.a()->getBusArrangement(audio, abi::kOutput, 0, &arr), abi::kResultOk);
    EXPECT_EQ(arr, abi::kArrangementStereo);
    EXPECT_EQ(in.a()->getBusArrangement(audio, abi::kInput, 1, &arr), abi::kResultFalse);
    EXPECT_EQ(in.a()->getBusArrangement(audio, abi::kInput, 0, nullptr), abi::kResultFalse);
    uint64_t stereo[2] = {abi::kArrangementStereo, abi::kArrangementStereo};
    uint64_t mono = abi::kArrangementMono;
    // Only one stereo input with one stereo output is accepted. Two inputs, a mono output or a
    // negative count are refused.
    EXPECT_EQ(in.a()->setBusArrangements(audio, stereo, 1, stereo, 1), abi::kResultOk);
    EXPECT_EQ(in.a()->setBusArrangements(audio, stereo, 2, stereo, 1), abi::kResultFalse);
    EXPECT_EQ(in.a()->setBusArrangements(audio, stereo, 1, &mono, 1), abi::kResultFalse);
    EXPECT_EQ(in.a()->setBusArrangements(audio, stereo, -1, stereo, 1), abi::kResultFalse);
    EXPECT_EQ(in.a()->canProcessSampleSize(audio, abi::kSample32), abi::kResultOk);
    // Only 32-bit samples are offered.
    EXPECT_EQ(in.a()->canProcessSampleSize(audio, abi::kSample64), abi::kResultFalse);

    // Several set-ups; a block size of 0 keeps the previous one, and a set-up
    // the processor refuses leaves the previous one in force.
    EXPECT_EQ(in.setup(44100, 512), abi::kResultOk);
    EXPECT_EQ(in.setup(96000, 64, abi::kOffline), abi::kResultOk);
    // The processor log shows how each set-up lands. 48000 with block 0 becomes "Initialize 48000
    // 64", keeping the 64 from the offline set-up. The refused -1/1024 still reaches the
    // processor. 22050 with -3 then also keeps 64, because the refused set-up did not replace it.
    EXPECT_EQ(in.setup(48000, 0), abi::kResultOk);
    EXPECT_EQ(in.setup(-1, 1024), abi::kResultFalse);
    EXPECT_EQ(in.setup(22050, -3), abi::kResultOk);
    // A null set-up is refused before either the processor or the host trace sees it.
    EXPECT_EQ(in.a()->setupProcessing(audio, nullptr), abi::kResultFalse);

    // The processor refuses processing before activation.
    EXPECT_EQ(in.a()->setProcessing(audio, 1), abi::kResultFalse);
    EXPECT_EQ(in.c()->setActive(comp, 1), abi::kResultOk);
    EXPECT_EQ(in.a()->setProcessing(audio, 1), abi::kResultOk);
    EXPECT_EQ(in.a()->setProcessing(audio, 0), abi::kResultOk);
    EXPECT_EQ(in.c()->setActive(comp, 0), abi::kResultOk);
    EXPECT_EQ(in.c()->base.terminate(comp), abi::kResultOk);
    // Terminated once: the processor is not asked again, here or at the
    // final release.
    EXPECT_EQ(in.c()->base.terminate(comp), abi::kResultOk);
    // After terminate the instance still answers latency and tail queries, with 0.
    EXPECT_EQ(in.a()->getLatencySamples(audio), 0u);
    EXPECT_EQ(in.a()->getTailSamples(audio), 0u);
  }
  std::string log = capture.Take();

  // The first Initialize, 48000 8192, comes from initialize itself, before any set-up. The refused
  // setProcessing still reaches the processor, so SetProcessing 1 appears before SetActive 1.
  // Terminate appears once for three terminate calls.
  const std::vector<std::string> wantProcessor = {
      "Initialize 48000 8192", "Initialize 44100 512", "Initialize 96000 64", "Initialize 48000 64",
      "Initialize -1 1024",    "Initialize 22050 64",  "SetProcessing 1",     "SetActive 1",
      "SetProcessing 1",       "SetProcessing 0",      "SetActive 0",         "Terminate",
  };
  EXPECT_EQ(LinesOf(log, "processor: "), wantProcessor) << log;

  // Neither the setBusArrangements call with a negative input count nor the null setupProcessing
  // leaves a line here. Refused calls otherwise do.
  const std::vector<std::string> wantTrace = {
      "IComponent.getBusCount 0 0 0 0",
      "IComponent.initialize 0 0 0 0",
      "IComponent.setIoMode 1 0 0 0",
      "IComponent.getBusCount 0 1 0 0",
      "IComponent.getBusCount 1 0 0 0",
      "IComponent.getBusCount 7 0 0 0",
      "IComponent.getBusInfo 0 1 0 0",
      "IComponent.getBusInfo 0 0 0 0",
      "IComponent.getBusInfo 0 1 1 0",
      "IComponent.getBusInfo 1 0 0 0",
      "IComponent.getBusInfo 0 1 0 0",
      "IComponent.activateBus 0 0 0 0",
      "IComponent.getBusInfo 0 0 0 0",
      "IComponent.activateBus 0 0 0 1",
      "IComponent.activateBus 1 0 0 1",
      "IAudioProcessor.getBusArrangement 1 0 0 0",
      "IAudioProcessor.getBusArrangement 0 1 0 0",
      "IAudioProcessor.getBusArrangement 0 0 0 0",
      "IAudioProcessor.setBusArrangements 1 1 0 0",
      "IAudioProcessor.setBusArrangements 2 1 0 0",
      "IAudioProcessor.setBusArrangements 1 1 0 0",
      "IAudioProcessor.canProcessSampleSize 0 0 0 0",
      "IAudioProcessor.canProcessSampleSize 1 0 0 0",
      "IAudioProcessor.setupProcessing 512 0 0 44100",
      "IAudioProcessor.setupProcessing 64 2 0 96000",
      "IAudioProcessor.setupProcessing 0 0 0 48000",
      "IAudioProcessor.setupProcessing 1024 0 0 -1",
      "IAudioProcessor.setupProcessing -3 0 0 22050",
      "IAudioProcessor.setProcessing 1 0 0 0",
      "IComponent.setActive 1 0 0 0",
      "IAudioProcessor.setProcessing 1 0 0 0",
      "IAudioProcessor.setProcessing 0 0 0 0",
      "IComponent.setActive 0 0 0 0",
      "IComponent.terminate 0 0 0 0",
      "IComponent.terminate 0 0 0 0",
      "IAudioProcessor.getLatencySamples 0 0 0 0",
      "IAudioProcessor.getTailSamples 0 0 0 0",
      "IComponent.terminate 0 0 0 0",  // the final release
  };
  EXPECT_EQ(LinesOf(log, "host: "), wantTrace) << log;
}

TEST_F(SessionTest, ProcessingSwitchesWithoutAProcessingHook) {
  Instance in = create(module::ClassPlain);
  ASSERT_EQ(in.c()->base.initialize(in.comp.get(), nullptr), abi::kResultOk);
  EXPECT_EQ(in.setup(48000, 256), abi::kResultOk);
  EXPECT_EQ(in.c()->setActive(in.comp.get(), 1), abi::kResultOk);
  EXPECT_EQ(in.a()->setProcessing(in.audio.get(), 1), abi::kResultOk);
  EXPECT_EQ(in.a()->setProcessing(in.audio.get(), 0), abi::kResultOk);
  EXPECT_EQ(in.c()->setActive(in.comp.get(), 0), abi::kResultOk);
  // Without a terminate hook terminate changes nothing; set-up still works.
  EXPECT_EQ(in.c()->base.terminate(in.comp.get()), abi::kResultOk);
  EXPECT_EQ(in.setup(44100, 128), abi::kResultOk);
}

// The largest block size a host can name must neither crash nor take the
// machine's memory; a normal set-up afterwards works.
TEST_F(SessionTest, LargestBlockSizeIsHandled) {
  Instance in = create(module::ClassPlain);
  ASSERT_EQ(in.c()->base.initialize(in.comp.get(), nullptr), abi::kResultOk);
  // Either answer is accepted. What counts is that the call returns and the next set-up still
  // succeeds.
  abi::tresult r = in.setup(48000, std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(r == abi::kResultOk || r == abi::kResultFalse) << r;
  EXPECT_EQ(in.setup(48000, 512), abi::kResultOk);
}

TEST_F(SessionTest, ParameterInfosThroughTheController) {
  Instance in = create(module::ClassRecorder);
  ASSERT_EQ(in.e()->getParameterCount(in.ctrl.get()), 5);
  // Gain spans -60 to 12 dB (0.5 reads -24, 1.0 reads 12), so its default of 60/72 is 0 dB.
  // Cutoff's default is 1000 Hz on a log curve: (1000-20)/(20000-20) = 980/19980, shaped by
  // log1p(9x)/log1p(9). Voices has 7 steps from 1 to 8, and 3/7 reads 4.
  const ParameterWant want[] = {
      {module::RecorderGain, u"Gain", u"dB", 0, 60.0 / 72.0, kCanAutomate},
      {module::RecorderCutoff, u"Cutoff", u"Hz", 0, std::log1p(9 * (980.0 / 19980.0)) / std::log1p(9.0),
       kCanAutomate},
      {module::RecorderVoices, u"Voices", u"", 7, 3.0 / 7.0, kCanAutomate},
      {module::RecorderMode, u"Mode", u"", 2, 0, kCanAutomate | kIsList},
      {module::RecorderLabel, u"Label", u"", 0, 0, kCanAutomate},
  };
  for (int32_t i = 0; i < 5; ++i) {
    abi::ParameterInfo info;
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(in.e()->getParameterInfo(in.ctrl.get(), i, &info), abi::kResultOk) << i;
    // The expected Cutoff default is computed in floating point, hence the tolerance.
    ExpectParameterInfo(info, want[i], 1e-15);
    // The record is not cleared first: past the terminator it keeps the host's bytes.
    EXPECT_EQ(info.title[std::char_traits<char16_t>::length(want[i].title) + 1], 0x5A5A);
    // A fresh controller reports each default as the current value.
    EXPECT_EQ(in.get(want[i].id), info.defaultNormalizedValue);
  }
  abi::ParameterInfo info;
  // Out-of-range indexes and null records answer kResultFalse here, not kInvalidArgument as the
  // string calls do.
  EXPECT_EQ(in.e()->getParameterInfo(in.ctrl.get(), 5, &info), abi::kResultFalse);
  EXPECT_EQ(in.e()->getParameterInfo(in.ctrl.get(), -1, &info), abi::kResultFalse);
  EXPECT_EQ(in.e()->getParameterInfo(in.ctrl.get(), 0, nullptr), abi::kResultFalse);
}

TEST_F(SessionTest, ParameterTextsBothWays) {
  Instance in = create(module::ClassRecorder);
  abi::IEditController* ctrl = in.ctrl.get();
  struct ToText {
    uint32_t id;
    double value;
    const char* text;
  };
  // Values above 1 read as 1, so Gain at 7.0 shows 12.00. Voices at 0.5 is 1 + 0.5*7 = 4.5, which
  // shows as 5.
  const ToText toText[] = {
      {module::RecorderGain, 0.5, "-24.00"},  {module::RecorderGain, 1.0, "12.00"},
      {module::RecorderGain, 7.0, "12.00"},   {module::RecorderVoices, 0.5, "5"},
      {module::RecorderVoices, 0.0, "1"},     {module::RecorderMode, 0.5, "Warm"},
      {module::RecorderMode, 1.0, "Hot"},     {module::RecorderCutoff, 0.0, "20.00"},
      {module::RecorderCutoff, 1.0, "20000.00"},
  };
  for (const ToText& t : toText) {
    char16_t s[128];
    std::memset(s, 0x5A, sizeof s);
    ASSERT_EQ(in.e()->getParamStringByValue(ctrl, t.id, t.value, s), abi::kResultOk) << t.id;
    EXPECT_EQ(utf8(s), t.text) << t.id << " " << t.value;
  }
  char16_t s[128];
  // An unknown id gives kResultFalse, and a null buffer gives kInvalidArgument.
  EXPECT_EQ(in.e()->getParamStringByValue(ctrl, 99, 0.5, s), abi::kResultFalse);
  EXPECT_EQ(in.e()->getParamStringByValue(ctrl, module::RecorderGain, 0.5, nullptr), abi::kInvalidArgument);

  // Long texts are cut to 127 units, and never between the halves of a pair.
  char16_t buf[130];
  std::memset(buf, 0x5A, sizeof buf);
  ASSERT_EQ(in.e()->getParamStringByValue(ctrl, module::RecorderLabel, 0.0, buf), abi::kResultOk);
  // At 0.0 the label fills 127 units with the terminator in the last of 128, and the unit after it
  // is untouched.
  EXPECT_EQ(std::u16string(buf, 127), std::u16string(127, u'a'));
  EXPECT_EQ(buf[127], 0);
  EXPECT_EQ(buf[128], 0x5A5A);
  std::memset(buf, 0x5A, sizeof buf);
  ASSERT_EQ(in.e()->getParamStringByValue(ctrl, module::RecorderLabel, 1.0, buf), abi::kResultOk);
  // At 1.0 only 126 units fit, because the 127th would split a pair. The terminator moves to 126,
  // and 127 is not written.
  EXPECT_EQ(std::u16string(buf, 126), std::u16string(126, u'b'));
  EXPECT_EQ(buf[126], 0);
  EXPECT_EQ(buf[127], 0x5A5A);

  struct ToValue {
    uint32_t id;
    const char16_t* text;
    abi::tresult want;
    double value;
  };
  // Text above the range clamps (100 dB gives 1.0). Mode names match regardless of case and
  // surrounding spaces, so "  h " selects Hot, while "Lukewarm" matches nothing.
  const ToValue toValue[] = {
      {module::RecorderGain, u"-24", abi::kResultOk, 0.5},
      {module::RecorderGain, u"100", abi::kResultOk, 1.0},
      {module::RecorderGain, u"loud", abi::kResultFalse, 0},
      {module::RecorderVoices, u"8", abi::kResultOk, 1.0},
      {module::RecorderMode, u"warm", abi::kResultOk, 0.5},
      {module::RecorderMode, u"  h ", abi::kResultOk, 1.0},
      {module::RecorderMode, u"Lukewarm", abi::kResultFalse, 0},
      {99, u"1", abi::kResultFalse, 0},
  };
  for (const ToValue& t : toValue) {
    char16_t text[128] = {};
    // The zero-filled array supplies the terminator, since copy adds none.
    std::char_traits<char16_t>::copy(text, t.text, std::char_traits<char16_t>::length(t.text));
    double v = -1;
    EXPECT_EQ(in.e()->getParamValueByString(ctrl, t.id, text, &v), t.want) << t.id;
    if (t.want == abi::kResultOk) {
      EXPECT_EQ(v, t.value) << t.id;
    }
  }
  char16_t gain[128] = u"0";
  // A null text is kInvalidArgument with or without an out pointer, but a text with a null out
  // pointer is only kResultFalse.
  EXPECT_EQ(in.e()->getParamValueByString(ctrl, module::RecorderGain, nullptr, nullptr), abi::kInvalidArgument);
  double v = 0;
  EXPECT_EQ(in.e()->getParamValueByString(ctrl, module::RecorderGain, nullptr, &v), abi::kInvalidArgument);
  EXPECT_EQ(in.e()->getParamValueByString(ctrl, module::RecorderGain, gain, nullptr), abi::kResultFalse);
  // A buffer without a terminator is read to its end.
  char16_t full[128];
  std::fill(std::begin(full), std::end(full), u'7');
  // 128 sevens read as a number far above 12 dB, so the result clamps to 1.0.
  EXPECT_EQ(in.e()->getParamValueByString(ctrl, module::RecorderGain, full, &v), abi::kResultOk);
  EXPECT_EQ(v, 1.0);
}

TEST_F(SessionTest, PlainAndNormalizedConversions) {
  Instance in = create(module::ClassRecorder);
  abi::IEditController* ctrl = in.ctrl.get();
  auto toPlain = [&](uint32_t id, double v) { return in.e()->normalizedParamToPlain(ctrl, id, v); };
  auto toNorm = [&](uint32_t id, double v) { return in.e()->plainParamToNormalized(ctrl, id, v); };
  // -24 dB is halfway through -60..12. 50 dB lies past the top and clamps to 1.0.
  EXPECT_EQ(toPlain(module::RecorderGain, 0.5), -24);
  EXPECT_EQ(toNorm(module::RecorderGain, -24), 0.5);
  EXPECT_EQ(toNorm(module::RecorderGain, 50), 1.0);
  // 3/7 of the 7 steps above 1 is 4.
  EXPECT_EQ(toPlain(module::RecorderVoices, 3.0 / 7.0), 4);
  EXPECT_EQ(toNorm(module::RecorderVoices, 8), 1.0);
  EXPECT_EQ(toPlain(module::RecorderMode, 0.5), 1);
  EXPECT_EQ(toPlain(module::RecorderCutoff, 0), 20);
  EXPECT_EQ(toPlain(module::RecorderCutoff, 1), 20000);
  // Cutoff must round-trip through plain values within 1e-12 at several points along the curve.
  for (double n : {0.1, 0.25, 0.5, 0.9}) {
    EXPECT_NEAR(toNorm(module::RecorderCutoff, toPlain(module::RecorderCutoff, n)), n, 1e-12) << n;
  }
  // An id that names no parameter gives the value back.
  EXPECT_EQ(toPlain(99, 0.3), 0.3);
  EXPECT_EQ(toNorm(99, 1234.5), 1234.5);
}

TEST_F(SessionTest, NormalizedValuesAreClampedAndNonFiniteOnesIgnored) {
  StderrCapture capture;
  {
    Instance in = create(module::ClassRecorder);
    struct Case {
      double value;
      double stored;
    };
    // Values outside [0, 1] are clamped. Non-finite ones are accepted but leave the value as it
    // was, which is why +infinity leaves 0 and not 1.
    const Case cases[] = {{0.75, 0.75},
                          {1.5, 1.0},
                          {-0.25, 0.0},
                          {std::nan(""), 0.0},
                          {std::numeric_limits<double>::infinity(), 0.0},
                          {-std::numeric_limits<double>::infinity(), 0.0},
                          {0.125, 0.125}};
    for (const Case& c : cases) {
      EXPECT_EQ(in.set(module::RecorderGain, c.value), abi::kResultOk) << c.value;
      EXPECT_EQ(in.get(module::RecorderGain), c.stored) << c.value;
    }
    // An unknown id is refused and reads 0.
    EXPECT_EQ(in.set(99, 0.5), abi::kResultFalse);
    EXPECT_EQ(in.get(99), 0.0);
    // The parameter is the processor's own: a second instance is untouched.
    Instance other = create(module::ClassRecorder);
    EXPECT_EQ(other.get(module::RecorderGain), 60.0 / 72.0);
  }
  // Only the four finite values reach the processor. The two Terminate lines come with the two
  // instances' releases.
  const std::vector<std::string> told = {
      "ControllerParameterChanged 1 0.75", "ControllerParameterChanged 1 1", "ControllerParameterChanged 1 0",
      "ControllerParameterChanged 1 0.125", "Terminate", "Terminate"};
  std::string log = capture.Take();
  EXPECT_EQ(LinesOf(log, "processor: "), told) << log;
}

// ---- State ----

// A state as the format defines it, parsed here without the module's code.
struct ParsedState {
  uint32_t version = 0;
  std::vector<std::pair<uint32_t, uint64_t>> params;  // id, value bits
  uint32_t marker = 0;
  std::vector<uint8_t> custom;
};

// Reads little-endian: "TOVRAK", the version, the count, then count entries of id and 64-bit value
// bits, then a marker. A nonzero marker is followed by a 64-bit length that must reach exactly to
// the end; a zero marker must end the bytes. Any shortfall returns false, and out may then hold a
// partial parse.
bool parseState(const std::vector<uint8_t>& b, ParsedState& out) {
  size_t at = 0;
  auto u32 = [&](uint32_t& v) {
    // Checked before each read, so a cut stream fails instead of reading past the end.
    if (at + 4 > b.size()) return false;
    v = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    at += 4;
    return true;
  };
  auto u64 = [&](uint64_t& v) {
    uint32_t lo, hi;
    if (!u32(lo) || !u32(hi)) return false;
    // A 64-bit value is two 32-bit halves, low half first.
    v = uint64_t(hi) << 32 | lo;
    return true;
  };
  if (b.size() < 6 || std::memcmp(b.data(), "TOVRAK", 6) != 0) return false;
  at = 6;
  uint32_t n = 0;
  if (!u32(out.version) || !u32(n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t id;
    uint64_t bits;
    if (!u32(id) || !u64(bits)) return false;
    out.params.emplace_back(id, bits);
  }
  if (!u32(out.marker)) return false;
  if (out.marker != 0) {
    uint64_t len = 0;
    if (!u64(len) || at + len != b.size()) return false;
    // custom holds the section after the length, not the length itself.
    out.custom.assign(b.begin() + std::ptrdiff_t(at), b.end());
  } else if (at != b.size()) {
    return false;
  }
  return true;
}

// Expected custom section: the four magic bytes, then the edit count as a 32-bit little-endian
// number. For 3 that is 03 00 00 00 after the magic.
std::vector<uint8_t> customSection(uint32_t edits) {
  std::vector<uint8_t> c(module::RecorderCustomMagic, module::RecorderCustomMagic + 4);
  for (int i = 0; i < 4; ++i) c.push_back(uint8_t(edits >> (8 * i)));
  return c;
}

TEST_F(SessionTest, StateFollowsTheFormatAndReproducesEveryValue) {
  Instance a = create(module::ClassRecorder);
  ASSERT_EQ(a.set(module::RecorderGain, 0.3), abi::kResultOk);
  ASSERT_EQ(a.set(module::RecorderCutoff, 0.61), abi::kResultOk);
  ASSERT_EQ(a.set(module::RecorderMode, 1.0), abi::kResultOk);
  std::vector<uint8_t> saved = a.componentState();

  ParsedState p;
  ASSERT_TRUE(parseState(saved, p));
  EXPECT_EQ(p.version, 2u);
  const uint32_t ids[] = {module::RecorderGain, module::RecorderCutoff, module::RecorderVoices, module::RecorderMode,
                          module::RecorderLabel};
  ASSERT_EQ(p.params.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(p.params[i].first, ids[i]);
    EXPECT_EQ(p.params[i].second, std::bit_cast<uint64_t>(a.get(ids[i])));
  }
  EXPECT_EQ(p.marker, 1u);
  // The three set calls through the controller count as three edits.
  EXPECT_EQ(p.custom, customSection(3));  // three controller changes so far
  // 6 magic + 4 version + 4 count + 5 × (4 id + 8 value) + 4 marker + 8 length + 8 section = 94
  // bytes.
  EXPECT_EQ(saved.size(), 6 + 4 + 4 + 5 * 12 + 4 + 8 + 8u);

  // The controller's state is the same bytes.
  EXPECT_EQ(a.controllerState(), saved);

  // A second instance takes every value and the custom section.
  Instance b = create(module::ClassRecorder);
  ASSERT_EQ(b.loadComponent(saved), abi::kResultOk);
  // Compared as bits, so each value must come back exactly, not just within a tolerance.
  for (uint32_t id : ids) EXPECT_EQ(std::bit_cast<uint64_t>(b.get(id)), std::bit_cast<uint64_t>(a.get(id))) << id;
  EXPECT_EQ(b.componentState(), saved);

  // The controller's setState and setComponentState load the same stream.
  for (int way = 0; way < 2; ++way) {
    Instance c = create(module::ClassRecorder);
    FakeStream s(saved);
    abi::tresult r = way == 0 ? c.e()->setState(c.ctrl.get(), s.face()) : c.e()->setComponentState(c.ctrl.get(), s.face());
    ASSERT_EQ(r, abi::kResultOk) << way;
    EXPECT_EQ(c.componentState(), saved) << way;
  }
}

TEST_F(SessionTest, StateIsReadFromTheStreamPosition) {
  Instance a = create(module::ClassRecorder);
  ASSERT_EQ(a.set(module::RecorderVoices, 1.0), abi::kResultOk);
  std::vector<uint8_t> saved = a.componentState();
  std::vector<uint8_t> framed = {'j', 'u', 'n', 'k'};
  framed.insert(framed.end(), saved.begin(), saved.end());
  Instance b = create(module::ClassRecorder);
  FakeStream s(framed);
  // Positioned past the four junk bytes. The load must start there rather than at 0.
  s.pos = 4;
  EXPECT_EQ(b.c()->setState(b.comp.get(), s.face()), abi::kResultOk);
  EXPECT_EQ(b.get(module::RecorderVoices), 1.0);

  // Written at the stream's position too, in one piece.
  FakeStream out(std::vector<uint8_t>{'x', 'y'});
  out.pos = 2;
  EXPECT_EQ(a.c()->getState(a.comp.get(), out.face()), abi::kResultOk);
  // The two bytes before the position stay, and the state follows them whole.
  EXPECT_EQ(std::vector<uint8_t>(out.data.begin() + 2, out.data.end()), saved);
}

TEST_F(SessionTest, StateWithoutStreamOrWithFailingStreamAnswersFailure) {
  StderrCapture capture;
  {
    // Scoped so that the release's terminate is in the capture read below.
    Instance a = create(module::ClassRecorder);
    EXPECT_EQ(a.c()->getState(a.comp.get(), nullptr), abi::kResultFalse);
    EXPECT_EQ(a.c()->setState(a.comp.get(), nullptr), abi::kResultFalse);
    EXPECT_EQ(a.e()->getState(a.ctrl.get(), nullptr), abi::kResultFalse);
    EXPECT_EQ(a.e()->setState(a.ctrl.get(), nullptr), abi::kResultFalse);
    EXPECT_EQ(a.e()->setComponentState(a.ctrl.get(), nullptr), abi::kResultFalse);
    FakeStream failing;
    // Writes to this stream fail, so getState must fail.
    failing.failWrites = true;
    EXPECT_EQ(a.c()->getState(a.comp.get(), failing.face()), abi::kResultFalse);
    FakeStream unreadable(a.componentState());
    unreadable.failReads = true;
    EXPECT_EQ(a.c()->setState(a.comp.get(), unreadable.face()), abi::kResultFalse);
  }
  // The state is built before the missing stream is noticed; a missing
  // stream to load from is noticed before anything is read.
  std::vector<std::string> trace = LinesOf(capture.Take(), "host: ");
  // The controller's getState with no stream still asks the component for its state first. The
  // component's setState calls leave no line. The last two getState lines come from the failing
  // stream and from reading the state for the unreadable stream, and terminate comes from the
  // release.
  const std::vector<std::string> want = {
      "IComponent.getState 0 0 0 0",  "IEditController.getState 0 0 0 0",
      "IComponent.getState 0 0 0 0",  "IEditController.setState 0 0 0 0",
      "IEditController.setComponentState 0 0 0 0",
      "IComponent.getState 0 0 0 0",  "IComponent.getState 0 0 0 0",
      "IComponent.terminate 0 0 0 0",
  };
  EXPECT_EQ(trace, want);
}

// Every corrupt stream answers 1 and changes nothing: not the values, not
// the custom section.
TEST_F(SessionTest, CorruptStatesAnswerFailureAndChangeNothing) {
  Instance src = create(module::ClassRecorder);
  ASSERT_EQ(src.set(module::RecorderGain, 0.9), abi::kResultOk);
  ASSERT_EQ(src.set(module::RecorderMode, 0.5), abi::kResultOk);
  std::vector<uint8_t> good = src.componentState();

  Instance dst = create(module::ClassRecorder);
  ASSERT_EQ(dst.set(module::RecorderVoices, 0.0), abi::kResultOk);
  std::vector<uint8_t> before = dst.componentState();

  std::vector<std::pair<std::string, std::vector<uint8_t>>> corrupt;
  // Every prefix shorter than the whole state, including the empty one.
  for (size_t n = 0; n < good.size(); ++n) {
    corrupt.emplace_back("cut at " + std::to_string(n), std::vector<uint8_t>(good.begin(), good.begin() + n));
  }
  // Copies good and overwrites bytes starting at at. The bytes must fit inside good.
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    return b;
  };
  corrupt.emplace_back("bad magic", patched(0, {'T', 'O', 'V', 'R', 'A', 'X'}));
  // Offset 6 is the version. Only version 2, the one saved here, loads.
  corrupt.emplace_back("version 0", patched(6, {0, 0, 0, 0}));
  corrupt.emplace_back("version 3", patched(6, {3, 0, 0, 0}));
  // Offset 10 is the count; all ones is the case named negative count.
  corrupt.emplace_back("negative count", patched(10, {0xFF, 0xFF, 0xFF, 0xFF}));
  // 14 header bytes + 60 for five entries + 4 marker = 78, the custom length field. A length past
  // the end fails, and 7 is one short of the 8-byte section.
  corrupt.emplace_back("custom too long", patched(14 + 60 + 4, {1, 0, 0, 4, 0, 0, 0, 0}));
  corrupt.emplace_back("custom length short of the section", patched(14 + 60 + 4, {7, 0, 0, 0, 0, 0, 0, 0}));
  // Offset 86 is the section's first magic byte. The layout is still valid, so only the processor
  // can reject this case.
  corrupt.emplace_back("custom section not the processor's", patched(14 + 60 + 4 + 8, {'X'}));
  for (const auto& [name, bytes] : corrupt) {
    EXPECT_EQ(dst.loadComponent(bytes), abi::kResultFalse) << name;
    // ASSERT, so a load that did change something stops the loop before later cases run on altered
    // state.
    ASSERT_EQ(dst.componentState(), before) << name;
  }
  // The same instance still takes a good state after all the refusals.
  EXPECT_EQ(dst.loadComponent(good), abi::kResultOk);
  EXPECT_EQ(dst.componentState(), good);
}

TEST_F(SessionTest, ALoadThatChangesTheLatencyRestartsTheComponent) {
  Instance in = create(module::ClassLatency);
  FakeComponentHandler handler;
  std::vector<uint8_t> initial = in.componentState();
  ASSERT_GE(initial.size(), 4u);
  std::vector<uint8_t> longer = initial;
  // Writes 128 into the first of the last four bytes. After loading, the latency reads 128.
  longer[longer.size() - 4] = 128;

  // Without a handler nobody is told, but the latency changes.
  ASSERT_EQ(in.loadComponent(longer), abi::kResultOk);
  EXPECT_EQ(in.a()->getLatencySamples(in.audio.get()), 128u);
  ASSERT_EQ(in.e()->setComponentHandler(in.ctrl.get(), handler.face()), abi::kResultOk);
  ASSERT_EQ(in.loadComponent(longer), abi::kResultOk);
  // The latency was already 128, so the second load changes nothing and asks for no restart.
  EXPECT_TRUE(handler.restarts.empty());
  ASSERT_EQ(in.loadComponent(initial), abi::kResultOk);
  // Going back to the initial latency is a change, so one restart is requested.
  EXPECT_EQ(handler.restarts, std::vector<int32_t>{abi::kLatencyChanged});
  EXPECT_EQ(in.a()->getLatencySamples(in.audio.get()), module::InitialLatency);
  // Through the controller as well; a failed load restarts nothing.
  FakeStream s(longer);
  ASSERT_EQ(in.e()->setState(in.ctrl.get(), s.face()), abi::kResultOk);
  EXPECT_EQ(handler.restarts.size(), 2u);
  // A state cut by one byte fails and requests nothing.
  ASSERT_EQ(in.loadComponent(std::vector<uint8_t>(initial.begin(), initial.end() - 1)), abi::kResultFalse);
  EXPECT_EQ(handler.restarts.size(), 2u);
  // The controller holds one reference to the handler while it is set, and gives it back when the
  // handler is cleared.
  EXPECT_EQ(handler.refs, 2);
  ASSERT_EQ(in.e()->setComponentHandler(in.ctrl.get(), nullptr), abi::kResultOk);
  EXPECT_EQ(handler.refs, 1);
}

TEST_F(SessionTest, ControllerStateIsTheEditorsOwnWhenItKeepsOne) {
  Instance in = create(module::ClassEditorState);
  // The controller state comes from the editor, not from the component state format.
  EXPECT_EQ(in.controllerState(), (std::vector<uint8_t>{'E', 'D', 'I', 'T'}));
  FakeStream s(std::vector<uint8_t>{'N', 'E', 'W'});
  EXPECT_EQ(in.e()->setState(in.ctrl.get(), s.face()), abi::kResultOk);
  EXPECT_EQ(in.controllerState(), (std::vector<uint8_t>{'N', 'E', 'W'}));
  FakeStream empty;
  // An empty stream is refused.
  EXPECT_EQ(in.e()->setState(in.ctrl.get(), empty.face()), abi::kResultFalse);
  EXPECT_EQ(in.e()->setState(in.ctrl.get(), nullptr), abi::kResultFalse);
  EXPECT_EQ(in.e()->getState(in.ctrl.get(), nullptr), abi::kResultFalse);

  // The component state is apart from it, and setComponentState loads that.
  std::vector<uint8_t> comp = in.componentState();
  ParsedState p;
  ASSERT_TRUE(parseState(comp, p));
  // Marker 0: this class's component state has no custom section.
  EXPECT_EQ(p.marker, 0u);
  ASSERT_EQ(in.set(1, 0.75), abi::kResultOk);
  FakeStream back(comp);
  EXPECT_EQ(in.e()->setComponentState(in.ctrl.get(), back.face()), abi::kResultOk);
  // Loading the component state restores parameter 1 to 0.25, its value when saved, and the
  // editor's NEW stays.
  EXPECT_EQ(in.get(1), 0.25);
  EXPECT_EQ(in.controllerState(), (std::vector<uint8_t>{'N', 'E', 'W'}));
}

}  // namespace
}  // namespace tests::e2e
