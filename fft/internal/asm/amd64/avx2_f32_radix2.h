// The AVX2 radix-2 codelets of complex64, 8 to 64 points: decimation in time
// over the bit-reversed order, four positions to a vector (vector s holds
// positions 4s … 4s+3). Stages 1 and 2 run inside each vector, every later
// stage between whole vectors; the last leaves natural order. Every product
// is the fused one with the data swapped, W_0 and W_(n/4) multiplied like any
// other entry; the inverse uses the conjugate form and scales as the last
// step.
#pragma once

#include "fft/internal/asm/amd64/avx2_complex.h"

namespace fft::amd64 {
namespace {

// p with its low `bits` bits reversed.
constexpr int reverseBits(int p, int bits) {
  int r = 0;
  for (int b = 0; b < bits; ++b) r |= ((p >> b) & 1) << (bits - 1 - b);
  return r;
}

// The twiddle vector (W_(j·stride)) for j = first … first + 3: one load when
// the entries are consecutive, else four single ones.
inline __m256 twiddleRun(const complex64* tw, int first, int stride) {
  if (stride == 1) return load4(tw + first);
  return join(load1Pair(tw + first * stride, tw + (first + 1) * stride),
              load1Pair(tw + (first + 2) * stride, tw + (first + 3) * stride));
}

template <int N, bool Inverse>
bool radix2(complex64* dst, std::int64_t dstLen, const complex64* src, std::int64_t srcLen, const complex64* tw,
            std::int64_t twiddleLen, complex64* scratch, std::int64_t scratchLen) {
  static_assert(N == 8 || N == 16 || N == 32 || N == 64);
  constexpr int bits = N == 8 ? 3 : N == 16 ? 4 : N == 32 ? 5 : 6;
  constexpr int vectors = N / 4;
  if (!acceptsFixedSize(N, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  __m256 v[vectors];

  // Stages 1 and 2. The gather: rev(4s + 1) = rev(4s) + n/2, rev(4s + 2) =
  // rev(4s) + n/4, rev(4s + 3) = rev(4s) + 3n/4. Stage 1 takes c0 + c1 and
  // c0 − c1, c2 + c3 and c2 − c3; stage 2 (c0, c1) ± (W_0, W_(n/4))·(c2, c3).
  const __m128 w2 = load1Pair(tw, tw + N / 4);
  const __m256 stage2 = join(w2, w2);
#pragma GCC unroll 16
  for (int s = 0; s < vectors; ++s) {
    const int r = reverseBits(4 * s, bits);
    const __m256 x = join(load1Pair(src + r, src + r + N / 2), load1Pair(src + r + N / 4, src + r + 3 * N / 4));
    const __m256 swapped = _mm256_permute_ps(x, 0x4E);
    const __m256 c = _mm256_blend_ps(_mm256_add_ps(x, swapped), _mm256_sub_ps(swapped, x), 0xCC);
    const __m256 low = _mm256_permute2f128_ps(c, c, 0x00);
    const __m256 t = mulData<Inverse>(_mm256_permute2f128_ps(c, c, 0x11), stage2);
    v[s] = _mm256_blend_ps(_mm256_add_ps(low, t), _mm256_sub_ps(low, t), 0xF0);
  }

  // Stages 3 … log2 n: half-span h positions (h/4 vectors); vector s pairs
  // with s + h/4 for s mod (h/2) below h/4, lane k multiplied by W_(j·n/(2h)),
  // j = 4·(s mod (h/4)) + k. Each twiddle vector is built once per stage.
#pragma GCC unroll 4
  for (int h = 4; h < N; h *= 2) {
    const int half = h / 4;
#pragma GCC unroll 8
    for (int m = 0; m < half; ++m) {
      const __m256 w = twiddleRun(tw, 4 * m, N / (2 * h));
#pragma GCC unroll 8
      for (int s = m; s < vectors; s += 2 * half) {
        const __m256 t = mulData<Inverse>(v[s + half], w);
        const __m256 a = v[s];
        v[s] = _mm256_add_ps(a, t);
        v[s + half] = _mm256_sub_ps(a, t);
      }
    }
  }

  constexpr float scale = N == 8 ? eighth32 : N == 16 ? sixteenth32 : N == 32 ? thirtySecond32 : sixtyFourth32;
  if constexpr (N <= 16) {
    // Registers only: straight to dst.
#pragma GCC unroll 16
    for (int s = 0; s < vectors; ++s) store4(dst + 4 * s, Inverse ? scaleBy(v[s], scale) : v[s]);
    return true;
  }
  // The last stage lands in the work buffer (scaled there only at 64 points),
  // so an in-place call leaves it in scratch.
  complex64* work = dst == src ? scratch : dst;
#pragma GCC unroll 16
  for (int s = 0; s < vectors; ++s) store4(work + 4 * s, Inverse && N == 64 ? scaleBy(v[s], scale) : v[s]);
  if (Inverse && N == 32) {
#pragma GCC unroll 16
    for (int s = 0; s < vectors; ++s) store4(dst + 4 * s, scaleBy(v[s], scale));
  } else if (work != dst) {
    copyValues(dst, work, N);
  }
  return true;
}

}  // namespace
}  // namespace fft::amd64
