#include "fft/internal/kernels/dit_32768_radix4_then2_amd64_sse.h"

#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex128;

// First in this file: a process whose package tables are not built yet (each
// CTest case runs in a process of its own; the harness tests call Init).
TEST(DIT32768Radix4Then2SSE2, RefusesBeforeInit) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE2);
  if (!bitrevSize32768Radix4Then2.empty()) GTEST_SKIP() << "Init already ran in this process";
  constexpr std::size_t n = 32768;
  const std::vector<complex128> x = ct::MakeSignal<complex128>(ct::Signal::Random, n, 3);
  const std::vector<complex128> tw = math::ComputeTwiddleFactors<complex128>(n);
  const complex128 mark{5, -5};
  std::vector<complex128> dst(n, mark), scratch(n, mark);
  EXPECT_FALSE(forwardDIT32768Radix4Then2SSE2Complex128(dst, x, tw, scratch));
  EXPECT_FALSE(inverseDIT32768Radix4Then2SSE2Complex128(dst, x, tw, scratch));
  ct::ExpectSameBits<complex128>(dst, std::vector<complex128>(n, mark), "dst");
  ct::ExpectSameBits<complex128>(scratch, std::vector<complex128>(n, mark), "scratch");
}

const bool registered = ct::RegisterCodeletTests<complex128>(
    "DIT32768Radix4Then2SSE2", {{.name = "Size32768",
                                 .forward = forwardDIT32768Radix4Then2SSE2Complex128,
                                 .inverse = inverseDIT32768Radix4Then2SSE2Complex128,
                                 .n = 32768,
                                 .scratchInPlace = ct::ScratchAfter::HoldsUnscaledResult,
                                 .longerAliasedDst = ct::LongerAliasedDst::InPlace,
                                 .exactSource = true,
                                 .unreadTwiddle = ct::TwiddlesReadOnly(0, 3 * 32768 / 4 - 5),
                                 .exact = ct::kExactImpulse | ct::kExactConstant,
                                 .level = fftypes::SIMDSSE2}});

}  // namespace
}  // namespace fft::kernels
