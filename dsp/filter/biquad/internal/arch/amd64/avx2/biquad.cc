#include "dsp/filter/biquad/internal/arch/amd64/avx2/biquad.h"

#include <cstddef>
#include <mutex>

#include "dsp/filter/biquad/internal/arch/registry/step.h"

namespace dsp::filter::biquad::avx2 {

using registry::Step;

// The recurrence is serial, so wider vectors cannot help; this kernel only
// unrolls further and needs no instruction-set flags.
registry::BlockState processBlock(registry::Coefficients c, double d0, double d1,
                                  std::span<double> buf) {
  const size_t n = buf.size();
  size_t i = 0;
  for (; i + 3 < n; i += 4) {
    buf[i] = Step(c, d0, d1, buf[i]);
    buf[i + 1] = Step(c, d0, d1, buf[i + 1]);
    buf[i + 2] = Step(c, d0, d1, buf[i + 2]);
    buf[i + 3] = Step(c, d0, d1, buf[i + 3]);
  }
  for (; i < n; ++i) buf[i] = Step(c, d0, d1, buf[i]);
  return {d0, d1};
}

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    registry::Global().Register(
        registry::OpEntry{"avx2", vectormath::cpu::SIMDLevel::kAVX2, 20, processBlock});
  });
}

}  // namespace dsp::filter::biquad::avx2
