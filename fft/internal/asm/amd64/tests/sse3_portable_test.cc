// The SSE3 codelets against the portable codelets of the same scheme: bit for
// bit where both run the same operations on the same values, up to the signs
// of zeros where one leaves out a product by a trivial factor that the other
// forms.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/tests/sse3_cases.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/radix2.h"
#include "fft/internal/math/twiddle.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;
using namespace sse3cases;
namespace pk = kernels;

enum class Agreement {
  AnyTable,           // every bit, with one arbitrary table for both
  UpToZeroSigns,      // the standard table; zeros of either sign
  AnyTableZeroSigns,  // an arbitrary table; zeros of either sign
  ExactQuarterTurn,   // the standard table with W_(n/4) = −i exactly; zeros of either sign
};

// The standard table with W_(n/4) exactly −i: a product by it is then the
// exact rotation up to the sign of a zero.
std::vector<complex64> exactQuarterTurn(std::int64_t n, bool) {
  std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(n);
  tw[static_cast<std::size_t>(n / 4)] = {0.0f, -1.0f};
  return tw;
}

ct::SameBitsCase<complex64> against(const Member& sse3, Codelet64 forward, Codelet64 inverse, Agreement agreement,
                                    std::string_view portable = "") {
  ct::SameBitsCase<complex64> c{
      .name = std::string(sse3.name) + (portable.empty() ? "" : "Against") + std::string(portable),
      .a = caseOf(sse3),
      .b = {.name = "Portable", .forward = forward, .inverse = inverse, .n = sse3.n},
  };
  c.twiddles = agreement == Agreement::AnyTable || agreement == Agreement::AnyTableZeroSigns
                   ? ct::SharedTwiddles::Arbitrary
                   : ct::SharedTwiddles::Own;
  c.zeroSignsMayDiffer = agreement != Agreement::AnyTable;
  if (agreement == Agreement::ExactQuarterTurn) c.a.twiddles = c.b.twiddles = exactQuarterTurn;
  return c;
}

const bool registered = ct::RegisterSameBitsTests<complex64>(
    "SSE3AgainstPortable",
    {
        // Radix 2 and 8 at 8 points: the portable members join two 4-point
        // transforms with W_1 … W_3 as the SSE3 radix-2 member does; the
        // SSE3 radix-8 member also multiplies by W_0.
        against(member("Size8Radix2"), pk::forwardDIT8Radix4Complex64, pk::inverseDIT8Radix4Complex64,
                Agreement::AnyTable, "Radix4"),
        against(member("Size8Radix2"), pk::forwardDIT8Radix8Complex64, pk::inverseDIT8Radix8Complex64,
                Agreement::AnyTable, "Radix8"),
        against(member("Size8Radix8"), pk::forwardDIT8Radix8Complex64, pk::inverseDIT8Radix8Complex64,
                Agreement::UpToZeroSigns),
        // Radix 2: the SSE3 members rotate exactly where the portable ones
        // multiply by W_(n/4), and multiply by W_0 = 1 − 0i where some of
        // those add.
        against(member("Size16Radix2"), pk::forwardDIT16Radix2Complex64, pk::inverseDIT16Radix2Complex64,
                Agreement::ExactQuarterTurn),
        against(member("Size32Radix2"), pk::forwardDIT32Radix2Complex64, pk::inverseDIT32Radix2Complex64,
                Agreement::ExactQuarterTurn),
        against(member("Size64Radix2"), pk::forwardDIT64Radix2Complex64, pk::inverseDIT64Radix2Complex64,
                Agreement::ExactQuarterTurn),
        against(member("Size128Radix2"), pk::forwardDIT128Radix2Complex64, pk::inverseDIT128Radix2Complex64,
                Agreement::ExactQuarterTurn),
        against(member("Size256Radix2"), pk::forwardDIT256Complex64, pk::inverseDIT256Complex64,
                Agreement::ExactQuarterTurn),
        // Both multiply by every entry they read.
        against(member("Size512Radix2"), pk::forwardDIT512Complex64, pk::inverseDIT512Complex64,
                Agreement::AnyTable),
        // Radix 4 and radix 4 then 2: the same gather, passes, products and
        // 4-point transforms. The SSE3 16-point member negates by subtracting
        // from zero, which can flip the sign of a zero.
        against(member("Size16Radix4"), pk::forwardDIT16Radix4Complex64, pk::inverseDIT16Radix4Complex64,
                Agreement::AnyTableZeroSigns),
        against(member("Size64Radix4"), pk::forwardDIT64Radix4Complex64, pk::inverseDIT64Radix4Complex64,
                Agreement::AnyTable),
        against(member("Size256Radix4"), pk::forwardDIT256Radix4Complex64, pk::inverseDIT256Radix4Complex64,
                Agreement::AnyTable),
        against(member("Size1024Radix4"), pk::forwardDIT1024Radix4Complex64, pk::inverseDIT1024Radix4Complex64,
                Agreement::AnyTable),
        against(member("Size4096Radix4"), pk::forwardDIT4096Radix4Complex64, pk::inverseDIT4096Radix4Complex64,
                Agreement::AnyTable),
        // The portable inverse folds 1/n into its last pass: the same values
        // while they stay normal numbers.
        against(member("Size16384Radix4"), pk::forwardDIT16384Radix4Complex64,
                pk::inverseDIT16384Radix4Complex64, Agreement::AnyTable),
        against(member("Size32Radix4Then2"), pk::forwardDIT32Radix4Then2Complex64,
                pk::inverseDIT32Radix4Then2Complex64, Agreement::AnyTable),
        against(member("Size128Radix4Then2"), pk::forwardDIT128Radix4Then2Complex64,
                pk::inverseDIT128Radix4Then2Complex64, Agreement::AnyTable),
        against(member("Size512Radix4Then2"), pk::forwardDIT512Radix4Then2Complex64,
                pk::inverseDIT512Radix4Then2Complex64, Agreement::AnyTable),
        against(member("Size2048Radix4Then2"), pk::forwardDIT2048Radix4Then2Complex64,
                pk::inverseDIT2048Radix4Then2Complex64, Agreement::AnyTable),
        against(member("Size8192Radix4Then2"), pk::forwardDIT8192Radix4Then2Complex64,
                pk::inverseDIT8192Radix4Then2Complex64, Agreement::AnyTable),
        against(kFrontEnd32768, pk::forwardDIT32768Radix4Then2Complex64, pk::inverseDIT32768Radix4Then2Complex64,
                Agreement::AnyTable),
    });

}  // namespace
}  // namespace fft::amd64
