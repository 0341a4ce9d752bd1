#include <mutex>

#include "fft/internal/kernels/butterflies.h"
#include "fft/internal/kernels/codelet_registry.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/prepared_twiddle.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/registry/registry.h"

namespace fft::kernels {
namespace {
constinit std::once_flag initOnce;
}  // namespace

void Init() {
  std::call_once(initOnce, [] {
    // Never destroyed: codelets on host threads may still run at exit.
    preparedTwiddleCache64 = new preparedTwiddleCache<fftypes::complex64>();
    preparedTwiddleCache128 = new preparedTwiddleCache<fftypes::complex128>();
    // Starts the registries where the caller has not (tests); the module
    // has, just before.
    registry::Init();
    initTables();
    registerCodelets();
    // The butterfly constants follow the codelet registrations.
    initRadix11Constants();
    initRadix5Constants();
    initRadix7Constants();
  });
}

}  // namespace fft::kernels
