// The component, audio-processor and edit-controller callbacks, called the
// way the native object calls them: with a component number.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "base/format.h"
#include "testutil.h"
#include "tovrak/bridge/abi/component.h"
#include "tovrak/pkg/framework/plugin/base_processor.h"
#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/table.h"
#include "tovrak/pkg/vst3/memstream.h"
#include "tovrak/pkg/vst3/types.h"

namespace tovrak::plugin {
namespace {

using testing::fileComponent;

// Test processor whose parameter 1 formats every value as 200 'q' characters, which is longer than
// the host's 128-unit string. It also records each host call it observes.
class traced : public BaseProcessor, public HostCallObserver {
 public:
  explicit traced(std::shared_ptr<bus::Configuration> b = nullptr) : BaseProcessor(std::move(b)) {
    params->Add({param::New(1, "Level").Formatter([](double) { return std::string(200, 'q'); }, nullptr).Build()});
  }
  void ObserveHostCall(const HostCall& call) override {
    // Keeps only the first two integer fields: for setBusArrangements these are the two counts,
    // for the parameter calls the ID.
    trace.push_back(base::Sprintf("%s %d %d", std::string(call.Method), call.Int[0], call.Int[1]));
  }
  std::vector<std::string> trace;
};

TEST(ComponentCallbacksTest, ArrangementCountsAreCheckedBeforeTheArraysAreRead) {
  auto p = std::make_shared<traced>();
  // Files the processor as a component and returns its number, the same value the native object
  // passes to every callback.
  uintptr_t n = fileComponent(p);
  // The default buses accept one such arrangement per direction, as the last successful call below
  // shows.
  uint64_t stereo = 0x3;
  // Refused before the instance is looked at.
  EXPECT_EQ(GoAudioSetBusArrangements(n, &stereo, -1, &stereo, 1), abi::kResultFalse);
  // Missing arrays with nonzero counts are refused like the negative count, before the observer
  // hears of the call.
  EXPECT_EQ(GoAudioSetBusArrangements(n, nullptr, 1, &stereo, 1), abi::kResultFalse);
  EXPECT_EQ(GoAudioSetBusArrangements(n, &stereo, 1, nullptr, 1), abi::kResultFalse);
  EXPECT_TRUE(p->trace.empty());
  // A count that is not the bus count is refused without reading the array:
  // the one-element arrays here would be overrun otherwise.
  EXPECT_EQ(GoAudioSetBusArrangements(n, &stereo, 1, &stereo, std::numeric_limits<int32_t>::max()),
            abi::kResultFalse);
  // 1000 is not the input bus count. The call is traced but refused before the one-element array
  // is read.
  EXPECT_EQ(GoAudioSetBusArrangements(n, &stereo, 1000, &stereo, 1), abi::kResultFalse);
  EXPECT_EQ(GoAudioSetBusArrangements(n, &stereo, 1, &stereo, 1), abi::kResultOk);
  // Only these three calls reached the observer; the first three were refused earlier.
  const std::vector<std::string> want = {"IAudioProcessor.setBusArrangements 1 2147483647",
                                         "IAudioProcessor.setBusArrangements 1000 1",
                                         "IAudioProcessor.setBusArrangements 1 1"};
  EXPECT_EQ(p->trace, want);
  // After release the number finds nothing, since numbers are never reused.
  GoReleaseComponent(n);

  // Without audio buses, counts of 0 with missing arrays are two empty lists.
  auto none = std::make_shared<traced>(std::make_shared<bus::Configuration>());
  uintptr_t m = fileComponent(none);
  // Null arrays pass only when their count is 0.
  EXPECT_EQ(GoAudioSetBusArrangements(m, nullptr, 0, nullptr, 0), abi::kResultOk);
  // One output arrangement against zero output buses is a count mismatch and is refused.
  EXPECT_EQ(GoAudioSetBusArrangements(m, nullptr, 0, &stereo, 1), abi::kResultFalse);
  EXPECT_EQ(none->trace, (std::vector<std::string>{"IAudioProcessor.setBusArrangements 0 0",
                                                    "IAudioProcessor.setBusArrangements 0 1"}));
  GoReleaseComponent(m);
}

TEST(ComponentCallbacksTest, ParameterTextsAndMissingStrings) {
  auto p = std::make_shared<traced>();
  uintptr_t n = fileComponent(p);
  char16_t text[128];
  // Filled with '#' so the test can tell which units the callback wrote.
  std::fill(std::begin(text), std::end(text), u'#');
  EXPECT_EQ(GoEditControllerGetParamStringByValue(n, 1, 0.5, text), abi::kResultOk);
  // The 200-unit text is cut to 127 units, with the terminator in the last of the 128.
  EXPECT_EQ(std::u16string(text, 127), std::u16string(127, u'q'));
  EXPECT_EQ(text[127], 0);
  // A null output string is refused with kInvalidArgument and does not appear in the trace.
  EXPECT_EQ(GoEditControllerGetParamStringByValue(n, 1, 0.5, nullptr), abi::kInvalidArgument);
  double v = -1;
  EXPECT_EQ(GoEditControllerGetParamValueByString(n, 1, nullptr, &v), abi::kInvalidArgument);
  // A refused call leaves the result untouched.
  EXPECT_EQ(v, -1);
  char16_t half[128] = u"0.5";
  EXPECT_EQ(GoEditControllerGetParamValueByString(n, 1, half, &v), abi::kResultOk);
  EXPECT_EQ(v, 0.5);
  // A missing result pointer still reaches the component and shows in the trace, but the call
  // answers kResultFalse.
  EXPECT_EQ(GoEditControllerGetParamValueByString(n, 1, half, nullptr), abi::kResultFalse);
  // The host's missing strings never reach the component.
  const std::vector<std::string> want = {"IEditController.getParamStringByValue 1 0",
                                         "IEditController.getParamValueByString 1 0",
                                         "IEditController.getParamValueByString 1 0"};
  // One string-by-value entry and two value-by-string entries: the two null-string calls are
  // missing.
  EXPECT_EQ(p->trace, want);
  GoReleaseComponent(n);
}

TEST(ComponentCallbacksTest, ReleasedInstancesAnswerAsMissing) {
  uintptr_t n = fileComponent(std::make_shared<traced>());
  // Every callback below must treat the released number as a missing instance.
  GoReleaseComponent(n);
  abi::BusInfo bus;
  abi::ParameterInfo info;
  char16_t text[128] = u"1";
  double v = 0;
  uint64_t arr = 0;
  abi::ProcessSetup setup{0, 0, 512, 48000};
  testing::FakeHandler h;
  EXPECT_EQ(GoComponentGetBusCount(n, 0, 0), 0);
  EXPECT_EQ(GoComponentGetBusInfo(n, 0, 0, 0, &bus), abi::kResultFalse);
  EXPECT_EQ(GoComponentActivateBus(n, 0, 0, 0, 1), abi::kResultFalse);
  EXPECT_EQ(GoComponentSetActive(n, 1), abi::kResultFalse);
  EXPECT_EQ(GoComponentSetState(n, nullptr), abi::kResultFalse);
  EXPECT_EQ(GoComponentGetState(n, nullptr), abi::kResultFalse);
  EXPECT_EQ(GoAudioSetBusArrangements(n, &arr, 1, &arr, 1), abi::kResultFalse);
  EXPECT_EQ(GoAudioGetBusArrangement(n, 0, 0, &arr), abi::kResultFalse);
  EXPECT_EQ(GoAudioSetupProcessing(n, &setup), abi::kResultFalse);
  EXPECT_EQ(GoAudioSetProcessing(n, 1), abi::kResultFalse);
  EXPECT_EQ(GoAudioProcess(n, nullptr), abi::kResultFalse);
  EXPECT_EQ(GoEditControllerSetComponentState(n, nullptr), abi::kResultFalse);
  EXPECT_EQ(GoEditControllerSetState(n, nullptr), abi::kResultFalse);
  EXPECT_EQ(GoEditControllerGetState(n, nullptr), abi::kResultFalse);
  EXPECT_EQ(GoEditControllerGetParameterCount(n), 0);
  EXPECT_EQ(GoEditControllerGetParameterInfo(n, 0, &info), abi::kResultFalse);
  EXPECT_EQ(GoEditControllerGetParamStringByValue(n, 1, 0.5, text), abi::kResultFalse);
  EXPECT_EQ(GoEditControllerGetParamValueByString(n, 1, text, &v), abi::kResultFalse);
  // With no instance, both conversions hand the input value back unchanged.
  EXPECT_EQ(GoEditControllerNormalizedParamToPlain(n, 1, 0.25), 0.25);
  EXPECT_EQ(GoEditControllerPlainParamToNormalized(n, 1, 7.5), 7.5);
  // With no instance, the normalized value reads as 0.0.
  EXPECT_EQ(GoEditControllerGetParamNormalized(n, 1), 0.0);
  EXPECT_EQ(GoEditControllerSetParamNormalized(n, 1, 0.5), abi::kResultFalse);
  // The handler is refused, and its count stays at 1 afterwards, so no reference was kept.
  EXPECT_EQ(GoEditControllerSetComponentHandler(n, h.face()), abi::kResultFalse);
  EXPECT_EQ(h.refs, 1);
}

// Keeps its editor state as raw bytes; failSave and failLoad make the next save or load fail.
class editorKeeper : public BaseProcessor, public EditorStateProvider {
 public:
  base::Error SaveEditorState(base::Writer& w) override {
    if (failSave) return base::Error::New("cannot save");
    return base::WriteFull(w, bytes);
  }
  base::Error LoadEditorState(base::Reader& r) override {
    std::vector<uint8_t> got;
    // The stream is read to its end before failLoad is checked, so a refused load still consumes
    // it.
    if (base::Error e = base::ReadAllFrom(r, got)) return e;
    if (failLoad) return base::Error::New("cannot load");
    bytes = got;
    return {};
  }
  std::vector<uint8_t> bytes;
  bool failSave = false, failLoad = false;
};

// Hands the test's memory stream to the callbacks as the host's stream interface.
abi::IBStream* face(vst3::GoMemoryStream* s) { return reinterpret_cast<abi::IBStream*>(s); }

TEST(ComponentCallbacksTest, EditorStateRoundTripAndFailures) {
  auto p = std::make_shared<editorKeeper>();
  uintptr_t n = fileComponent(p);
  vst3::GoMemoryStream* s = vst3::goMemStreamNew(1);
  ASSERT_NE(s, nullptr);
  p->bytes = {1, 2, 3};
  // The three stored bytes are written to the stream, so its size becomes 3.
  ASSERT_EQ(GoEditControllerGetState(n, face(s)), abi::kResultOk);
  EXPECT_EQ(s->size, 3);
  p->bytes.clear();
  // Rewound so that SetState reads from the first byte.
  ASSERT_EQ(vst3::goMemStreamSeek(s, 0, vst3::SeekSet, nullptr), abi::kResultOk);
  ASSERT_EQ(GoEditControllerSetState(n, face(s)), abi::kResultOk);
  // The bytes were cleared before loading, so matching them shows the load restored them.
  EXPECT_EQ(p->bytes, (std::vector<uint8_t>{1, 2, 3}));

  p->failSave = true;
  // A save error becomes kResultFalse.
  EXPECT_EQ(GoEditControllerGetState(n, face(s)), abi::kResultFalse);
  p->failSave = false;
  // An empty editor state with a missing stream still fails: there is
  // nowhere to write.
  p->bytes.clear();
  // The state is empty here, yet the null stream is still refused.
  EXPECT_EQ(GoEditControllerGetState(n, nullptr), abi::kResultFalse);
  p->failLoad = true;
  ASSERT_EQ(vst3::goMemStreamSeek(s, 0, vst3::SeekSet, nullptr), abi::kResultOk);
  // A load error becomes kResultFalse.
  EXPECT_EQ(GoEditControllerSetState(n, face(s)), abi::kResultFalse);
  // A null stream is refused on the load side too.
  EXPECT_EQ(GoEditControllerSetState(n, nullptr), abi::kResultFalse);
  // The release returning 0 shows that no callback kept a reference to the stream.
  EXPECT_EQ(vst3::goMemStreamRelease(s), 0u);
  GoReleaseComponent(n);
}

// A mapper whose buses have no event input never maps, and an instance
// without factory programs shows no list.
TEST(ComponentCallbacksTest, NoEventInputNoMappingNoProgramsNoList) {
  // A mapper that would map every controller to parameter 5.
  class mapsAll : public BaseProcessor, public MIDIControllerMapper {
   public:
    mapsAll() { params->Add({param::New(5, "Mod").Build()}); }
    std::pair<uint32_t, bool> MIDIControllerAssignment(int32_t, int16_t, int16_t) override { return {5, true}; }
  };
  uintptr_t n = fileComponent(std::make_shared<mapsAll>());
  // Mapping is reported because the processor implements the mapper interface.
  EXPECT_EQ(GoHasMIDIControllerMapping(n), 1);
  uint32_t id = 9;
  // The default buses have no event input, so the assignment is refused and id is left at 9.
  EXPECT_EQ(GoGetMIDIControllerAssignment(n, 0, 0, 1, &id), abi::kResultFalse);
  EXPECT_EQ(id, 9u);
  EXPECT_EQ(GoGetMIDIControllerAssignment(n, 0, 0, 1, nullptr), abi::kResultFalse);
  // The processor is not a FactoryProgramProvider, so there are no program lists.
  EXPECT_EQ(GoFactoryProgramListCount(n), 0);
  abi::ProgramListInfo list{};
  EXPECT_EQ(GoFactoryProgramListInfo(n, &list), abi::kResultFalse);
  char16_t name[128] = {};
  EXPECT_EQ(GoFactoryProgramName(n, 0, 0, name), abi::kResultFalse);
  // Number 0 is never issued, so the lookup finds no instance.
  EXPECT_EQ(GoGetMIDIControllerAssignment(0, 0, 0, 1, &id), abi::kResultFalse);
  // The returned unique_ptr is discarded here, which deletes the wrapper.
  unregisterComponent(n);
}

}  // namespace
}  // namespace tovrak::plugin
