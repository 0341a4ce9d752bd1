// 16-point transform of complex64 factored as 4 × 4, all in four registers:
// 4-point transforms down the columns (one row of four inputs per vector),
// the twiddles W_16^(c·k1), 4-point transforms along the rows, and one 4 × 4
// transpose back to natural order. Reads twiddle entries 0 to 4 and 6 only:
// W_16^9 is formed as 0 − W_1.
#include "fft/internal/asm/amd64/avx2_complex.h"

namespace fft::amd64 {
namespace {

template <bool Inverse>
bool size16(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64* tw,
            std::int64_t twiddleLen, complex64*, std::int64_t scratchLen) {
  if (!acceptsFixedSize(16, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  const __m256 r0 = load4(src), r1 = load4(src + 4), r2 = load4(src + 8), r3 = load4(src + 12);

  // Columns: lane c of y_k1 is the 4-point transform of x[c], x[c+4], x[c+8],
  // x[c+12] at frequency k1.
  const __m256 s0 = _mm256_add_ps(r0, r2), d0 = _mm256_sub_ps(r0, r2);
  const __m256 s1 = _mm256_add_ps(r1, r3), d1 = _mm256_sub_ps(r1, r3);
  const __m256 rd1 = rotate(d1, broadcastMask(Inverse ? maskNegLoPS : maskNegHiPS));
  __m256 y0 = _mm256_add_ps(s0, s1), y1 = _mm256_add_ps(d0, rd1);
  __m256 y2 = _mm256_sub_ps(s0, s1), y3 = _mm256_sub_ps(d0, rd1);

  // (W0, W1, W2, W3), (W0, W2, W4, W6), (W0, W3, W6, −W1), every lane
  // multiplied; the inverse conjugates them.
  const __m128 minusW1 = _mm_sub_ps(_mm_setzero_ps(), load1(tw + 1));
  __m256 w1 = load4(tw);
  __m256 w2 = join(load1Pair(tw, tw + 2), load1Pair(tw + 4, tw + 6));
  __m256 w3 = join(load1Pair(tw, tw + 3), _mm_movelh_ps(load1(tw + 6), minusW1));
  if constexpr (Inverse) {
    const __m256 conj = broadcastMask(maskNegHiPS);
    w1 = _mm256_xor_ps(w1, conj);
    w2 = _mm256_xor_ps(w2, conj);
    w3 = _mm256_xor_ps(w3, conj);
  }
  y1 = mulData(y1, w1);
  y2 = mulData(y2, w2);
  y3 = mulData(y3, w3);

  // Rows: lane k2 of y_k1 becomes X[k1 + 4·k2]; the transpose gives vector q
  // the outputs 4q … 4q+3.
  y0 = transform4InVector<Inverse>(y0);
  y1 = transform4InVector<Inverse>(y1);
  y2 = transform4InVector<Inverse>(y2);
  y3 = transform4InVector<Inverse>(y3);
  transpose4x4(y0, y1, y2, y3);
  if constexpr (Inverse) {
    y0 = scaleBy(y0, sixteenth32);
    y1 = scaleBy(y1, sixteenth32);
    y2 = scaleBy(y2, sixteenth32);
    y3 = scaleBy(y3, sixteenth32);
  }
  store4(dst, y0);
  store4(dst + 4, y1);
  store4(dst + 8, y2);
  store4(dst + 12, y3);
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX2Size16Radix16Complex64, complex64, size16<false>)
FFT_AMD64_CODELET(inverseAVX2Size16Radix16Complex64, complex64, size16<true>)

}  // namespace fft::amd64
