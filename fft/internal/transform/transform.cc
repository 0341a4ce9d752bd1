/*
 * Binds the transform layer's two Stockham references to the kernel package's forward transforms.
 * The binding runs only once per process, however often start-up calls Init.
 */
#include "fft/internal/transform/transform.h"

#include <mutex>

#include "fft/internal/kernels/stockham.h"

namespace fft::transform {

constinit fftypes::CodeletFunc<fftypes::complex64> forwardStockhamComplex64 = nullptr;
constinit fftypes::CodeletFunc<fftypes::complex128> forwardStockhamComplex128 = nullptr;

namespace {
constinit std::once_flag initOnce;
}  // namespace

void Init() {
  // call_once runs the binding only on the first call; later Init calls, even concurrent ones,
  // return without writing again.
  std::call_once(initOnce, [] {
    forwardStockhamComplex64 = kernels::ForwardStockhamComplex64;
    forwardStockhamComplex128 = kernels::ForwardStockhamComplex128;
  });
}

}  // namespace fft::transform
