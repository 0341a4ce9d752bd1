#include "fft/internal/kernels/dit_32768_radix4_then2_amd64_sse.h"

#include <gtest/gtest.h>

#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex128;
using fftypes::complex64;

// First in this file: a process whose package tables are not built yet (each
// CTest case runs in a process of its own; the harness tests call Init).
TEST(DIT32768Radix4Then2SSE2, RefusesBeforeInit) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE2);
  if (!bitrevSize32768Radix4Then2.empty()) GTEST_SKIP() << "Init already ran in this process";
  ct::CheckRefusedUntouched<complex128>(forwardDIT32768Radix4Then2SSE2Complex128,
                                        inverseDIT32768Radix4Then2SSE2Complex128, 32768);
}

TEST(DIT32768Radix4Then2SSE3, RefusesBeforeInit) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE3);
  if (!bitrevSize32768Radix4Then2.empty()) GTEST_SKIP() << "Init already ran in this process";
  ct::CheckRefusedUntouched<complex64>(forwardDIT32768Radix4Then2SSE3Complex64,
                                       inverseDIT32768Radix4Then2SSE3Complex64, 32768);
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

// In place the inverse leaves the scaled result in scratch.
const bool registeredSSE3 = ct::RegisterCodeletTests<complex64>(
    "DIT32768Radix4Then2SSE3", {{.name = "Size32768",
                                 .forward = forwardDIT32768Radix4Then2SSE3Complex64,
                                 .inverse = inverseDIT32768Radix4Then2SSE3Complex64,
                                 .n = 32768,
                                 .scratchInPlace = ct::ScratchAfter::HoldsResult,
                                 .longerAliasedDst = ct::LongerAliasedDst::InPlace,
                                 .exactSource = true,
                                 .unreadTwiddle = ct::TwiddlesReadOnly(0, 3 * 32768 / 4 - 5),
                                 .exact = ct::kExactImpulse | ct::kExactConstant,
                                 .level = fftypes::SIMDSSE3}});

}  // namespace
}  // namespace fft::kernels
