#include "dsp/delay/orvel_vibrato.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace dsp::delay {
namespace {

std::unique_ptr<OrvelVibrato32> newLine(int64_t capacity) {
  NewOrvelVibrato32Result res = NewOrvelVibrato32(capacity);
  EXPECT_FALSE(res.err) << res.err.Message();
  EXPECT_NE(res.line, nullptr);
  return std::move(res.line);
}

// An independent model of the line: instead of a ring it keeps every input
// and reads the sample that lies N + 7 - d samples back, with the sweep,
// rounding and interpolation written out from their formulas. It matches the
// line once the ring has been filled for the current span (a fresh ring's
// first pass and a span change are transients the model does not follow).
class HistoryModel {
 public:
  void Configure(double rate, double depth, double speed) {
    span_ = static_cast<int64_t>(std::nearbyint(rate * (0.25 * (depth * depth))));
    const double w = (6.283185307179586 * speed) / 44100;
    stepSine_ = std::sin(w);
    stepCosine_ = std::cos(w);
  }

  float Process(float x) {
    const double s = sine_, c = cosine_;
    sine_ = s * stepCosine_ - c * stepSine_;
    cosine_ = stepSine_ * s + stepCosine_ * c;
    const double u = std::fmin(1.0, std::fmax(-1.0, sine_));
    const double n = static_cast<double>(span_);
    const double d = 4 + (1 - u) * (n * 0.5);
    const double r = std::nearbyint(d - 0.5);
    const double t = static_cast<float>(d - r);
    // The sample interpolated at t = 0 lies N + 7 - r samples back.
    const int64_t back = span_ + 7 - static_cast<int64_t>(r);
    const int64_t now = static_cast<int64_t>(history_.size());
    const double xm1 = at(now - back - 1), x0 = at(now - back), x1 = at(now - back + 1),
                 x2 = at(now - back + 2);
    const double c1 = 0.5 * (x1 - xm1);
    const double c2 = (2 * x1 + (xm1 - 2.5 * x0)) - 0.5 * x2;
    const double c3 = 1.5 * (x0 - x1) + 0.5 * (x2 - xm1);
    const double y = ((c3 * t + c2) * t + c1) * t + x0;
    history_.push_back(x);
    return static_cast<float>(y);
  }

  int64_t span() const { return span_; }

 private:
  double at(int64_t k) const { return k < 0 ? 0.0 : history_[static_cast<size_t>(k)]; }

  std::vector<float> history_;
  int64_t span_ = 0;
  double sine_ = 0, cosine_ = -1, stepSine_ = 0, stepCosine_ = 1;
};

// Runs count random samples through line and model; from sample `settle` on
// the outputs must agree bit for bit.
void runAgainstModel(OrvelVibrato32& line, HistoryModel& model, std::mt19937& rng, int count,
                     int settle, const char* stage) {
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  int mismatches = 0;
  for (int k = 0; k < count; ++k) {
    const float x = dist(rng);
    const float got = line.ProcessSample(x);
    const float want = model.Process(x);
    if (k >= settle && std::memcmp(&got, &want, sizeof got) != 0 && ++mismatches <= 5) {
      ADD_FAILURE() << stage << ": sample " << k << " got " << got << " want " << want;
    }
  }
  EXPECT_EQ(mismatches, 0) << stage;
}

TEST(OrvelVibrato32, FollowsTheModelThroughSpeedAndSpanChanges) {
  auto line = newLine(2000);
  HistoryModel model;
  std::mt19937 rng(1234);
  struct Step {
    double rate, depth, speed;
    int64_t span;
    int count;
    bool spanChanged;
    const char* stage;
  };
  const Step steps[] = {
      {48000, 0.2, 7, 480, 3000, true, "span 480"},
      // Same span, new speed: no transient, the sweep continues from its phase.
      {48000, 0.2, 13, 480, 1500, false, "speed 13"},
      {48000, 0.35, 13, 1470, 4000, true, "grow to 1470"},
      {48000, 0.05, 2, 30, 1000, true, "shrink to 30"},
      {44100, 0.0151, 0.5, 3, 200, true, "odd span 3"},
      {44100, 0, 1, 0, 200, true, "span 0"},
  };
  for (const Step& s : steps) {
    ASSERT_FALSE(line->Configure(s.rate, s.depth, s.speed)) << s.stage;
    model.Configure(s.rate, s.depth, s.speed);
    ASSERT_EQ(line->Span(), s.span) << s.stage;
    ASSERT_EQ(model.span(), s.span) << s.stage;
    runAgainstModel(*line, model, rng, s.count, s.spanChanged ? static_cast<int>(s.span + 8) : 0,
                    s.stage);
  }
}

TEST(OrvelVibrato32, FullDepthSweepFollowsTheModel) {
  auto line = newLine(12000);
  HistoryModel model;
  std::mt19937 rng(99);
  ASSERT_FALSE(line->Configure(48000, 1, 3));
  model.Configure(48000, 1, 3);
  EXPECT_EQ(line->Span(), 12000);
  runAgainstModel(*line, model, rng, 40000, 12008, "full depth");
}

// Returns the offsets of the non-zero outputs after an impulse, fed once the
// ring has filled.
std::vector<int64_t> impulseResponse(OrvelVibrato32& line, int64_t span) {
  for (int64_t k = 0; k < span + 16; ++k) line.ProcessSample(0);
  std::vector<int64_t> hits;
  for (int64_t k = 0; k < span + 16; ++k) {
    const float y = line.ProcessSample(k == 0 ? 1.0f : 0.0f);
    if (y != 0) {
      EXPECT_EQ(y, 1.0f) << "offset " << k;
      hits.push_back(k);
    }
  }
  return hits;
}

// Steps the oscillator by quarter turns (speed 11025 at the 44100 clock) and
// then freezes it (speed 0).
void parkOscillator(OrvelVibrato32& line, double rate, double depth, int quarterTurns) {
  ASSERT_FALSE(line.Configure(rate, depth, 11025));
  for (int k = 0; k < quarterTurns; ++k) line.ProcessSample(0);
  ASSERT_FALSE(line.Configure(rate, depth, 0));
}

TEST(OrvelVibrato32, DelayAtTheEndsOfTheSweep) {
  struct Case {
    double rate, depth;
    int quarterTurns;  // 1: sine +1, 3: sine -1, 0: at rest (sine 0)
    int64_t wantDelay;
  };
  const Case cases[] = {
      {48000, 1, 1, 12003},  // N + 3
      {48000, 1, 3, 3},
      {48000, 1, 0, 6003},   // rest: the middle of the range, N/2 + 3
      {44100, 0.0151, 1, 6}, // N = 3
      {44100, 0.0151, 3, 3},
      {44100, 0, 1, 3},  // span 0
      {44100, 0, 3, 3},
  };
  for (const Case& c : cases) {
    auto line = newLine(12000);
    parkOscillator(*line, c.rate, c.depth, c.quarterTurns);
    EXPECT_EQ(impulseResponse(*line, line->Span()), std::vector<int64_t>{c.wantDelay})
        << "rate " << c.rate << " depth " << c.depth << " quarter turns " << c.quarterTurns;
  }
}

TEST(OrvelVibrato32, ZeroSpanDelaysByThreeSamplesAtAnyPhase) {
  auto line = newLine(100);
  ASSERT_FALSE(line->Configure(48000, 0, 4000));
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> in;
  for (int k = 0; k < 5000; ++k) {
    in.push_back(dist(rng));
    const float y = line->ProcessSample(in.back());
    if (k >= 8) {
      ASSERT_EQ(y, in[k - 3]) << "sample " << k;
    }
  }
}

TEST(OrvelVibrato32, SpeedZeroFreezesTheDelay) {
  auto line = newLine(1000);
  ASSERT_FALSE(line->Configure(44100, 0.3, 5));
  for (int k = 0; k < 3333; ++k) line->ProcessSample(0);
  ASSERT_FALSE(line->Configure(44100, 0.3, 0));
  // Two impulses far apart see the same delay and fraction.
  std::vector<float> first, second;
  for (int k = 0; k < 2000; ++k) {
    const float y = line->ProcessSample(k == 0 || k == 1000 ? 1.0f : 0.0f);
    (k < 1000 ? first : second).push_back(y);
  }
  EXPECT_EQ(first, second);
  int nonzero = 0;
  for (float y : first) nonzero += y != 0;
  EXPECT_GT(nonzero, 0);
}

TEST(OrvelVibrato32, ConfigureRejectsInvalidSettings) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double rate, depth, speed;
  };
  const Case cases[] = {
      {0, 0.5, 1},      {-48000, 0.5, 1},  {3.5e38, 0, 1},  {inf, 0, 1},
      {nan, 0.5, 1},    {48000, -1e-9, 1}, {48000, 1.0000001, 1},
      {48000, nan, 1},  {48000, 0.5, -1},  {48000, 0.5, 22050.5},
      {48000, 0.5, nan}, {48000, 0.5, inf},
  };
  auto line = newLine(1000);
  ASSERT_FALSE(line->Configure(48000, 0.2, 1));
  for (const Case& c : cases) {
    base::Error err = line->Configure(c.rate, c.depth, c.speed);
    EXPECT_EQ(err.Message(), "invalid Orvel vibrato settings")
        << c.rate << " " << c.depth << " " << c.speed;
    EXPECT_EQ(line->Span(), 480);
  }
  // The limits themselves are accepted.
  EXPECT_FALSE(line->Configure(48000, 0, 22050));
  EXPECT_FALSE(line->Configure(3.4028234663852886e38, 0, 0));
  EXPECT_FALSE(line->Configure(4000, 1, 0));
  EXPECT_EQ(line->Span(), 1000);
}

TEST(OrvelVibrato32, ConfigureRefusesSpansBeyondTheReservedCapacity) {
  auto fits = newLine(12000);
  EXPECT_FALSE(fits->Configure(48000, 1, 1));
  EXPECT_EQ(fits->Span(), 12000);

  auto tight = newLine(11999);
  ASSERT_FALSE(tight->Configure(48000, 0.5, 1));
  for (double rate : {48000.0, 1e30, 3.4028234663852886e38}) {
    base::Error err = tight->Configure(rate, 1, 1);
    EXPECT_EQ(err.Message(), "Orvel vibrato delay exceeds reserved capacity") << rate;
    EXPECT_EQ(tight->Span(), 3000) << "the old span stays in force";
  }
}

TEST(OrvelVibrato32, CapacityErrors) {
  struct Case {
    int64_t capacity;
    const char* want;
  };
  const Case cases[] = {
      {-1, "invalid Orvel vibrato capacity -1"},
      {std::numeric_limits<int64_t>::min(), "invalid Orvel vibrato capacity -9223372036854775808"},
      {std::numeric_limits<int64_t>::max(), "invalid Orvel vibrato capacity 9223372036854775807"},
      {9223372036854775800, "invalid Orvel vibrato capacity 9223372036854775800"},
  };
  for (const Case& c : cases) {
    NewOrvelVibrato32Result res = NewOrvelVibrato32(c.capacity);
    EXPECT_EQ(res.line, nullptr);
    EXPECT_EQ(res.err.Message(), c.want);

    auto line = newLine(10);
    EXPECT_EQ(line->ReserveDelay(c.capacity).Message(), c.want);
    EXPECT_EQ(line->Capacity(), 10);
  }
  auto empty = newLine(0);
  EXPECT_EQ(empty->Capacity(), 0);
  EXPECT_EQ(impulseResponse(*empty, 0), std::vector<int64_t>{3});
}

// Feeds the same random input to two lines, changing a's reservation halfway;
// the outputs must not differ.
TEST(OrvelVibrato32, ReservingKeepsContents) {
  for (int64_t reserve : {int64_t{10}, int64_t{500}, int64_t{5000}}) {
    auto a = newLine(500);
    auto b = newLine(500);
    ASSERT_FALSE(a->Configure(44100, 0.2, 9));
    ASSERT_FALSE(b->Configure(44100, 0.2, 9));
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int k = 0; k < 3000; ++k) {
      if (k == 1500) {
        ASSERT_FALSE(a->ReserveDelay(reserve));
      }
      const float x = dist(rng);
      ASSERT_EQ(a->ProcessSample(x), b->ProcessSample(x)) << "reserve " << reserve << " sample " << k;
    }
    EXPECT_EQ(a->Capacity(), std::max<int64_t>(500, reserve));
  }
}

TEST(OrvelVibrato32, GrowingTheSpanClearsStaleCells) {
  auto line = newLine(1000);
  ASSERT_FALSE(line->Configure(4000, 1, 0));  // span 1000
  for (int k = 0; k < 3000; ++k) line->ProcessSample(1);
  ASSERT_FALSE(line->Configure(40, 1, 0));  // span 10: cells beyond 17 keep their ones
  for (int k = 0; k < 100; ++k) line->ProcessSample(0);
  ASSERT_FALSE(line->Configure(4000, 1, 0));
  for (int k = 0; k < 3000; ++k) ASSERT_EQ(line->ProcessSample(0), 0.0f) << "sample " << k;
}

TEST(OrvelVibrato32, ShrinkingBringsTheWriteIndexBackIntoTheRing) {
  auto line = newLine(1000);
  HistoryModel model;
  std::mt19937 rng(3);
  ASSERT_FALSE(line->Configure(4000, 1, 40));
  model.Configure(4000, 1, 40);
  // Leave the write index deep inside the large ring, then shrink.
  runAgainstModel(*line, model, rng, 1700, 1008, "span 1000");
  ASSERT_FALSE(line->Configure(40, 1, 40));
  model.Configure(40, 1, 40);
  runAgainstModel(*line, model, rng, 500, 18, "span 10");
}

TEST(OrvelVibrato32, ClearHistoryKeepsTheSweepAndResetRestartsIt) {
  auto a = newLine(600);
  auto b = newLine(600);
  ASSERT_FALSE(a->Configure(48000, 0.2, 20));
  ASSERT_FALSE(b->Configure(48000, 0.2, 20));
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (int k = 0; k < 1234; ++k) a->ProcessSample(dist(rng));
  for (int k = 0; k < 1234; ++k) b->ProcessSample(0);

  // a, cleared, now matches b, which has only ever seen silence: same write
  // index and oscillator phase.
  a->ClearHistory();
  for (int k = 0; k < 2000; ++k) {
    const float x = dist(rng);
    ASSERT_EQ(a->ProcessSample(x), b->ProcessSample(x)) << "after clear, sample " << k;
  }

  // After Reset, a matches a fresh line with the same settings.
  a->Reset();
  auto fresh = newLine(600);
  ASSERT_FALSE(fresh->Configure(48000, 0.2, 20));
  for (int k = 0; k < 2000; ++k) {
    const float x = dist(rng);
    ASSERT_EQ(a->ProcessSample(x), fresh->ProcessSample(x)) << "after reset, sample " << k;
  }
}

TEST(OrvelVibrato32, NonFiniteInputPassesThroughAndLeavesTheRing) {
  auto line = newLine(200);
  ASSERT_FALSE(line->Configure(48000, 0.1, 50));  // span 120
  for (int k = 0; k < 200; ++k) line->ProcessSample(0);
  line->ProcessSample(std::numeric_limits<float>::infinity());
  int nonFinite = 0;
  for (int k = 0; k < 130; ++k) nonFinite += !std::isfinite(line->ProcessSample(0));
  EXPECT_GT(nonFinite, 0);
  // Once overwritten, the value is gone.
  for (int k = 0; k < 200; ++k) ASSERT_EQ(line->ProcessSample(0), 0.0f) << k;
}

// Block sizes that cross the internal chunking at every offset that matters,
// including empty blocks.
const int64_t kPieces[] = {0, 1, 63, 64, 65, 2, 128, 129, 500, 7, 512, 1000, 3};

TEST(OrvelVibrato32, ProcessBlockMatchesProcessSample) {
  for (double depth : {0.0, 0.02, 0.3}) {
    auto ref = newLine(4000);
    auto blk = newLine(4000);
    ASSERT_FALSE(ref->Configure(48000, depth, 37));
    ASSERT_FALSE(blk->Configure(48000, depth, 37));
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int round = 0; round < 3; ++round) {
      for (int64_t piece : kPieces) {
        std::vector<float> in(static_cast<size_t>(piece)), out(in.size() + 1, 77.0f);
        for (float& x : in) x = dist(rng);
        // Alternate between separate and in-place buffers.
        const bool inPlace = (piece & 1) != 0;
        if (inPlace) {
          std::copy(in.begin(), in.end(), out.begin());
          blk->ProcessBlock(out.data(), out.data(), piece);
        } else {
          blk->ProcessBlock(in.data(), out.data(), piece);
        }
        for (int64_t k = 0; k < piece; ++k) {
          ASSERT_EQ(out[k], ref->ProcessSample(in[k])) << "depth " << depth << " piece " << piece << " sample " << k;
        }
        ASSERT_EQ(out[in.size()], 77.0f);
      }
      // A reconfiguration between blocks is seen by both.
      ASSERT_FALSE(ref->Configure(44100, depth * 0.5, 11 + round));
      ASSERT_FALSE(blk->Configure(44100, depth * 0.5, 11 + round));
    }
  }
}

TEST(OrvelVibrato32, ProcessBlockPairMatchesEachLineAlone) {
  struct Settings {
    double rate, depth, speed;
  };
  struct Case {
    Settings a, b;
  };
  // Different spans and speeds, so the two rings wrap at different times; full
  // depth reaches both ends of the sweep; span 0 reads at a fixed offset.
  const Case cases[] = {
      {{48000, 0.05, 0.2}, {48000, 0.4, 17}},
      {{48000, 1, 300}, {44100, 0, 5}},
      {{44100, 0.0151, 2000}, {48000, 1, 1000}},
  };
  for (const Case& c : cases) {
    auto refA = newLine(12000), refB = newLine(12000);
    auto a = newLine(12000), b = newLine(12000);
    ASSERT_FALSE(refA->Configure(c.a.rate, c.a.depth, c.a.speed));
    ASSERT_FALSE(a->Configure(c.a.rate, c.a.depth, c.a.speed));
    ASSERT_FALSE(refB->Configure(c.b.rate, c.b.depth, c.b.speed));
    ASSERT_FALSE(b->Configure(c.b.rate, c.b.depth, c.b.speed));
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int round = 0; round < 12; ++round) {
      for (int64_t piece : kPieces) {
        std::vector<float> inA(static_cast<size_t>(piece)), inB(inA.size());
        for (float& x : inA) x = dist(rng);
        for (float& x : inB) x = dist(rng);
        // a in place, b into its own buffer.
        std::vector<float> outA = inA, outB(inB.size() + 1, 55.0f);
        OrvelVibrato32::ProcessBlockPair(*a, outA.data(), outA.data(), *b, inB.data(), outB.data(),
                                         piece);
        for (int64_t k = 0; k < piece; ++k) {
          ASSERT_EQ(outA[k], refA->ProcessSample(inA[k])) << "piece " << piece << " sample " << k;
          ASSERT_EQ(outB[k], refB->ProcessSample(inB[k])) << "piece " << piece << " sample " << k;
        }
        ASSERT_EQ(outB[inB.size()], 55.0f);
      }
    }
    // The pair path leaves each line's state where the single path would.
    for (int k = 0; k < 3000; ++k) {
      const float x = dist(rng);
      ASSERT_EQ(a->ProcessSample(x), refA->ProcessSample(x)) << "after the pair, sample " << k;
      ASSERT_EQ(b->ProcessSample(-x), refB->ProcessSample(-x)) << "after the pair, sample " << k;
    }
  }
}

}  // namespace
}  // namespace dsp::delay
