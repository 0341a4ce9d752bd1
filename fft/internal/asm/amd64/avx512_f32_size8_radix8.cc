// 8-point transform of complex64 in one vector: three radix-2 layers, each a
// sum of two two-source permutes of a vector and its negation (the permutes
// put the quarter turns and signs in place), the last one a fused
// multiply-add by (1, 1, c, c, …).
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

constexpr float c = 0x1.6a09e6p-1f;  // 1/√2 in float32
constexpr float c8 = c / 8;

// Float-lane indices over (v, −v): below 16 from v, from 16 on from −v.
alignas(64) constexpr std::int32_t permF1A[16] = {0, 1, 0, 1, 4, 5, 5, 12, 2, 3, 2, 3, 6, 7, 7, 14};
alignas(64) constexpr std::int32_t permF1B[16] = {8, 9, 24, 25, 12, 13, 29, 20, 10, 11, 26, 27, 14, 15, 31, 22};
alignas(64) constexpr std::int32_t permF2A[16] = {0, 1, 2, 3, 0, 1, 2, 3, 8, 9, 10, 11, 9, 12, 11, 14};
alignas(64) constexpr std::int32_t permF2B[16] = {4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 29, 24, 31, 26};
alignas(64) constexpr std::int32_t permF3T[16] = {0, 0, 11, 26, 0, 0, 15, 30, 0, 0, 27, 10, 0, 0, 31, 14};
alignas(64) constexpr std::int32_t permI1A[16] = {0, 1, 0, 1, 4, 5, 13, 4, 2, 3, 2, 3, 6, 7, 15, 6};
alignas(64) constexpr std::int32_t permI1B[16] = {8, 9, 24, 25, 12, 13, 21, 28, 10, 11, 26, 27, 14, 15, 23, 30};
alignas(64) constexpr std::int32_t permI2A[16] = {0, 1, 2, 3, 0, 1, 2, 3, 8, 9, 10, 11, 13, 8, 15, 10};
alignas(64) constexpr std::int32_t permI2B[16] = {4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 25, 28, 27, 30};
alignas(64) constexpr std::int32_t permI3T[16] = {0, 0, 27, 10, 0, 0, 31, 14, 0, 0, 11, 26, 0, 0, 15, 30};
alignas(64) constexpr float negAll[16] = {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f,
                                          -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f};
alignas(64) constexpr float negHalf[16] = {0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,
                                           -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f};
alignas(64) constexpr float coefF[16] = {1, 1, c, c, 1, 1, c, c, 1, 1, c, c, 1, 1, c, c};
alignas(64) constexpr float coefI[16] = {0.125f, 0.125f, c8, c8, 0.125f, 0.125f, c8, c8,
                                         0.125f, 0.125f, c8, c8, 0.125f, 0.125f, c8, c8};

// The permute of table t over a and −a.
FFT_AVX512_INLINE __m512 permuteSigned(const std::int32_t (&t)[16], __m512 a, __m512 negAllMask) {
  return _mm512_permutex2var_ps(a, _mm512_load_si512(t), xorBits(a, negAllMask));
}

template <bool Inverse>
bool size8(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64*,
           std::int64_t twiddleLen, complex64*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(8, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const __m512 neg = loadConst(negAll);
  const __m512 v = load(src);
  // (x0 + x4, x0 − x4, x2 + x6, ∓i·(x2 − x6), x1 + x5, x1 − x5, x3 + x7, ∓i·(x3 − x7))
  const __m512 u = add(permuteSigned(Inverse ? permI1B : permF1B, v, neg),
                       permuteSigned(Inverse ? permI1A : permF1A, v, neg));
  // (E0, E1, E2, E3, O0, O1, ∓i·O2, ∓i·O3)
  const __m512 w = add(permuteSigned(Inverse ? permI2B : permF2B, u, neg),
                       permuteSigned(Inverse ? permI2A : permF2A, u, neg));
  // Lanes 1, 3, 5, 7: ∓i·w5, ∓i·w7, ±i·w5, ±i·w7.
  const __m512 t = permuteSigned(Inverse ? permI3T : permF3T, w, neg);
  __m512 lo = chunks<0, 1, 0, 1>(w, w);
  __m512 hi = xorBits(chunks<2, 3, 2, 3>(w, w), loadConst(negHalf));
  hi = _mm512_mask_add_ps(hi, 0xCCCC, hi, t);
  if constexpr (Inverse) lo = mul(lo, broadcast(eighth32));
  store(dst, _mm512_fmadd_ps(hi, loadConst(Inverse ? coefI : coefF), lo));
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size8Radix8Complex64, complex64, size8<false>)
FFT_AMD64_CODELET(inverseAVX512Size8Radix8Complex64, complex64, size8<true>)

}  // namespace fft::amd64
