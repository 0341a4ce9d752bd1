#include <emmintrin.h>

#include "dsp/effects/tanh.h"

namespace dsp::effects {
namespace {

// Two lanes of the approximation in double precision. Every operation is the
// lane-wise twin of the scalar one (same operation, same rounding), which is
// what keeps the two bit-identical. Lanes must hold |v| < 32.
inline __m128 tanhPair(__m128d v) {
  using namespace tanhdetail;
  const __m128d e = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_mul_pd(v, _mm_set1_pd(kTwoOverLn2))));
  // Round half to even in the processor's rounding mode, as the scalar path.
  const __m128i n = _mm_cvtpd_epi32(e);
  const __m128d f = _mm_sub_pd(e, _mm_cvtepi32_pd(n));
  __m128d q = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(kC4), f), _mm_set1_pd(kC3));
  q = _mm_add_pd(_mm_mul_pd(q, f), _mm_set1_pd(kC2));
  q = _mm_add_pd(_mm_mul_pd(q, f), _mm_set1_pd(kC1));
  q = _mm_add_pd(_mm_mul_pd(q, f), _mm_set1_pd(1.0));
  // 2^n from its bits: (n + 1023) << 52 in each 64-bit lane.
  const __m128i biased = _mm_add_epi32(n, _mm_set1_epi32(1023));
  const __m128i wide = _mm_unpacklo_epi32(biased, _mm_setzero_si128());
  const __m128d pow2 = _mm_castsi128_pd(_mm_slli_epi64(wide, 52));
  const __m128d p = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_mul_pd(q, pow2)));
  const __m128d one = _mm_set1_pd(1.0);
  return _mm_cvtpd_ps(_mm_div_pd(_mm_sub_pd(p, one), _mm_add_pd(p, one)));
}

}  // namespace

void OrvelContinuousTanh4Block(const float* input, float* output, int64_t count) {
  const __m128 signMask = _mm_set1_ps(-0.0f);
  const __m128 saturation = _mm_set1_ps(static_cast<float>(tanhdetail::kSaturation));
  const __m128 oneF = _mm_set1_ps(1.0f);
  int64_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const __m128 x = _mm_loadu_ps(input + k);
    // NaN lanes pass through; |x| >= 32 gives +-1 by the sign bit. Those lanes
    // are computed on 0 instead so that no lane leaves the polynomial's range.
    const __m128 isNaN = _mm_cmpunord_ps(x, x);
    const __m128 saturated = _mm_cmple_ps(saturation, _mm_andnot_ps(signMask, x));
    const __m128 special = _mm_or_ps(isNaN, saturated);
    const __m128 inRange = _mm_andnot_ps(special, x);
    const __m128 lo = tanhPair(_mm_cvtps_pd(inRange));
    const __m128 hi = tanhPair(_mm_cvtps_pd(_mm_movehl_ps(inRange, inRange)));
    const __m128 y = _mm_movelh_ps(lo, hi);
    const __m128 clipped = _mm_or_ps(_mm_and_ps(x, signMask), oneF);
    const __m128 specialValue =
        _mm_or_ps(_mm_and_ps(isNaN, x), _mm_andnot_ps(isNaN, clipped));
    _mm_storeu_ps(output + k, _mm_or_ps(_mm_and_ps(special, specialValue), _mm_andnot_ps(special, y)));
  }
  for (; k < count; ++k) {
    output[k] = OrvelContinuousTanh4(input[k]);
  }
}

}  // namespace dsp::effects
