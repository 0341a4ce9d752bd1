/*
 * Raises, through fftypes::Panic, the fault for an out-of-range permutation index.
 */
#include "fft/internal/kernels/dit_passes.h"

#include <string>

namespace fft::kernels::ditpass {

void permutationFault(std::size_t n) {
  fftypes::Panic("index out of range: the permutation table of " + std::to_string(n) + " points is not built");
}

}  // namespace fft::kernels::ditpass
