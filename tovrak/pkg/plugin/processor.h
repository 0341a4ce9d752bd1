// The contract between the framework and a plug-in: the class (Plugin), one
// instance's audio processor (Processor) and the optional capabilities that
// the framework discovers on a processor with a dynamic type test each time it
// needs them (a processor class derives from those it implements).
//
// Header-only: the framework model's BaseProcessor implements Processor
// without linking this package.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/io.h"
#include "tovrak/pkg/framework/bus/bus.h"
#include "tovrak/pkg/framework/param/param.h"
#include "tovrak/pkg/plugin/editor.h"

namespace tovrak::process {
class Context;
}

namespace tovrak::plugin {

struct Info;

class Processor {
 public:
  virtual ~Processor() = default;

  virtual bus::Configuration* GetBuses() = 0;
  // Handed to the host unchanged, as an unsigned 32-bit value.
  virtual int32_t GetLatencySamples() = 0;
  virtual param::Registry* GetParameters() = 0;
  virtual int32_t GetTailSamples() = 0;
  virtual base::Error Initialize(double sampleRate, int32_t maxBlockSize) = 0;
  // [audio thread] One block or one piece of a block; must not fail.
  virtual void ProcessAudio(process::Context* ctx) = 0;
  virtual base::Error SetActive(bool active) = 0;
};

// One plug-in class: a value that lives for the whole module.
class Plugin {
 public:
  virtual ~Plugin() = default;
  // Called once for every instance the host creates.
  virtual std::shared_ptr<Processor> CreateProcessor() = 0;
  virtual Info GetInfo() = 0;
};

// One traced host call: interface and method, up to three integers and a float.
struct HostCall {
  std::string_view Method;
  std::array<int64_t, 3> Int{};
  double Float = 0;
};

// A processor's list of factory programs, shown to the host as one program
// list and selected through a "Program" list parameter.
struct FactoryProgramList {
  int32_t ID = 0;
  std::string Name;
  uint32_t ParameterID = 0;
  std::vector<std::string> Names;
  int32_t DefaultIndex = 0;
};

// [audio thread] Told of each block parameter change after it is set.
class AutomationParameterProcessor {
 public:
  virtual ~AutomationParameterProcessor() = default;
  virtual void AutomationParameterChanged(uint32_t id, double value) = 0;
};

// Told of each change the controller or the editor makes.
class ControllerParameterProcessor {
 public:
  virtual ~ControllerParameterProcessor() = default;
  virtual void ControllerParameterChanged(uint32_t id, double value) = 0;
};

// Reads and writes the custom section of the component state.
class StatefulProcessor {
 public:
  virtual ~StatefulProcessor() = default;
  virtual base::Error LoadCustomState(base::Reader& r) = 0;
  virtual base::Error SaveCustomState(base::Writer& w) = 0;
};

// Asked once, when the instance is created.
class FactoryProgramProvider {
 public:
  virtual ~FactoryProgramProvider() = default;
  // On the UI thread while processing is off, on the audio thread between
  // two pieces of a block while it is on.
  virtual void ApplyFactoryProgram(int32_t index) = 0;
  virtual FactoryProgramList FactoryPrograms() = 0;
};

// Asked at each createView with the name "editor".
class EditorProvider {
 public:
  virtual ~EditorProvider() = default;
  // No editor: null, and the host gets no view. The editor may keep a copy of
  // the context; its calls stay safe (and fail) once the view is gone.
  virtual std::shared_ptr<EditorView> CreateEditor(const EditorContext& ctx) = 0;
};

// Given, once at creation, a function that asks the host to restart the
// component for a latency change.
class LatencyChangeProcessor {
 public:
  virtual ~LatencyChangeProcessor() = default;
  virtual void SetLatencyChangeNotifier(std::function<void()> notify) = 0;
};

// Only an instance whose processor maps MIDI controllers offers MIDI mapping.
class MIDIControllerMapper {
 public:
  virtual ~MIDIControllerMapper() = default;
  // The parameter id and whether the controller is mapped.
  virtual std::pair<uint32_t, bool> MIDIControllerAssignment(int32_t busIndex, int16_t channel,
                                                             int16_t controller) = 0;
};

class OutputEventCapacityProvider {
 public:
  virtual ~OutputEventCapacityProvider() = default;
  virtual int32_t OutputEventCapacity(int32_t maxBlockSize) = 0;
};

class ProcessingStateProcessor {
 public:
  virtual ~ProcessingStateProcessor() = default;
  virtual base::Error SetProcessing(bool processing) = 0;
};

class TerminatingProcessor {
 public:
  virtual ~TerminatingProcessor() = default;
  virtual base::Error Terminate() = 0;
};

// The edit controller's state then carries the editor's own state.
class EditorStateProvider {
 public:
  virtual ~EditorStateProvider() = default;
  virtual base::Error LoadEditorState(base::Reader& r) = 0;
  virtual base::Error SaveEditorState(base::Writer& w) = 0;
};

// Told synchronously of every traced host call, on the UI and the audio
// thread alike.
class HostCallObserver {
 public:
  virtual ~HostCallObserver() = default;
  virtual void ObserveHostCall(const HostCall& call) = 0;
};

}  // namespace tovrak::plugin
