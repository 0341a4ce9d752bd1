// The test module's entry package: small processors that switch on the
// optional capabilities the flanger lacks (MIDI mapping, latency changes, a
// terminate hook, faults on demand) next to a plain one and one with factory
// programs. Built with TOVRAK_TEST_BROKEN it registers a repeated class ID,
// which must leave the module without a factory instead of killing the host.
#include <stdexcept>

#include "tests/module/classes.h"
#include "tovrak/pkg/framework/plugin/base_processor.h"
#include "tovrak/pkg/plugin/cbridge/cbridge.h"
#include "tovrak/pkg/plugin/registry.h"

namespace tests::module {

namespace plugin = tovrak::plugin;
namespace bus = tovrak::bus;
namespace param = tovrak::param;

namespace {

class programsProcessor : public plugin::BaseProcessor, public plugin::FactoryProgramProvider {
 public:
  programsProcessor() { params->Add({param::New(1, "Gain").Range(0, 1).Build()}); }
  void ApplyFactoryProgram(int32_t index) override { current = index; }
  plugin::FactoryProgramList FactoryPrograms() override {
    return {0, "Tests", ProgramParameterID, {"First", "Second", "Third"}, 0};
  }
  int32_t current = 0;
};

std::shared_ptr<bus::Configuration> withEventInput() {
  std::vector<bus::Info> audio = {
      bus::newInfo(bus::MediaTypeAudio, bus::DirectionInput, 2, "Stereo In", bus::TypeMain, true),
      bus::newInfo(bus::MediaTypeAudio, bus::DirectionOutput, 2, "Stereo Out", bus::TypeMain, true),
  };
  std::vector<bus::Info> events = {
      bus::newInfo(bus::MediaTypeEvent, bus::DirectionInput, 16, "MIDI In", bus::TypeMain, true),
  };
  return std::make_shared<bus::Configuration>(std::move(audio), std::move(events));
}

class midiProcessor : public plugin::BaseProcessor, public plugin::MIDIControllerMapper {
 public:
  midiProcessor() : BaseProcessor(withEventInput()) { params->Add({param::New(2, "Mod").Build()}); }
  std::pair<uint32_t, bool> MIDIControllerAssignment(int32_t busIndex, int16_t channel, int16_t controller) override {
    if (controller == 1) return {2, true};
    return {0, false};
  }
};

class latencyProcessor : public plugin::BaseProcessor, public plugin::LatencyChangeProcessor {
 public:
  int32_t GetLatencySamples() override { return 64; }
  void SetLatencyChangeNotifier(std::function<void()> n) override { notify = std::move(n); }
  std::function<void()> notify;
};

// Faults on demand: each operation below faults or fails whenever called.
class faultyProcessor : public plugin::BaseProcessor, public plugin::TerminatingProcessor {
 public:
  ::base::Error Initialize(double, int32_t) override { throw std::logic_error("initialize fault"); }
  int32_t GetLatencySamples() override { throw std::out_of_range("latency fault"); }
  void ProcessAudio(tovrak::process::Context*) override { throw std::logic_error("process fault"); }
  ::base::Error Terminate() override { return ::base::Error::New("terminate refused"); }
};

template <class P>
class testClass : public plugin::Plugin {
 public:
  testClass(std::string id, std::string name) : id_(std::move(id)), name_(std::move(name)) {}
  std::shared_ptr<plugin::Processor> CreateProcessor() override { return std::make_shared<P>(); }
  plugin::Info GetInfo() override { return {id_, name_, "1.0.0", "Tovrak Tests", "Fx|Test"}; }

 private:
  std::string id_, name_;
};

class noProcessorClass : public plugin::Plugin {
 public:
  std::shared_ptr<plugin::Processor> CreateProcessor() override {
    throw std::runtime_error("no processor for this class");
  }
  plugin::Info GetInfo() override { return {ClassNoCreate, "Test No Create", "1.0.0", "Tovrak Tests", "Fx|Test"}; }
};

}  // namespace

void Init() {
  plugin::SetFactoryInfo({"Tovrak Tests", "https://tovrak.invalid/tests", "tests@tovrak.invalid"});
  std::vector<std::shared_ptr<plugin::Plugin>> classes = {
      std::make_shared<testClass<plugin::BaseProcessor>>(ClassPlain, "Test Plain"),
      std::make_shared<testClass<programsProcessor>>(ClassPrograms, "Test Programs"),
      std::make_shared<testClass<midiProcessor>>(ClassMIDI, "Test MIDI"),
      std::make_shared<testClass<latencyProcessor>>(ClassLatency, "Test Latency"),
      std::make_shared<testClass<faultyProcessor>>(ClassFaulty, "Test Faulty"),
      std::make_shared<noProcessorClass>(),
  };
#ifdef TOVRAK_TEST_BROKEN
  classes.push_back(std::make_shared<testClass<plugin::BaseProcessor>>(ClassPlain, "Test Plain Again"));
#endif
  if (::base::Error err = plugin::RegisterClasses(classes)) throw err;
}

}  // namespace tests::module

namespace tovrak::cbridge {

std::span<const InitFunc> ModuleInitFunctions() {
  static constexpr InitFunc inits[] = {tests::module::Init};
  return inits;
}

}  // namespace tovrak::cbridge
