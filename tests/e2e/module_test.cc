// The test module as a host sees it: factory, classes, instances, faces,
// reference counting and faults, through the C ABI only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

// Pairs a textual class id with the display name the factory must report for it.
struct Class {
  const char* id;
  const char* name;
};

// Entry i must describe the factory's class at index i, because the class-info test compares
// getClassInfo(i) against it and checks countClasses against the table length.
const Class kClasses[] = {
    {module::ClassPlain, "Test Plain"},   {module::ClassPrograms, "Test Programs"},
    {module::ClassMIDI, "Test MIDI"},     {module::ClassLatency, "Test Latency"},
    {module::ClassFaulty, "Test Faulty"}, {module::ClassNoCreate, "Test No Create"},
    {module::ClassRecorder, "Test Recorder"}, {module::ClassEditorState, "Test Editor State"},
    {module::ClassBlocks, "Test Blocks"},     {module::ClassQuiet, "Test Quiet"},
    {module::ClassEditor, "Test Editor"},     {module::ClassEditorBasic, "Test Editor Basic"},
    {module::ClassEditorNone, "Test Editor None"}, {module::ClassEditorFlat, "Test Editor Flat"},
};

class ModuleTest : public ModuleFixture {
 protected:
  // The whole suite shares one opened test bundle, so module and factory state carry over between
  // tests.
  static void SetUpTestSuite() { OpenModule(TOVRAK_TEST_BUNDLE); }

  // The new instance's face for iid, with the host's one reference.
  abi::tresult createFace(const char* id, const uint8_t* iid, void** obj) {
    // ClassID turns the textual id into the 16-byte class id, the same derivation the class-info
    // test checks, and createInstance takes those raw bytes through a char pointer.
    auto cid = ClassID(id);
    return factory_.vtbl()->createInstance(factory_.get(), reinterpret_cast<const char*>(cid.data()), ID(iid), obj);
  }
};

TEST_F(ModuleTest, FactoryInformation) {
  abi::PFactoryInfo info;
  // Filling the struct with 0x5A exposes any byte the factory leaves unwritten; the loop below
  // then requires every vendor byte after the terminator to be zero.
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(factory_.vtbl()->getFactoryInfo(factory_.get(), &info), abi::kResultOk);
  EXPECT_STREQ(info.vendor, "Tovrak Tests");
  EXPECT_STREQ(info.url, "https://tovrak.invalid/tests");
  EXPECT_STREQ(info.email, "tests@tovrak.invalid");
  EXPECT_EQ(info.flags, 16);
  for (size_t i = std::strlen(info.vendor); i < sizeof info.vendor; ++i) ASSERT_EQ(info.vendor[i], 0);
  // A null out pointer is rejected as an argument error rather than dereferenced.
  EXPECT_EQ(factory_.vtbl()->getFactoryInfo(factory_.get(), nullptr), abi::kInvalidArgument);
}

TEST_F(ModuleTest, ClassesWithIDsDerivedFromTheirTextualIDs) {
  ASSERT_EQ(factory_.vtbl()->countClasses(factory_.get()), int32_t(std::size(kClasses)));
  for (int32_t i = 0; i < int32_t(std::size(kClasses)); ++i) {
    abi::PClassInfo info;
    // Same 0x5A fill, so the padding check on the name field proves the factory cleared the unused
    // bytes.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(factory_.vtbl()->getClassInfo(factory_.get(), i, &info), abi::kResultOk);
    auto want = ClassID(kClasses[i].id);
    // The reported cid must equal the id derived from the textual id, byte for byte over all 16
    // bytes.
    EXPECT_EQ(std::memcmp(info.cid, want.data(), 16), 0) << kClasses[i].id;
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, kClasses[i].name);
    for (size_t k = std::strlen(info.name); k < sizeof info.name; ++k) ASSERT_EQ(info.name[k], 0);
  }
  abi::PClassInfo info;
  std::memset(&info, 0x5A, sizeof info);
  // One past the last index answers kResultFalse, and the byte loop shows the whole struct was
  // zeroed over the 0x5A fill.
  EXPECT_EQ(factory_.vtbl()->getClassInfo(factory_.get(), int32_t(std::size(kClasses)), &info), abi::kResultFalse);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
  for (size_t k = 0; k < sizeof info; ++k) ASSERT_EQ(bytes[k], 0);
  // A negative index is out of range the same way as one past the end.
  EXPECT_EQ(factory_.vtbl()->getClassInfo(factory_.get(), -1, &info), abi::kResultFalse);
  EXPECT_EQ(factory_.vtbl()->getClassInfo(factory_.get(), 0, nullptr), abi::kInvalidArgument);
}

TEST_F(ModuleTest, EveryGetPluginFactoryAddsAReferenceToOneObject) {
  // The fixture already holds one reference, and this second GetFactory returns the same object
  // with one more, so the AddRef below reaches 3.
  Ref<abi::IPluginFactory> second(module_->GetFactory());
  EXPECT_EQ(second.get(), factory_.get());
  EXPECT_EQ(AddRef(factory_.get()), 3u);
  EXPECT_EQ(Release(factory_.get()), 2u);
  // Starting obj at a non-null value lets the test see that a failed query clears it to null.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(Query(factory_.get(), abi::kIID_IPluginFactory2, &obj), abi::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(Query(factory_.get(), abi::kIID_IPluginFactory, &obj), abi::kResultOk);
  EXPECT_EQ(obj, factory_.get());
  // Dropping the reference the successful query added brings the count back to the fixture's and
  // second's two.
  EXPECT_EQ(Release(obj), 2u);
}

TEST_F(ModuleTest, FactoryFreesItselfAndAFreshOneFollows) {
  // Dropping the fixture's only reference frees the factory, so the next GetFactory builds a new
  // one whose count starts at 1, hence AddRef answers 2.
  factory_.reset();
  Ref<abi::IPluginFactory> fresh(module_->GetFactory());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(AddRef(fresh.get()), 2u);
  EXPECT_EQ(Release(fresh.get()), 1u);
  EXPECT_EQ(fresh.vtbl()->countClasses(fresh.get()), int32_t(std::size(kClasses)));
}

TEST_F(ModuleTest, ModuleEntryAndExitAlwaysAnswerTrue) {
  // Exit twice and then Entry all succeed, and the factory stays usable afterwards.
  EXPECT_TRUE(module_->Exit());
  EXPECT_TRUE(module_->Exit());
  EXPECT_TRUE(module_->Entry());
  EXPECT_EQ(factory_.vtbl()->countClasses(factory_.get()), int32_t(std::size(kClasses)));
}

TEST_F(ModuleTest, CreateInstanceMatrix) {
  struct Case {
    const char* id;
    const uint8_t* iid;
    abi::tresult want;
  };
  // Unknown and empty class ids answer kNoInterface rather than an argument error, and optional
  // faces appear only on the classes that carry them.
  const Case cases[] = {
      {module::ClassPlain, abi::kIID_IComponent, abi::kResultOk},
      {module::ClassPlain, abi::kIID_IAudioProcessor, abi::kResultOk},
      {module::ClassPlain, abi::kIID_IEditController, abi::kResultOk},
      {module::ClassPlain, abi::kIID_FUnknown, abi::kResultOk},
      {module::ClassPlain, abi::kIID_IPluginBase, abi::kResultOk},
      {module::ClassPlain, abi::kIID_IUnitInfo, abi::kNoInterface},
      {module::ClassPlain, abi::kIID_IMidiMapping, abi::kNoInterface},
      {module::ClassPlain, abi::kIID_IConnectionPoint, abi::kNoInterface},
      {module::ClassPlain, abi::kIID_IPluginFactory, abi::kNoInterface},
      {module::ClassPrograms, abi::kIID_IUnitInfo, abi::kResultOk},
      {module::ClassPrograms, abi::kIID_IMidiMapping, abi::kNoInterface},
      {module::ClassMIDI, abi::kIID_IMidiMapping, abi::kResultOk},
      {module::ClassMIDI, abi::kIID_IUnitInfo, abi::kNoInterface},
      {module::ClassLatency, abi::kIID_IAudioProcessor, abi::kResultOk},
      {"org.tovrak.test.missing", abi::kIID_IComponent, abi::kNoInterface},
      {"", abi::kIID_IComponent, abi::kNoInterface},
  };
  for (const Case& c : cases) {
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(createFace(c.id, c.iid, &obj), c.want) << c.id;
    if (c.want == abi::kResultOk) {
      ASSERT_NE(obj, nullptr) << c.id;
      // createInstance hands over exactly one reference, so a single release frees the instance.
      EXPECT_EQ(Release(obj), 0u) << c.id;
    } else {
      EXPECT_EQ(obj, nullptr) << c.id;
    }
  }
}

TEST_F(ModuleTest, CreateInstanceWithMissingPointers) {
  auto cid = ClassID(module::ClassPlain);
  const char* c = reinterpret_cast<const char*>(cid.data());
  auto createInstance = factory_.vtbl()->createInstance;
  // A missing out pointer, class id or interface id each gives kInvalidArgument, and when obj is
  // given it is cleared to null.
  EXPECT_EQ(createInstance(factory_.get(), c, ID(abi::kIID_IComponent), nullptr), abi::kInvalidArgument);
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(createInstance(factory_.get(), nullptr, ID(abi::kIID_IComponent), &obj), abi::kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(createInstance(factory_.get(), c, nullptr, &obj), abi::kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
}

// Every face answers queryInterface for the whole object: one identity and
// one shared count.
TEST_F(ModuleTest, EveryFaceAnswersForTheWholeObject) {
  struct Want {
    const uint8_t* iid;
    // A face index of -1 means the query must fail with kNoInterface.
    int face;  // index into faces below, or -1 for none
  };
  for (const char* id : {module::ClassPlain, module::ClassPrograms, module::ClassMIDI}) {
    void* comp = nullptr;
    ASSERT_EQ(createFace(id, abi::kIID_IComponent, &comp), abi::kResultOk);
    bool programs = std::string(id) == module::ClassPrograms;
    bool midi = std::string(id) == module::ClassMIDI;
    // Slots: 0 component, 1 processor, 2 controller, 3 unit info, 4 MIDI mapping; a slot the class
    // lacks is left null by the failed query.
    void* faces[5] = {comp, nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(Query(comp, abi::kIID_IAudioProcessor, &faces[1]), abi::kResultOk);
    ASSERT_EQ(Query(comp, abi::kIID_IEditController, &faces[2]), abi::kResultOk);
    EXPECT_EQ(Query(comp, abi::kIID_IUnitInfo, &faces[3]), programs ? abi::kResultOk : abi::kNoInterface);
    EXPECT_EQ(Query(comp, abi::kIID_IMidiMapping, &faces[4]), midi ? abi::kResultOk : abi::kNoInterface);
    const Want table[] = {
        {abi::kIID_FUnknown, 0},
        {abi::kIID_IPluginBase, 0},
        {abi::kIID_IComponent, 0},
        {abi::kIID_IAudioProcessor, 1},
        {abi::kIID_IEditController, 2},
        {abi::kIID_IUnitInfo, programs ? 3 : -1},
        {abi::kIID_IMidiMapping, midi ? 4 : -1},
        {abi::kIID_IPlugView, -1},
        {abi::kIID_IEditController2, -1},
    };
    // Each successful face query added one to the shared count: creation gives 1, processor and
    // controller 2 more, plus one per optional face; for ClassPrograms that is 1 + 2 + 1 = 4.
    uint32_t held = 1 + 2 + (programs ? 1 : 0) + (midi ? 1 : 0);
    for (void* face : faces) {
      if (face == nullptr) continue;
      for (const Want& w : table) {
        void* obj = reinterpret_cast<void*>(1);
        // The same table is queried through every face, so identity and the shared count are
        // checked from each entry point.
        abi::tresult r = Query(face, w.iid, &obj);
        if (w.face < 0) {
          EXPECT_EQ(r, abi::kNoInterface);
          EXPECT_EQ(obj, nullptr);
          continue;
        }
        ASSERT_EQ(r, abi::kResultOk);
        EXPECT_EQ(obj, faces[w.face]);
        // The successful query added one and AddRef another, so the count is held + 2, and two
        // releases return it to held.
        EXPECT_EQ(AddRef(obj), held + 2);  // the query's reference and this one
        EXPECT_EQ(Release(obj), held + 1);
        EXPECT_EQ(Release(obj), held);
      }
      void* obj = nullptr;
      // A null interface id, or a null out pointer, is rejected before any lookup.
      EXPECT_EQ(Query(face, nullptr, &obj), abi::kInvalidArgument);
      EXPECT_EQ(static_cast<abi::FUnknown*>(face)->lpVtbl->queryInterface(face, ID(abi::kIID_IComponent), nullptr),
                abi::kInvalidArgument);
    }
    // Released in any order: the last release, whichever face, frees it.
    for (int i = 4; i >= 0; --i) {
      // Releasing from the last face back to the component shows that any face's release lowers
      // the one shared count; the final one reaches zero.
      if (faces[i] != nullptr) {
        EXPECT_EQ(Release(faces[i]), --held) << id << " face " << i;
      }
    }
    EXPECT_EQ(held, 0u);
  }
}

TEST_F(ModuleTest, FinalReleaseTerminatesOnceAndReleasesTheHostHandler) {
  void* ctrl = nullptr;
  ASSERT_EQ(createFace(module::ClassFaulty, abi::kIID_IEditController, &ctrl), abi::kResultOk);
  FakeComponentHandler handler;
  auto* vtbl = static_cast<abi::IEditController*>(ctrl)->lpVtbl;
  // The controller keeps its own reference to the handler, lifting the fake's count from 1 to 2.
  EXPECT_EQ(vtbl->setComponentHandler(ctrl, handler.face()), abi::kResultOk);
  EXPECT_EQ(handler.refs, 2);
  // Setting the same handler again keeps the count at 2, so no second reference is taken.
  EXPECT_EQ(vtbl->setComponentHandler(ctrl, handler.face()), abi::kResultOk);
  EXPECT_EQ(handler.refs, 2);
  void* audio = nullptr;
  ASSERT_EQ(Query(ctrl, abi::kIID_IAudioProcessor, &audio), abi::kResultOk);

  StderrCapture capture;
  // The processor face still holds a reference, so this release only lowers the count and nothing
  // is terminated or logged.
  EXPECT_EQ(Release(ctrl), 1u);
  EXPECT_EQ(capture.Take(), "");
  StderrCapture last;
  // The final release, through another face, runs terminate; ClassFaulty refuses it, that refusal
  // is logged once, and the handler's reference is still dropped back to 1.
  EXPECT_EQ(Release(audio), 0u);
  EXPECT_EQ(last.Take(), "tovrak: terminate component on final release: terminate refused\n");
  EXPECT_EQ(handler.refs, 1);
}

TEST_F(ModuleTest, SetComponentHandlerNullReleasesThePreviousOnce) {
  void* ctrl = nullptr;
  ASSERT_EQ(createFace(module::ClassPlain, abi::kIID_IEditController, &ctrl), abi::kResultOk);
  FakeComponentHandler handler;
  auto* vtbl = static_cast<abi::IEditController*>(ctrl)->lpVtbl;
  EXPECT_EQ(vtbl->setComponentHandler(ctrl, handler.face()), abi::kResultOk);
  // Clearing with null releases the previous handler.
  EXPECT_EQ(vtbl->setComponentHandler(ctrl, nullptr), abi::kResultOk);
  EXPECT_EQ(handler.refs, 1);
  // The final release does not release that handler a second time.
  EXPECT_EQ(Release(ctrl), 0u);
  EXPECT_EQ(handler.refs, 1);
}

TEST_F(ModuleTest, FaultsAreCaughtLoggedAndAnsweredAsFailure) {
  StderrCapture capture;
  void* obj = reinterpret_cast<void*>(1);
  // A class whose creation faults answers kNoInterface with obj cleared, not a crash.
  EXPECT_EQ(createFace(module::ClassNoCreate, abi::kIID_IComponent, &obj), abi::kNoInterface);
  EXPECT_EQ(obj, nullptr);

  void* comp = nullptr;
  ASSERT_EQ(createFace(module::ClassFaulty, abi::kIID_IComponent, &comp), abi::kResultOk);
  auto* cv = static_cast<abi::IComponent*>(comp)->lpVtbl;
  // A faulting initialize is answered as kResultFalse.
  EXPECT_EQ(cv->base.initialize(comp, nullptr), abi::kResultFalse);
  void* audio = nullptr;
  ASSERT_EQ(Query(comp, abi::kIID_IAudioProcessor, &audio), abi::kResultOk);
  auto* av = static_cast<abi::IAudioProcessor*>(audio)->lpVtbl;
  // A faulting getLatencySamples is answered as 0 samples.
  EXPECT_EQ(av->getLatencySamples(audio), 0u);
  std::string log = capture.Take();

  // rfind from position 0 returning 0 means the log begins with the creation panic.
  EXPECT_EQ(log.rfind("tovrak: panic in GoCreateInstance: no processor for this class\n", 0), 0u) << log;
  EXPECT_NE(log.find("\ntovrak: panic in GoComponentInitialize: initialize fault\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\ntovrak: panic in GoAudioGetLatencySamples: latency fault\n"), std::string::npos) << log;
  // Exactly three panic lines, one per fault above, with nothing repeated.
  EXPECT_EQ(CountOf(log, "tovrak: panic in "), 3u);

  // The instance and the module go on working after the faults.
  EXPECT_EQ(av->canProcessSampleSize(audio, abi::kSample32), abi::kResultOk);
  // The faulty instance still answers other calls: 32-bit samples are accepted and 64-bit ones
  // refused.
  EXPECT_EQ(av->canProcessSampleSize(audio, abi::kSample64), abi::kResultFalse);
  void* plain = nullptr;
  ASSERT_EQ(createFace(module::ClassPlain, abi::kIID_IComponent, &plain), abi::kResultOk);
  auto* pv = static_cast<abi::IComponent*>(plain)->lpVtbl;
  EXPECT_EQ(pv->base.initialize(plain, nullptr), abi::kResultOk);
  // Optional component calls answer kNotImplemented even with null arguments.
  EXPECT_EQ(pv->getControllerClassId(plain, nullptr), abi::kNotImplemented);
  EXPECT_EQ(pv->getRoutingInfo(plain, nullptr, nullptr), abi::kNotImplemented);
  EXPECT_EQ(pv->base.terminate(plain), abi::kResultOk);
  EXPECT_EQ(Release(plain), 0u);
  // The component face still holds its reference, so this release does not free the instance.
  Release(audio);
  StderrCapture release;
  // Freeing the faulty component logs exactly one terminate-on-final-release line.
  EXPECT_EQ(Release(comp), 0u);
  EXPECT_EQ(CountOf(release.Take(), "tovrak: terminate component on final release: "), 1u);
}

TEST_F(ModuleTest, LatencyAndTailReachTheProcessor) {
  void* audio = nullptr;
  ASSERT_EQ(createFace(module::ClassLatency, abi::kIID_IAudioProcessor, &audio), abi::kResultOk);
  auto* av = static_cast<abi::IAudioProcessor*>(audio)->lpVtbl;
  // ClassLatency reports 64 samples of latency and no tail.
  EXPECT_EQ(av->getLatencySamples(audio), 64u);
  EXPECT_EQ(av->getTailSamples(audio), 0u);
  EXPECT_EQ(Release(audio), 0u);
}

TEST_F(ModuleTest, ControllerInitializeAndTerminateAnswerOk) {
  void* ctrl = nullptr;
  ASSERT_EQ(createFace(module::ClassPlain, abi::kIID_IEditController, &ctrl), abi::kResultOk);
  auto* vtbl = static_cast<abi::IEditController*>(ctrl)->lpVtbl;
  EXPECT_EQ(vtbl->initialize(ctrl, nullptr), abi::kResultOk);
  EXPECT_EQ(vtbl->terminate(ctrl), abi::kResultOk);
  // ClassPlain offers no view, whatever the name and even when the name is null.
  EXPECT_EQ(vtbl->createView(ctrl, "Editor"), nullptr);
  EXPECT_EQ(vtbl->createView(ctrl, nullptr), nullptr);
  EXPECT_EQ(Release(ctrl), 0u);
}

// Run under the sanitizers, this also shows that nothing leaks per instance.
TEST_F(ModuleTest, ThousandInstancesComeAndGo) {
  // The four classes take turns, so each one is created and freed 250 times.
  const char* ids[] = {module::ClassPlain, module::ClassPrograms, module::ClassMIDI, module::ClassLatency};
  for (int i = 0; i < 1000; ++i) {
    void* obj = nullptr;
    ASSERT_EQ(createFace(ids[i % 4], abi::kIID_IComponent, &obj), abi::kResultOk);
    void* ctrl = nullptr;
    ASSERT_EQ(Query(obj, abi::kIID_IEditController, &ctrl), abi::kResultOk);
    // The controller face still holds a reference, so the count is 1 here and the instance is
    // freed only by the next release.
    ASSERT_EQ(Release(obj), 1u);
    ASSERT_EQ(Release(ctrl), 0u);
  }
}

}  // namespace
}  // namespace tests::e2e
