// Shared by the engine's tests: a top-level call of the engine as a caller
// makes it, and its check against the reference transform.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fft/array_kernels.h"
#include "fft/internal/fft/fft.h"
#include "fft/internal/fft/mixed_radix.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/math/twiddle.h"
#include "fft/internal/registry/registry.h"

namespace fft::fft::enginetest {

namespace ct = kernels::codelettest;

// The registries, the kernel package (tables, registrations, butterfly
// constants) and the engine started, in the module's order.
inline void InitPackages() {
  registry::Init();
  kernels::Init();
  Init();
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { InitPackages(); }
};

using ElementTypes = ::testing::Types<complex64, complex128>;

// The detected features as edit changes them, in force for the scope. Only
// edits that take features away are safe on every processor.
class ForcedFeatures {
 public:
  template <class Edit>
  explicit ForcedFeatures(Edit edit) {
    cpu::Features f = cpu::DetectFeatures();
    edit(f);
    cpu::SetForcedFeatures(f);
  }
  ~ForcedFeatures() { cpu::ClearForcedFeatures(); }
  ForcedFeatures(const ForcedFeatures&) = delete;
  ForcedFeatures& operator=(const ForcedFeatures&) = delete;
};

inline std::int64_t ProductOf(const std::vector<std::int64_t>& radices) {
  std::int64_t n = 1;
  for (std::int64_t r : radices) n *= r;
  return n;
}

// The engine's routines of one precision, for tests written once for both.
template <class T>
struct Routines;

template <>
struct Routines<complex64> {
  static RecursiveStepFunc<complex64> step() { return recursiveStep64; }
  static StageTwiddleCache<complex64>& cache() { return *stageTwiddleCache64; }
  static constexpr auto wideScalarStage = mixedRadixWideScalarStageComplex64;
  static constexpr auto stage = mixedRadixStageComplex64;
  static constexpr auto stageAsm = mixedRadixStageAsm64;
  static constexpr auto stageTail = mixedRadixStageTail64;
};

template <>
struct Routines<complex128> {
  static RecursiveStepFunc<complex128> step() { return recursiveStep128; }
  static StageTwiddleCache<complex128>& cache() { return *stageTwiddleCache128; }
  static constexpr auto wideScalarStage = mixedRadixWideScalarStageComplex128;
  static constexpr auto stage = mixedRadixStageComplex128;
  static constexpr auto stageAsm = mixedRadixStageAsm128;
  static constexpr auto stageTail = mixedRadixStageTail128;
};

// The unscaled transform of src (N = its length) through the recursion step
// in force, with stride 1, step 1, twiddle W_N unless another is given and
// the given leaf codelet.
template <class T>
std::vector<T> RunEngine(std::span<const T> src, std::span<const std::int64_t> radices, bool inverse,
                         std::span<const T> twiddle = {}, const registry::CodeletEntry<T>* leaf = nullptr) {
  const auto n = static_cast<std::int64_t>(src.size());
  std::vector<T> own;
  if (twiddle.empty()) {
    own = math::ComputeTwiddleFactors<T>(n);
    twiddle = own;
  }
  std::vector<T> dst(src.size());
  std::vector<T> work(src.size());
  Routines<T>::step()(dst, src, work, n, 1, 1, radices, twiddle, inverse, leaf);
  return dst;
}

inline std::string Describe(const std::vector<std::int64_t>& radices, bool inverse) {
  std::string s = inverse ? "inverse (" : "forward (";
  for (std::size_t i = 0; i < radices.size(); ++i) s += (i ? "," : "") + std::to_string(radices[i]);
  return s + ")";
}

}  // namespace fft::fft::enginetest
