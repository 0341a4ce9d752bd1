// Throughput of every vector-math operation in each form the processor runs,
// for 1024 and 65536 elements, beside a plain copy of the same data (memcpy
// of one array) as the memory-bandwidth yardstick. Bytes per second count
// every array element read and written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "vectormath/arch/amd64/avx2/avx2.h"
#include "vectormath/arch/amd64/sse2/sse2.h"
#include "vectormath/arch/generic/generic.h"
#include "vectormath/cpu/features.h"
#include "vectormath/internal/registry/registry.h"

namespace {

using vectormath::registry::OpEntry;

// Holds every array that one benchmark touches. A fixed seed fills them, so every form sees the
// same values for a given n.
struct Data {
  explicit Data(size_t n) : a(n), b(n), c(n), dst(n), signs(n), f(7, std::vector<float>(n)) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> dist(-1, 1);
    for (size_t i = 0; i < n; ++i) {
      a[i] = dist(rng);
      b[i] = dist(rng);
      c[i] = dist(rng);
      dst[i] = dist(rng);
      signs[i] = (rng() & 1) ? 1.0 : -1.0;
      // w is a single angle, so f[3] and f[4] are its cosine and sine and each turn keeps the
      // complex value at about the same size.
      const double w = dist(rng);
      f[0][i] = static_cast<float>(dist(rng));  // dst
      f[1][i] = static_cast<float>(dist(rng));  // re
      f[2][i] = static_cast<float>(dist(rng));  // im
      f[3][i] = static_cast<float>(std::cos(w));
      f[4][i] = static_cast<float>(std::sin(w));
      f[5][i] = 1.0f;  // decay 1 keeps the values away from denormals
      // f[6] is passed as the gain argument of RotateDecayAccumulateF32.
      f[6][i] = static_cast<float>(dist(rng));
    }
    // The dither state persists across iterations while each call restarts at position 0, so the
    // walk keeps changing the state from call to call.
    for (auto& w : state) w = static_cast<uint32_t>(rng());
  }
  std::vector<double> a, b, c, dst, signs;
  std::vector<std::vector<float>> f;
  vectormath::registry::TPDFState state{};
};

// Runs op over data of n elements; arrays = elements read + written per index,
// times the element size.
void run(benchmark::State& st, size_t n, size_t bytesPerIndex,
         const std::function<void(Data&)>& op) {
  // Data is built outside the timed loop, so setup is not measured; every iteration reruns op on
  // the same arrays.
  Data d(n);
  for (auto _ : st) {
    op(d);
    // ClobberMemory makes the stores count as observable, so the compiler cannot drop the kernel's
    // writes.
    benchmark::ClobberMemory();
  }
  // Bytes equal iterations * n * bytesPerIndex; for example, AddBlock at 1024 elements counts 24
  // KiB per iteration.
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) *
                       static_cast<int64_t>(n * bytesPerIndex));
}

// A benchmarked operation: its bytes per index, a test of whether an entry can run it, and a call
// through that entry with fixed arguments.
struct Op {
  const char* name;
  size_t bytesPerIndex;
  std::function<bool(const OpEntry&)> has;
  std::function<void(const OpEntry&, Data&)> call;
};

std::vector<Op> ops() {
  // Only AddScaledBlockInPlace gets a real presence test; every other op runs on every entry.
  auto always = [](const OpEntry&) { return true; };
  // bytesPerIndex counts each array read plus each array written: AddBlock reads a and b and
  // writes dst for 24, MulAddBlock adds c for 32, and the float rotations count 4 bytes per
  // access, 7 and 10 of them.
  return {
      {"AddBlock", 24, always, [](const OpEntry& e, Data& d) { e.AddBlock(d.dst, d.a, d.b); }},
      {"AddBlockInPlace", 24, always, [](const OpEntry& e, Data& d) { e.AddBlockInPlace(d.dst, d.a); }},
      {"MulBlock", 24, always, [](const OpEntry& e, Data& d) { e.MulBlock(d.dst, d.a, d.b); }},
      // Multiplying by signs only, so repeated calls never reach denormals.
      {"MulBlockInPlace", 24, always, [](const OpEntry& e, Data& d) { e.MulBlockInPlace(d.dst, d.signs); }},
      {"ScaleBlock", 16, always, [](const OpEntry& e, Data& d) { e.ScaleBlock(d.dst, d.a, 0.5); }},
      {"ScaleBlockInPlace", 16, always, [](const OpEntry& e, Data& d) { e.ScaleBlockInPlace(d.dst, -1.0); }},
      {"AddMulBlock", 24, always, [](const OpEntry& e, Data& d) { e.AddMulBlock(d.dst, d.a, d.b, 0.5); }},
      {"MulAddBlock", 32, always, [](const OpEntry& e, Data& d) { e.MulAddBlock(d.dst, d.a, d.b, d.c); }},
      {"AddScaledBlockInPlace", 24, [](const OpEntry& e) { return e.AddScaledBlockInPlace != nullptr; },
       [](const OpEntry& e, Data& d) { e.AddScaledBlockInPlace(d.dst, d.a, 0.25); }},
      {"MaxAbs", 8, always, [](const OpEntry& e, Data& d) { benchmark::DoNotOptimize(e.MaxAbs(d.a)); }},
      {"Sum", 8, always, [](const OpEntry& e, Data& d) { benchmark::DoNotOptimize(e.Sum(d.a)); }},
      {"DotProduct", 16, always, [](const OpEntry& e, Data& d) { benchmark::DoNotOptimize(e.DotProduct(d.a, d.b)); }},
      {"Magnitude", 24, always, [](const OpEntry& e, Data& d) { e.Magnitude(d.dst, d.a, d.b); }},
      {"Power", 24, always, [](const OpEntry& e, Data& d) { e.Power(d.dst, d.a, d.b); }},
      {"GenerateTPDF", 8, always, [](const OpEntry& e, Data& d) { e.GenerateTPDF(d.dst, 1e-9, &d.state, 0); }},
      {"AddDitherTPDF", 16, always, [](const OpEntry& e, Data& d) { e.AddDitherTPDF(d.dst, 1e-12, &d.state, 0); }},
      {"RotateDecayComplexF32", 28, always, [](const OpEntry& e, Data& d) {
         // re and im are rewritten in place on every iteration; with unit turns and decay 1 they
         // stay roughly the same size.
         e.RotateDecayComplexF32(d.f[1], d.f[2], d.f[3], d.f[4], d.f[5]); }},
      {"RotateDecayAccumulateF32", 40, always, [](const OpEntry& e, Data& d) {
         e.RotateDecayAccumulateF32(d.f[0], d.f[1], d.f[2], d.f[3], d.f[4], d.f[5], d.f[6]); }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  // All three forms register whatever the processor is; the loop below filters them with Supports.
  vectormath::avx2::Init();
  vectormath::sse2::Init();
  vectormath::generic::Init();
  const size_t sizes[] = {1024, 65536};
  for (size_t n : sizes) {
    // The copy baseline reads 8 bytes and writes 8 per element, hence 16.
    benchmark::RegisterBenchmark(("Copy/" + std::to_string(n)).c_str(),
                                 [n](benchmark::State& st) {
                                   run(st, n, 16, [n](Data& d) {
                                     std::memcpy(d.dst.data(), d.a.data(), n * sizeof(double));
                                   });
                                 });
  }
  for (const OpEntry& e : vectormath::registry::Global().Entries()) {
    // Forms whose level the processor lacks are skipped here, so none of their kernels is ever
    // called.
    if (!vectormath::cpu::Supports(e.SIMDLevel)) {
      std::cerr << "skipping form " << e.Name << ": processor lacks "
                << vectormath::cpu::String(e.SIMDLevel) << "\n";
      continue;
    }
    for (const Op& op : ops()) {
      if (!op.has(e)) continue;
      for (size_t n : sizes) {
        // Names take the form op/form/n, for example Sum/avx2/65536.
        const std::string name = std::string(op.name) + "/" + e.Name + "/" + std::to_string(n);
        // e and op are captured by copy because the vector returned by ops() is destroyed before
        // the benchmarks run.
        benchmark::RegisterBenchmark(name.c_str(), [e, op, n](benchmark::State& st) {
          run(st, n, op.bytesPerIndex, [&](Data& d) { op.call(e, d); });
        });
      }
    }
  }
  // Initialize parses the benchmark flags, and RunSpecifiedBenchmarks then runs the registered
  // benchmarks that match them.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
