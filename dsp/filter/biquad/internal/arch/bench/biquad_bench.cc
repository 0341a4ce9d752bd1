// Throughput of each biquad block kernel for 1024 and 65536 samples, beside a
// plain copy of the same block (memcpy) as the memory-bandwidth yardstick.
// Bytes per second count each sample read and written once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/filter/biquad/internal/arch/amd64/avx2/biquad.h"
#include "dsp/filter/biquad/internal/arch/amd64/sse2/biquad.h"
#include "dsp/filter/biquad/internal/arch/generic/biquad.h"
#include "dsp/filter/biquad/internal/arch/registry/registry.h"

namespace {

using namespace dsp::filter::biquad;

// A slow sine in [-1, 1], the same input for every benchmark.
std::vector<double> signal(size_t n) {
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = std::sin(0.01 * static_cast<double>(i));
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  // All three Init calls run before Entries() is read, in the documented start-up order, so every
  // kernel gets a benchmark.
  avx2::Init();
  sse2::Init();
  generic::Init();
  const size_t sizes[] = {1024, 65536};
  for (size_t n : sizes) {
    benchmark::RegisterBenchmark(("Copy/" + std::to_string(n)).c_str(),
                                 [n](benchmark::State& st) {
                                   const std::vector<double> src = signal(n);
                                   std::vector<double> dst(n);
                                   for (auto _ : st) {
                                     std::memcpy(dst.data(), src.data(), n * sizeof(double));
                                     benchmark::ClobberMemory();
                                   }
                                   // 16 bytes per sample: 8 read and 8 written, the count the
                                   // kernels use too.
                                   st.SetBytesProcessed(st.iterations() * int64_t(n * 16));
                                 });
  }
  // A stable low-pass section, so repeated filtering stays bounded.
  const registry::Coefficients c{0.0675, 0.135, 0.0675, -1.143, 0.4128};
  for (const registry::OpEntry& e : registry::Global().Entries()) {
    for (size_t n : sizes) {
      const std::string name = "ProcessBlock/" + e.Name + "/" + std::to_string(n);
      // e is captured by copy, so the benchmark does not rely on the registry's storage when it
      // later runs.
      benchmark::RegisterBenchmark(name.c_str(), [e, c, n](benchmark::State& st) {
        std::vector<double> buf = signal(n);
        // The state carries over between iterations while buf is filtered in place again and
        // again; the stable section keeps the values bounded.
        double d0 = 0, d1 = 0;
        for (auto _ : st) {
          const auto [n0, n1] = e.ProcessBlock(c, d0, d1, buf);
          d0 = n0;
          d1 = n1;
          // Keeps the compiler from dropping the in-place writes to buf.
          benchmark::ClobberMemory();
        }
        st.SetBytesProcessed(st.iterations() * int64_t(n * 16));
      });
    }
  }
  // Flags such as a benchmark filter are parsed only after every benchmark is registered.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
