#include "fft/internal/fft/mixed_radix_simd.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "fft/internal/fft/tests/engine_testing.h"
#include "fft/internal/fft/tests/leaf_testing.h"
#include "fft/internal/memory/aligned.h"

namespace fft::fft {
namespace {

using namespace enginetest;

template <class T>
const registry::CodeletEntry<T>* registeredLeaf(std::int64_t n) {
  if constexpr (std::is_same_v<T, complex64>) {
    return mixedRadixCodelet64(n);
  } else {
    return mixedRadixCodelet128(n);
  }
}

template <class T>
class SIMDLayerTest : public EngineFixture {
 protected:
  static void ExpectTransform(const std::vector<T>& got, const std::vector<T>& x, bool inverse,
                              const std::string& what) {
    const auto n = static_cast<std::int64_t>(x.size());
    EXPECT_LE(ct::RelativeRMSError<T>(got, ct::UnscaledReferenceDFT<T>(x, inverse)), ct::ErrorBound<T>(n)) << what;
  }
};

TYPED_TEST_SUITE(SIMDLayerTest, ElementTypes);

// The leaf runs each last-level sub-transform, gathered at the stride, with
// W_16 from the plain-table cache; the inverse stays unscaled.
TYPED_TEST(SIMDLayerTest, LeafRunsTheLastLevel) {
  using T = TypeParam;
  using leaf = countingLeaf<T, 16>;
  const registry::CodeletEntry<T> entry = leaf::Entry();
  for (const std::vector<std::int64_t>& radices : {std::vector<std::int64_t>{16}, {3, 16}, {5, 2, 16}}) {
    const std::int64_t n = ProductOf(radices);
    const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, n, 3);
    for (bool inverse : {false, true}) {
      leaf::calls = 0;
      const std::vector<T> got = RunEngine<T>(x, radices, inverse, {}, &entry);
      EXPECT_EQ(leaf::calls, n / 16) << Describe(radices, inverse);
      this->ExpectTransform(got, x, inverse, Describe(radices, inverse));
    }
  }
  ASSERT_NE(leafTwiddle64(16).data(), nullptr);
  EXPECT_EQ(leafTwiddle64(16).data(), leafTwiddleCache64->Load(16)->data());
  EXPECT_TRUE(leafTwiddle128(0).empty());
}

// A caller's table that is not W_N strided (here one entry too long) is
// gathered at the step into a pooled copy instead.
TYPED_TEST(SIMDLayerTest, OtherTablesAreGathered) {
  using T = TypeParam;
  using leaf = countingLeaf<T, 16>;
  const registry::CodeletEntry<T> entry = leaf::Entry();
  const std::vector<std::int64_t> radices{5, 16};
  std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(80);
  twiddle.push_back(T{0, 0});
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 80, 4);
  for (bool inverse : {false, true}) {
    leaf::calls = 0;
    this->ExpectTransform(RunEngine<T>(x, radices, inverse, twiddle, &entry), x, inverse,
                          Describe(radices, inverse));
    EXPECT_EQ(leaf::calls, 5);
  }
}

// A leaf smaller than the level would transform a prefix of it and report
// success: the layer runs only a leaf of the level's size, and leaves any
// other level to the portable recursion, which faults for a radix it lacks.
TYPED_TEST(SIMDLayerTest, LeafOfAnotherSizeIsNotRun) {
  using T = TypeParam;
  using leaf = countingLeaf<T, 4>;
  const registry::CodeletEntry<T> entry = leaf::Entry();
  const std::vector<std::int64_t> radices{4, 8};
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 32, 5);
  for (bool inverse : {false, true}) {
    leaf::calls = 0;
    const std::vector<T> got = RunEngine<T>(x, radices, inverse, {}, &entry);
    EXPECT_EQ(leaf::calls, 0);
    ct::ExpectSameBits<T>(got, RunEngine<T>(x, radices, inverse), Describe(radices, inverse));
  }
  const registry::CodeletEntry<T> eight = countingLeaf<T, 8>::Entry();
  EXPECT_THROW(RunEngine<T>(x, std::vector<std::int64_t>{2, 16}, false, {}, &eight), std::logic_error);
}

// A refusing leaf costs only the fallback to the portable recursion.
TYPED_TEST(SIMDLayerTest, RefusingLeafFallsBack) {
  using T = TypeParam;
  registry::CodeletEntry<T> entry = countingLeaf<T, 8>::Entry();
  entry.Forward = entry.Inverse = refuse<T>;
  const std::vector<std::int64_t> radices{3, 8};
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 24, 6);
  for (bool inverse : {false, true}) {
    ct::ExpectSameBits<T>(RunEngine<T>(x, radices, inverse, {}, &entry), RunEngine<T>(x, radices, inverse),
                          Describe(radices, inverse));
  }
  EXPECT_THROW(RunEngine<T>(ct::MakeSignal<T>(ct::Signal::Random, 32), std::vector<std::int64_t>{2, 16}, false,
                            {}, &entry),
               std::logic_error);
}

// An entry with a twiddle preparation gets its own table, one per size,
// direction and signature, on a 64-byte boundary.
TYPED_TEST(SIMDLayerTest, PreparedTablesPerDirection) {
  using T = TypeParam;
  registry::CodeletEntry<T> entry = countingLeaf<T, 16>::Entry("leaf_16_prepared_for_the_layer");
  entry.TwiddleSize = plainTwiddleSize;
  entry.PrepareTwiddle = preparePlain<T>;
  const std::size_t before = preparedCache<T>().size();
  const std::vector<std::int64_t> radices{2, 16};
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 32, 7);
  for (bool inverse : {false, true}) {
    this->ExpectTransform(RunEngine<T>(x, radices, inverse, {}, &entry), x, inverse, Describe(radices, inverse));
    const std::span<const T> table = preparedTable<T>(entry, 16, inverse);
    EXPECT_EQ(table.size(), 16u);
    EXPECT_EQ(std::bit_cast<std::uintptr_t>(table.data()) % memory::AlignmentBytes, 0u);
  }
  EXPECT_EQ(preparedCache<T>().size(), before + 2);
}

// The registered leaf of 64 points, where this processor has one, runs the
// last level; the inverse stays unscaled like the portable 8 × 8 split.
TYPED_TEST(SIMDLayerTest, RegisteredLeafAgreesWithThePortableSplit) {
  using T = TypeParam;
  const registry::CodeletEntry<T>* leaf = registeredLeaf<T>(64);
  if (leaf == nullptr) GTEST_SKIP() << "no AVX2 or AVX-512 codelet of 64 points registered for this processor";
  EXPECT_EQ(leaf->Size, 64);
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, 192, 8);
  for (bool inverse : {false, true}) {
    const std::vector<std::int64_t> radices{3, 64};
    const std::vector<T> got = RunEngine<T>(x, radices, inverse, {}, leaf);
    this->ExpectTransform(got, x, inverse, leaf->Signature + Describe(radices, inverse));
    const std::vector<T> split = RunEngine<T>(x, std::vector<std::int64_t>{3, 8, 8}, inverse);
    EXPECT_LE(ct::RelativeRMSError<T>(got, ct::Widen<T>(split)), 2 * ct::ErrorBound<T>(192)) << leaf->Signature;
  }
}

// With ForceGeneric the registry offers only portable codelets, so no size
// has a leaf.
TEST(LeafChoiceTest, ForceGenericHasNoLeaf) {
  InitPackages();
  const ForcedFeatures forced([](cpu::Features& f) { f.ForceGeneric = true; });
  for (std::int64_t n = 4; n <= 65536; n *= 2) {
    EXPECT_EQ(mixedRadixCodelet64(n), nullptr) << n;
    EXPECT_EQ(mixedRadixCodelet128(n), nullptr) << n;
    EXPECT_FALSE(codeletSchedulable64(n)) << n;
    EXPECT_FALSE(codeletSchedulable128(n)) << n;
  }
}

}  // namespace
}  // namespace fft::fft
