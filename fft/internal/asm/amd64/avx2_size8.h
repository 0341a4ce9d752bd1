// The 8-point AVX2 codelets other than the complex64 radix-2 one: two
// 4-point transforms, E of the even and O of the odd inputs, joined by
// X_k = E_k + t_k, X_(k+4) = E_k − t_k with t_k = W_k·O_k. The members differ
// in how t_0 and t_2 are formed, in the complex128 radix-2 member's product by
// W_2 inside E and O, and in where they write. Every member reads all of src
// into registers first, so dst may overlap src in any way.
#pragma once

#include "fft/internal/asm/amd64/avx2_complex.h"

namespace fft::amd64 {
namespace {

// Radix4: t_0 = O_0 (W_0 unused), t_2 with separately rounded products, the
// results through the work buffer. Radix8: every t fused, straight to dst
// (complex128: t_0 = O_0). Radix2 (complex128 only): E_1, E_3, O_1 and O_3
// multiply by W_2 where the others rotate exactly; otherwise like Radix8.
enum class Size8Scheme { Radix2, Radix4, Radix8 };

template <Size8Scheme Scheme, bool Inverse>
bool size8(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64* tw,
           std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen) {
  static_assert(Scheme != Size8Scheme::Radix2, "the complex64 radix-2 member is the radix-2 family's");
  if (!acceptsFixedSize(8, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const __m256 mask = broadcastMask(Inverse ? maskNegLoPS : maskNegHiPS);
  const __m256 p = load4(src), q = load4(src + 4);
  const __m256 a = _mm256_add_ps(p, q);  // a_j = x_j + x_(j+4)
  const __m256 b = _mm256_sub_ps(p, q);  // b_j = x_j − x_(j+4)
  // (a0, a1, b0, b1) ± (a2, a3, r(b2), r(b3)) = (E0, O0, E1, O1), (E2, O2, E3, O3).
  const __m256 lo = _mm256_permute2f128_ps(a, b, 0x20);
  const __m256 hi = _mm256_permute2f128_ps(a, rotate(b, mask), 0x31);
  const __m256d s = _mm256_castps_pd(_mm256_add_ps(lo, hi));
  const __m256d d = _mm256_castps_pd(_mm256_sub_ps(lo, hi));
  const __m256 e = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_unpacklo_pd(s, d), 0xD8));
  const __m256 o = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_unpackhi_pd(s, d), 0xD8));
  const __m256 w = load4(tw);
  __m256 t = mulData<Inverse>(o, w);
  if constexpr (Scheme == Size8Scheme::Radix4) {
    t = _mm256_blend_ps(t, mulSeparate<Inverse>(o, w), 0x30);  // lane 2
    t = _mm256_blend_ps(t, o, 0x03);                           // lane 0
  }
  __m256 x0 = _mm256_add_ps(e, t), x4 = _mm256_sub_ps(e, t);
  if constexpr (Inverse) {
    x0 = scaleBy(x0, eighth32);
    x4 = scaleBy(x4, eighth32);
  }
  complex64* out = Scheme == Size8Scheme::Radix4 && dst == src ? scratch : dst;
  store4(out, x0);
  store4(out + 4, x4);
  if (out != dst) copyValues(dst, out, 8);
  return true;
}

template <Size8Scheme Scheme, bool Inverse>
bool size8(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen, const complex128* tw,
           std::int64_t twiddleLen, complex128* scratch, std::int64_t scratchLen) {
  if (!acceptsFixedSize(8, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const __m256d x01 = load2(src), x23 = load2(src + 2), x45 = load2(src + 4), x67 = load2(src + 6);
  const __m256d a01 = _mm256_add_pd(x01, x45), b01 = _mm256_sub_pd(x01, x45);
  const __m256d a23 = _mm256_add_pd(x23, x67), b23 = _mm256_sub_pd(x23, x67);
  __m256d m23;
  if constexpr (Scheme == Size8Scheme::Radix2) {
    m23 = mulData<Inverse>(b23, _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(tw + 2)));
  } else {
    m23 = rotate(b23, broadcastMask(Inverse ? maskNegLoPD : maskNegHiPD));
  }
  // (E_k, O_k) pairs, then E and O two at a time.
  const __m256d eo0 = _mm256_add_pd(a01, a23), eo2 = _mm256_sub_pd(a01, a23);
  const __m256d eo1 = _mm256_add_pd(b01, m23), eo3 = _mm256_sub_pd(b01, m23);
  const __m256d e01 = _mm256_permute2f128_pd(eo0, eo1, 0x20), o01 = _mm256_permute2f128_pd(eo0, eo1, 0x31);
  const __m256d e23 = _mm256_permute2f128_pd(eo2, eo3, 0x20), o23 = _mm256_permute2f128_pd(eo2, eo3, 0x31);
  // t_0 = O_0: only W_1 is read for the first pair.
  const __m256d w1 = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(tw + 1));
  const __m256d t01 = _mm256_blend_pd(mulData<Inverse>(o01, w1), o01, 0x3);
  const __m256d w23 = load2(tw + 2);
  __m256d t23 = mulData<Inverse>(o23, w23);
  if constexpr (Scheme == Size8Scheme::Radix4) t23 = _mm256_blend_pd(t23, mulSeparate<Inverse>(o23, w23), 0x3);
  __m256d y01 = _mm256_add_pd(e01, t01), y45 = _mm256_sub_pd(e01, t01);
  __m256d y23 = _mm256_add_pd(e23, t23), y67 = _mm256_sub_pd(e23, t23);
  if constexpr (Inverse) {
    y01 = scaleBy(y01, eighth64);
    y45 = scaleBy(y45, eighth64);
    y23 = scaleBy(y23, eighth64);
    y67 = scaleBy(y67, eighth64);
  }
  complex128* out = Scheme == Size8Scheme::Radix4 && dst == src ? scratch : dst;
  store2(out, y01);
  store2(out + 4, y45);
  store2(out + 2, y23);
  store2(out + 6, y67);
  if (out != dst) copyValues(dst, out, 8);
  return true;
}

}  // namespace
}  // namespace fft::amd64
