#include "dsp/filter/biquad/internal/arch/amd64/sse2/biquad.h"

#include <mutex>

#include "dsp/filter/biquad/internal/arch/generic/biquad.h"

namespace dsp::filter::biquad::sse2 {

// This kernel is the generic one's loop by definition, so it runs that loop
// rather than a copy of it; only its registry entry is its own.
registry::BlockState processBlock(registry::Coefficients c, double d0, double d1,
                                  std::span<double> buf) {
  return generic::processBlock(c, d0, d1, buf);
}

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    registry::Global().Register(registry::OpEntry{
        "sse2", vectormath::cpu::SIMDLevel::kSSE2, 10, processBlock});
  });
}

}  // namespace dsp::filter::biquad::sse2
