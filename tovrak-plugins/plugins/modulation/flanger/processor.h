// The audio processor of the three flanger classes: parameters Depth, Speed
// and Mix, a modulated delay line per channel, the tanh soft clipper and the
// program bank.
//
// Parameter values live on a grid of 32-bit floats: the parameter hooks store
// every changed value back as a plain value rounded to 32 bits, and the audio
// path rounds plain values to 32 bits before use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"
#include "base/io.h"
#include "dsp/delay/orvel_vibrato.h"
#include "tovrak-plugins/internal/programbank/programbank.h"
#include "tovrak/pkg/framework/param/param.h"
#include "tovrak/pkg/framework/plugin/base_processor.h"
#include "tovrak/pkg/framework/process/process.h"
#include "tovrak/pkg/plugin/processor.h"

namespace tovrak_plugins::flanger {

// Which plug-in class an instance belongs to.
enum edition : uint8_t {
  modern = 0,    // "Flanger": Mix is the dry gain; delay history cleared on activation
  classic = 1,   // "Flanger (2010)": dry gain fixed at 1, Mix ignored; no clearing
  headless = 2,  // "Flanger (Headless)": no editor; no clearing; Mix as in modern
};

inline constexpr uint32_t depthID = 0;
inline constexpr uint32_t speedID = 1;
inline constexpr uint32_t mixID = 2;
// The "Program" parameter that the framework adds for the factory programs.
inline constexpr uint32_t programID = 3;
inline constexpr double maxSpeed = 10;

inline constexpr int32_t programCount = 4;

// The display formatter of all three parameters: the plain value rounded to
// 32 bits, shortest 'g' form with 4 significant digits.
std::string formatValue(double plain);

class processor final : public tovrak::plugin::BaseProcessor,
                        public tovrak::plugin::AutomationParameterProcessor,
                        public tovrak::plugin::ControllerParameterProcessor,
                        public tovrak::plugin::FactoryProgramProvider,
                        public tovrak::plugin::StatefulProcessor,
                        public tovrak::plugin::EditorProvider,
                        public std::enable_shared_from_this<processor> {
 public:
  explicit processor(edition kind);

  // [UI thread] Creates or grows the delay lines for the rate (rounded to 32
  // bits), binds the bank to the "Program" parameter and forces the lines'
  // configuration. The block size is not used: the lines run sample by sample.
  base::Error Initialize(double sampleRate, int32_t maxBlockSize) override;
  // [audio thread] One block or one piece of a block.
  void ProcessAudio(tovrak::process::Context* ctx) override;
  // [UI thread] The modern edition starts every activation from silence.
  base::Error SetActive(bool active) override;

  // [audio thread] Re-stores the changed Depth, Speed or Mix on the 32-bit grid.
  void AutomationParameterChanged(uint32_t id, double value) override;
  // [UI thread] The same for the controller's and the editor's changes.
  void ControllerParameterChanged(uint32_t id, double value) override;

  // [UI thread while processing is off, audio thread between pieces otherwise]
  void ApplyFactoryProgram(int32_t index) override;
  tovrak::plugin::FactoryProgramList FactoryPrograms() override;

  // [UI thread] The program bank is the custom section of the state.
  base::Error LoadCustomState(base::Reader& r) override;
  base::Error SaveCustomState(base::Writer& w) override;

  // [UI thread] The editor of the standard and classic editions (editor.h);
  // none for the headless one. The processor must be owned by a shared_ptr.
  std::shared_ptr<tovrak::plugin::EditorView> CreateEditor(const tovrak::plugin::EditorContext& ctx) override;

  // Read by the editor as well.
  const edition kind;
  const std::array<tovrak::param::ParameterPtr, 3> controls;  // Depth, Speed, Mix

  // Owned by the processor; plain fields because the host never calls
  // Initialize or SetActive while audio runs, so one thread at a time uses them.
  std::unique_ptr<programbank::Bank> bank;
  std::array<std::unique_ptr<dsp::delay::OrvelVibrato32>, 2> lines;  // none before Initialize
  double rate = 0;       // the sample rate rounded to 32 bits
  double lastDepth = 0;  // depth fraction last pushed to the lines; -1 forces a push
  double lastSpeed = 0;

 private:
  void quantize(uint32_t id, double value);
  // Pushes Depth and Speed to the lines when their 32-bit values moved.
  void configure();
  // The literal sample loop: channel 0 to its end, then channel 1. Used when
  // the host's buffers overlap in a way the paired path would read differently.
  void processChannels(tovrak::process::Context* ctx, int64_t n, double dry, double wet);
  // Both channels at once in stack chunks; output identical to processChannels
  // whenever each output is its own input or apart from every other buffer.
  void processPaired(tovrak::process::Context* ctx, int64_t n, double dry, double wet);
};

std::shared_ptr<processor> newProcessor(edition kind);

}  // namespace tovrak_plugins::flanger
