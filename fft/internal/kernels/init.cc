#include <mutex>

#include "fft/internal/kernels/butterflies.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {
constinit std::once_flag initOnce;
}  // namespace

void Init() {
  std::call_once(initOnce, [] {
    initTables();
    // The butterfly constants follow the codelet registrations.
    initRadix11Constants();
    initRadix5Constants();
    initRadix7Constants();
  });
}

}  // namespace fft::kernels
