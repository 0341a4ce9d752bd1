// Bodies shared by the AVX-512 complex128 codelets of 16 to 128 points
// (avx512_f64_size* files): four values per vector, one per 128-bit chunk.
// Twiddle factors are in split form (a real-part and an imaginary-part vector,
// each part in both lanes of its value); every product is the fused two-step
// product of avx512_complex.h, the conjugate one in the inverse.
#pragma once

#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

using V = __m512d;

struct Split {
  V re, im;
};

FFT_AVX512_INLINE Split split(V w) { return {realParts(w), imagParts(w)}; }

// ---- 16 points as 4 × 4 ----
// r_q holds x[j + 4q] in lane j. A radix-4 butterfly over q, the transpose,
// the products of vector j, lane m by W16^(j·m) (w[j − 1]), and a radix-4
// butterfly over j leave X[m + 4k] in lane m of r_k.
template <bool Inverse>
FFT_AVX512_INLINE void transform16(V& r0, V& r1, V& r2, V& r3, const Split (&w)[3], V negImag) {
  radix4<Inverse>(r0, r1, r2, r3, negImag);
  transposeChunks(r0, r1, r2, r3);
  r1 = twiddleSplit<Inverse>(r1, w[0].re, w[0].im);
  r2 = twiddleSplit<Inverse>(r2, w[1].re, w[1].im);
  r3 = twiddleSplit<Inverse>(r3, w[2].re, w[2].im);
  radix4<Inverse>(r0, r1, r2, r3, negImag);
}

// ---- Constant twiddle tables of the 64-point register transform ----
// W_N^k = (cos θ, sin θ), θ = (k·(−2π))/N in double precision, evaluated at
// compile time; nothing is snapped, so W^0 has imaginary part −0.

struct SplitTable {
  alignas(64) double re[8];
  alignas(64) double im[8];
};

constexpr void setLane(SplitTable& t, int lane, std::int64_t k, std::int64_t n, double scale) {
  const double theta = (static_cast<double>(k) * -6.283185307179586) / static_cast<double>(n);
  t.re[2 * lane] = t.re[2 * lane + 1] = __builtin_cos(theta) * scale;
  t.im[2 * lane] = t.im[2 * lane + 1] = __builtin_sin(theta) * scale;
}

struct RegisterTransformTables {
  SplitTable s2c[3][3];  // [M − 1][G − 1]: W16^(M·G) in every lane
  SplitTable s3b[4][3];  // [K][L − 1]: lane m holds W64^(L·(m + 4K))
  SplitTable s3bInv[4][3];  // the same times the inverse scale
};

constexpr RegisterTransformTables registerTransformTables(double inverseScale) {
  RegisterTransformTables t{};
  for (int m = 1; m <= 3; ++m) {
    for (int g = 1; g <= 3; ++g) {
      for (int lane = 0; lane < 4; ++lane) setLane(t.s2c[m - 1][g - 1], lane, m * g, 16, 1.0);
    }
  }
  for (int k = 0; k < 4; ++k) {
    for (int l = 1; l <= 3; ++l) {
      for (int lane = 0; lane < 4; ++lane) {
        setLane(t.s3b[k][l - 1], lane, l * (lane + 4 * k), 64, 1.0);
        setLane(t.s3bInv[k][l - 1], lane, l * (lane + 4 * k), 64, inverseScale);
      }
    }
  }
  return t;
}

FFT_AVX512_INLINE V mulTable(V z, const SplitTable& t) { return mulSplit(z, loadConst(t.re), loadConst(t.im)); }
FFT_AVX512_INLINE V mulConjTable(V z, const SplitTable& t) { return mulConjSplit(z, loadConst(t.re), loadConst(t.im)); }
template <bool Inverse>
FFT_AVX512_INLINE V twiddleTable(V z, const SplitTable& t) {
  return Inverse ? mulConjTable(z, t) : mulTable(z, t);
}

// ---- The 64-point register transform ----
// v[4·a + l] holds x[4·(4·a + l) + lane] on entry. With input index
// l + 4g + 16q and output index m + 4k1 + 16k2: pass 1 (radix 4 over q),
// pass 2 (W16^(g·m), radix 4 over g), a 4 × 4 transpose per k1, pass 3
// (W64^(l·(m + 4k1)), radix 4 over l). Afterwards lane m of v[i] is
// X[4i + m]. The inverse scales pass 3's inputs by Scale: the untwiddled ones
// by a multiply, the twiddled ones through the scaled tables.
template <bool Inverse>
FFT_AVX512_INLINE void transform64(V (&v)[16], const RegisterTransformTables& t, double scale, V negImag) {
#pragma GCC unroll 4
  for (int g = 0; g < 4; ++g) radix4<Inverse>(v[g], v[g + 4], v[g + 8], v[g + 12], negImag);
#pragma GCC unroll 4
  for (int m = 0; m < 4; ++m) {
    if (m != 0) {
#pragma GCC unroll 3
      for (int g = 1; g < 4; ++g) v[4 * m + g] = twiddleTable<Inverse>(v[4 * m + g], t.s2c[m - 1][g - 1]);
    }
    radix4<Inverse>(v[4 * m], v[4 * m + 1], v[4 * m + 2], v[4 * m + 3], negImag);
  }
#pragma GCC unroll 4
  for (int k1 = 0; k1 < 4; ++k1) transposeChunks(v[k1], v[k1 + 4], v[k1 + 8], v[k1 + 12]);
  const V s = broadcast(scale);
#pragma GCC unroll 4
  for (int k1 = 0; k1 < 4; ++k1) {
    if constexpr (Inverse) {
      v[k1] = mul(v[k1], s);
#pragma GCC unroll 3
      for (int l = 1; l < 4; ++l) v[k1 + 4 * l] = mulConjTable(v[k1 + 4 * l], t.s3bInv[k1][l - 1]);
    } else {
#pragma GCC unroll 3
      for (int l = 1; l < 4; ++l) v[k1 + 4 * l] = mulTable(v[k1 + 4 * l], t.s3b[k1][l - 1]);
    }
    radix4<Inverse>(v[k1], v[k1 + 4], v[k1 + 8], v[k1 + 12], negImag);
  }
}

}  // namespace
}  // namespace fft::amd64
