// The flanger's per-sample path: delay line, dry/wet mix and tanh, in blocks
// of 512 samples at 48 kHz with the default settings (Depth 5 %, Speed 0.2,
// Mix 50 %).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "dsp/delay/orvel_vibrato.h"
#include "dsp/effects/tanh.h"

namespace {

constexpr int kBlock = 512;
constexpr double kRate = 48000;
constexpr double kDepth = 0.05;
constexpr double kSpeed = 0.2;
constexpr double kDry = 0.5;
constexpr double kWet = 1.5;

std::unique_ptr<dsp::delay::OrvelVibrato32> makeLine() {
  auto res = dsp::delay::NewOrvelVibrato32(12000);
  res.line->Configure(kRate, kDepth, kSpeed);
  return std::move(res.line);
}

std::vector<float> noise(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> v(kBlock);
  for (float& x : v) x = dist(rng);
  return v;
}

inline float flangeSample(dsp::delay::OrvelVibrato32& line, float x) {
  if (!std::isfinite(x)) x = 0;
  const float y = line.ProcessSample(x);
  return dsp::effects::OrvelContinuousTanh4(
      static_cast<float>(static_cast<double>(x) * kDry + static_cast<double>(y) * kWet));
}

void BM_LineOnly(benchmark::State& state) {
  auto line = makeLine();
  const std::vector<float> in = noise(1);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) out[i] = line->ProcessSample(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Tanh(benchmark::State& state) {
  const std::vector<float> in = noise(2);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) out[i] = dsp::effects::OrvelContinuousTanh4(in[i] * 3.0f);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TanhBlock(benchmark::State& state) {
  std::vector<float> in = noise(2);
  for (float& x : in) x *= 3.0f;
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    dsp::effects::OrvelContinuousTanh4Block(in.data(), out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One channel: line, mix and tanh.
void BM_OneChannel(benchmark::State& state) {
  auto line = makeLine();
  const std::vector<float> in = noise(3);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) out[i] = flangeSample(*line, in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Two channels, one after the other, as a straightforward processor would.
void BM_StereoSequential(benchmark::State& state) {
  auto left = makeLine(), right = makeLine();
  const std::vector<float> inL = noise(4), inR = noise(5);
  std::vector<float> outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) outL[i] = flangeSample(*left, inL[i]);
    for (int i = 0; i < kBlock; ++i) outR[i] = flangeSample(*right, inR[i]);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Two channels in one loop, so the two lines' dependency chains overlap.
void BM_StereoInterleaved(benchmark::State& state) {
  auto left = makeLine(), right = makeLine();
  const std::vector<float> inL = noise(4), inR = noise(5);
  std::vector<float> outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) {
      outL[i] = flangeSample(*left, inL[i]);
      outR[i] = flangeSample(*right, inR[i]);
    }
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LineBlock(benchmark::State& state) {
  auto line = makeLine();
  const std::vector<float> in = noise(1);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    line->ProcessBlock(in.data(), out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LinePairBlock(benchmark::State& state) {
  auto left = makeLine(), right = makeLine();
  const std::vector<float> inL = noise(4), inR = noise(5);
  std::vector<float> outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    dsp::delay::OrvelVibrato32::ProcessBlockPair(*left, inL.data(), outL.data(), *right, inR.data(),
                                                 outR.data(), kBlock);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole stereo path in chunks: clean the input, run both lines in one
// pass, then mix and saturate.
void BM_StereoChunked(benchmark::State& state) {
  auto left = makeLine(), right = makeLine();
  const std::vector<float> inL = noise(4), inR = noise(5);
  std::vector<float> outL(kBlock), outR(kBlock);
  constexpr int kChunk = 128;
  for (auto _ : state) {
    for (int done = 0; done < kBlock; done += kChunk) {
      const int m = std::min(kChunk, kBlock - done);
      float xl[kChunk], xr[kChunk], yl[kChunk], yr[kChunk];
      for (int k = 0; k < m; ++k) {
        const float a = inL[done + k], b = inR[done + k];
        xl[k] = std::isfinite(a) ? a : 0.0f;
        xr[k] = std::isfinite(b) ? b : 0.0f;
      }
      dsp::delay::OrvelVibrato32::ProcessBlockPair(*left, xl, yl, *right, xr, yr, m);
      for (int k = 0; k < m; ++k) {
        outL[done + k] = static_cast<float>(static_cast<double>(xl[k]) * kDry + static_cast<double>(yl[k]) * kWet);
        outR[done + k] = static_cast<float>(static_cast<double>(xr[k]) * kDry + static_cast<double>(yr[k]) * kWet);
      }
      dsp::effects::OrvelContinuousTanh4Block(outL.data() + done, outL.data() + done, m);
      dsp::effects::OrvelContinuousTanh4Block(outR.data() + done, outR.data() + done, m);
    }
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LineOnly);
BENCHMARK(BM_Tanh);
BENCHMARK(BM_TanhBlock);
BENCHMARK(BM_OneChannel);
BENCHMARK(BM_StereoSequential);
BENCHMARK(BM_StereoInterleaved);
BENCHMARK(BM_LineBlock);
BENCHMARK(BM_LinePairBlock);
BENCHMARK(BM_StereoChunked);

}  // namespace

BENCHMARK_MAIN();
