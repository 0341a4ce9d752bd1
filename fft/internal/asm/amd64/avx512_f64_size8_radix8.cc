// 8-point transform of complex128 in two vectors: S = L + H and D = L − H,
// two permutes to (s0, d0, s1, d1) and (s2, −i·d2, s3, −i·d3), their sum and
// difference, then E ± T with T the odd half times W8^0 … W8^3 from constant
// tables (the inverse's tables carry the 1/8).
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_complex.h"
#include "fft/internal/asm/amd64/frame.h"

namespace fft::amd64 {
namespace {

constexpr double c = 0x1.6a09e667f3bcdp-1;  // 1/√2
constexpr double c8 = c / 8;

// Halves of S (0–7) and D (8–15).
alignas(64) constexpr std::int64_t zidxP8r8[8] = {0, 1, 8, 9, 2, 3, 10, 11};
alignas(64) constexpr std::int64_t zidxQ8r8[8] = {4, 5, 13, 12, 6, 7, 15, 14};
// Sign bits after the exchange in Q: −i·d forward, +i·d inverse.
alignas(64) constexpr double zneg37[8] = {0.0, 0.0, 0.0, -0.0, 0.0, 0.0, 0.0, -0.0};
alignas(64) constexpr double zneg26[8] = {0.0, 0.0, -0.0, 0.0, 0.0, 0.0, -0.0, 0.0};
// W8^l as (re, re) and (−im, im): T = O·A + swap(O)·B.
alignas(64) constexpr double ztwA8[8] = {1, 1, c, c, 0, 0, -c, -c};
alignas(64) constexpr double ztwB8[8] = {0, 0, c, -c, 1, -1, c, -c};
// The same times 1/8; T = O·A − swap(O)·B is O·conj(W8^l)/8.
alignas(64) constexpr double ztwA8i[8] = {0.125, 0.125, c8, c8, 0, 0, -c8, -c8};
alignas(64) constexpr double ztwB8i[8] = {0, 0, c8, -c8, 0.125, -0.125, c8, -c8};

template <bool Inverse>
bool size8(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen, const complex128*,
           std::int64_t twiddleLen, complex128*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(8, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const __m512d lo = load(src), hi = load(src + 4);
  const __m512d s = add(lo, hi), d = sub(lo, hi);
  const __m512d p = _mm512_permutex2var_pd(s, loadIndex(zidxP8r8), d);
  const __m512d q = xorBits(_mm512_permutex2var_pd(s, loadIndex(zidxQ8r8), d), loadConst(Inverse ? zneg26 : zneg37));
  const __m512d u = add(p, q), v = sub(p, q);
  __m512d e = chunks<0, 1, 0, 1>(u, v);
  const __m512d o = chunks<2, 3, 2, 3>(u, v);
  __m512d t;
  if constexpr (Inverse) {
    e = mul(e, broadcast(eighth64));
    t = _mm512_fmsub_pd(o, loadConst(ztwA8i), mul(swapParts(o), loadConst(ztwB8i)));
  } else {
    t = _mm512_fmadd_pd(o, loadConst(ztwA8), mul(swapParts(o), loadConst(ztwB8)));
  }
  store(dst, add(e, t));
  store(dst + 4, sub(e, t));
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size8Radix8Complex128, complex128, size8<false>)
FFT_AMD64_CODELET(inverseAVX512Size8Radix8Complex128, complex128, size8<true>)

}  // namespace fft::amd64
