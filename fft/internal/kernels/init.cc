#include <mutex>

#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {
constinit std::once_flag initOnce;
}  // namespace

void Init() {
  std::call_once(initOnce, [] { initTables(); });
}

}  // namespace fft::kernels
