#include "dsp/delay/orvel_vibrato.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "dsp/interp/hermite_sse2.h"

namespace dsp::delay {
namespace {

const base::Error& errInvalidSettings() {
  static const base::Error e = base::Error::New("invalid Orvel vibrato settings");
  return e;
}

const base::Error& errExceedsCapacity() {
  static const base::Error e = base::Error::New("Orvel vibrato delay exceeds reserved capacity");
  return e;
}

constexpr double kTwoPi = 6.283185307179586;
constexpr double kMaxFloat32 = 3.4028234663852886e38;
constexpr double kMaxSpeed = 22050;
// The largest capacity whose buffer length (capacity + 8) fits a signed 64-bit count.
constexpr uint64_t kMaxCapacity = 9223372036854775799u;
// 2^63: spans from here on do not fit a signed 64-bit integer.
constexpr double kInt64Limit = 9223372036854775808.0;

}  // namespace

NewOrvelVibrato32Result NewOrvelVibrato32(int64_t maxDelaySamples) {
  std::unique_ptr<OrvelVibrato32> line(new OrvelVibrato32());
  if (base::Error err = line->ReserveDelay(maxDelaySamples)) {
    return {nullptr, err};
  }
  return {std::move(line), base::Error()};
}

base::Error OrvelVibrato32::ReserveDelay(int64_t maxDelaySamples) {
  // Taken as unsigned, so a negative count fails as well.
  if (static_cast<uint64_t>(maxDelaySamples) > kMaxCapacity) {
    return base::Errorf("invalid Orvel vibrato capacity %d", maxDelaySamples);
  }
  const uint64_t n = static_cast<uint64_t>(maxDelaySamples) + orvelVibratoPadding;
  if (buffer_.size() >= n) {
    return base::Error();
  }
  std::vector<float> grown(n);  // zeroed
  std::copy(buffer_.begin(), buffer_.end(), grown.begin());
  buffer_.swap(grown);
  return base::Error();
}

base::Error OrvelVibrato32::Configure(double rate, double depth, double speed) {
  // Written so that NaN fails every test.
  if (!(rate > 0 && rate <= kMaxFloat32) || !(depth >= 0 && depth <= 1) ||
      !(speed >= 0 && speed <= kMaxSpeed)) {
    return errInvalidSettings();
  }
  const double spanF = std::nearbyint(rate * (0.25 * (depth * depth)));
  // Compare before converting: a huge rate gives a span beyond any integer.
  if (!(spanF < kInt64Limit) || static_cast<int64_t>(spanF) > Capacity()) {
    return errExceedsCapacity();
  }
  const int64_t span = static_cast<int64_t>(spanF);

  // Cells that a larger ring brings into use may hold samples of an earlier,
  // larger span; clear them so they are not heard.
  if (span > size_) {
    std::fill(buffer_.begin() + (size_ + orvelVibratoPadding),
              buffer_.begin() + (span + orvelVibratoPadding), 0.0f);
  }
  size_ = span;
  if (position_ >= span + orvelVibratoPadding) {
    position_ = orvelVibratoOverlap;
  }

  // Only the step changes: the phase stays, so a new speed does not make the
  // sweep jump.
  const double w = (kTwoPi * speed) / orvelVibratoClock;
  stepSine_ = std::sin(w);
  stepCosine_ = std::cos(w);
  return base::Error();
}

void OrvelVibrato32::ClearHistory() {
  std::fill(buffer_.begin(), buffer_.begin() + (size_ + orvelVibratoPadding), 0.0f);
}

void OrvelVibrato32::Reset() {
  ClearHistory();
  position_ = 0;
  sine_ = 0;
  cosine_ = -1;
}

// The per-sample state lives in locals for the length of a block so that it
// stays in registers.
void OrvelVibrato32::ProcessBlock(const float* input, float* output, int64_t count) {
  float* const cells = buffer_.data();
  const int64_t span = size_;
  const double halfSpan = static_cast<double>(span) * 0.5;
  const double stepSine = stepSine_, stepCosine = stepCosine_;
  double sine = sine_, cosine = cosine_;
  int64_t position = position_;

  Tap taps[kChunk];
  for (int64_t done = 0; done < count; done += kChunk) {
    const int64_t m = std::min(kChunk, count - done);
    for (int64_t k = 0; k < m; ++k) {
      taps[k] = sweep(sine, cosine, stepSine, stepCosine, halfSpan);
    }
    for (int64_t k = 0; k < m; ++k) {
      output[done + k] = readWrite(cells, span, position, taps[k], input[done + k]);
    }
  }
  sine_ = sine;
  cosine_ = cosine;
  position_ = position;
}

// Both lines in SSE2 lanes (lane 0 = a, lane 1 = b). Every lane operation is
// the twin of the scalar one in sweep and readWrite, so each lane's results
// equal the line's own ProcessSample results bit for bit.
void OrvelVibrato32::ProcessBlockPair(OrvelVibrato32& a, const float* inputA, float* outputA,
                                      OrvelVibrato32& b, const float* inputB, float* outputB,
                                      int64_t count) {
  float* const cellsA = a.buffer_.data();
  float* const cellsB = b.buffer_.data();
  const int64_t spanA = a.size_, spanB = b.size_;
  int64_t positionA = a.position_, positionB = b.position_;

  const __m128d stepSine = _mm_set_pd(b.stepSine_, a.stepSine_);
  const __m128d stepCosine = _mm_set_pd(b.stepCosine_, a.stepCosine_);
  const __m128d halfSpan =
      _mm_set_pd(static_cast<double>(spanB) * 0.5, static_cast<double>(spanA) * 0.5);
  __m128d sine = _mm_set_pd(b.sine_, a.sine_);
  __m128d cosine = _mm_set_pd(b.cosine_, a.cosine_);

  const __m128d one = _mm_set1_pd(1.0);
  const __m128d minusOne = _mm_set1_pd(-1.0);
  const __m128d four = _mm_set1_pd(4.0);
  const __m128d half = _mm_set1_pd(0.5);
  // Adding 2^52 rounds a value in 0..2^51 to an integer, half to even, in the
  // processor's rounding mode (as roundHalfEven does); the integer is then the
  // low bits of the sum.
  const __m128d roundBias = _mm_set1_pd(4503599627370496.0);
  const __m128i roundBiasBits = _mm_set1_epi64x(0x4330000000000000);

  alignas(16) int64_t r[kChunk][2];
  alignas(16) double t[kChunk][2];
  for (int64_t done = 0; done < count; done += kChunk) {
    const int64_t m = std::min(kChunk, count - done);
    for (int64_t k = 0; k < m; ++k) {
      const __m128d s = sine;
      const __m128d c = cosine;
      sine = _mm_sub_pd(_mm_mul_pd(s, stepCosine), _mm_mul_pd(c, stepSine));
      cosine = _mm_add_pd(_mm_mul_pd(stepSine, s), _mm_mul_pd(stepCosine, c));
      // The sine is never NaN, so min/max clamp exactly as the comparisons do.
      const __m128d u = _mm_min_pd(_mm_max_pd(sine, minusOne), one);
      const __m128d d = _mm_add_pd(four, _mm_mul_pd(_mm_sub_pd(one, u), halfSpan));
      const __m128d biased = _mm_add_pd(_mm_sub_pd(d, half), roundBias);
      const __m128d whole = _mm_sub_pd(biased, roundBias);
      _mm_store_si128(reinterpret_cast<__m128i*>(r[k]),
                      _mm_sub_epi64(_mm_castpd_si128(biased), roundBiasBits));
      _mm_store_pd(t[k], _mm_cvtps_pd(_mm_cvtpd_ps(_mm_sub_pd(d, whole))));
    }
    for (int64_t k = 0; k < m; ++k) {
      const float* pa = cellsA + readIndex(spanA, positionA, r[k][0]) - 4;
      const float* pb = cellsB + readIndex(spanB, positionB, r[k][1]) - 4;
      const __m128d xm1 = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(pa), _mm_load_ss(pb)));
      const __m128d x0 = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(pa + 1), _mm_load_ss(pb + 1)));
      const __m128d x1 = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(pa + 2), _mm_load_ss(pb + 2)));
      const __m128d x2 = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(pa + 3), _mm_load_ss(pb + 3)));
      const __m128 y = _mm_cvtpd_ps(interp::Hermite4Pair(_mm_load_pd(t[k]), xm1, x0, x1, x2));
      // Inputs are read before outputs are written, so each may be in place.
      write(cellsA, spanA, positionA, inputA[done + k]);
      write(cellsB, spanB, positionB, inputB[done + k]);
      outputA[done + k] = _mm_cvtss_f32(y);
      outputB[done + k] = _mm_cvtss_f32(_mm_shuffle_ps(y, y, 1));
    }
  }
  _mm_storel_pd(&a.sine_, sine);
  _mm_storeh_pd(&b.sine_, sine);
  _mm_storel_pd(&a.cosine_, cosine);
  _mm_storeh_pd(&b.cosine_, cosine);
  a.position_ = positionA;
  b.position_ = positionB;
}

}  // namespace dsp::delay
