// Instances made through the native factory functions, in process.
#include <gtest/gtest.h>

#include <stdexcept>

#include "testutil.h"
#include "tovrak/bridge/bridge.h"
#include "tovrak/bridge/component.h"
#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/registry.h"
#include "tovrak/pkg/plugin/table.h"

namespace tovrak::plugin {
namespace {

using testing::FakeHandler;
using testing::infoWithID;
using testing::StderrCapture;
using testing::TestPlugin;

// Counts destroyed processors; tests compare it before and after a release to show when an
// instance is freed.
std::atomic<int> destroyed{0};

// Base for every test processor, so each kind is counted when it is destroyed.
class counted : public BaseProcessor {
 public:
  ~counted() override { destroyed++; }
};

// Providing factory programs is what makes IUnitInfo answer for this class, as the matrix below
// checks.
class withPrograms : public counted, public FactoryProgramProvider {
 public:
  void ApplyFactoryProgram(int32_t) override {}
  FactoryProgramList FactoryPrograms() override { return {0, "Bank", 100, {"One", "Two"}, 0}; }
};

// Implementing the mapper makes IMidiMapping answer; the mapping it gives is never used here.
class mapper : public counted, public MIDIControllerMapper {
 public:
  std::pair<uint32_t, bool> MIDIControllerAssignment(int32_t, int16_t, int16_t) override { return {0, false}; }
};

class latency : public counted, public LatencyChangeProcessor {
 public:
  // Keeps the notifier so the test can fire it later, which reaches the host's component handler.
  void SetLatencyChangeNotifier(std::function<void()> n) override { notify = std::move(n); }
  std::function<void()> notify;
};

class refusesTerminate : public counted, public TerminatingProcessor {
 public:
  // Refuses every time, so both an explicit terminate and the one on final release see an error.
  base::Error Terminate() override {
    calls++;
    return base::Error::New("refused");
  }
  int calls = 0;
};

// Both overrides throw, showing that a fault in a callback is caught and answered as failure while
// the instance stays usable.
class faulty : public counted {
 public:
  base::Error Initialize(double, int32_t) override { throw std::logic_error("initialize fault"); }
  int32_t GetLatencySamples() override { throw std::logic_error("latency fault"); }
};

// Holds the latest latency processor so the test can reach its notifier; it also keeps that
// processor alive until reset.
std::shared_ptr<latency> lastLatency;

struct Classes {
  Classes() {
    // Wraps each lambda in one std::function type, since every lambda has a type of its own.
    auto make = [](auto f) { return std::function<std::shared_ptr<Processor>()>(f); };
    std::vector<std::shared_ptr<Plugin>> list = {
        std::make_shared<TestPlugin>("t.plain", "Plain", make([] { return std::make_shared<counted>(); })),
        std::make_shared<TestPlugin>("t.programs", "Programs", make([] { return std::make_shared<withPrograms>(); })),
        std::make_shared<TestPlugin>("t.mapper", "Mapper", make([] { return std::make_shared<mapper>(); })),
        std::make_shared<TestPlugin>("t.latency", "Latency", make([] {
                                       lastLatency = std::make_shared<latency>();
                                       return lastLatency;
                                     })),
        std::make_shared<TestPlugin>("t.terminate", "Terminate",
                                     make([] { return std::make_shared<refusesTerminate>(); })),
        std::make_shared<TestPlugin>("t.faulty", "Faulty", make([] { return std::make_shared<faulty>(); })),
        std::make_shared<TestPlugin>("t.nocreate", "NoCreate", make([]() -> std::shared_ptr<Processor> {
                                       // A factory that throws makes creation answer kNoInterface
                                       // with a logged fault.
                                       throw std::runtime_error("cannot create");
                                     })),
        std::make_shared<TestPlugin>("t.null", "Null", make([] { return std::shared_ptr<Processor>(); })),
    };
    // An empty error means all the classes were registered.
    EXPECT_FALSE(RegisterClasses(list));
  }
};

const char* cidOf(const std::string& id) {
  // The thread_local static keeps the bytes alive after return, so the pointer stays valid until
  // the next cidOf call on the same thread.
  static thread_local std::array<uint8_t, 16> cid;
  cid = infoWithID(id).UID();
  return reinterpret_cast<const char*>(cid.data());
}

const char* iid(const uint8_t* id) { return reinterpret_cast<const char*>(id); }

class InstanceTest : public ::testing::Test {
 protected:
  // The function-local static registers the classes once for the whole suite, however many tests
  // run.
  static void SetUpTestSuite() { static Classes classes; }

  abi::tresult create(const std::string& id, const uint8_t* want, void** obj) {
    // The factory's own pointer is passed as null; only the class and interface IDs choose what is
    // made.
    return bridge::factory_createInstance(nullptr, cidOf(id), iid(want), obj);
  }
  // Answers the reference count left after the release, so 0 means the instance was freed.
  static uint32_t release(void* face) { return static_cast<abi::FUnknown*>(face)->lpVtbl->release(face); }
  static abi::tresult query(void* face, const uint8_t* want, void** obj) {
    return static_cast<abi::FUnknown*>(face)->lpVtbl->queryInterface(face, iid(want), obj);
  }
};

TEST_F(InstanceTest, CreateInstanceMatrix) {
  struct Case {
    std::string id;
    const uint8_t* iid;
    abi::tresult want;
  };
  const Case cases[] = {
      {"t.plain", abi::kIID_IComponent, abi::kResultOk},
      {"t.plain", abi::kIID_IAudioProcessor, abi::kResultOk},
      {"t.plain", abi::kIID_IEditController, abi::kResultOk},
      {"t.plain", abi::kIID_FUnknown, abi::kResultOk},
      {"t.plain", abi::kIID_IPluginBase, abi::kResultOk},
      {"t.plain", abi::kIID_IUnitInfo, abi::kNoInterface},
      {"t.plain", abi::kIID_IMidiMapping, abi::kNoInterface},
      {"t.plain", abi::kIID_IConnectionPoint, abi::kNoInterface},
      {"t.programs", abi::kIID_IUnitInfo, abi::kResultOk},
      {"t.mapper", abi::kIID_IMidiMapping, abi::kResultOk},
      {"t.missing", abi::kIID_IComponent, abi::kNoInterface},
      {"t.null", abi::kIID_IComponent, abi::kNoInterface},
  };
  for (const Case& c : cases) {
    int before = destroyed;
    // A non-null sentinel shows that a failed create clears the out pointer to null.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(create(c.id, c.iid, &obj), c.want) << c.id;
    if (c.want == abi::kResultOk) {
      ASSERT_NE(obj, nullptr);
      EXPECT_EQ(release(obj), 0u);
    } else {
      EXPECT_EQ(obj, nullptr);
    }
    // Every instance made is gone once its interface is released.
    if (c.id != "t.missing" && c.id != "t.null") {
      EXPECT_EQ(destroyed, before + 1) << c.id;
    }
  }
}

TEST_F(InstanceTest, MissingPointersAreInvalidArguments) {
  void* obj = reinterpret_cast<void*>(1);
  // The out pointer, class ID and interface ID are all required; missing any answers
  // kInvalidArgument, and a given out pointer is cleared.
  EXPECT_EQ(bridge::factory_createInstance(nullptr, cidOf("t.plain"), iid(abi::kIID_IComponent), nullptr),
            abi::kInvalidArgument);
  EXPECT_EQ(bridge::factory_createInstance(nullptr, nullptr, iid(abi::kIID_IComponent), &obj), abi::kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(bridge::factory_createInstance(nullptr, cidOf("t.plain"), nullptr, &obj), abi::kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
}

TEST_F(InstanceTest, EveryFaceSharesOneIdentityAndCount) {
  void* comp = nullptr;
  ASSERT_EQ(create("t.programs", abi::kIID_IComponent, &comp), abi::kResultOk);
  void *audio = nullptr, *ctrl = nullptr, *unit = nullptr, *back = nullptr;
  ASSERT_EQ(query(comp, abi::kIID_IAudioProcessor, &audio), abi::kResultOk);
  ASSERT_EQ(query(audio, abi::kIID_IEditController, &ctrl), abi::kResultOk);
  ASSERT_EQ(query(ctrl, abi::kIID_IUnitInfo, &unit), abi::kResultOk);
  ASSERT_EQ(query(unit, abi::kIID_IComponent, &back), abi::kResultOk);
  // Asking any face for IComponent or IPluginBase returns the same component pointer, while the
  // audio and controller faces are distinct pointers.
  EXPECT_EQ(back, comp);
  void* base = nullptr;
  ASSERT_EQ(query(unit, abi::kIID_IPluginBase, &base), abi::kResultOk);
  EXPECT_EQ(base, comp);
  EXPECT_NE(audio, comp);
  EXPECT_NE(ctrl, audio);
  void* none = reinterpret_cast<void*>(1);
  // A refused query clears the pointer and takes no reference.
  EXPECT_EQ(query(ctrl, abi::kIID_IMidiMapping, &none), abi::kNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(static_cast<abi::FUnknown*>(audio)->lpVtbl->queryInterface(audio, nullptr, &none), abi::kInvalidArgument);

  int before = destroyed;
  // Six references were taken, one by the create and one by each of the five successful queries;
  // they share one count, so each release lowers it by one whatever face is released, and the
  // processor goes only at zero.
  EXPECT_EQ(release(back), 5u);
  EXPECT_EQ(release(base), 4u);
  EXPECT_EQ(release(unit), 3u);
  EXPECT_EQ(release(ctrl), 2u);
  EXPECT_EQ(release(comp), 1u);
  EXPECT_EQ(destroyed, before);
  EXPECT_EQ(release(audio), 0u);
  EXPECT_EQ(destroyed, before + 1);
}

TEST_F(InstanceTest, FinalReleaseTerminatesLogsOnceAndReleasesTheHandler) {
  void* ctrl = nullptr;
  ASSERT_EQ(create("t.terminate", abi::kIID_IEditController, &ctrl), abi::kResultOk);
  auto* c = static_cast<bridge::EditControllerInterface*>(ctrl)->component;
  uintptr_t number = c->goComponent;
  auto* impl = dynamic_cast<componentImpl*>(getComponent(number));
  ASSERT_NE(impl, nullptr);
  auto* p = dynamic_cast<refusesTerminate*>(impl->processor.get());

  FakeHandler h;
  auto* vtbl = static_cast<abi::IEditController*>(ctrl)->lpVtbl;
  EXPECT_EQ(vtbl->setComponentHandler(ctrl, h.face()), abi::kResultOk);
  // Setting the handler takes one reference on it, raising the fake's count from 1 to 2.
  EXPECT_EQ(h.refs, 2);
  // The refusal answers kResultFalse after one Terminate call.
  EXPECT_EQ(bridge::component_terminate(c), abi::kResultFalse);
  EXPECT_EQ(p->calls, 1);

  StderrCapture capture;
  // The final release calls Terminate again, logs its refusal as a single line, drops the handler
  // reference and removes the number from the table.
  EXPECT_EQ(release(ctrl), 0u);
  std::string log = capture.Take();
  EXPECT_EQ(log, "tovrak: terminate component on final release: refused\n");
  EXPECT_EQ(h.refs, 1);
  EXPECT_EQ(getComponent(number), nullptr);
  // The released number answers as a missing instance.
  EXPECT_EQ(GoComponentInitialize(number, nullptr), abi::kResultFalse);
  EXPECT_EQ(GoAudioGetLatencySamples(number), 0u);
  EXPECT_EQ(GoEditControllerNormalizedParamToPlain(number, 1, 0.25), 0.25);
}

TEST_F(InstanceTest, FaultsInsideCallbacksAreCaughtAndAnsweredAsFailure) {
  StderrCapture capture;
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(create("t.nocreate", abi::kIID_IComponent, &obj), abi::kNoInterface);
  EXPECT_EQ(obj, nullptr);

  void* comp = nullptr;
  ASSERT_EQ(create("t.faulty", abi::kIID_IComponent, &comp), abi::kResultOk);
  // Initialize throws inside the callback and the guard answers kResultFalse.
  EXPECT_EQ(bridge::component_initialize(comp, nullptr), abi::kResultFalse);
  void* audio = nullptr;
  ASSERT_EQ(query(comp, abi::kIID_IAudioProcessor, &audio), abi::kResultOk);
  // The latency fault is answered with 0 samples.
  EXPECT_EQ(static_cast<abi::IAudioProcessor*>(audio)->lpVtbl->getLatencySamples(audio), 0u);
  // Still usable after the faults.
  EXPECT_EQ(static_cast<abi::IAudioProcessor*>(audio)->lpVtbl->canProcessSampleSize(audio, abi::kSample32),
            abi::kResultOk);
  // Only 32-bit samples are accepted, faults or not.
  EXPECT_EQ(static_cast<abi::IAudioProcessor*>(audio)->lpVtbl->canProcessSampleSize(audio, abi::kSample64),
            abi::kResultFalse);
  release(audio);
  release(comp);
  std::string log = capture.Take();
  EXPECT_NE(log.find("tovrak: panic in GoCreateInstance: cannot create\n"), std::string::npos) << log;
  EXPECT_NE(log.find("tovrak: panic in GoComponentInitialize: initialize fault\n"), std::string::npos) << log;
  EXPECT_NE(log.find("tovrak: panic in GoAudioGetLatencySamples: latency fault\n"), std::string::npos) << log;
  // Exactly one log line per fault: creation, initialize and latency.
  EXPECT_EQ(testing::countOf(log, "tovrak: panic in "), 3u);
}

TEST_F(InstanceTest, LatencyProcessorGetsANotifierThatRestartsTheComponent) {
  void* ctrl = nullptr;
  ASSERT_EQ(create("t.latency", abi::kIID_IEditController, &ctrl), abi::kResultOk);
  ASSERT_TRUE(lastLatency && lastLatency->notify);
  // With no handler set the notifier does nothing.
  lastLatency->notify();  // no handler yet: nothing
  FakeHandler h;
  static_cast<abi::IEditController*>(ctrl)->lpVtbl->setComponentHandler(ctrl, h.face());
  // Once a handler is set, each notify restarts the component with kLatencyChanged.
  lastLatency->notify();
  EXPECT_EQ(h.restarts, 1);
  EXPECT_EQ(h.lastRestartFlags, abi::kLatencyChanged);
  // Dropping the global's reference lets the release below free the processor, and the handler's
  // count returns to the fake's own 1.
  lastLatency.reset();
  release(ctrl);
  EXPECT_EQ(h.refs, 1);
}

TEST_F(InstanceTest, CreateAndReleaseManyInstances) {
  int before = destroyed;
  // A thousand create and release cycles, alternating two classes, each ending at count 0 and
  // destroying exactly one processor.
  for (int i = 0; i < 1000; ++i) {
    void* obj = nullptr;
    ASSERT_EQ(create(i % 2 ? "t.programs" : "t.plain", abi::kIID_IComponent, &obj), abi::kResultOk);
    ASSERT_EQ(release(obj), 0u);
  }
  EXPECT_EQ(destroyed, before + 1000);
}

}  // namespace
}  // namespace tovrak::plugin
