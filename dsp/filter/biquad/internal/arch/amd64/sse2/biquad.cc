#include "dsp/filter/biquad/internal/arch/amd64/sse2/biquad.h"

#include <cstddef>
#include <mutex>

#include "dsp/filter/biquad/internal/arch/registry/step.h"

namespace dsp::filter::biquad::sse2 {

using registry::Step;

registry::BlockState processBlock(registry::Coefficients c, double d0, double d1,
                                  std::span<double> buf) {
  const size_t n = buf.size();
  size_t i = 0;
  // Unrolling changes nothing in the result: each sample still runs on the
  // state left by the one before.
  for (; i + 1 < n; i += 2) {
    buf[i] = Step(c, d0, d1, buf[i]);
    buf[i + 1] = Step(c, d0, d1, buf[i + 1]);
  }
  if (i < n) buf[i] = Step(c, d0, d1, buf[i]);
  return {d0, d1};
}

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    registry::Global().Register(registry::OpEntry{
        "sse2", vectormath::cpu::SIMDLevel::kSSE2, 10, processBlock});
  });
}

}  // namespace dsp::filter::biquad::sse2
