/*
 * Tests the codelet test harness itself. A codelet built from the reference transform must pass
 * every check, and small size-8 codelets, each breaking one rule, must each be caught with a
 * recognisable message. failuresOf catches the failures a check reports through gtest's fake
 * reporter, so a test can search their text instead of failing itself. Further tests tie the
 * reference transform to the direct sum and to its memo, and cover the error measures, the input
 * signals and the bit comparisons. The last two force the processor features to check the skipping
 * of codelets whose instruction set is missing.
 */
#include "fft/internal/kernels/codelettest/harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fft/internal/cpu/cpu.h"

namespace fft::kernels::codelettest {
namespace {

// A codelet of size N that keeps the whole contract: the reference transform
// rounded to the element type, src read in full before dst is written.
template <class T, std::int64_t N>
bool goodCodelet(bool inverse, std::span<T> dst, std::span<const T> src, std::span<const T> twiddle,
                 std::span<T> scratch) {
  constexpr auto n = static_cast<std::size_t>(N);
  // Refuses, returning false before any write, when any view is shorter than n.
  if (dst.size() < n || twiddle.size() < n || scratch.size() < n || src.size() < n) return false;
  // The whole output is computed before dst is touched, so dst may be src.
  const std::vector<LongComplex> out = ReferenceDFT<T>(src.first(n), inverse);
  for (std::size_t k = 0; k < n; ++k) {
    // Each long double part is rounded to the element's real type.
    dst[k] = {static_cast<RealOf<T>>(out[k].re), static_cast<RealOf<T>>(out[k].im)};
  }
  return true;
}

template <class T, std::int64_t N>
bool goodForward(std::span<T> dst, std::span<const T> src, std::span<const T> tw, std::span<T> scratch) {
  return goodCodelet<T, N>(false, dst, src, tw, scratch);
}
template <class T, std::int64_t N>
bool goodInverse(std::span<T> dst, std::span<const T> src, std::span<const T> tw, std::span<T> scratch) {
  return goodCodelet<T, N>(true, dst, src, tw, scratch);
}

template <class T, std::int64_t N>
CodeletCase<T> goodCase(std::string name) {
  // These declarations must match what goodCodelet does, as the contract checks compare them with
  // its behaviour: it never touches scratch and reads no twiddle.
  return {.name = std::move(name),
          .forward = goodForward<T, N>,
          .inverse = goodInverse<T, N>,
          .n = N,
          .scratchInPlace = ScratchAfter::Untouched,
          .longerAliasedDst = LongerAliasedDst::OutOfPlace,
          .toleratesOverlap = true,
          .unreadTwiddle = TwiddlesReadOnly(0, 0),
          .exact = kExactImpulse};
}

// The registration path itself, in both precisions, including a size that is
// not a power of two.
const bool registered64 = RegisterCodeletTests<complex64>(
    "HarnessGoodComplex64", {goodCase<complex64, 8>("Good8"), goodCase<complex64, 12>("Good12")});
// Registration happens while these globals are initialised, before the tests run; the values
// themselves are not read.
const bool registered128 = RegisterCodeletTests<complex128>(
    "HarnessGoodComplex128", {goodCase<complex128, 16>("Good16"), goodCase<complex128, 30>("Good30")});
// One codelet run twice must give the same bits whatever the twiddles hold.
const bool registeredSame = RegisterSameBitsTests<complex64>(
    "HarnessSameBits", {{.name = "GoodAgainstItself",
                         .a = goodCase<complex64, 8>("A"),
                         .b = goodCase<complex64, 8>("B"),
                         .twiddles = SharedTwiddles::Arbitrary}});

// The failures a check reports while running statement, which must not
// abort the test.
template <class F>
std::string failuresOf(F&& statement) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // Only failures from this thread are caught; the joined messages, one per line, are empty when
    // nothing failed.
    statement();
  }
  std::string all;
  for (int i = 0; i < results.size(); ++i) all += std::string(results.GetTestPartResult(i).message()) + "\n";
  return all;
}

// Faulty size-8 codelets, each breaking one rule. Forward and inverse are the
// same faulty function; the checks run the forward first.
using C = complex64;

bool writesPastN(std::span<C> dst, std::span<const C> src, std::span<const C> tw, std::span<C> scratch) {
  if (!goodForward<C, 8>(dst, src, tw, scratch)) return false;
  // Writes one element past n whenever dst is longer than n.
  if (dst.size() > 8) dst[8] = {0, 0};
  return true;
}

bool acceptsShortScratch(std::span<C> dst, std::span<const C> src, std::span<const C> tw, std::span<C> scratch) {
  // Ignores the scratch it is given, so it accepts a scratch of 7 it ought to refuse.
  std::vector<C> own(8);
  return goodForward<C, 8>(dst, src, tw, own);
}

bool writesBeforeRefusing(std::span<C> dst, std::span<const C> src, std::span<const C> tw, std::span<C> scratch) {
  // Writes dst[0] before goodForward's size check can refuse.
  if (!dst.empty()) dst[0] = {0, 0};
  return goodForward<C, 8>(dst, src, tw, scratch);
}

bool readsTwiddleZero(std::span<C> dst, std::span<const C> src, std::span<const C> tw, std::span<C> scratch) {
  if (!goodForward<C, 8>(dst, src, tw, scratch)) return false;
  // Multiplying by zero leaves a finite entry unchanged, so only a NaN placed in entry 0 by the
  // harness shows.
  dst[0].re += tw[0].re * 0.0f;  // NaN when entry 0 is poisoned
  return true;
}

bool leavesScratchAlone(std::span<C> dst, std::span<const C> src, std::span<const C> tw, std::span<C> scratch) {
  // The same as the good codelet; its test changes only the declared scratch behaviour.
  return goodForward<C, 8>(dst, src, tw, scratch);
}

bool inaccurate(std::span<C> dst, std::span<const C> src, std::span<const C> tw, std::span<C> scratch) {
  if (!goodForward<C, 8>(dst, src, tw, scratch)) return false;
  // Changes one part of one element, so a bit comparison finds exactly 1 of 8 elements at [3].
  dst[3].re += 1e-3f;
  return true;
}

bool breaksInPlace(std::span<C> dst, std::span<const C> src, std::span<const C> tw, std::span<C> scratch) {
  if (dst.size() < 8 || tw.size() < 8 || scratch.size() < 8 || src.size() < 8) return false;
  for (std::size_t k = 0; k < 8; ++k) {  // writes dst while still reading src
    LongComplex sum;
    for (std::size_t j = 0; j < 8; ++j) {
      // Always the forward angle, since the same function serves both directions.
      const long double theta = -2.0L * 3.14159265358979323846L * static_cast<long double>(j * k % 8) / 8.0L;
      sum.re += src[j].re * std::cos(theta) - src[j].im * std::sin(theta);
      sum.im += src[j].re * std::sin(theta) + src[j].im * std::cos(theta);
    }
    // With dst the same memory as src, this write changes an input that later k still read.
    dst[k] = {static_cast<float>(sum.re), static_cast<float>(sum.im)};
  }
  return true;
}

CodeletCase<C> faulty(fftypes::CodeletFunc<C> fn) {
  // Keeps the good case's declarations and swaps both functions.
  CodeletCase<C> c = goodCase<C, 8>("Faulty8");
  c.forward = fn;
  c.inverse = fn;
  return c;
}

TEST(HarnessTest, ContractCatchesFaultyCodelets) {
  // The good codelet must produce no failures at all.
  EXPECT_EQ(failuresOf([] { CheckContract(goodCase<C, 8>("Good8")); }), "");
  const struct {
    fftypes::CodeletFunc<C> fn;
    const char* report;
  } cases[] = {
      {writesPastN, "entries past n untouched"},
      {acceptsShortScratch, "with scratch of 7: accepted"},
      {writesBeforeRefusing, "with src of 7: dst written"},
      {readsTwiddleZero, "unread twiddle entries set to NaN"},
      {breaksInPlace, "in place, vector of n + 0"},
  };
  for (const auto& c : cases) {
    // Each faulty codelet's failures must contain its own message; c.report names the case that
    // fails.
    EXPECT_NE(failuresOf([&] { CheckContract(faulty(c.fn)); }).find(c.report), std::string::npos) << c.report;
  }
}

TEST(HarnessTest, ScratchRulesAreChecked) {
  CodeletCase<C> c = faulty(leavesScratchAlone);
  // Declaring that scratch holds the result must fail for a codelet that leaves scratch alone;
  // declaring it clobbered out of place must not.
  c.scratchInPlace = ScratchAfter::HoldsResult;
  EXPECT_NE(failuresOf([&] { CheckContract(c); }).find("scratch holds the result"), std::string::npos);
  c.scratchInPlace = ScratchAfter::Untouched;
  c.scratchOutOfPlace = ScratchAfter::Clobbered;
  EXPECT_EQ(failuresOf([&] { CheckContract(c); }), "");
}

TEST(HarnessTest, AccuracyCatchesAnError) {
  EXPECT_NE(failuresOf([] { CheckAccuracy(faulty(inaccurate)); }).find("relative RMS error"), std::string::npos);
}

TEST(HarnessTest, ExactCasesAreBitExact) {
  CodeletCase<C> c = goodCase<C, 8>("Good8");
  // With the impulse at 1, the exact check expects the twiddle table itself and reports the
  // mismatch under "impulse at 1".
  c.exact = kExactImpulseAt1;  // a rounded reference is not the twiddle table to the bit
  const std::string failures = failuresOf([&] { CheckExact(c); });
  EXPECT_NE(failures.find("impulse at 1"), std::string::npos) << failures;
}

TEST(HarnessTest, SameBitsReportsTheFirstDifference) {
  const SameBitsCase<C> c{.name = "x", .a = goodCase<C, 8>("Good8"), .b = faulty(inaccurate)};
  const std::string failures = failuresOf([&] { CheckSameBits(c); });
  // random1 is the first standard input and forward is run first, so the first difference reported
  // is forward of random1 at [3].
  EXPECT_NE(failures.find("forward of random1: 1 of 8 elements differ; first at [3]"), std::string::npos)
      << failures;
}

TEST(HarnessTest, RefusalCheckCatchesAnAcceptingCodelet) {
  // With views of 8, the harness expects a refusal from the good size-8 codelet. It reports the
  // forward by its return value and the inverse by the writes left in dst.
  const std::string failures = failuresOf([] { CheckRefusedUntouched<C>(goodForward<C, 8>, goodInverse<C, 8>, 8); });
  EXPECT_NE(failures.find("forward: accepted"), std::string::npos) << failures;
  EXPECT_NE(failures.find("inverse: dst written"), std::string::npos) << failures;
}

TEST(HarnessTest, ZeroSignsMayDifferAndNothingElse) {
  const std::vector<C> want = {{0.0f, -0.0f}, {1, 2}};
  // Swapped zero signs pass; a nonzero part whose sign differs must still be reported.
  EXPECT_EQ(failuresOf([&] { ExpectSameBitsUpToZeroSigns<C>(std::vector<C>{{-0.0f, 0.0f}, {1, 2}}, want, "x"); }),
            "");
  const std::string failures =
      failuresOf([&] { ExpectSameBitsUpToZeroSigns<C>(std::vector<C>{{0, 0}, {1, -2}}, want, "x"); });
  EXPECT_NE(failures.find("1 of 2 elements differ; first at [1]"), std::string::npos) << failures;
}

TEST(HarnessTest, ReferenceAgreesWithTheDirectSum) {
  // The sizes mix primes, powers of two and products of several primes, so both the prime case and
  // the recursion of transform are covered.
  for (std::int64_t n : {1, 2, 3, 5, 8, 12, 30, 64, 97, 128, 210}) {
    const std::vector<complex128> x = MakeSignal<complex128>(Signal::Random, n, 5);
    const std::vector<LongComplex> wide = Widen<complex128>(x);
    for (bool inverse : {false, true}) {
      const std::vector<LongComplex> fast = ReferenceDFT(wide, inverse);
      const std::vector<LongComplex> direct = DirectDFT(wide, inverse);
      long double worst = 0;
      for (std::size_t k = 0; k < fast.size(); ++k) {
        worst = std::max({worst, std::fabs(fast[k].re - direct[k].re), std::fabs(fast[k].im - direct[k].im)});
      }
      EXPECT_LT(worst, 1e-16L) << "n = " << n << (inverse ? " inverse" : " forward");
    }
  }
}

// Transforms already computed are remembered: only the very same values in
// the same direction may come from there.
TEST(HarnessTest, ReferenceOfTheSameValuesAgain) {
  const std::vector<LongComplex> x = Widen<complex128>(MakeSignal<complex128>(Signal::Random, 64, 7));
  const std::vector<LongComplex> forward = ReferenceDFT(x, false);
  // The inverse of the same values must not come from the forward entry; the repeated forward
  // comes from the memo, bit for bit.
  const std::vector<LongComplex> inverse = ReferenceDFT(x, true);
  const std::vector<LongComplex> direct = DirectDFT(x, true);
  const std::vector<LongComplex> again = ReferenceDFT(x, false);
  for (std::size_t k = 0; k < x.size(); ++k) {
    EXPECT_NEAR(static_cast<double>(inverse[k].re), static_cast<double>(direct[k].re), 1e-15) << k;
    EXPECT_NEAR(static_cast<double>(inverse[k].im), static_cast<double>(direct[k].im), 1e-15) << k;
    EXPECT_TRUE(again[k].re == forward[k].re && again[k].im == forward[k].im) << k;
  }
  // +0 and −0 compare equal but must not share a memo entry; a one-point transform copies its
  // input, so each sign must come through.
  const std::vector<LongComplex> plus = ReferenceDFT(std::vector<LongComplex>{{0.0L, 0.0L}}, false);
  const std::vector<LongComplex> minus = ReferenceDFT(std::vector<LongComplex>{{-0.0L, -0.0L}}, false);
  EXPECT_FALSE(std::signbit(plus[0].re) || std::signbit(plus[0].im));
  EXPECT_TRUE(std::signbit(minus[0].re) && std::signbit(minus[0].im));
}

TEST(HarnessTest, ReferenceOfStructuredSignals) {
  const std::vector<LongComplex> impulse = ReferenceDFT<complex64>(MakeSignal<complex64>(Signal::Impulse, 16), false);
  // Each term of the impulse's transform is 1 times a root of index 0, so every bin is exactly 1.
  for (const LongComplex& v : impulse) EXPECT_TRUE(v.re == 1 && v.im == 0);
  const std::vector<LongComplex> tone = ReferenceDFT<complex128>(MakeSignal<complex128>(Signal::Tone, 16), false);
  for (std::size_t k = 0; k < tone.size(); ++k) {
    EXPECT_NEAR(static_cast<double>(tone[k].re), k == 3 ? 16.0 : 0.0, 1e-13) << k;
    EXPECT_NEAR(static_cast<double>(tone[k].im), 0.0, 1e-13) << k;
  }
  const std::vector<LongComplex> alt = ReferenceDFT<complex64>(MakeSignal<complex64>(Signal::Alternating, 8), true);
  // At bin 4 every term of the inverse is +1, so the sum is 8 and scaling by 1/8 gives 1.
  EXPECT_NEAR(static_cast<double>(alt[4].re), 1.0, 1e-18);
}

TEST(HarnessTest, ErrorMeasures) {
  const std::vector<complex64> x = MakeSignal<complex64>(Signal::Random, 8);
  EXPECT_EQ(RelativeRMSError<complex64>(x, Widen<complex64>(x)), 0);
  const std::vector<complex64> zeros(4, complex64{0, 0});
  EXPECT_EQ(RelativeRMSError<complex64>(zeros, Widen<complex64>(zeros)), 0);
  EXPECT_TRUE(std::isinf(RelativeRMSError<complex64>(x, Widen<complex64>(zeros))));
  std::vector<complex64> bad = x;
  bad[2].im = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isinf(RelativeRMSError<complex64>(bad, Widen<complex64>(x))));
  std::vector<complex64> off = {{3, 5}};
  EXPECT_NEAR(static_cast<double>(RelativeRMSError<complex64>(off, std::vector<LongComplex>{{3, 4}})), 0.2, 1e-15);

  EXPECT_EQ(UnitRoundoff<complex64>(), std::ldexp(1.0L, -24));
  EXPECT_EQ(UnitRoundoff<complex128>(), std::ldexp(1.0L, -53));
  // 2·2^−24·log2 8 = 6·2^−24, and 2·2^−53·log2 1024 = 20·2^−53.
  EXPECT_EQ(ErrorBound<complex64>(8), 6 * std::ldexp(1.0L, -24));
  EXPECT_EQ(ErrorBound<complex128>(1024), 20 * std::ldexp(1.0L, -53));
}

TEST(HarnessTest, SameBitsComparesPayloads) {
  // Two NaNs whose bits differ; == could not tell them apart, but SameBits must.
  const float nanA = std::bit_cast<float>(0x7FC00001u);
  const float nanB = std::bit_cast<float>(0x7FC00002u);
  const std::vector<complex64> a = {{nanA, 0}}, b = {{nanB, 0}}, c = {{nanA, 0}}, z = {{0, -0.0f}}, pz = {{0, 0}};
  EXPECT_FALSE(SameBits<complex64>(a, b));
  EXPECT_TRUE(SameBits<complex64>(a, c));
  EXPECT_FALSE(SameBits<complex64>(z, pz));
}

TEST(HarnessTest, MissingSIMDFollowsTheFeatures) {
  // A codelet needing no instruction set is never missing anything.
  EXPECT_EQ(MissingSIMD(fftypes::SIMDNone), "");
  cpu::Features none;
  cpu::SetForcedFeatures(none);
  EXPECT_EQ(MissingSIMD(fftypes::SIMDAVX2), "needs avx2 with fma, which this processor lacks");
  EXPECT_NE(MissingSIMD(fftypes::SIMDSSE2), "");
  // The forced features are cleared after EXPECTs, which never abort, so later tests see the real
  // processor.
  cpu::ClearForcedFeatures();
}

TEST(HarnessTest, SkipsVisiblyWithoutTheInstructionSet) {
  ::testing::TestPartResultArray results;
  cpu::SetForcedFeatures(cpu::Features{});
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // The skip returns from the lambda, so ADD_FAILURE is never reached.
    [] {
      FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX512);
      ADD_FAILURE() << "not skipped";
    }();
  }
  // Cleared before the ASSERT, which could return early and leave the forced features in place.
  cpu::ClearForcedFeatures();
  ASSERT_EQ(results.size(), 1);
  EXPECT_TRUE(results.GetTestPartResult(0).skipped());
  EXPECT_STREQ(results.GetTestPartResult(0).message(), "needs avx512, which this processor lacks");
}

}  // namespace
}  // namespace fft::kernels::codelettest
