// 32-point transform of complex64 factored as 4 × 8 with two values per
// 128-bit vector: 4-point transforms down the column pairs (c, c+1), twiddled
// by W_32^(c·k1) into the 4 × 8 matrix in scratch (entry 8·k1 + c), then
// 8-point transforms along its rows, stored with a stride of four. All of src
// is read before dst is written; scratch is written on every call.
#include "fft/internal/asm/amd64/avx2_complex.h"

namespace fft::amd64 {
namespace {

template <bool Inverse>
bool size32(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64* tw,
            std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen) {
  if (!acceptsFixedSize(32, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const __m128 plusI = _mm_load_ps(maskNegLoPS);  // rotation mask of +i·z
  const __m128 conj = _mm_load_ps(maskNegHiPS);

  // Columns. r(d1) is +i·d1 subtracted (forward) or added (inverse).
#pragma GCC unroll 4
  for (int c = 0; c < 8; c += 2) {
    const __m128 u0 = load2(src + c), u1 = load2(src + c + 8);
    const __m128 u2 = load2(src + c + 16), u3 = load2(src + c + 24);
    const __m128 s0 = _mm_add_ps(u0, u2), d0 = _mm_sub_ps(u0, u2);
    const __m128 s1 = _mm_add_ps(u1, u3), d1 = _mm_sub_ps(u1, u3);
    const __m128 id1 = rotate(d1, plusI);
    const __m128 y0 = _mm_add_ps(s0, s1), y2 = _mm_sub_ps(s0, s1);
    const __m128 y1 = Inverse ? _mm_add_ps(d0, id1) : _mm_sub_ps(d0, id1);
    const __m128 y3 = Inverse ? _mm_sub_ps(d0, id1) : _mm_add_ps(d0, id1);
    __m128 w1 = load2(tw + c), w2 = load1Pair(tw + 2 * c, tw + 2 * c + 2);
    __m128 w3 = load1Pair(tw + 3 * c, tw + 3 * c + 3);
    if constexpr (Inverse) {
      w1 = _mm_xor_ps(w1, conj);
      w2 = _mm_xor_ps(w2, conj);
      w3 = _mm_xor_ps(w3, conj);
    }
    store2(scratch + c, y0);
    store2(scratch + 8 + c, mulData(y1, w1));
    store2(scratch + 16 + c, mulData(y2, w2));
    store2(scratch + 24 + c, mulData(y3, w3));
  }

  // Rows: with a_c = z_c + z_(c+4) and b_c = z_c − z_(c+4), the pairs
  // (E_k, O_k) come from (a0, a1) and (a2, a3), (b0, b1) and r(b2, b3); then
  // A_k = E_k + W_4k·O_k and A_(k+4) = E_k − W_4k·O_k, A_k2 to dst[k1 + 4·k2].
  const __m128 rowMask = _mm_load_ps(Inverse ? maskNegLoPS : maskNegHiPS);
  __m128 w04 = load1Pair(tw, tw + 4), w812 = load1Pair(tw + 8, tw + 12);
  if constexpr (Inverse) {
    w04 = _mm_xor_ps(w04, conj);
    w812 = _mm_xor_ps(w812, conj);
  }
#pragma GCC unroll 4
  for (int k1 = 0; k1 < 4; ++k1) {
    const complex64* z = scratch + 8 * k1;
    const __m128 z01 = load2(z), z23 = load2(z + 2), z45 = load2(z + 4), z67 = load2(z + 6);
    const __m128 a01 = _mm_add_ps(z01, z45), b01 = _mm_sub_ps(z01, z45);
    const __m128 a23 = _mm_add_ps(z23, z67), rb23 = rotate(_mm_sub_ps(z23, z67), rowMask);
    const __m128 eo0 = _mm_add_ps(a01, a23), eo2 = _mm_sub_ps(a01, a23);
    const __m128 eo1 = _mm_add_ps(b01, rb23), eo3 = _mm_sub_ps(b01, rb23);
    const __m128 e01 = _mm_movelh_ps(eo0, eo1), o01 = _mm_movehl_ps(eo1, eo0);
    const __m128 e23 = _mm_movelh_ps(eo2, eo3), o23 = _mm_movehl_ps(eo3, eo2);
    const __m128 t01 = mulData(o01, w04), t23 = mulData(o23, w812);
    __m128 a0 = _mm_add_ps(e01, t01), a4 = _mm_sub_ps(e01, t01);
    __m128 a2 = _mm_add_ps(e23, t23), a6 = _mm_sub_ps(e23, t23);
    if constexpr (Inverse) {
      a0 = scaleBy(a0, thirtySecond32);
      a4 = scaleBy(a4, thirtySecond32);
      a2 = scaleBy(a2, thirtySecond32);
      a6 = scaleBy(a6, thirtySecond32);
    }
    complex64* x = dst + k1;
    store1(x, a0);
    store1High(x + 4, a0);
    store1(x + 8, a2);
    store1High(x + 12, a2);
    store1(x + 16, a4);
    store1High(x + 20, a4);
    store1(x + 24, a6);
    store1High(x + 28, a6);
  }
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX2Size32Radix32Complex64, complex64, size32<false>)
FFT_AMD64_CODELET(inverseAVX2Size32Radix32Complex64, complex64, size32<true>)

}  // namespace fft::amd64
