// An idle Next: nothing queued, nothing pending on the connection, so it
// costs the pump's one round trip to the X server (the test's own Xvfb).
#include <benchmark/benchmark.h>

#include "tovrak-plugins/internal/orvelpanel/orvelpanel.h"
#include "tovrak/pkg/ui/native/nativetest/nativetest.h"

namespace tovrak_plugins::orvelpanel {
namespace {

void BM_PanelIdleNext(benchmark::State& state) {
  tovrak::native::nativetest::Client host;
  auto panel = OpenX11(host.Parent(24, 195, 89), {195, 89}, "bench");
  if (!panel) {
    state.SkipWithError("cannot open the panel");
    return;
  }
  while (panel->Next().second) {
  }
  for (auto _ : state) {
    auto [e, ok] = panel->Next();
    benchmark::DoNotOptimize(e);
    if (ok) {
      state.SkipWithError("an event arrived");
      break;
    }
  }
}
BENCHMARK(BM_PanelIdleNext)->UseRealTime();

}  // namespace
}  // namespace tovrak_plugins::orvelpanel

BENCHMARK_MAIN();
