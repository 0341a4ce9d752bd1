// The editor's panel: the first one in a process (dial strip decode, caption
// glyph rendering) and every later repaint.
#include <benchmark/benchmark.h>

#include "tovrak-plugins/plugins/modulation/flanger/panel.h"

namespace tovrak_plugins::flanger {
namespace {

flangerFrame frameAt(int k) {
  return {{k % 65, (k * 7) % 65, 64 - k % 65}, {dialCaption(depthID, k % 100), dialCaption(speedID, (k % 1000) / 100.0),
                                                 dialCaption(mixID, 100 - k % 100)}};
}

// Runs once, first: the one-time work of the first paint in a fresh process,
// including parsing the fonts and making their faces.
void BM_FirstPanel(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(flangerPanel(false, frameAt(0)));
}
BENCHMARK(BM_FirstPanel)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two parts of the first paint, repeated (the fonts' faces stay cached).
void BM_DialStripDecode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(decodeDialStrip(chorusKnobPNG()));
}
BENCHMARK(BM_DialStripDecode)->Unit(benchmark::kMillisecond);

void BM_CaptionFacesLoad(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(loadCaptionFaces());
}
BENCHMARK(BM_CaptionFacesLoad)->Unit(benchmark::kMillisecond);

// A repaint with every dial and readout changed; argument 1 is the classic
// edition's face.
void BM_Repaint(benchmark::State& state) {
  const bool legacy = state.range(0) != 0;
  flangerPanel(legacy, frameAt(0));  // the first paint's one-time work, untimed
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(flangerPanel(legacy, frameAt(++k)));
}
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovrak_plugins::flanger
