// The flanger's sound path in blocks of 512 samples at 48 kHz with the default
// settings (Depth 5 %, Speed 0.2, Mix 50 %): the delay line alone, the tanh
// alone, and the whole stereo path written plainly and with the block forms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "dsp/delay/orvel_vibrato.h"
#include "dsp/effects/tanh.h"

namespace {

using dsp::delay::OrvelVibrato32;
using dsp::effects::OrvelContinuousTanh4;
using dsp::effects::OrvelContinuousTanh4Block;

// 512 divides evenly into the 128-sample chunks used by BM_StereoBlocks.
constexpr int kBlock = 512;
constexpr double kRate = 48000;
constexpr double kDepth = 0.05;
constexpr double kSpeed = 0.2;
constexpr double kDry = 0.5;
constexpr double kWet = 1.5;

// Every benchmark line is built and configured the same way, so the variants time identical work.
std::unique_ptr<OrvelVibrato32> makeLine() {
  auto res = dsp::delay::NewOrvelVibrato32(12000);
  res.line->Configure(kRate, kDepth, kSpeed);
  return std::move(res.line);
}

// Fixed seeds make each run see the same input. The pair and stereo benchmarks share seeds 2 and
// 3, so their inputs match.
std::vector<float> noise(unsigned seed, float scale = 1.0f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-scale, scale);
  std::vector<float> v(kBlock);
  for (float& x : v) x = dist(rng);
  return v;
}

// Reports time per sample (one line) or per stereo frame (two lines).
void perItem(benchmark::State& state, const char* name) {
  // kIsRate divides the count by elapsed time and kInvert turns that into time per item. One item
  // is one sample, or one stereo frame when both channels run.
  state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Passing each buffer's data pointer to DoNotOptimize makes the output count as used, so the loop
// that fills it cannot be dropped.
template <class... V>
void keep(V&... v) {
  (benchmark::DoNotOptimize(v.data()), ...);
  // Forces pending writes to memory so they count inside the timed iteration.
  benchmark::ClobberMemory();
}

void BM_LineSample(benchmark::State& state) {
  auto line = makeLine();
  const std::vector<float> in = noise(1);
  std::vector<float> out(kBlock);
  // Line state carries over between iterations, as in a real stream.
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) out[i] = line->ProcessSample(in[i]);
    keep(out);
  }
  perItem(state, "ns/sample");
}

void BM_LineBlock(benchmark::State& state) {
  auto line = makeLine();
  const std::vector<float> in = noise(1);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    line->ProcessBlock(in.data(), out.data(), kBlock);
    keep(out);
  }
  perItem(state, "ns/sample");
}

void BM_LinePairBlock(benchmark::State& state) {
  auto left = makeLine(), right = makeLine();
  const std::vector<float> inL = noise(2), inR = noise(3);
  std::vector<float> outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    // Both channels in one call; compare with running BM_LineBlock twice.
    OrvelVibrato32::ProcessBlockPair(*left, inL.data(), outL.data(), *right, inR.data(), outR.data(),
                                     kBlock);
    keep(outL, outR);
  }
  perItem(state, "ns/frame");
}

void BM_TanhSample(benchmark::State& state) {
  const std::vector<float> in = noise(4, 3.0f);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) out[i] = OrvelContinuousTanh4(in[i]);
    keep(out);
  }
  perItem(state, "ns/sample");
}

void BM_TanhBlock(benchmark::State& state) {
  const std::vector<float> in = noise(4, 3.0f);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    OrvelContinuousTanh4Block(in.data(), out.data(), kBlock);
    keep(out);
  }
  perItem(state, "ns/sample");
}

// The sum is formed in double and rounded once to float; the block variant uses this same
// function, so both give the same rounding.
inline float mix(float x, float y) {
  return static_cast<float>(static_cast<double>(x) * kDry + static_cast<double>(y) * kWet);
}

// The straightforward stereo loop: each channel sample by sample.
void BM_StereoPlain(benchmark::State& state) {
  auto left = makeLine(), right = makeLine();
  const std::vector<float> inL = noise(2), inR = noise(3);
  std::vector<float> outL(kBlock), outR(kBlock);
  auto channel = [](OrvelVibrato32& line, const std::vector<float>& in, std::vector<float>& out) {
    for (int i = 0; i < kBlock; ++i) {
      // Non-finite input is replaced by zero before it reaches the line, so neither the line nor
      // the mix ever sees NaN or Inf.
      const float x = std::isfinite(in[i]) ? in[i] : 0.0f;
      out[i] = OrvelContinuousTanh4(mix(x, line.ProcessSample(x)));
    }
  };
  for (auto _ : state) {
    channel(*left, inL, outL);
    channel(*right, inR, outR);
    keep(outL, outR);
  }
  perItem(state, "ns/frame");
}

// The same output with the block forms, chunk by chunk: clean the input, run
// both lines in one pass, mix, then saturate in place.
void BM_StereoBlocks(benchmark::State& state) {
  auto left = makeLine(), right = makeLine();
  const std::vector<float> inL = noise(2), inR = noise(3);
  std::vector<float> outL(kBlock), outR(kBlock);
  // Chunks keep the scratch arrays small enough for the stack.
  constexpr int kChunk = 128;
  for (auto _ : state) {
    for (int done = 0; done < kBlock; done += kChunk) {
      // Guards the last chunk when the block is not a multiple of the chunk size.
      const int m = std::min(kChunk, kBlock - done);
      float xl[kChunk], xr[kChunk], yl[kChunk], yr[kChunk];
      for (int k = 0; k < m; ++k) {
        const float a = inL[done + k], b = inR[done + k];
        xl[k] = std::isfinite(a) ? a : 0.0f;
        xr[k] = std::isfinite(b) ? b : 0.0f;
      }
      // The cleaned input feeds both the lines and the dry part of the mix, matching
      // BM_StereoPlain.
      OrvelVibrato32::ProcessBlockPair(*left, xl, yl, *right, xr, yr, m);
      for (int k = 0; k < m; ++k) {
        outL[done + k] = mix(xl[k], yl[k]);
        outR[done + k] = mix(xr[k], yr[k]);
      }
      // Input and output point to the same place, so the tanh runs in place over the mixed chunk.
      OrvelContinuousTanh4Block(outL.data() + done, outL.data() + done, m);
      OrvelContinuousTanh4Block(outR.data() + done, outR.data() + done, m);
    }
    keep(outL, outR);
  }
  perItem(state, "ns/frame");
}

BENCHMARK(BM_LineSample);
BENCHMARK(BM_LineBlock);
BENCHMARK(BM_LinePairBlock);
BENCHMARK(BM_TanhSample);
BENCHMARK(BM_TanhBlock);
BENCHMARK(BM_StereoPlain);
BENCHMARK(BM_StereoBlocks);

}  // namespace

// Provides main, which runs every benchmark registered above.
BENCHMARK_MAIN();
