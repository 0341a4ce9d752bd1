// 4-point transform of complex64 with two values per vector: (x0, x1) ± (x2, x3)
// gives (s0, s1) and (d0, d1); each output is the low half of a vector plus or
// minus its halves swapped.
#include <emmintrin.h>

#include <cstdint>

#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

// The low complex64 of v plus and minus its high one.
inline void sumAndDifference(__m128 v, __m128& sum, __m128& difference) {
  const __m128 swapped = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2));
  sum = _mm_add_ps(v, swapped);
  difference = _mm_sub_ps(v, swapped);
}

inline void storeLow(complex64* p, __m128 v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }

template <bool Inverse>
bool size4(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64*,
           std::int64_t twiddleLen, complex64*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(4, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const float* x = &src->re;
  const __m128 a = _mm_loadu_ps(x), b = _mm_loadu_ps(x + 4);
  const __m128 s = _mm_add_ps(a, b);  // (s0, s1)
  const __m128 d = _mm_sub_ps(a, b);  // (d0, d1)
  // r(d) for both values: parts swapped, one sign flipped; keep (d0, r(d1)).
  const __m128 r = _mm_xor_ps(_mm_shuffle_ps(d, d, _MM_SHUFFLE(2, 3, 0, 1)),
                              _mm_load_ps(Inverse ? maskNegLoPS : maskNegHiPS));
  const __m128 dr = _mm_shuffle_ps(d, r, _MM_SHUFFLE(3, 2, 1, 0));
  __m128 u0, u1, u2, u3;
  sumAndDifference(s, u0, u2);
  sumAndDifference(dr, u1, u3);
  if constexpr (Inverse) {
    const __m128 q = _mm_set1_ps(quarter32);
    u0 = _mm_mul_ps(u0, q);
    u1 = _mm_mul_ps(u1, q);
    u2 = _mm_mul_ps(u2, q);
    u3 = _mm_mul_ps(u3, q);
  }
  storeLow(dst, u0);
  storeLow(dst + 1, u1);
  storeLow(dst + 2, u2);
  storeLow(dst + 3, u3);
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardSSE2Size4Radix4Complex64, complex64, size4<false>)
FFT_AMD64_CODELET(inverseSSE2Size4Radix4Complex64, complex64, size4<true>)

}  // namespace fft::amd64
