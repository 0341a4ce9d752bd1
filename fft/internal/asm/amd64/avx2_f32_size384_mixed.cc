// The 384-point codelet's step kernels for complex64, four positions per step.
#include "fft/internal/asm/amd64/avx2_size384.h"

namespace fft::amd64 {

// Forward entry point: the shared template with its direction flag false and the constants
// r3Half384 and r3Sqrt3Half384; the inverse below passes the same two constants and differs only
// in that flag.
void radix3Butterflies384ForwardComplex64(complex64* x, std::int64_t len) {
  radix3Butterflies384<complex64, false>(x, len, r3Half384, r3Sqrt3Half384);
}

void radix3Butterflies384InverseComplex64(complex64* x, std::int64_t len) {
  radix3Butterflies384<complex64, true>(x, len, r3Half384, r3Sqrt3Half384);
}

// Same template as the conjugating variant below, which differs only in its flag being true.
void applyTwiddle384Complex64(complex64* x, std::int64_t len, const complex64* twiddle) {
  applyTwiddle384<complex64, false>(x, len, twiddle);
}

void applyConjTwiddle384Complex64(complex64* x, std::int64_t len, const complex64* twiddle) {
  applyTwiddle384<complex64, true>(x, len, twiddle);
}

}  // namespace fft::amd64
