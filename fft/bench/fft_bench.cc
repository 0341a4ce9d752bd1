// Forward transforms of 16 to 65536 points in both precisions: every
// registered row the processor runs, beside FFTW's measured plan of the same
// size and direction, in MFLOPS (5·N·log2 N per transform). The closing table
// names, per size, the row Lookup answers, the fastest row and its ratio to
// FFTW. Also the FFT start-up without the cycle-counter calibration, once
// (the module's order) and the registration step alone, repeated.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fft/fft.h"
#include "fft/internal/kernels/codelet_registry.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/math/twiddle.h"
#include "fft/internal/memory/aligned.h"
#include "fft/internal/planner/planner.h"
#include "fft/internal/registry/registry.h"

namespace {

using fft::fftypes::complex128;
using fft::fftypes::complex64;

// Sizes run over the powers of two from minSize to maxSize, doubling each time, which gives 13
// sizes.
constexpr std::int64_t minSize = 16;
constexpr std::int64_t maxSize = 65536;

// The megaflop count of one transform, 5·N·log2 N·1e-6; for N = 1024 that is 5·1024·10·1e-6 =
// 0.0512. As an iteration-invariant rate counter it is multiplied by the iterations and divided by
// the elapsed seconds, which yields MFLOPS.
double megaflops(std::int64_t n) { return 5.0 * static_cast<double>(n) * std::log2(static_cast<double>(n)) * 1e-6; }

// Per-precision traits: the label used in run names, the module's registry, the aligned allocator,
// and an FFTW plan holder of matching precision.
template <class T>
struct precision;

template <>
struct precision<complex64> {
  static constexpr const char* name = "c64";
  static fft::registry::CodeletRegistry<complex64>* reg() { return fft::registry::Registry64; }
  static fft::memory::AlignedBuffer<complex64> alloc(std::int64_t n) { return fft::memory::AllocAlignedComplex64(n); }
  struct fftw {
    fftwf_plan plan;
    fftwf_complex* in;
    fftwf_complex* out;
    explicit fftw(int n)
        : in(fftwf_alloc_complex(static_cast<std::size_t>(n))), out(fftwf_alloc_complex(static_cast<std::size_t>(n))) {
      // FFTW_MEASURE overwrites the arrays while it plans, so the input is filled only after the
      // plan exists.
      plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
      for (int i = 0; i < n; ++i) in[i][0] = in[i][1] = static_cast<float>(std::sin(i));
    }
    // The plan is destroyed before the buffers it refers to are freed.
    ~fftw() {
      fftwf_destroy_plan(plan);
      fftwf_free(in);
      fftwf_free(out);
    }
    void run() { fftwf_execute(plan); }
  };
};

template <>
struct precision<complex128> {
  static constexpr const char* name = "c128";
  static fft::registry::CodeletRegistry<complex128>* reg() { return fft::registry::Registry128; }
  static fft::memory::AlignedBuffer<complex128> alloc(std::int64_t n) {
    return fft::memory::AllocAlignedComplex128(n);
  }
  struct fftw {
    fftw_plan plan;
    fftw_complex* in;
    fftw_complex* out;
    explicit fftw(int n)
        : in(fftw_alloc_complex(static_cast<std::size_t>(n))), out(fftw_alloc_complex(static_cast<std::size_t>(n))) {
      plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
      for (int i = 0; i < n; ++i) in[i][0] = in[i][1] = std::sin(i);
    }
    ~fftw() {
      fftw_destroy_plan(plan);
      fftw_free(in);
      fftw_free(out);
    }
    void run() { fftw_execute(plan); }
  };
};

// Benchmarks one registered row at its own size. The twiddle table comes from the entry's
// TwiddleSize and PrepareTwiddle when it has both, otherwise from the generic
// ComputeTwiddleFactors, and is then copied into an aligned buffer.
template <class T>
void runRow(benchmark::State& state, const fft::registry::CodeletEntry<T>* e) {
  const std::int64_t n = e->Size;
  auto src = precision<T>::alloc(n);
  auto dst = precision<T>::alloc(n);
  auto scratch = precision<T>::alloc(n);
  for (std::int64_t i = 0; i < n; ++i) src.data[i] = T{static_cast<decltype(T::re)>(std::sin(i)), 0};
  std::vector<T> table;
  if (e->TwiddleSize != nullptr && e->PrepareTwiddle != nullptr) {
    table.resize(static_cast<std::size_t>(e->TwiddleSize(n)));
    e->PrepareTwiddle(n, false, table);
  } else {
    table = fft::math::ComputeTwiddleFactors<T>(n);
  }
  auto twiddle = precision<T>::alloc(std::ssize(table));
  std::copy(table.begin(), table.end(), twiddle.data.begin());
  // An untimed first call: a row whose Forward returns false is marked as an error, and the
  // reporter then leaves it out of the closing table.
  if (!e->Forward(dst.data, src.data, twiddle.data, scratch.data)) {
    state.SkipWithError("the codelet refused");
    return;
  }
  for (auto _ : state) {
    e->Forward(dst.data, src.data, twiddle.data, scratch.data);
    // DoNotOptimize and ClobberMemory keep the compiler from dropping the transform's stores to
    // dst.
    benchmark::DoNotOptimize(dst.data.data());
    benchmark::ClobberMemory();
  }
  state.counters["MFLOPS"] = benchmark::Counter(megaflops(n), benchmark::Counter::kIsIterationInvariantRate);
}

template <class T>
void runFFTW(benchmark::State& state, std::int64_t n) {
  // The plan, with its FFTW_MEASURE search, is built before the timing loop, so planning time is
  // not counted.
  typename precision<T>::fftw plan(static_cast<int>(n));
  for (auto _ : state) {
    plan.run();
    benchmark::ClobberMemory();
  }
  state.counters["MFLOPS"] = benchmark::Counter(megaflops(n), benchmark::Counter::kIsIterationInvariantRate);
}

// Builds run names such as "c64/1024/fftw"; the reporter rebuilds the same string to find a run's
// figure, so registration and reporting must both go through this.
std::string rowName(const char* precision, std::int64_t n, const std::string& who) {
  return std::string(precision) + "/" + std::to_string(n) + "/" + who;
}

// Every row of the sizes that this processor runs, and FFTW.
template <class T>
void registerTransforms() {
  // Rows with negative priority, and rows whose SIMD level the detected features do not support,
  // are skipped, so no row runs on a processor lacking its instructions.
  const fft::cpu::Features features = fft::cpu::DetectFeatures();
  for (std::int64_t n = minSize; n <= maxSize; n *= 2) {
    for (const auto& e : *precision<T>::reg()->snapshot().at(n)) {
      if (e.Priority < 0 || !fft::registry::CPUSupports(features, e.SIMDLevel)) continue;
      // The entry's address is handed to the benchmark, which dereferences it only when the run
      // starts, after registration has returned.
      benchmark::RegisterBenchmark(rowName(precision<T>::name, n, e.Signature).c_str(), runRow<T>, &e);
    }
    benchmark::RegisterBenchmark(rowName(precision<T>::name, n, "fftw").c_str(), runFFTW<T>, n);
  }
}

// The registration step into fresh registries, which replace the module's
// for the call.
void registrations(benchmark::State& state) {
  // The module's registries are saved so they can be restored: registerTransforms has taken entry
  // addresses from them, and the reporter's table reads them afterwards.
  auto* const keep64 = fft::registry::Registry64;
  auto* const keep128 = fft::registry::Registry128;
  for (auto _ : state) {
    auto r64 = fft::registry::NewCodeletRegistry<complex64>();
    auto r128 = fft::registry::NewCodeletRegistry<complex128>();
    fft::registry::Registry64 = r64.get();
    fft::registry::Registry128 = r128.get();
    // Creating the two empty registries and filling them with every codelet is what gets timed.
    fft::kernels::registerCodelets();
    benchmark::DoNotOptimize(r64.get());
    // With the timer paused, the module's pointers are restored before the fresh registries are
    // freed, so the globals never point at a destroyed registry.
    state.PauseTiming();
    fft::registry::Registry64 = keep64;
    fft::registry::Registry128 = keep128;
    r64.reset();
    r128.reset();
    state.ResumeTiming();
  }
}

// Collects the MFLOPS of every run and closes with one line per size.
class ratioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The console output comes first; then each run's MFLOPS is recorded under its name, skipping
    // runs that hit an error, so a refused codelet counts as unmeasured. A later run with the same
    // name replaces the earlier figure.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const auto it = r.counters.find("MFLOPS");
      if (it != r.counters.end() && !r.error_occurred) mflops_[r.benchmark_name()] = it->second;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-5s %6s  %-30s %8s  %-30s %8s  %8s  %6s\n", "prec", "N", "lookup row", "MFLOPS", "fastest row",
                "MFLOPS", "FFTW", "ratio");
    table<complex64>();
    table<complex128>();
  }

 private:
  template <class T>
  void table() {
    // Uses the same feature detection as registration, so Lookup is asked about the same
    // processor.
    const fft::cpu::Features features = fft::cpu::DetectFeatures();
    for (std::int64_t n = minSize; n <= maxSize; n *= 2) {
      const auto fftw = mflops_.find(rowName(precision<T>::name, n, "fftw"));
      const auto* chosen = precision<T>::reg()->Lookup(n, features);
      // A size without an FFTW figure or without a Lookup answer gets no line.
      if (fftw == mflops_.end() || chosen == nullptr) continue;
      const auto lookup = mflops_.find(rowName(precision<T>::name, n, chosen->Signature));
      std::string best;
      double bestMflops = 0;
      // The fastest row is searched over every entry of the size, passing over those without a
      // figure; bestMflops starts at 0, so when none was measured the name stays empty and the
      // ratio is 0.
      for (const auto& e : *precision<T>::reg()->snapshot().at(n)) {
        const auto it = mflops_.find(rowName(precision<T>::name, n, e.Signature));
        if (it != mflops_.end() && it->second > bestMflops) {
          best = e.Signature;
          bestMflops = it->second;
        }
      }
      // The ratio is fastest over FFTW, so 12000 against 8000 MFLOPS prints 1.50; the lookup row's
      // MFLOPS shows 0 when that row has no recorded run.
      std::printf("%-5s %6lld  %-30s %8.0f  %-30s %8.0f  %8.0f  %6.2f\n", precision<T>::name,
                  static_cast<long long>(n), chosen->Signature.c_str(),
                  lookup != mflops_.end() ? static_cast<double>(lookup->second) : 0.0, best.c_str(), bestMflops,
                  static_cast<double>(fftw->second), bestMflops / fftw->second);
    }
  }

  std::map<std::string, double> mflops_;
};

}  // namespace

int main(int argc, char** argv) {
  // The module's start-up order after the calibration (fft::cpu::Init), each
  // step timed once.
  double total = 0;
  // Times one start-up step with the steady clock, prints it in milliseconds and adds it to total.
  const auto step = [&](const char* what, void (*init)()) {
    const auto start = std::chrono::steady_clock::now();
    init();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    total += took.count();
    std::printf("FFT start-up, %-52s %8.3f ms\n", what, took.count());
  };
  // The four steps run in the module's order without the fft::cpu::Init calibration; they also
  // fill the registries that registerTransforms reads below.
  step("registries", fft::registry::Init);
  step("strategy names", fft::planner::Init);
  step("kernels (tables, registrations, butterfly constants)", fft::kernels::Init);
  step("engine and SIMD layer", fft::fft::Init);
  std::printf("FFT start-up without the calibration: %.3f ms\n\n", total);

  // Initialize consumes the benchmark library's own flags from argv; the start-up timings above
  // were already printed before it runs.
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("StartUp/registrations", registrations)->Unit(benchmark::kMicrosecond);
  registerTransforms<complex64>();
  registerTransforms<complex128>();
  ratioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
