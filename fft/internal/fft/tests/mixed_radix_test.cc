/*
 * Checks the portable mixed-radix engine and its per-stage twiddle tables. Transforms of composed
 * and single radices, run through RunEngine, are compared with the unscaled reference DFT on the
 * standard inputs, and round trips must give the input times N. Further tests pin the rule for
 * when a stage table is built, its layout, its cache key and its reuse, and they pin the match
 * between in-place and out-of-place stages. The last tests fix the fault texts and exception types
 * for broken calls, and the order in which the initialisers replace the recursion routines.
 * ForcedFeatures scopes switch AVX2 and FMA to reach both the table path and the path without a
 * table.
 */
#include "fft/internal/fft/mixed_radix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fft/mixed_radix_simd.h"
#include "fft/internal/fft/tests/engine_testing.h"
#include "fft/internal/math/twiddle.h"

namespace fft::fft {
namespace {

using namespace enginetest;

// The message of the fault that f raises; empty when it raises none.
std::string FaultOf(const std::function<void()>& f) {
  // Only std::logic_error and the types derived from it are caught; any other exception leaves the
  // test.
  try {
    f();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return {};
}

// AVX2 with FMA on or off. On is for the table rule only: nothing may run
// AVX2 code under it on a processor without AVX2.
ForcedFeatures ForcedAVX2(bool on) {
  // ForcedFeatures cannot be copied, so this works only because a returned prvalue is built
  // straight into the caller's object; the forced features last until that object is destroyed.
  return ForcedFeatures([on](cpu::Features& f) { f.HasAVX2 = f.HasFMA = on; });
}

template <class T>
class MixedRadixTest : public EngineFixture {
 protected:
  static void ExpectAccurate(const std::vector<std::int64_t>& radices) {
    const std::int64_t n = ProductOf(radices);
    // Every standard input is run in both directions; the inverse is compared with the unscaled
    // inverse reference, so no 1/N factor enters.
    for (const ct::NamedInput<T>& input : ct::StandardInputs<T>(n)) {
      for (bool inverse : {false, true}) {
        const std::vector<T> got = RunEngine<T>(input.values, radices, inverse);
        const long double err = ct::RelativeRMSError<T>(got, ct::UnscaledReferenceDFT<T>(input.values, inverse));
        EXPECT_LE(err, ct::ErrorBound<T>(n)) << Describe(radices, inverse) << " on " << input.name;
      }
    }
  }
};

TYPED_TEST_SUITE(MixedRadixTest, ElementTypes);

// Between them these run every radix on the inline, wide scalar and
// table-driven stages, at the last level and above it.
TYPED_TEST(MixedRadixTest, ComposedSizesMatchTheReference) {
  // Some sizes appear in two orders, {3, 4, 5} and {5, 4, 3} for example, so the same N is checked
  // with the stages run in a different sequence.
  const std::vector<std::vector<std::int64_t>> factorisations = {
      {3, 4, 5},  {5, 4, 3},  {7, 11},     {11, 7},       {8, 3, 3},           {3, 4, 8},
      {2, 8, 8},  {4, 4, 8},  {8, 2, 8},   {11, 11, 11},  {2, 3, 5, 7, 11},    {11, 7, 5, 3, 2},
      {7, 7, 7},  {5, 5, 5, 5}, {2, 2, 2, 2, 2, 2, 2}, {8, 8, 8, 8}, {4, 4, 4, 4, 4}, {3, 3, 3, 3, 3},
  };
  for (const auto& radices : factorisations) this->ExpectAccurate(radices);
}

TYPED_TEST(MixedRadixTest, SingleRadixIsOneDFT) {
  // With one radix the whole transform is a single stage at the last level.
  for (std::int64_t r : {2, 3, 4, 5, 7, 8, 11}) this->ExpectAccurate({r});
}

TYPED_TEST(MixedRadixTest, SingleRadixRoundTripIsInputTimesN) {
  using T = TypeParam;
  for (std::int64_t r : {2, 3, 4, 5, 7, 8, 11}) {
    const std::vector<std::int64_t> radices{r};
    const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, r, 5);
    // Forward then unscaled inverse multiplies each element by r, so for radix 5 the value 1 + 2i
    // should come back as 5 + 10i.
    const std::vector<T> back = RunEngine<T>(RunEngine<T>(x, radices, false), radices, true);
    std::vector<ct::LongComplex> want = ct::Widen<T>(x);
    for (ct::LongComplex& v : want) {
      v.re *= r;
      v.im *= r;
    }
    EXPECT_LE(ct::RelativeRMSError<T>(back, want), ct::ErrorBound<T>(r)) << "radix " << r;
  }
}

// Radix 7 at 77 points (66 multiplications) gets a table only with AVX2 and
// FMA; both paths give the transform.
TYPED_TEST(MixedRadixTest, Radix7WithAndWithoutItsTable) {
  {
    // This scope closes before the skip, so the path without a table is checked on every
    // processor; the runs after the skip use the real features and the radix-7 table.
    const ForcedFeatures forced = ForcedAVX2(false);
    this->ExpectAccurate({7, 11});
    this->ExpectAccurate({7, 7, 7});
  }
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  this->ExpectAccurate({7, 11});
  this->ExpectAccurate({7, 7, 7});
}

TYPED_TEST(MixedRadixTest, CachedTablesGiveTheBitsOfFreshOnes) {
  using T = TypeParam;
  // 960 is used by no other test, so its tables are built here.
  const std::vector<std::int64_t> radices{5, 3, 8, 8};
  StageTwiddleCache<T>* cache = &Routines<T>::cache();
  // The inverse table for radix 5 at 960 points must not exist yet, or this test could not tell a
  // freshly built table from a cached one.
  ASSERT_EQ(cache->Load({960, 5, true}), nullptr);
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 960, 9);
  for (bool inverse : {false, true}) {
    const std::vector<T> fresh = RunEngine<T>(x, radices, inverse);
    ASSERT_NE(cache->Load({960, 5, inverse}), nullptr);
    // The second stage works on 960 / 5 = 192 points, so its radix-3 table is keyed by 192.
    ASSERT_NE(cache->Load({192, 3, inverse}), nullptr);
    // This second run reads the tables that the first run stored in the cache.
    const std::vector<T> cached = RunEngine<T>(x, radices, inverse);
    ct::ExpectSameBits<T>(cached, fresh, Describe(radices, inverse));
  }
}

// With a table longer than N the inline and wide scalar stages still read
// W_N at their positions, but no stage table is built.
TYPED_TEST(MixedRadixTest, TwiddleOfAnotherLengthBuildsNoTables) {
  using T = TypeParam;
  const std::vector<std::int64_t> radices{8, 5, 5, 5};
  // 1000 = 8·125, and the extra entry makes the table 1001 long, which fails the exact-length
  // rule, so no table is cached even though the result must still be accurate.
  std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(1000);
  twiddle.push_back(T{0, 0});
  const std::size_t before64 = stageTwiddleCache64->Size();
  const std::size_t before128 = stageTwiddleCache128->Size();
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 1000, 2);
  for (bool inverse : {false, true}) {
    const std::vector<T> got = RunEngine<T>(x, radices, inverse, twiddle);
    EXPECT_LE(ct::RelativeRMSError<T>(got, ct::UnscaledReferenceDFT<T>(x, inverse)), ct::ErrorBound<T>(1000));
  }
  EXPECT_EQ(stageTwiddleCache64->Size(), before64);
  EXPECT_EQ(stageTwiddleCache128->Size(), before128);
}

// Both stage forms may run on their own input (the last level does).
TYPED_TEST(MixedRadixTest, StagesInPlaceGiveTheBitsOfOutOfPlace) {
  using T = TypeParam;
  for (std::int64_t radix : {7, 8, 11}) {
    // Each stage call covers radix·6 points, for example 42 points for radix 7.
    const std::int64_t span = 6;
    const std::int64_t n = radix * span;
    const std::vector<T> input = ct::MakeSignal<T>(ct::Signal::Random, n, 4);
    const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(n);
    for (bool inverse : {false, true}) {
      std::vector<T> out(input.size());
      std::vector<T> inPlace = input;
      Routines<T>::wideScalarStage(out, input, twiddle, span, 1, radix, inverse);
      // Source and destination alias here; the output must be bit-identical to the out-of-place
      // call.
      Routines<T>::wideScalarStage(inPlace, inPlace, twiddle, span, 1, radix, inverse);
      ct::ExpectSameBits<T>(inPlace, out, "wide scalar stage, radix " + std::to_string(radix));
    }
  }
  for (std::int64_t radix : {2, 3, 4, 5, 7, 8, 11}) {
    const std::int64_t n = radix * 16;
    const std::vector<T> input = ct::MakeSignal<T>(ct::Signal::Random, n, 8);
    const std::vector<T> table = math::ComputeTwiddleFactors<T>(n);  // any table will do
    std::vector<T> clobbered = input;
    std::vector<T> out(input.size());
    std::vector<T> inPlace = input;
    Routines<T>::stage(out, clobbered, table, n, 16, radix, false);
    Routines<T>::stage(inPlace, inPlace, table, n, 16, radix, false);
    ct::ExpectSameBits<T>(inPlace, out, "table-driven stage, radix " + std::to_string(radix));
  }
}

TEST(StageTwiddleTest, TablesFromTheThreshold) {
  InitPackages();
  // A table is built once n − n/radix, the products other than the unit first row, reaches 64, and
  // the trailing comments give each count; 64 points at radix 2 need only 32.
  EXPECT_FALSE(stageTwiddle64(128, 2, 1, 128, false).empty());  // 128 − 64 = 64
  EXPECT_FALSE(stageTwiddle128(96, 3, 1, 96, true).empty());    // 96 − 32 = 64
  EXPECT_TRUE(stageTwiddle64(72, 8, 1, 72, false).empty());     // 72 − 9 = 63
  EXPECT_TRUE(stageTwiddle64(64, 2, 1, 64, false).empty());     // 32
  EXPECT_FALSE(mixedRadixStageVectorizable(72, 8));
  EXPECT_TRUE(mixedRadixStageVectorizable(1331, 11));
  // Radix 16 and radix 0 have no vectorised stage, whatever the size.
  EXPECT_FALSE(mixedRadixStageVectorizable(1024, 16));
  EXPECT_FALSE(mixedRadixStageVectorizable(1024, 0));
  {
    const ForcedFeatures forced = ForcedAVX2(true);
    EXPECT_TRUE(mixedRadixStageVectorizable(77, 7));
    // 70 − 70/7 = 60 products, below the threshold of 64, so even with AVX2 no stage is used.
    EXPECT_FALSE(mixedRadixStageVectorizable(70, 7));  // 60 multiplications
  }
  {
    const ForcedFeatures forced = ForcedAVX2(false);
    EXPECT_FALSE(mixedRadixStageVectorizable(77, 7));
    EXPECT_TRUE(stageTwiddle64(77, 7, 1, 77, false).empty());
  }
  {
    // The AVX2 radix-7 stage fuses its products: no FMA, no stage.
    const ForcedFeatures forced([](cpu::Features& f) {
      f.HasAVX2 = true;
      f.HasFMA = false;
    });
    // A processor with AVX2 but no FMA therefore falls back for radix 7.
    EXPECT_FALSE(mixedRadixStageVectorizable(77, 7));
  }
  // Only a table that is exactly n·step long is strided W_n.
  EXPECT_TRUE(stageTwiddle64(128, 2, 1, 129, false).empty());
  // With step 2 the table must be 128·2 = 256 long; 128 entries are refused.
  EXPECT_TRUE(stageTwiddle64(128, 2, 2, 128, false).empty());
  EXPECT_FALSE(stageTwiddle64(128, 2, 2, 256, false).empty());
  // True only when both of the first two arguments are positive and the length equals their
  // product: 5·3 = 15 passes, 16 does not, and zeros fail even when 0·3 = 0.
  EXPECT_TRUE(leafTwiddleUsable(5, 3, 15));
  EXPECT_FALSE(leafTwiddleUsable(0, 3, 0));
  EXPECT_FALSE(leafTwiddleUsable(5, 0, 0));
  EXPECT_FALSE(leafTwiddleUsable(5, 3, 16));
}

TEST(StageTwiddleTest, RowsHoldTheStageFactors) {
  InitPackages();
  const std::vector<complex128> w = math::ComputeTwiddleFactors<complex128>(96);
  // The table has radix rows of n/radix = 32 entries: row 0 is all ones and row j, entry k holds
  // W_96^(j·k).
  const std::span<const complex128> fwd = stageTwiddle128(96, 3, 1, 96, false);
  const std::span<const complex128> inv = stageTwiddle128(96, 3, 1, 96, true);
  ASSERT_EQ(fwd.size(), 96u);
  ASSERT_EQ(inv.size(), 96u);
  for (std::size_t k = 0; k < 32; ++k) {
    EXPECT_EQ(fwd[k], (complex128{1, 0}));
    EXPECT_EQ(inv[k], (complex128{1, 0}));
    for (std::size_t j = 1; j < 3; ++j) {
      EXPECT_EQ(fwd[j * 32 + k], w[j * k]) << j << "," << k;
      // Comparing bits checks that the inverse negates each imaginary part exactly, including the
      // sign of zero.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(inv[j * 32 + k].im), std::bit_cast<std::uint64_t>(-w[j * k].im));
    }
  }
  const std::vector<complex64> w64 = math::ComputeTwiddleFactors<complex64>(96);
  // Row 2, entry 5 is W_96^10, which is w64[10].
  EXPECT_EQ(stageTwiddle64(96, 3, 1, 96, false)[2 * 32 + 5], w64[10]);
}

TEST(StageTwiddleTest, OneCacheEntryPerDirectionAndPrecision) {
  InitPackages();
  const std::span<const complex64> fwd = stageTwiddle64(500, 5, 1, 500, false);
  const std::span<const complex64> inv = stageTwiddle64(500, 5, 1, 500, true);
  EXPECT_NE(fwd.data(), inv.data());
  EXPECT_EQ(stageTwiddle64(500, 5, 1, 500, false).data(), fwd.data());
  // The key is (n, radix, direction): step 4 with a table of 500·4 = 2000 entries returns the same
  // table as step 1.
  EXPECT_EQ(stageTwiddle64(500, 5, 4, 2000, false).data(), fwd.data());  // the key has no step
  EXPECT_NE(stageTwiddleCache64->Load({500, 5, false}), nullptr);
  EXPECT_NE(stageTwiddleCache64->Load({500, 5, true}), nullptr);
  // Each precision has its own cache, so filling the complex64 one leaves complex128 empty.
  EXPECT_EQ(stageTwiddleCache128->Load({500, 5, false}), nullptr);
}

TEST(MixedRadixFaultTest, FaultTexts) {
  InitPackages();
  const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, 64);
  const std::string radix16 = "quelda: mixed-radix driver cannot execute radix 16 (scheduler/driver contract violation)";
  // Radix 16 has no stage in the portable driver; a single level and a nested level raise the same
  // text.
  EXPECT_EQ(FaultOf([&] { RunEngine<complex64>(std::span(x).first(16), std::vector<std::int64_t>{16}, false); }),
            radix16);
  EXPECT_EQ(FaultOf([&] { RunEngine<complex64>(x, std::vector<std::int64_t>{4, 16}, true); }), radix16);
  std::vector<complex64> dst(64);
  std::vector<complex64> input = x;
  // The wide scalar stage refuses radix 4.
  EXPECT_EQ(FaultOf([&] { mixedRadixWideScalarStageComplex64(dst, input, x, 16, 1, 4, false); }),
            "quelda: mixed-radix driver cannot execute radix 4 (scheduler/driver contract violation)");
  // The table-driven stage refuses radix 6 with its own text.
  EXPECT_EQ(FaultOf([&] { mixedRadixStageComplex64(dst, input, x, 60, 10, 6, false); }),
            "quelda: mixed-radix stage reached an unvectorizable radix");
}

TEST(MixedRadixFaultTest, ContractViolationsFault) {
  InitPackages();
  const std::vector<complex128> x = ct::MakeSignal<complex128>(ct::Signal::Random, 12);
  const std::vector<complex128> w = math::ComputeTwiddleFactors<complex128>(12);
  const std::vector<std::int64_t> radices{3, 4};
  std::vector<complex128> dst(12);
  std::vector<complex128> work(12);
  std::vector<complex128> shortWork(11);
  // Each call breaks one precondition: a work buffer of 11 points for N = 12, a source of 11
  // points, an empty radix list, a zero radix, and a twiddle table of 6 entries.
  EXPECT_THROW(mixedRadixRecursivePingPongComplex128(dst, x, shortWork, 12, 1, 1, radices, w, false, nullptr),
               std::out_of_range);
  EXPECT_THROW(mixedRadixRecursivePingPongComplex128(dst, std::span(x).first(11), work, 12, 1, 1, radices, w,
                                                     false, nullptr),
               std::out_of_range);
  EXPECT_THROW(mixedRadixRecursivePingPongComplex128(dst, x, work, 12, 1, 1, {}, w, false, nullptr),
               std::out_of_range);
  const std::vector<std::int64_t> zero{0, 12};
  // A zero radix is refused as a domain error, not a range error.
  EXPECT_THROW(mixedRadixRecursivePingPongComplex128(dst, x, work, 12, 1, 1, zero, w, false, nullptr),
               std::domain_error);
  // A table too short for the positions the inline stage reads.
  EXPECT_THROW(mixedRadixRecursivePingPongComplex128(dst, x, work, 12, 1, 1, radices, std::span(w).first(6), false,
                                                     nullptr),
               std::out_of_range);
}

TEST(MixedRadixFaultTest, OnePointCopiesWhateverTheRadices) {
  InitPackages();
  const std::vector<complex64> x{{3, -4}};
  std::vector<complex64> dst(1);
  std::vector<complex64> work(1);
  // For N = 1 the input is copied even though the radix list and the twiddle table are both empty.
  mixedRadixRecursivePingPongComplex64(dst, x, work, 1, 1, 1, {}, {}, false, nullptr);
  EXPECT_EQ(dst[0], (complex64{3, -4}));
}

// The engine's initialiser sets the portable routines; the SIMD layer's,
// which Init runs after it, replaces all six.
TEST(MixedRadixInitTest, TheSIMDLayerReplacesThePortableRoutines) {
  InitPackages();
  // After InitPackages the SIMD layer's routines are the ones in force.
  EXPECT_EQ(recursiveStep64, &mixedRadixRecursivePingPongComplex64AVX2);
  EXPECT_EQ(recursiveStep128, &mixedRadixRecursivePingPongComplex128AVX2);
  EXPECT_EQ(leafCodelet64, &mixedRadixCodelet64);
  EXPECT_EQ(leafCodelet128, &mixedRadixCodelet128);
  // Running only the portable initialiser puts back the portable steps and removes every leaf, so
  // no size can be scheduled to a codelet.
  initMixedRadix();
  EXPECT_EQ(recursiveStep64, &mixedRadixRecursivePingPongComplex64);
  EXPECT_EQ(recursiveStep128, &mixedRadixRecursivePingPongComplex128);
  for (std::int64_t n : {2, 8, 64, 1024}) {
    EXPECT_FALSE(codeletSchedulable64(n));
    EXPECT_FALSE(codeletSchedulable128(n));
    EXPECT_EQ(leafCodelet64(n), nullptr);
    EXPECT_EQ(leafCodelet128(n), nullptr);
  }
  // Running the SIMD initialiser again restores the routines that other tests in the same process
  // expect, and leaves the bit-reversal cache created but empty.
  initMixedRadixSIMD();
  EXPECT_EQ(recursiveStep64, &mixedRadixRecursivePingPongComplex64AVX2);
  EXPECT_NE(bitrevCache, nullptr);
  EXPECT_EQ(bitrevCache->Size(), 0u);
}

}  // namespace
}  // namespace fft::fft
