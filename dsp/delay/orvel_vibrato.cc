#include "dsp/delay/orvel_vibrato.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"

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

void OrvelVibrato32::ProcessBlockPair(OrvelVibrato32& a, const float* inputA, float* outputA,
                                      OrvelVibrato32& b, const float* inputB, float* outputB,
                                      int64_t count) {
  float* const cellsA = a.buffer_.data();
  float* const cellsB = b.buffer_.data();
  const int64_t spanA = a.size_, spanB = b.size_;
  const double halfSpanA = static_cast<double>(spanA) * 0.5;
  const double halfSpanB = static_cast<double>(spanB) * 0.5;
  const double stepSineA = a.stepSine_, stepCosineA = a.stepCosine_;
  const double stepSineB = b.stepSine_, stepCosineB = b.stepCosine_;
  double sineA = a.sine_, cosineA = a.cosine_;
  double sineB = b.sine_, cosineB = b.cosine_;
  int64_t positionA = a.position_, positionB = b.position_;

  Tap tapsA[kChunk], tapsB[kChunk];
  for (int64_t done = 0; done < count; done += kChunk) {
    const int64_t m = std::min(kChunk, count - done);
    for (int64_t k = 0; k < m; ++k) {
      tapsA[k] = sweep(sineA, cosineA, stepSineA, stepCosineA, halfSpanA);
      tapsB[k] = sweep(sineB, cosineB, stepSineB, stepCosineB, halfSpanB);
    }
    for (int64_t k = 0; k < m; ++k) {
      outputA[done + k] = readWrite(cellsA, spanA, positionA, tapsA[k], inputA[done + k]);
      outputB[done + k] = readWrite(cellsB, spanB, positionB, tapsB[k], inputB[done + k]);
    }
  }
  a.sine_ = sineA;
  a.cosine_ = cosineA;
  a.position_ = positionA;
  b.sine_ = sineB;
  b.cosine_ = cosineB;
  b.position_ = positionB;
}

}  // namespace dsp::delay
