// ProcessAudio on a stereo 48 kHz signal in blocks of 512 samples with the
// default settings (Depth 5 %, Speed 0.2, Mix 50 %), reported per stereo frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "tovrak-plugins/plugins/modulation/flanger/processor.h"

namespace {

using namespace tovrak_plugins::flanger;
namespace process = tovrak::process;

constexpr int kBlock = 512;

std::vector<float> noise(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1, 1);
  std::vector<float> v(kBlock);
  for (float& x : v) x = dist(rng);
  return v;
}

void run(benchmark::State& state, edition kind) {
  auto p = newProcessor(kind);
  if (p->Initialize(48000, kBlock)) {
    state.SkipWithError("initialize failed");
    return;
  }
  std::unique_ptr<process::Context> ctx = process::NewContext(kBlock, p->GetParameters());
  const std::vector<float> srcL = noise(1), srcR = noise(2);
  std::vector<float> inL = srcL, inR = srcR, outL(kBlock), outR(kBlock);
  ctx->Input = {process::Channel(inL), process::Channel(inR)};
  ctx->Output = {process::Channel(outL), process::Channel(outR)};
  ctx->SetNumSamples(kBlock);
  for (auto _ : state) {
    p->ProcessAudio(ctx.get());
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProcessAudio(benchmark::State& state) { run(state, modern); }
void BM_ProcessAudioClassic(benchmark::State& state) { run(state, classic); }

BENCHMARK(BM_ProcessAudio);
BENCHMARK(BM_ProcessAudioClassic);

}  // namespace

BENCHMARK_MAIN();
