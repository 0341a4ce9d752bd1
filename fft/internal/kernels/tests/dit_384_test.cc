// The two 384-point pairs: the AVX2 codelets (3 × 128 through the radix-4
// front-ends) and the portable pair that stands in for them on processors
// without AVX2 and FMA.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/dit_384_decomp_128x3_amd64_asm.h"
#include "fft/internal/kernels/dit_384_mixed_generic.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex128;
using fftypes::complex64;

constexpr std::int64_t n = 384;

// First in this file: a process whose package tables are not built yet (each
// CTest case runs in a process of its own; the harness tests call Init).
TEST(DIT384Mixed, RefusesBeforeInit) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  if (!dit384Sub128FwdTwiddleC64.empty()) GTEST_SKIP() << "Init already ran in this process";
  const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, n, 3);
  const std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(n);
  const complex64 mark{5, -5};
  std::vector<complex64> dst(n, mark), scratch(n, mark);
  EXPECT_FALSE(forwardDIT384MixedComplex64(dst, x, tw, scratch));
  EXPECT_FALSE(inverseDIT384MixedComplex64(dst, x, tw, scratch));
  ct::ExpectSameBits<complex64>(dst, std::vector<complex64>(n, mark), "dst");
  ct::ExpectSameBits<complex64>(scratch, std::vector<complex64>(n, mark), "scratch");
}

// Both pairs read all of src (up to 384 values, a longer one accepted) before
// they write dst and leave their intermediate results in scratch.
template <class T>
ct::CodeletCase<T> case384(std::string name, fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> inverse,
                           fftypes::SIMDLevel level) {
  return {.name = std::move(name),
          .forward = forward,
          .inverse = inverse,
          .n = n,
          .scratchOutOfPlace = ct::ScratchAfter::Clobbered,
          .scratchInPlace = ct::ScratchAfter::Clobbered,
          .longerAliasedDst = ct::LongerAliasedDst::OutOfPlace,
          .toleratesOverlap = true,
          .unreadTwiddle = ct::TwiddlesReadOnly(0, 255),
          .exact = ct::kExactImpulse | ct::kExactConstant,
          .level = level};
}

const bool registered64 = ct::RegisterCodeletTests<complex64>(
    "DIT384Complex64",
    {
        case384<complex64>("MixedAVX2", forwardDIT384MixedComplex64, inverseDIT384MixedComplex64, fftypes::SIMDAVX2),
        case384<complex64>("MixedGeneric", forwardDIT384MixedGenericComplex64, inverseDIT384MixedGenericComplex64,
                           fftypes::SIMDNone),
    });

const bool registered128 = ct::RegisterCodeletTests<complex128>(
    "DIT384Complex128",
    {
        case384<complex128>("MixedAVX2", forwardDIT384MixedComplex128, inverseDIT384MixedComplex128,
                            fftypes::SIMDAVX2),
        case384<complex128>("MixedGeneric", forwardDIT384MixedGenericComplex128, inverseDIT384MixedGenericComplex128,
                            fftypes::SIMDNone),
    });

// The forward AVX2 codelet may be handed src as its scratch: the copy is
// skipped and the result is the same.
template <class T>
void checkSourceAsScratch(fftypes::CodeletFunc<T> forward) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  Init();
  const std::vector<T> tw = math::ComputeTwiddleFactors<T>(n);
  for (const ct::NamedInput<T>& in : ct::StandardInputs<T>(n)) {
    std::vector<T> want(n), scratch(n);
    ASSERT_TRUE(forward(want, in.values, tw, scratch));
    std::vector<T> shared = in.values, got(n);
    ASSERT_TRUE(forward(got, shared, tw, shared));
    ct::ExpectSameBits<T>(got, want, "src as scratch, " + in.name);
  }
}

TEST(DIT384Mixed, ForwardTakesSourceAsScratchComplex64) { checkSourceAsScratch<complex64>(forwardDIT384MixedComplex64); }
TEST(DIT384Mixed, ForwardTakesSourceAsScratchComplex128) {
  checkSourceAsScratch<complex128>(forwardDIT384MixedComplex128);
}

// The portable pair with the processor's AVX2 and FMA forced off: the AVX2
// pair is not admitted then (a lookup never reaches it), and the portable
// pair still passes the whole harness.
class DIT384Generic : public ::testing::Test {
 protected:
  void SetUp() override {
    cpu::Features f = cpu::DetectFeatures();
    f.HasAVX = f.HasAVX2 = f.HasFMA = f.HasAVX512 = false;
    cpu::SetForcedFeatures(f);
  }
  void TearDown() override { cpu::ClearForcedFeatures(); }
};

TEST_F(DIT384Generic, RunsWithAVX2ForcedOff) {
  EXPECT_FALSE(ct::MissingSIMD(fftypes::SIMDAVX2).empty());
  const auto c64 = case384<complex64>("MixedGeneric", forwardDIT384MixedGenericComplex64,
                                      inverseDIT384MixedGenericComplex64, fftypes::SIMDNone);
  ct::CheckContract(c64);
  ct::CheckAccuracy(c64);
  const auto c128 = case384<complex128>("MixedGeneric", forwardDIT384MixedGenericComplex128,
                                        inverseDIT384MixedGenericComplex128, fftypes::SIMDNone);
  ct::CheckContract(c128);
  ct::CheckAccuracy(c128);
}

}  // namespace
}  // namespace fft::kernels
