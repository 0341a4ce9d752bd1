// The SSE3 codelets through the shared harness, against each other and the
// portable radix-2 codelets, the trivial factors W_0 and W_(n/4) by member,
// and the input permutation of the table-driven kernels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/sse3.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/dit_32768_radix4_then2_amd64_sse.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/radix2.h"
#include "fft/internal/math/twiddle.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;
using ct::ScratchAfter;
using Codelet64 = fftypes::CodeletFunc<complex64>;

// How a member reads the twiddle table.
enum class Reads {
  Size8Radix2,    // W_1, W_2, W_3
  Size8Radix8,    // W_0 … W_3
  Size16Radix16,  // W_0, W_1, W_2, W_3, W_4, W_6
  ExactRadix2,    // below n/2 but W_0 and W_(n/4)
  Radix2,         // below n/2
  Radix4,         // below 3n/4 − 2
  Radix4Then2,    // below 3n/4 − 5
};

struct Member {
  const char* name;
  Codelet64 forward, inverse;
  std::int64_t n;
  Reads reads;
};

const Member kMembers[] = {
    {"Size8Radix2", ForwardSSE3Size8Radix2Complex64Asm, InverseSSE3Size8Radix2Complex64Asm, 8, Reads::Size8Radix2},
    {"Size8Radix8", ForwardSSE3Size8Radix8Complex64Asm, InverseSSE3Size8Radix8Complex64Asm, 8, Reads::Size8Radix8},
    {"Size16Radix16", ForwardSSE3Size16Radix16Complex64Asm, InverseSSE3Size16Radix16Complex64Asm, 16,
     Reads::Size16Radix16},
    {"Size16Radix2", ForwardSSE3Size16Radix2Complex64Asm, InverseSSE3Size16Radix2Complex64Asm, 16,
     Reads::ExactRadix2},
    {"Size32Radix2", ForwardSSE3Size32Radix2Complex64Asm, InverseSSE3Size32Radix2Complex64Asm, 32,
     Reads::ExactRadix2},
    {"Size64Radix2", ForwardSSE3Size64Radix2Complex64Asm, InverseSSE3Size64Radix2Complex64Asm, 64, Reads::Radix2},
    {"Size128Radix2", ForwardSSE3Size128Radix2Complex64Asm, InverseSSE3Size128Radix2Complex64Asm, 128,
     Reads::Radix2},
    {"Size256Radix2", ForwardSSE3Size256Radix2Complex64Asm, InverseSSE3Size256Radix2Complex64Asm, 256,
     Reads::Radix2},
    {"Size512Radix2", ForwardSSE3Size512Radix2Complex64Asm, InverseSSE3Size512Radix2Complex64Asm, 512,
     Reads::Radix2},
    {"Size16Radix4", ForwardSSE3Size16Radix4Complex64Asm, InverseSSE3Size16Radix4Complex64Asm, 16, Reads::Radix4},
    {"Size64Radix4", ForwardSSE3Size64Radix4Complex64Asm, InverseSSE3Size64Radix4Complex64Asm, 64, Reads::Radix4},
    {"Size256Radix4", ForwardSSE3Size256Radix4Complex64Asm, InverseSSE3Size256Radix4Complex64Asm, 256,
     Reads::Radix4},
    {"Size1024Radix4", ForwardSSE3Size1024Radix4Complex64Asm, InverseSSE3Size1024Radix4Complex64Asm, 1024,
     Reads::Radix4},
    {"Size4096Radix4", ForwardSSE3Size4096Radix4Complex64Asm, InverseSSE3Size4096Radix4Complex64Asm, 4096,
     Reads::Radix4},
    {"Size16384Radix4", ForwardSSE3Size16384Radix4Complex64Asm, InverseSSE3Size16384Radix4Complex64Asm, 16384,
     Reads::Radix4},
    {"Size32Radix4Then2", ForwardSSE3Size32Radix4Then2Complex64Asm, InverseSSE3Size32Radix4Then2Complex64Asm, 32,
     Reads::Radix4Then2},
    {"Size128Radix4Then2", ForwardSSE3Size128Radix4Then2Complex64Asm, InverseSSE3Size128Radix4Then2Complex64Asm,
     128, Reads::Radix4Then2},
    {"Size512Radix4Then2", ForwardSSE3Size512Radix4Then2Complex64Asm, InverseSSE3Size512Radix4Then2Complex64Asm,
     512, Reads::Radix4Then2},
    {"Size2048Radix4Then2", ForwardSSE3Size2048Radix4Then2Complex64Asm,
     InverseSSE3Size2048Radix4Then2Complex64Asm, 2048, Reads::Radix4Then2},
    {"Size8192Radix4Then2", ForwardSSE3Size8192Radix4Then2Complex64Asm,
     InverseSSE3Size8192Radix4Then2Complex64Asm, 8192, Reads::Radix4Then2},
};

// Whether the member reads twiddle entry k.
bool readsTwiddle(const Member& m, std::int64_t k) {
  const std::int64_t n = m.n;
  switch (m.reads) {
    case Reads::Size8Radix2:
      return k >= 1 && k <= 3;
    case Reads::Size8Radix8:
      return k <= 3;
    case Reads::Size16Radix16:
      return k <= 4 || k == 6;
    case Reads::ExactRadix2:
      return k > 0 && k < n / 2 && k != n / 4;
    case Reads::Radix2:
      return k < n / 2;
    case Reads::Radix4:
      return k < 3 * n / 4 - 2;
    case Reads::Radix4Then2:
      return k < 3 * n / 4 - 5;
  }
  return true;
}

ct::CodeletCase<complex64> caseOf(const Member& m) {
  ct::CodeletCase<complex64> c;
  c.name = m.name;
  c.forward = m.forward;
  c.inverse = m.inverse;
  c.n = m.n;
  c.exactSource = true;
  c.level = fftypes::SIMDSSE3;
  c.exact = ct::kExactImpulse | ct::kExactConstant;
  // Only first elements are compared: a longer dst over src is in place.
  c.longerAliasedDst = ct::LongerAliasedDst::InPlace;
  // In place the work buffer is scratch and keeps the final (scaled) result;
  // the radix-16 pair keeps its copy of the input there instead
  // (Size16Radix16.InPlaceScratchHoldsTheInput).
  c.scratchInPlace = m.reads == Reads::Size16Radix16 ? ScratchAfter::Clobbered : ScratchAfter::HoldsResult;
  // The 8-point members read all of src before they write.
  c.toleratesOverlap = m.n == 8;
  c.unreadTwiddle = [m](std::int64_t k) { return !readsTwiddle(m, k); };
  return c;
}

const Member& member(std::string_view name) {
  for (const Member& m : kMembers) {
    if (m.name == name) return m;
  }
  throw std::invalid_argument("no member " + std::string(name));
}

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

// The standard table with W_(n/4) exactly −i. A product by it then equals
// the exact rotation up to the sign of a zero, so the SSE3 radix-2 members,
// which rotate where the portable ones multiply by that entry, and multiply
// by W_0 = 1 − 0i where those add, give the portable results up to such
// signs.
std::vector<complex64> exactQuarterTurn(std::int64_t n, bool) {
  std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(n);
  tw[static_cast<std::size_t>(n / 4)] = {0.0f, -1.0f};
  return tw;
}

ct::SameBitsCase<complex64> againstPortable(std::string_view sse3, Codelet64 forward, Codelet64 inverse) {
  ct::CodeletCase<complex64> a = caseOf(member(sse3));
  ct::CodeletCase<complex64> b{.name = "Portable", .forward = forward, .inverse = inverse, .n = a.n};
  a.twiddles = b.twiddles = exactQuarterTurn;
  return {.name = std::string(sse3), .a = std::move(a), .b = std::move(b), .zeroSignsMayDiffer = true};
}

const bool registeredPortable = ct::RegisterSameBitsTests<complex64>(
    "SSE3AgainstPortable",
    {
        againstPortable("Size8Radix2", kernels::forwardDIT8Radix2Complex64, kernels::inverseDIT8Radix2Complex64),
        againstPortable("Size8Radix8", kernels::forwardDIT8Radix2Complex64, kernels::inverseDIT8Radix2Complex64),
        againstPortable("Size16Radix2", kernels::forwardDIT16Radix2Complex64, kernels::inverseDIT16Radix2Complex64),
        againstPortable("Size32Radix2", kernels::forwardDIT32Radix2Complex64, kernels::inverseDIT32Radix2Complex64),
        againstPortable("Size64Radix2", kernels::forwardDIT64Radix2Complex64, kernels::inverseDIT64Radix2Complex64),
        againstPortable("Size128Radix2", kernels::forwardDIT128Radix2Complex64,
                        kernels::inverseDIT128Radix2Complex64),
        againstPortable("Size256Radix2", kernels::forwardDIT256Complex64, kernels::inverseDIT256Complex64),
        againstPortable("Size512Radix2", kernels::forwardDIT512Complex64, kernels::inverseDIT512Complex64),
        // Both multiply by every entry they read, so any table gives the
        // same bits.
        {.name = "Size512Radix2AnyTable",
         .a = caseOf(member("Size512Radix2")),
         .b = {.name = "Portable",
               .forward = kernels::forwardDIT512Complex64,
               .inverse = kernels::inverseDIT512Complex64,
               .n = 512},
         .twiddles = ct::SharedTwiddles::Arbitrary},
    });

// NaN in W_0 or W_(n/4): no effect where the member leaves the factor out
// (adds unmultiplied, rotates exactly), NaN in the result where it multiplies.
// The size-32768 kernels run through their front-ends (package kernels).
TEST(SSE3TrivialFactors, NaNSpreadsExactlyWhereTheFactorIsMultiplied) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE3);
  kernels::Init();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Member> members(std::begin(kMembers), std::end(kMembers));
  members.push_back({"Size32768Radix4Then2", kernels::forwardDIT32768Radix4Then2SSE3Complex64,
                     kernels::inverseDIT32768Radix4Then2SSE3Complex64, 32768, Reads::Radix4Then2});
  for (const Member& m : members) {
    const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, m.n, 4);
    for (const std::int64_t k : {std::int64_t{0}, m.n / 4}) {
      SCOPED_TRACE(std::string(m.name) + ", NaN in W_" + std::to_string(k));
      ct::CodeletCase<complex64> poisoned = caseOf(m);
      poisoned.twiddles = [k, nan](std::int64_t n, bool) {
        std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(n);
        tw[static_cast<std::size_t>(k)] = {nan, nan};
        return tw;
      };
      for (const bool inverse : {false, true}) {
        const std::vector<complex64> got = ct::Transform<complex64>(poisoned, inverse, x);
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
    std::vector<complex64> buf = x, scratch(16, complex64{-3, 3});
    ASSERT_TRUE((inverse ? c.inverse : c.forward)(buf, buf, tw, scratch));
    ct::ExpectSameBits<complex64>(buf, ct::Transform<complex64>(c, inverse, x), "result");
    ct::ExpectSameBits<complex64>(scratch, x, "scratch");
  }
}

// The table-driven kernels read src only through their table: a table
// composed with a permutation σ transforms x as the standard table
// transforms x∘σ, bit for bit.
TEST(SSE3Permutation, TheTableAloneDecidesTheInputOrder) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE3);
  const struct {
    const char* name;
    RawIndexedCodelet<complex64> kernel;
    std::span<const std::int64_t> table;
  } kernels[] = {
      {"Size32Radix2", forwardSSE3Size32Radix2Complex64, bitrevSSE2Size32Radix2},
      {"Size64Radix2", forwardSSE3Size64Radix2Complex64, bitrevSSE2Size64Radix2},
      {"Size128Radix2", forwardSSE3Size128Radix2Complex64, bitrevSSE2Size128Radix2},
      {"Size256Radix2", forwardSSE3Size256Radix2Complex64, bitrev256_r2},
      {"Size512Radix2", forwardSSE3Size512Radix2Complex64, bitrevSSE2Size512Radix2},
      {"Size16Radix4", forwardSSE3Size16Radix4Complex64, bitrevSSE2Size16Radix4},
      {"Size64Radix4", forwardSSE3Size64Radix4Complex64, bitrevSSE2Size64Radix4},
      {"Size256Radix4", forwardSSE3Size256Radix4Complex64, bitrevSSE2Size256Radix4},
      {"Size1024Radix4", forwardSSE3Size1024Radix4Complex64, bitrevSSE2Size1024Radix4},
      {"Size4096Radix4", forwardSSE3Size4096Radix4Complex64, bitrev4096_r4},
      {"Size16384Radix4", forwardSSE3Size16384Radix4Complex64, bitrev16384_r4},
      {"Size32Radix4Then2", forwardSSE3Size32Radix4Then2Complex64, bitrevSSE2Size32Radix4Then2},
      {"Size128Radix4Then2", forwardSSE3Size128Radix4Then2Complex64, bitrevSSE2Size128Radix4Then2},
      {"Size512Radix4Then2", forwardSSE3Size512Radix4Then2Complex64, bitrevSSE2Size512Radix4Then2},
      {"Size2048Radix4Then2", forwardSSE3Size2048Radix4Then2Complex64, bitrevSSE2Size2048Radix4Then2},
      {"Size8192Radix4Then2", forwardSSE3Size8192Radix4Then2Complex64, bitrev8192_m24},
  };
  std::mt19937_64 engine(12);
  for (const auto& k : kernels) {
    SCOPED_TRACE(k.name);
    const std::int64_t n = std::ssize(k.table);
    std::vector<std::int64_t> sigma(static_cast<std::size_t>(n));
    std::iota(sigma.begin(), sigma.end(), 0);
    std::shuffle(sigma.begin(), sigma.end(), engine);
    std::vector<std::int64_t> composed(sigma.size());
    for (std::size_t i = 0; i < composed.size(); ++i) composed[i] = sigma[static_cast<std::size_t>(k.table[i])];
    const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, n, 8);
    std::vector<complex64> shuffled(x.size());
    for (std::size_t j = 0; j < x.size(); ++j) shuffled[j] = x[static_cast<std::size_t>(sigma[j])];
    const std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(n);
    std::vector<complex64> got(x.size()), want(x.size()), scratch(x.size());
    ASSERT_TRUE(k.kernel(got.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, composed.data(), n));
    ASSERT_TRUE(k.kernel(want.data(), n, shuffled.data(), n, tw.data(), n, scratch.data(), n, k.table.data(), n));
    ct::ExpectSameBits<complex64>(got, want, "composed table against shuffled input");
  }
}

// The size-32768 kernels refuse a permutation shorter than their size before
// touching anything.
TEST(SSE3Size32768, RefusesAShortPermutation) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE3);
  constexpr std::int64_t n = 32768;
  const std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(n);
  const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, n, 9);
  const complex64 mark{-7, 7};
  std::vector<std::int64_t> perm(n);
  std::iota(perm.begin(), perm.end(), 0);  // any permutation will do for the refusal
  for (auto kernel : {forwardSSE3Size32768Radix4Then2Complex64, inverseSSE3Size32768Radix4Then2Complex64}) {
    std::vector<complex64> dst(n, mark), scratch(n, mark);
    EXPECT_FALSE(kernel(dst.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, perm.data(), n - 1));
    EXPECT_FALSE(kernel(dst.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, nullptr, 0));
    ct::ExpectSameBits<complex64>(dst, std::vector<complex64>(n, mark), "dst after a refusal");
    ct::ExpectSameBits<complex64>(scratch, std::vector<complex64>(n, mark), "scratch after a refusal");
    EXPECT_TRUE(kernel(dst.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, perm.data(), n));
  }
}

}  // namespace
}  // namespace fft::amd64
