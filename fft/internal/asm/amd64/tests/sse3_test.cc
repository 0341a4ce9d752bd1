// The SSE3 codelets through the shared harness, the two 8-point schemes
// against each other, the trivial factors W_0 and W_(n/4) by member, the
// radix-16 scratch rule and the input permutation of the table-driven
// kernels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/sse3.h"
#include "fft/internal/asm/amd64/tests/indexed_checks.h"
#include "fft/internal/asm/amd64/tests/sse3_cases.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/math/twiddle.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;
using namespace sse3cases;

// Registers one harness case per entry of kMembers under the suite SSE3Complex64. The lambda runs
// during static initialisation, so the cases exist before the test runner lists them.
const bool registered = [] {
  std::vector<ct::CodeletCase<complex64>> cases;
  for (const Member& m : kMembers) cases.push_back(caseOf(m));
  return ct::RegisterCodeletTests<complex64>("SSE3Complex64", std::move(cases));
}();

// The two 8-point schemes run the same additions and products, except that
// radix 8 multiplies d0 by W_0 where radix 2 adds O_0.
const bool registeredSame = ct::RegisterSameBitsTests<complex64>(
    "SSE3SameBits", {{.name = "Size8Radix2AgainstRadix8",
                      .a = caseOf(member("Size8Radix2")),
                      .b = caseOf(member("Size8Radix8")),
                      .zeroSignsMayDiffer = true}});

// NaN in W_0 or W_(n/4): no effect where the member leaves the factor out
// (adds unmultiplied, rotates exactly), NaN in the result where it multiplies.
TEST(SSE3TrivialFactors, NaNSpreadsExactlyWhereTheFactorIsMultiplied) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE3);
  kernels::Init();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // kMembers plus kFrontEnd32768, so the front end is also checked for both trivial factors.
  std::vector<Member> members(std::begin(kMembers), std::end(kMembers));
  members.push_back(kFrontEnd32768);
  for (const Member& m : members) {
    // One random signal per member, with seed 4, feeds both the poisoned and the clean transform,
    // so their outputs can be compared bit for bit.
    const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, m.n, 4);
    // These are the two trivial factors: for a 64-point member, k takes 0 and then 16.
    for (const std::int64_t k : {std::int64_t{0}, m.n / 4}) {
      SCOPED_TRACE(std::string(m.name) + ", NaN in W_" + std::to_string(k));
      ct::CodeletCase<complex64> poisoned = caseOf(m);
      // The standard table with entry k replaced by NaN in both parts. k is captured by value, so
      // each pass poisons its own entry, and the bool argument is ignored.
      poisoned.twiddles = [k, nan](std::int64_t n, bool) {
        std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(n);
        tw[static_cast<std::size_t>(k)] = {nan, nan};
        return tw;
      };
      for (const bool inverse : {false, true}) {
        const std::vector<complex64> got = ct::Transform<complex64>(poisoned, inverse, x);
        // Where the member reads W_k, at least one output must be NaN in some part. Where it does
        // not, the output must match the clean run exactly, which shows the entry never reaches
        // the arithmetic.
        if (readsTwiddle(m, k)) {
          const auto isNaN = [](complex64 v) { return std::isnan(v.re) || std::isnan(v.im); };
          EXPECT_TRUE(std::any_of(got.begin(), got.end(), isNaN)) << (inverse ? "inverse" : "forward");
        } else {
          ct::ExpectSameBits<complex64>(got, ct::Transform<complex64>(caseOf(m), inverse, x),
                                        inverse ? "inverse" : "forward");
        }
      }
    }
  }
}

// In place the radix-16 pair copies the input into scratch, reads it back
// and writes the results straight to dst.
TEST(SSE3Size16Radix16, InPlaceScratchHoldsTheInput) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE3);
  const ct::CodeletCase<complex64> c = caseOf(member("Size16Radix16"));
  const std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(16);
  const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, 16, 6);
  for (const bool inverse : {false, true}) {
    // Scratch starts filled with −3+3i, so a match with x afterwards comes from the codelet's own
    // writes.
    std::vector<complex64> buf = x, scratch(16, complex64{-3, 3});
    // The same buffer is passed as destination and source. ASSERT stops the pass if the codelet
    // refuses, before any comparison.
    ASSERT_TRUE((inverse ? c.inverse : c.forward)(buf, buf, tw, scratch));
    // The in-place result must equal the harness transform of the untouched copy x.
    ct::ExpectSameBits<complex64>(buf, ct::Transform<complex64>(c, inverse, x), "result");
    // After the call, scratch holds the input exactly, in its original order.
    ct::ExpectSameBits<complex64>(scratch, x, "scratch");
  }
}

// Each row pairs one raw indexed SSE3 kernel with the permutation table it is handed. The rows mix
// forward and inverse kernels, so both directions are covered across the sizes.
TEST(SSE3Permutation, TheTableAloneDecidesTheInputOrder) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE3);
  const struct {
    const char* name;
    RawIndexedCodelet<complex64> kernel;
    std::span<const std::int64_t> table;
  } kernels[] = {
      {"Size32Radix2", forwardSSE3Size32Radix2Complex64, bitrevSSE2Size32Radix2},
      {"Size64Radix2", forwardSSE3Size64Radix2Complex64, bitrevSSE2Size64Radix2},
      {"Size128Radix2", inverseSSE3Size128Radix2Complex64, bitrevSSE2Size128Radix2},
      {"Size256Radix2", forwardSSE3Size256Radix2Complex64, bitrev256_r2},
      {"Size512Radix2", inverseSSE3Size512Radix2Complex64, bitrevSSE2Size512Radix2},
      {"Size16Radix4", forwardSSE3Size16Radix4Complex64, bitrevSSE2Size16Radix4},
      {"Size64Radix4", inverseSSE3Size64Radix4Complex64, bitrevSSE2Size64Radix4},
      {"Size256Radix4", forwardSSE3Size256Radix4Complex64, bitrevSSE2Size256Radix4},
      {"Size1024Radix4", inverseSSE3Size1024Radix4Complex64, bitrevSSE2Size1024Radix4},
      {"Size4096Radix4", forwardSSE3Size4096Radix4Complex64, bitrev4096_r4},
      {"Size16384Radix4", inverseSSE3Size16384Radix4Complex64, bitrev16384_r4},
      {"Size32Radix4Then2", forwardSSE3Size32Radix4Then2Complex64, bitrevSSE2Size32Radix4Then2},
      {"Size128Radix4Then2", inverseSSE3Size128Radix4Then2Complex64, bitrevSSE2Size128Radix4Then2},
      {"Size512Radix4Then2", forwardSSE3Size512Radix4Then2Complex64, bitrevSSE2Size512Radix4Then2},
      {"Size2048Radix4Then2", inverseSSE3Size2048Radix4Then2Complex64, bitrevSSE2Size2048Radix4Then2},
      {"Size8192Radix4Then2", forwardSSE3Size8192Radix4Then2Complex64, bitrev8192_m24},
  };
  for (const auto& k : kernels) {
    // SCOPED_TRACE tags every failure inside the check with the kernel's name.
    SCOPED_TRACE(k.name);
    indexedchecks::ExpectTableDecidesInputOrder<complex64>(k.kernel, k.table);
  }
}

TEST(SSE3Size32768, RefusesAShortPermutation) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE3);
  // Both directions of the 32768-point front end are each handed a permutation shorter than 32768
  // entries and must refuse the call.
  for (auto kernel : {forwardSSE3Size32768Radix4Then2Complex64, inverseSSE3Size32768Radix4Then2Complex64}) {
    indexedchecks::ExpectShortPermutationRefused<complex64>(kernel, 32768);
  }
}

}  // namespace
}  // namespace fft::amd64
