// A single-channel delay line whose read position is swept by a sine
// oscillator and read with four-point Hermite interpolation.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"
#include "dsp/interp/hermite.h"

namespace dsp::delay {

// The oscillator step is derived from this clock whatever the real sample
// rate, so the sweep runs at speed * rate / 44100 Hz.
inline constexpr int64_t orvelVibratoClock = 44100;
// Cells mirrored at the start of the ring, and the smallest read offset.
inline constexpr int64_t orvelVibratoOverlap = 4;
// Cells held in the buffer beyond the span.
inline constexpr int64_t orvelVibratoPadding = 8;

class OrvelVibrato32;

struct NewOrvelVibrato32Result {
  std::unique_ptr<OrvelVibrato32> line;  // null when err is set
  base::Error err;
};

// A line at rest (oscillator still, empty history) with room for spans up to
// maxDelaySamples.
NewOrvelVibrato32Result NewOrvelVibrato32(int64_t maxDelaySamples);

// Not safe for concurrent use: one thread at a time drives a line.
//
// Ring layout for a span N: cells 4..N+7 are the ring proper, written in order
// and wrapped; cells 0..3 mirror cells N+4..N+7 (refreshed at every wrap), so
// four consecutive cells can always be read without a modulo. Invariants:
// buffer length >= N + 8 and 0 <= position <= N + 7.
class OrvelVibrato32 {
 public:
  OrvelVibrato32(const OrvelVibrato32&) = delete;
  OrvelVibrato32& operator=(const OrvelVibrato32&) = delete;

  // Makes room for spans up to maxDelaySamples. The buffer never shrinks and
  // keeps its contents when it grows; span, write index and oscillator stay.
  base::Error ReserveDelay(int64_t maxDelaySamples);

  // Sets the span from rate and depth (span = rate * depth^2 / 4, rounded half
  // to even) and the oscillator step from speed, keeping the oscillator's
  // phase. A failure changes nothing.
  base::Error Configure(double rate, double depth, double speed);

  // Writes one sample and returns one delayed sample. [audio thread]
  float ProcessSample(float input);

  // Runs count samples through the line: output[k] is what the k-th of count
  // ProcessSample calls would return, bit for bit. input may be output; the
  // arrays must not overlap otherwise. [audio thread]
  void ProcessBlock(const float* input, float* output, int64_t count);

  // ProcessBlock on two lines (left and right) in one pass, bit for bit the
  // same as running each alone: the two lines share SSE2 lanes, so their
  // oscillator recurrences and interpolations run side by side instead of
  // back to back. Each input may be its own output; no
  // other arrays may overlap, and a and b are two different lines. [audio thread]
  static void ProcessBlockPair(OrvelVibrato32& a, const float* inputA, float* outputA,
                               OrvelVibrato32& b, const float* inputB, float* outputB,
                               int64_t count);

  // Zeroes the cells in use; write index and oscillator stay.
  void ClearHistory();
  // ClearHistory, then restarts the write index and the oscillator's phase.
  void Reset();

  // The current span and the largest span the buffer holds.
  int64_t Span() const { return size_; }
  int64_t Capacity() const { return static_cast<int64_t>(buffer_.size()) - orvelVibratoPadding; }

 private:
  friend NewOrvelVibrato32Result NewOrvelVibrato32(int64_t maxDelaySamples);
  OrvelVibrato32() = default;

  // Rounds half to even in the processor's rounding mode (round to nearest,
  // as every other rounding of the audio path assumes) without a library call.
  // |v| is far below 2^63 here.
  static int64_t roundHalfEven(double v) { return _mm_cvtsd_si64(_mm_set_sd(v)); }

  // Read offset of one sample: whole cells r (4..N+4) and fraction t (0..1).
  struct Tap {
    int64_t r;
    double t;
  };

  // Samples per stage in the block paths: the sweep runs ahead for a chunk
  // (short dependency chains that overlap well), then the reads and writes.
  static constexpr int64_t kChunk = 64;

  static Tap sweep(double& sine, double& cosine, double stepSine, double stepCosine,
                   double halfSpan);
  static int64_t readIndex(int64_t span, int64_t position, int64_t r);
  static void write(float* cells, int64_t span, int64_t& position, float input);
  static float readWrite(float* cells, int64_t span, int64_t& position, Tap tap, float input);

  std::vector<float> buffer_;
  int64_t size_ = 0;
  int64_t position_ = 0;
  double sine_ = 0;
  double cosine_ = -1;
  double stepSine_ = 0;
  double stepCosine_ = 1;
};

// Every operation below is ordered and rounded as it stands so that the output
// is reproducible bit for bit; do not regroup. ProcessSample and ProcessBlock
// share these steps; ProcessBlockPair runs their lane-wise SSE2 twins.

// Advances the oscillator by one rotation and turns its sine into the read
// offset d = 4 + (1 - u) * N/2, split at round-half-even(d - 0.5).
inline OrvelVibrato32::Tap OrvelVibrato32::sweep(double& sine, double& cosine, double stepSine,
                                                 double stepCosine, double halfSpan) {
  // From the rest state (0, -1) sine is sin(k*w) after k steps.
  const double s = sine;
  const double c = cosine;
  sine = s * stepCosine - c * stepSine;
  cosine = stepSine * s + stepCosine * c;

  // Rounding may carry the oscillator's amplitude a hair past 1.
  double u = sine;
  if (u > 1) u = 1;
  if (u < -1) u = -1;

  const double d = 4 + (1 - u) * halfSpan;
  const int64_t r = roundHalfEven(d - 0.5);
  return {r, static_cast<float>(d - static_cast<double>(r))};
}

// The index one past the four cells to read for offset r. The folds are
// selects rather than jumps: which way they go changes with the sweep and the
// write index, so a branch would mispredict. They exclude each other (a
// folded index is >= 4).
inline int64_t OrvelVibrato32::readIndex(int64_t span, int64_t position, int64_t r) {
  int64_t i = r + position;
  i -= i >= span + 8 ? span + 4 : 0;
  i += i < 4 ? span + 4 : 0;
  return i;
}

// Stores input at the write index and advances it, refreshing the mirror
// cells at the wrap.
inline void OrvelVibrato32::write(float* cells, int64_t span, int64_t& position, float input) {
  cells[position] = input;
  ++position;
  if (position == span + 8) {
    cells[0] = cells[span + 4];
    cells[1] = cells[span + 5];
    cells[2] = cells[span + 6];
    cells[3] = cells[span + 7];
    position = orvelVibratoOverlap;
  }
}

// Reads the sample r + t cells behind the write index, then writes input.
// Write after the read: the cell at position still holds the oldest sample.
inline float OrvelVibrato32::readWrite(float* cells, int64_t span, int64_t& position, Tap tap,
                                       float input) {
  const int64_t i = readIndex(span, position, tap.r);
  const double y =
      interp::Hermite4(tap.t, cells[i - 4], cells[i - 3], cells[i - 2], cells[i - 1]);
  write(cells, span, position, input);
  return static_cast<float>(y);
}

inline float OrvelVibrato32::ProcessSample(float input) {
  const Tap tap = sweep(sine_, cosine_, stepSine_, stepCosine_, static_cast<double>(size_) * 0.5);
  return readWrite(buffer_.data(), size_, position_, tap, input);
}

}  // namespace dsp::delay
