#include "fft/internal/kernels/dit_avx512_amd64.h"

#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/math/twiddle.h"
#include "fft/internal/registry/registry.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex64;

// First in this file: a process whose package tables are not built yet (each
// CTest case runs in a process of its own; the harness tests call Init).
TEST(AVX512Radix2FrontEnds, RefuseBeforeInit) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX512);
  if (!bitrevSize1024Radix2.empty()) GTEST_SKIP() << "Init already ran in this process";
  ct::CheckRefusedUntouched<complex64>(forwardAVX512Radix2Complex64, inverseAVX512Radix2Complex64, 1024);
}

ct::CodeletCase<complex64> radix2Case(std::int64_t n) {
  return {.name = "Size" + std::to_string(n),
          .forward = forwardAVX512Radix2Complex64,
          .inverse = inverseAVX512Radix2Complex64,
          .n = n,
          .scratchOutOfPlace = ct::ScratchAfter::Untouched,
          .scratchInPlace = ct::ScratchAfter::HoldsUnscaledResult,
          .longerAliasedDst = ct::LongerAliasedDst::InPlace,
          .exactSource = true,
          .unreadTwiddle = ct::TwiddlesReadOnly(0, n / 2),
          .exact = ct::kExactImpulse | ct::kExactConstant,
          .level = fftypes::SIMDAVX512};
}

const bool registered = ct::RegisterCodeletTests<complex64>(
    "AVX512Radix2FrontEnds", {radix2Case(1024), radix2Case(4096), radix2Case(8192), radix2Case(16384)});

TEST(FrontEndTables, AVX512Radix2PicksTheTableOfTheSize) {
  Init();
  EXPECT_EQ(avx512CodeletBitrev(1024).data(), bitrevSize1024Radix2.data());
  EXPECT_EQ(avx512CodeletBitrev(4096).data(), bitrevSize4096Radix2.data());
  EXPECT_EQ(avx512CodeletBitrev(8192).data(), bitrevSize8192Radix2.data());
  EXPECT_EQ(avx512CodeletBitrev(16384).data(), bitrevSize16384Radix2.data());
  for (std::int64_t n : {0, 1, 16, 512, 2048, 32768, 1023}) EXPECT_TRUE(avx512CodeletBitrev(n).empty()) << n;
}

// Sizes the kernel would serve but the front-ends have no table for.
TEST(AVX512Radix2FrontEnds, RefuseEveryOtherSize) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX512);
  Init();
  const complex64 mark{1, -1};
  for (std::int64_t n : {0, 1, 16, 32, 2048, 32768}) {
    const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, n);
    const std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(n);
    std::vector<complex64> dst(n, mark), scratch(n, mark);
    EXPECT_FALSE(forwardAVX512Radix2Complex64(dst, x, tw, scratch)) << n;
    EXPECT_FALSE(inverseAVX512Radix2Complex64(dst, x, tw, scratch)) << n;
    EXPECT_EQ(dst, std::vector<complex64>(n, mark)) << n;
  }
}

// The rows of these front-ends rank with the AVX2 rows but need AVX-512:
// under a forced AVX2 profile the registry passes over them, and their tests
// skip.
TEST(RegistryRows, ForcedAVX2ProfileNeverGetsTheAVX512Radix2Row) {
  auto r = registry::NewCodeletRegistry<complex64>();
  registry::CodeletEntry<complex64> avx2;
  avx2.Size = 1024;
  avx2.SIMDLevel = fftypes::SIMDAVX2;
  avx2.Priority = 5;
  avx2.Signature = "dit1024_avx2";
  registry::CodeletEntry<complex64> avx512;
  avx512.Size = 1024;
  avx512.Forward = forwardAVX512Radix2Complex64;
  avx512.Inverse = inverseAVX512Radix2Complex64;
  avx512.SIMDLevel = fftypes::SIMDAVX512;
  avx512.RankLevel = fftypes::SIMDAVX2;
  avx512.Priority = 10;
  avx512.Signature = "dit1024_radix2_avx512";
  r->Register(avx2);
  r->Register(avx512);

  cpu::Features profile = cpu::DetectFeatures();
  profile.HasSSE2 = profile.HasSSE3 = profile.HasAVX = profile.HasAVX2 = profile.HasFMA = true;
  profile.HasAVX512 = false;
  cpu::SetForcedFeatures(profile);
  const registry::CodeletEntry<complex64>* picked = r->Lookup(1024, cpu::DetectFeatures());
  const std::string skipReason = ct::MissingSIMD(fftypes::SIMDAVX512);
  profile.HasAVX512 = true;
  cpu::SetForcedFeatures(profile);
  const registry::CodeletEntry<complex64>* pickedWithAVX512 = r->Lookup(1024, cpu::DetectFeatures());
  cpu::ClearForcedFeatures();

  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->Signature, "dit1024_avx2");
  EXPECT_FALSE(skipReason.empty());
  ASSERT_NE(pickedWithAVX512, nullptr);
  EXPECT_EQ(pickedWithAVX512->Signature, "dit1024_radix2_avx512");
}

}  // namespace
}  // namespace fft::kernels
