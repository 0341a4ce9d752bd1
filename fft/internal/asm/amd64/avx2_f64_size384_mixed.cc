// The 384-point codelet's step kernels for complex128, two positions per
// step; the radix-3 factors −1/2 and √3/2 rounded to double (bits
// 0x3FEBB67AE8584CAA).
#include "fft/internal/asm/amd64/avx2_size384.h"

namespace fft::amd64 {
namespace {
constexpr double half = -0.5;
constexpr double sqrt3Half = 0.8660254037844386;
}  // namespace

void radix3Butterflies384ForwardComplex128(complex128* x, std::int64_t len) {
  radix3Butterflies384<complex128, false>(x, len, half, sqrt3Half);
}

void radix3Butterflies384InverseComplex128(complex128* x, std::int64_t len) {
  radix3Butterflies384<complex128, true>(x, len, half, sqrt3Half);
}

void applyTwiddle384Complex128(complex128* x, std::int64_t len, const complex128* twiddle) {
  applyTwiddle384<complex128, false>(x, len, twiddle);
}

void applyConjTwiddle384Complex128(complex128* x, std::int64_t len, const complex128* twiddle) {
  applyTwiddle384<complex128, true>(x, len, twiddle);
}

}  // namespace fft::amd64
