#include "dsp/effects/chebyshev.h"

#include <mutex>

namespace dsp::effects {
namespace {

// Zero-initialised static storage, written only by Init.
ChebyshevTable chebyshevPowerBasis;
std::once_flag chebyshevOnce;

void fillChebyshevPowerBasis() {
  ChebyshevTable& t = chebyshevPowerBasis;
  t[0][0] = 1;
  t[1][1] = 1;
  // T_n = 2x T_(n-1) - T_(n-2): shift the previous row up one power, doubled,
  // then subtract the row before it. The coefficients are integers below 2^53,
  // so every step is exact.
  for (int n = 2; n < kChebyshevOrders; ++n) {
    for (int k = 0; k <= n - 1; ++k) {
      t[n][k + 1] = 2 * t[n - 1][k];
    }
    for (int k = 0; k <= n - 2; ++k) {
      t[n][k] -= t[n - 2][k];
    }
  }
}

}  // namespace

void Init() { std::call_once(chebyshevOnce, fillChebyshevPowerBasis); }

const ChebyshevTable& ChebyshevPowerBasis() { return chebyshevPowerBasis; }

}  // namespace dsp::effects
