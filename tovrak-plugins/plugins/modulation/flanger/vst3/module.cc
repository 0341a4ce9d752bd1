// The module's entry package: start-up of every package the module contains,
// in dependency order, and last the registration of the flanger's classes.
#include <span>

#include "dsp/effects/chebyshev.h"
#include "dsp/filter/biquad/internal/arch/amd64/avx2/biquad.h"
#include "dsp/filter/biquad/internal/arch/amd64/sse2/biquad.h"
#include "dsp/filter/biquad/internal/arch/generic/biquad.h"
#include "dsp/window/window.h"
#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fft/fft.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/planner/planner.h"
#include "fft/internal/registry/registry.h"
#include "fft/internal/transform/transform.h"
#include "tovrak-plugins/plugins/modulation/flanger/flanger.h"
#include "tovrak/pkg/plugin/cbridge/cbridge.h"
#include "vectormath/arch/amd64/avx2/avx2.h"
#include "vectormath/arch/amd64/sse2/sse2.h"
#include "vectormath/arch/generic/generic.h"

namespace tovrak_plugins::flanger::vst3 {

// Registers the classes; a failure is a fault, and the module then offers no
// factory.
void Init() { Product().MustRegister(); }

}  // namespace tovrak_plugins::flanger::vst3

namespace tovrak::cbridge {

std::span<const InitFunc> ModuleInitFunctions() {
  static constexpr InitFunc inits[] = {
      dsp::filter::biquad::avx2::Init,
      dsp::filter::biquad::sse2::Init,
      dsp::filter::biquad::generic::Init,
      vectormath::avx2::Init,
      vectormath::sse2::Init,
      vectormath::generic::Init,
      dsp::window::Init,
      fft::cpu::Init,  // spins for 10 ms calibrating the cycle counter
      fft::registry::Init,
      fft::planner::Init,
      fft::kernels::Init,  // files its codelets in the registries made just before
      fft::fft::Init,
      fft::transform::Init,  // binds the kernel package's Stockham transforms
      dsp::effects::Init,
      tovrak_plugins::flanger::vst3::Init,
  };
  return inits;
}

}  // namespace tovrak::cbridge
