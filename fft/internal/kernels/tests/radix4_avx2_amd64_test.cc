// The variable-size AVX2 radix-4 codelets: every size through the shared
// harness with the prepared tables, fused against unfused bit for bit, and
// the size rule, group starts, twiddle layout and kernel checks.
#include "fft/internal/kernels/radix4_avx2_amd64.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/avx2.h"
#include "fft/internal/kernels/codelettest/harness.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex128;
using fftypes::complex64;

template <class T>
ct::CodeletCase<T> radix4Case(std::int64_t n, bool fused) {
  ct::CodeletCase<T> c;
  c.name = std::string(fused ? "Fused" : "Plain") + std::to_string(n);
  if constexpr (std::is_same_v<T, complex64>) {
    c.forward = fused ? forwardRadix4AVX2FusedComplex64 : forwardRadix4AVX2Complex64;
    c.inverse = fused ? inverseRadix4AVX2FusedComplex64 : inverseRadix4AVX2Complex64;
    c.twiddles = ct::PreparedTwiddles<T>(twiddleSizeRadix4AVX2, prepareTwiddleRadix4AVX2);
  } else {
    c.forward = fused ? forwardRadix4AVX2FusedComplex128 : forwardRadix4AVX2Complex128;
    c.inverse = fused ? inverseRadix4AVX2FusedComplex128 : inverseRadix4AVX2Complex128;
    c.twiddles = ct::PreparedTwiddles<T>(twiddleSizeRadix4AVX2Complex128, prepareTwiddleRadix4AVX2Complex128);
  }
  c.n = n;
  c.sizeFromSource = true;
  // In place the passes run in scratch, the inverse's 1/n already in pass 1.
  c.scratchInPlace = ct::ScratchAfter::HoldsResult;
  c.longerAliasedDst = ct::LongerAliasedDst::InPlace;
  c.unreadTwiddle = ct::TwiddlesReadOnly(0, n - 4);  // the zero tail
  c.exact = ct::kExactImpulse | ct::kExactConstant;
  c.level = fftypes::SIMDAVX2;
  return c;
}

// Every size, and the fused pair wherever log2 n is odd.
template <class T>
std::vector<ct::CodeletCase<T>> allCases() {
  std::vector<ct::CodeletCase<T>> cases;
  for (std::int64_t n = 16; n <= 65536; n *= 2) {
    cases.push_back(radix4Case<T>(n, false));
    if (radix4AVX2Limit(n).limit < n) cases.push_back(radix4Case<T>(n, true));
  }
  return cases;
}

const bool registered64 = ct::RegisterCodeletTests<complex64>("Radix4AVX2Complex64", allCases<complex64>());
const bool registered128 = ct::RegisterCodeletTests<complex128>("Radix4AVX2Complex128", allCases<complex128>());

// The fused last pass does the unfused arithmetic: 32 (a no-op for
// complex64, the fused 4-point stage for complex128), 128 and 2048.
template <class T>
std::vector<ct::SameBitsCase<T>> fusedAgainstPlain() {
  std::vector<ct::SameBitsCase<T>> cases;
  for (std::int64_t n : {32, 128, 2048}) {
    cases.push_back({.name = "Size" + std::to_string(n), .a = radix4Case<T>(n, true), .b = radix4Case<T>(n, false)});
  }
  return cases;
}

const bool registeredSame64 =
    ct::RegisterSameBitsTests<complex64>("Radix4AVX2FusedComplex64", fusedAgainstPlain<complex64>());
const bool registeredSame128 =
    ct::RegisterSameBitsTests<complex128>("Radix4AVX2FusedComplex128", fusedAgainstPlain<complex128>());

TEST(Radix4AVX2, SizeRule) {
  const struct {
    std::int64_t n, limit;
    bool ok;
  } cases[] = {{16, 16, true},   {32, 16, true},        {64, 64, true},  {128, 64, true}, {65536, 65536, true},
               {8, 0, false},    {48, 0, false},        {1000, 0, false}, {0, 0, false},   {-16, 0, false},
               {131072, 0, false}};
  for (const auto& c : cases) {
    const Radix4AVX2Limit got = radix4AVX2Limit(c.n);
    EXPECT_EQ(got.ok, c.ok) << c.n;
    if (c.ok) {
      EXPECT_EQ(got.limit, c.limit) << c.n;
    }
    EXPECT_EQ(twiddleSizeRadix4AVX2(c.n), c.ok ? c.n + 4 : 0) << c.n;
    EXPECT_EQ(twiddleSizeRadix4AVX2Complex128(c.n), c.ok ? c.n + 4 : 0) << c.n;
  }
}

// Sizes outside the rule are refused before anything is touched, also
// without AVX2 (the front-end runs no vector code for them).
TEST(Radix4AVX2, RefusesOtherSizes) {
  for (std::int64_t n : {8, 48, 1000, 131072}) {
    const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, n, 2);
    const std::vector<complex64> tw(static_cast<std::size_t>(n + 4), complex64{1, 0});
    const complex64 mark{3, -3};
    std::vector<complex64> dst(static_cast<std::size_t>(n), mark), scratch(static_cast<std::size_t>(n), mark);
    EXPECT_FALSE(forwardRadix4AVX2Complex64(dst, x, tw, scratch)) << n;
    EXPECT_FALSE(inverseRadix4AVX2FusedComplex64(dst, x, tw, scratch)) << n;
    const std::vector<complex128> x2(static_cast<std::size_t>(n));
    const std::vector<complex128> tw2(static_cast<std::size_t>(n + 4));
    std::vector<complex128> dst2(static_cast<std::size_t>(n), complex128{3, -3}), scratch2 = dst2;
    EXPECT_FALSE(forwardRadix4AVX2Complex128(dst2, x2, tw2, scratch2)) << n;
    ct::ExpectSameBits<complex64>(dst, std::vector<complex64>(dst.size(), mark), "dst");
    ct::ExpectSameBits<complex64>(scratch, std::vector<complex64>(scratch.size(), mark), "scratch");
    ct::ExpectSameBits<complex128>(dst2, std::vector<complex128>(dst2.size(), complex128{3, -3}), "dst");
  }
}

TEST(Radix4AVX2, GroupStarts) {
  const std::vector<std::int32_t> want64 = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
  const std::vector<std::int32_t> want32 = {0, 2, 4, 6, 1, 3, 5, 7};
  const std::span<const std::int32_t> got64 = radix4GroupIndices(64);
  const std::span<const std::int32_t> got32 = radix4GroupIndices(32);
  EXPECT_EQ(std::vector<std::int32_t>(got64.begin(), got64.end()), want64);
  EXPECT_EQ(std::vector<std::int32_t>(got32.begin(), got32.end()), want32);
  // Built once, then shared.
  EXPECT_EQ(radix4GroupIndices(64).data(), got64.data());
  // Every size of the rule: n/4 starts below n/4, no start twice.
  for (std::int64_t n = 16; n <= 65536; n *= 2) {
    const std::span<const std::int32_t> g = radix4GroupIndices(n);
    ASSERT_EQ(std::ssize(g), n / 4) << n;
    std::vector<bool> seen(static_cast<std::size_t>(n / 4));
    for (std::int32_t v : g) {
      ASSERT_TRUE(v >= 0 && v < n / 4 && !seen[static_cast<std::size_t>(v)]) << n;
      seen[static_cast<std::size_t>(v)] = true;
    }
  }
  // Sizes outside the rule are refused before the table index is formed.
  for (std::int64_t n : {std::int64_t{0}, std::int64_t{-64}, std::int64_t{4}, std::int64_t{8}, std::int64_t{48},
                         std::int64_t{131072}, std::int64_t{1} << 40}) {
    EXPECT_TRUE(radix4GroupIndices(n).empty()) << n;
  }
}

// n − 4 entries written (the first stage alone for 16), the last 8 zero,
// every entry on the unit circle; an invalid size or a short dst leaves dst
// as it was.
TEST(Radix4AVX2, TwiddleLayout) {
  for (std::int64_t n : {16, 32, 64, 128, 1024}) {
    for (bool inverse : {false, true}) {
      std::vector<complex128> t(static_cast<std::size_t>(n + 4), complex128{9, 9});
      prepareTwiddleRadix4AVX2Complex128(n, inverse, t);
      for (std::int64_t i = 0; i < n + 4; ++i) {
        const complex128 v = t[static_cast<std::size_t>(i)];
        if (i < n - 4) {
          EXPECT_NEAR(v.re * v.re + v.im * v.im, 1.0, 1e-15) << n << " entry " << i;
        } else {
          EXPECT_EQ(v, (complex128{0, 0})) << n << " entry " << i;
        }
      }
      // Stage s = 4: block mul = 1 holds W_16^j, conjugated for the inverse.
      const double sign = inverse ? 1 : -1;
      EXPECT_NEAR(t[1].re, std::cos(2 * std::numbers::pi / 16), 1e-15);
      EXPECT_NEAR(t[1].im, sign * std::sin(2 * std::numbers::pi / 16), 1e-15);
    }
  }
  std::vector<complex64> t(19, complex64{9, 9});
  prepareTwiddleRadix4AVX2(16, false, t);   // one short
  prepareTwiddleRadix4AVX2(12, false, t);   // not a valid size
  ct::ExpectSameBits<complex64>(t, std::vector<complex64>(19, complex64{9, 9}), "untouched");
}

// The kernels refuse a group table shorter than n/4 (the front-ends never
// pass one) with nothing written.
TEST(Radix4AVX2Kernel, RefusesShortGroups) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  constexpr std::int64_t n = 64;
  const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, n, 4);
  std::vector<complex64> tw(n + 4);
  prepareTwiddleRadix4AVX2(n, false, tw);
  const std::span<const std::int32_t> groups = radix4GroupIndices(n);
  std::vector<complex64> dst(n, complex64{7, 7}), scratch = dst;
  EXPECT_FALSE(amd64::radix4Complex64(dst.data(), n, x.data(), n, tw.data(), n + 4, scratch.data(), n,
                                      groups.data(), n / 4 - 1, n, false, false, 1.0f));
  ct::ExpectSameBits<complex64>(dst, std::vector<complex64>(n, complex64{7, 7}), "dst");
  EXPECT_TRUE(amd64::radix4Complex64(dst.data(), n, x.data(), n, tw.data(), n + 4, scratch.data(), n, groups.data(),
                                     n / 4, n, false, false, 1.0f));
}

}  // namespace
}  // namespace fft::kernels
