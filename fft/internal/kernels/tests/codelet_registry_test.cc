/*
 * Checks both codelet registries against a row table written out in this file as
 * "signature:priority" words. parse derives each row's size, SIMD level and rank from its
 * signature. The tests then check per-size counts and order, the columns of every entry, and
 * lookups under synthetic CPU feature profiles. Finally, every registered row is run as its own
 * parameterised test against a reference DFT, out of place and in place, and is checked to reject
 * a buffer or twiddle table one element too short without writing to it. Init is called in each
 * fixture's SetUp and again while the parameter lists are built, before any test body runs.
 */
#include "fft/internal/kernels/codelet_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/registry/registry.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::SIMDLevel;

// ---- The expected table ----

// Each registry's rows in registration order, "signature:priority".
constexpr std::string_view expected64 =
    "dit4_radix4_generic:0 dit8_radix2_generic:20 dit8_radix8_generic:30 dit8_mixedradix_generic:25 "
    "dit16_radix2_generic:10 dit16_radix4_generic:20 dit16_radix16_generic:30 dit32_radix2_generic:0 "
    "dit32_radix4_then2_generic:10 dit32_radix32_generic:5 dit64_radix2_generic:0 dit64_radix4_generic:20 "
    "dit128_radix2_generic:0 dit128_radix4_then2_generic:15 dit256_radix2_generic:10 dit256_radix4_generic:20 "
    "dit256_radix8ladder_generic:50 dit384_mixed_generic:20 dit512_radix2_generic:10 dit512_radix8_generic:30 "
    "dit512_radix4_then2_generic:45 dit512_radix16x32_generic:1 dit512_radix8ladder_generic:50 "
    "dit1024_radix4_generic:30 dit1024_radix32x32_generic:1 dit1024_radix8ladder_generic:50 "
    "dit2048_radix4_then2_generic:20 dit2048_radix8ladder_generic:50 dit4096_radix4_generic:30 "
    "dit4096_radix8ladder_generic:50 dit8192_radix4_then2_generic:35 dit8192_radix8ladder_generic:50 "
    "dit16384_radix4_generic:30 dit16384_radix8ladder_generic:50 dit32768_radix4_then2_generic:20 "
    "dit65536_radix4_generic:20 dit256_splitradix_generic:1 dit512_splitradix_generic:1 "
    "dit1024_splitradix_generic:1 dit2048_splitradix_generic:1 dit4096_splitradix_generic:1 "
    "dit8192_splitradix_generic:1 dit16384_splitradix_generic:1 dit32768_splitradix_generic:1 "
    "dit4_radix4_sse2:5 dit8_radix2_sse3:18 dit8_radix8_sse3:30 dit16_radix16_sse3:40 dit16_radix2_sse3:17 "
    "dit16_radix4_sse3:18 dit32_radix2_sse3:17 dit32_radix4_then2_sse3:19 dit64_radix4_sse3:18 "
    "dit64_radix2_sse3:17 dit128_radix4_then2_sse3:17 dit128_radix2_sse3:17 dit256_radix4_sse3:12 "
    "dit256_radix2_sse3:10 dit512_radix2_sse3:10 dit512_radix4_then2_sse3:12 dit1024_radix4_sse3:12 "
    "dit2048_radix4_then2_sse3:12 dit4096_radix4_sse3:12 dit8192_radix4_then2_sse3:12 dit16384_radix4_sse3:12 "
    "dit32768_radix4_then2_sse3:12 dit4_radix4_avx2:5 dit8_radix2_avx2:12 dit8_radix4_avx2:10 "
    "dit8_radix8_avx2:11 dit16_radix2_avx2:55 dit16_radix16_avx2:50 dit32_radix32_avx2:25 dit32_radix2_avx2:30 "
    "dit64_radix2_avx2:26 dit384_mixed_avx2:25 dit256_radix4_avx2:90 dit256_radix8ladder_avx2:95 "
    "dit1024_radix4_avx2:90 dit1024_radix8ladder_avx2:95 dit4096_radix4_avx2:90 dit16384_radix4_avx2:90 "
    "dit128_radix4fused_avx2:90 dit128_radix4_avx2:80 dit512_radix4_avx2:90 dit512_radix8ladder_avx2:95 "
    "dit2048_radix4fused_avx2:90 dit2048_radix4_avx2:80 dit2048_radix8ladder_avx2:95 dit8192_radix4_avx2:90 "
    "dit32768_radix4_avx2:90 dit65536_radix4_avx2:90 dit1024_radix2_avx512:10 dit4096_radix2_avx512:10 "
    "dit8192_radix2_avx512:10 dit16384_radix2_avx512:10 dit8_radix8_avx512:9 dit16_radix16_avx512:50 "
    "dit32_radix4_then2_avx512:22 dit64_radix2_avx512:30 dit64_radix4_avx512:25 dit128_radix8_then2_avx512:30 "
    "dit256_radix8_then2_avx512:30 dit256_radix8ladder_avx512:50 dit512_radix8ladder_avx512:50 "
    "dit1024_radix8ladder_avx512:50 dit2048_radix8ladder_avx512:50 dit4096_radix8ladder_avx512:50 "
    "dit8192_radix8ladder_avx512:50 dit16384_radix8ladder_avx512:50 dit32768_radix8ladder_avx512:50";
// The double-precision rows. Here the x86 rows below AVX2 are sse2 rather than sse3, and
// dit4_radix4_avx512 carries the only negative priority, −1.
constexpr std::string_view expected128 =
    "dit4_radix4_generic:0 dit8_radix2_generic:20 dit8_radix8_generic:30 dit8_mixedradix_generic:25 "
    "dit16_radix2_generic:10 dit16_radix4_generic:20 dit16_radix16_generic:30 dit32_radix2_generic:0 "
    "dit32_radix4_then2_generic:15 dit32_radix32_generic:5 dit64_radix2_generic:0 dit64_radix4_generic:20 "
    "dit128_radix2_generic:0 dit128_radix4_then2_generic:15 dit256_radix2_generic:10 dit256_radix4_generic:20 "
    "dit256_radix8ladder_generic:50 dit384_mixed_generic:20 dit512_radix2_generic:10 dit512_radix8_generic:35 "
    "dit512_radix4_then2_generic:45 dit512_radix16x32_generic:1 dit512_radix8ladder_generic:50 "
    "dit1024_radix4_generic:30 dit1024_radix32x32_generic:1 dit2048_radix4_then2_generic:20 "
    "dit2048_radix8ladder_generic:50 dit4096_radix4_generic:30 dit4096_radix8ladder_generic:50 "
    "dit8192_radix4_then2_generic:35 dit8192_radix8ladder_generic:50 dit16384_radix4_generic:30 "
    "dit16384_radix8ladder_generic:50 dit32768_radix4_then2_generic:20 dit65536_radix4_generic:20 "
    "dit256_splitradix_generic:1 dit512_splitradix_generic:1 dit1024_splitradix_generic:1 "
    "dit2048_splitradix_generic:1 dit4096_splitradix_generic:1 dit8192_splitradix_generic:1 "
    "dit16384_splitradix_generic:1 dit32768_splitradix_generic:1 dit4_radix4_sse2:5 dit8_radix2_sse2:17 "
    "dit8_radix8_sse2:30 dit8_radix4_sse2:18 dit16_radix2_sse2:17 dit16_radix4_sse2:18 dit32_radix2_sse2:17 "
    "dit32_radix4_then2_sse2:19 dit64_radix2_sse2:18 dit64_radix4_sse2:19 dit128_radix2_sse2:17 "
    "dit128_radix4_then2_sse2:18 dit256_radix2_sse2:12 dit256_radix4_sse2:18 dit512_radix2_sse2:10 "
    "dit512_radix4_then2_sse2:12 dit1024_radix4_sse2:12 dit2048_radix4_then2_sse2:12 dit4096_radix4_sse2:12 "
    "dit8192_radix4_then2_sse2:12 dit16384_radix4_sse2:12 dit32768_radix4_then2_sse2:12 dit384_mixed_avx2:25 "
    "dit4_radix4_avx2:5 dit8_radix8_avx2:35 dit8_radix2_avx2:25 dit8_radix4_avx2:30 dit16_radix4_avx2:90 "
    "dit32_radix4_avx2:90 dit64_radix4_avx2:90 dit128_radix4fused_avx2:90 dit128_radix4_avx2:80 "
    "dit256_radix4_avx2:90 dit512_radix4_avx2:90 dit512_radix8ladder_avx2:95 dit1024_radix4_avx2:90 "
    "dit2048_radix4_avx2:90 dit2048_radix8ladder_avx2:95 dit4096_radix4_avx2:90 dit8192_radix4_avx2:90 "
    "dit16384_radix4_avx2:90 dit32768_radix4_avx2:90 dit32768_radix8ladder_avx2:95 dit65536_radix4_avx2:90 "
    "dit4_radix4_avx512:-1 dit8_radix8_avx512:10 dit16_radix4_avx512:30 dit32_radix4_then2_avx512:22 "
    "dit64_radix4_avx512:25 dit128_radix4_then2_avx512:25 dit256_radix8ladder_avx512:50 "
    "dit512_radix8ladder_avx512:50 dit1024_radix8ladder_avx512:50 dit2048_radix8ladder_avx512:50 "
    "dit4096_radix8ladder_avx512:50 dit8192_radix8ladder_avx512:50 dit16384_radix8ladder_avx512:50 "
    "dit32768_radix8ladder_avx512:50";

// The rows that are KernelTypeCore and those ranked at AVX2.
const std::set<std::string> core64 = {"dit4_radix4_generic", "dit8_radix8_generic", "dit32_radix32_generic",
                                      "dit8_radix8_avx2",    "dit8_radix8_avx512",  "dit8_radix8_sse3",
                                      "dit32_radix32_avx2"};
// The double-precision set includes dit4_radix4_avx512 and the sse2 radix-8 row, and leaves out
// dit32_radix32_avx2, which the single-precision set includes.
const std::set<std::string> core128 = {"dit4_radix4_generic", "dit8_radix8_generic", "dit32_radix32_generic",
                                       "dit8_radix8_avx2",    "dit8_radix8_avx512",  "dit8_radix8_sse2",
                                       "dit4_radix4_avx512"};
// These AVX-512 radix-2 rows are ordered as if they were AVX2 rows. In the 1024-point list,
// dit1024_radix2_avx512 (priority 10) therefore sorts after dit1024_radix4_avx2 (priority 90) and
// before the sse3 row.
const std::set<std::string> rankedAtAVX2 = {"dit1024_radix2_avx512", "dit4096_radix2_avx512",
                                            "dit8192_radix2_avx512", "dit16384_radix2_avx512"};

// Splits on single spaces and skips the empty pieces that repeated spaces would produce. Once
// start passes the end of the text, the loop stops.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

SIMDLevel levelOf(std::string_view signature) {
  // Takes the text after the last underscore, so "dit8_radix2_sse3" gives "sse3". That text is
  // matched against fftypes::String of each known level, and a suffix that matches none is
  // reported as a test failure.
  const std::string_view text = signature.substr(signature.rfind('_') + 1);
  for (SIMDLevel l : {fftypes::SIMDNone, fftypes::SIMDSSE2, fftypes::SIMDSSE3, fftypes::SIMDAVX2,
                      fftypes::SIMDAVX512}) {
    if (fftypes::String(l) == text) return l;
  }
  ADD_FAILURE() << "no level in " << signature;
  return fftypes::SIMDNone;
}

// Parses the digits that follow the three-character "dit" prefix and stops at the first non-digit,
// so "dit384_mixed_avx2" gives 384. If no digits parse, the result stays 0.
std::int64_t sizeOf(std::string_view signature) {
  std::int64_t n = 0;
  std::from_chars(signature.data() + 3, signature.data() + signature.size(), n);
  return n;
}

// rank stores the SIMD level used for ordering, as an int, so rows can be compared in the sort.
struct specRow {
  std::string signature;
  std::int64_t priority = 0;
  std::int64_t size = 0;
  int rank = 0;
};

std::vector<specRow> parse(std::string_view text) {
  std::vector<specRow> rows;
  for (const std::string& w : words(text)) {
    specRow r;
    r.signature = w.substr(0, w.find(':'));
    // std::from_chars accepts a leading minus sign for signed integers, which is why
    // "dit4_radix4_avx512:-1" parses to −1.
    const std::string p = w.substr(w.find(':') + 1);
    std::from_chars(p.data(), p.data() + p.size(), r.priority);
    r.size = sizeOf(r.signature);
    // The four listed rows are ranked at AVX2. Every other row is ranked at the level named in its
    // signature.
    r.rank = rankedAtAVX2.contains(r.signature) ? fftypes::SIMDAVX2 : levelOf(r.signature);
    rows.push_back(r);
  }
  return rows;
}

template <class T>
struct spec;

template <>
struct spec<complex64> {
  // Ties each element type to its row string, its core set, its live registry and its expected row
  // counts, so the typed tests can read all of them through spec<T>.
  static constexpr std::string_view rows = expected64;
  static const std::set<std::string>& core() { return core64; }
  static registry::CodeletRegistry<complex64>* reg() { return registry::Registry64; }
  // Rows per size, as expected.
  static inline const std::map<std::int64_t, int> counts = {
      {4, 3},    {8, 9},    {16, 9},   {32, 8},    {64, 7},    {128, 7},    {256, 10},   {384, 2},
      {512, 11}, {1024, 9}, {2048, 8}, {4096, 7}, {8192, 7}, {16384, 7}, {32768, 5}, {65536, 2}};
};

template <>
struct spec<complex128> {
  static constexpr std::string_view rows = expected128;
  static const std::set<std::string>& core() { return core128; }
  static registry::CodeletRegistry<complex128>* reg() { return registry::Registry128; }
  // The same map for double precision. For example, size 4 has 4 rows here because of the extra
  // AVX-512 row.
  static inline const std::map<std::int64_t, int> counts = {
      {4, 4},    {8, 10},   {16, 7},   {32, 7},    {64, 6},    {128, 7},    {256, 8},    {384, 2},
      {512, 11}, {1024, 6}, {2048, 7}, {4096, 6}, {8192, 6}, {16384, 6}, {32768, 6}, {65536, 2}};
};

template <class T>
class RegistrationTest : public ::testing::Test {
 protected:
  // Registration happens inside Init, so every test in this fixture starts with filled registries.
  void SetUp() override { Init(); }
};

using ElementTypes = ::testing::Types<complex64, complex128>;
TYPED_TEST_SUITE(RegistrationTest, ElementTypes);

// The table as written here holds the expected number of rows per size.
TYPED_TEST(RegistrationTest, SpecifiedTable) {
  using T = TypeParam;
  // Checks only the literal written in this file: row counts per size and no repeated signature. A
  // typing slip in the string fails here instead of surfacing as an ordering difference.
  const std::vector<specRow> all = parse(spec<T>::rows);
  std::map<std::int64_t, int> counts;
  std::set<std::string> signatures;
  for (const specRow& r : all) {
    ++counts[r.size];
    EXPECT_TRUE(signatures.insert(r.signature).second) << r.signature;
  }
  EXPECT_EQ(counts, spec<T>::counts);
}

// Each size lists its rows by rank, then priority, both
// descending, equal rows in registration order; no other size has rows.
TYPED_TEST(RegistrationTest, RowsOfEverySizeInOrder) {
  using T = TypeParam;
  std::vector<specRow> want = parse(spec<T>::rows);
  // Sorts by rank, then by priority, both descending. stable_sort keeps ties in registration
  // order. For 8 points in single precision: the AVX-512 row comes first, then the AVX2 rows with
  // priorities 12, 11 and 10 (radix2, radix8, radix4), which is the order checked in TellingSizes.
  std::ranges::stable_sort(want, [](const specRow& a, const specRow& b) {
    return a.rank != b.rank ? a.rank > b.rank : a.priority > b.priority;
  });
  std::map<std::int64_t, std::vector<std::string>> wantBySize;
  for (const specRow& r : want) wantBySize[r.size].push_back(r.signature + ":" + std::to_string(r.priority));
  std::map<std::int64_t, std::vector<std::string>> got;
  // snapshot maps each size to a pointer to its ordered entry list.
  for (const auto& [size, list] : spec<T>::reg()->snapshot()) {
    for (const registry::CodeletEntry<T>& e : *list) {
      got[size].push_back(e.Signature + ":" + std::to_string(e.Priority));
    }
  }
  EXPECT_EQ(got, wantBySize);
  // Sizes that no row names, including 0, 1, a non-power-of-two and 131072, must report no
  // codelets.
  for (std::int64_t n : {0, 1, 2, 3, 100, 768, 131072}) EXPECT_FALSE(spec<T>::reg()->Has(n)) << n;
}

// The columns that the signature and the row lists fix.
TYPED_TEST(RegistrationTest, ColumnsOfEveryRow) {
  using T = TypeParam;
  for (const auto& [size, list] : spec<T>::reg()->snapshot()) {
    for (const registry::CodeletEntry<T>& e : *list) {
      SCOPED_TRACE(e.Signature);
      EXPECT_EQ(e.Size, size);
      EXPECT_EQ(sizeOf(e.Signature), size);
      EXPECT_EQ(e.SIMDLevel, levelOf(e.Signature));
      EXPECT_EQ(e.Algorithm, fftypes::KernelDIT);
      EXPECT_NE(e.Forward, nullptr);
      EXPECT_NE(e.Inverse, nullptr);
      EXPECT_EQ(e.KernelType, spec<T>::core().contains(e.Signature) ? fftypes::KernelTypeCore
                                                                   : fftypes::KernelTypeDIT);
      EXPECT_EQ(e.RankLevel, rankedAtAVX2.contains(e.Signature) ? fftypes::SIMDAVX2 : fftypes::SIMDNone);
      EXPECT_FALSE(e.RankBelowGeneric);
      // TwiddleSize and PrepareTwiddle must be set together or both left null.
      EXPECT_EQ(e.TwiddleSize == nullptr, e.PrepareTwiddle == nullptr);
      const bool ladder = e.Signature.find("_radix8ladder_") != std::string::npos;
      const bool avx2Radix4 = e.SIMDLevel == fftypes::SIMDAVX2 && size >= 16 &&
                              (e.Signature.find("_radix4_avx2") != std::string::npos ||
                               e.Signature.find("_radix4fused_") != std::string::npos);
      // Only the radix-8 ladder rows and the AVX2 radix-4 or fused rows of 16 points or more
      // prepare their own twiddles. The size test leaves out dit4_radix4_avx2 and
      // dit8_radix4_avx2.
      EXPECT_EQ(e.TwiddleSize != nullptr, ladder || avx2Radix4);
    }
  }
}

// The orders at the sizes where ranks and priorities decide, each row with rank/priority.
TYPED_TEST(RegistrationTest, TellingSizes) {
  using T = TypeParam;
  // Compares the full order of signatures at one size. at() throws if the size has no rows.
  const auto check = [&](std::int64_t size, std::string_view rows) {
    const std::vector<std::string> want = words(rows);
    std::vector<std::string> got;
    for (const registry::CodeletEntry<T>& e : *spec<T>::reg()->snapshot().at(size)) {
      got.push_back(e.Signature);
    }
    EXPECT_EQ(got, want) << size;
  };
  if constexpr (std::is_same_v<T, complex64>) {
    check(8, "dit8_radix8_avx512 dit8_radix2_avx2 dit8_radix8_avx2 dit8_radix4_avx2 dit8_radix8_sse3 "
             "dit8_radix2_sse3 dit8_radix8_generic dit8_mixedradix_generic dit8_radix2_generic");
    check(128, "dit128_radix8_then2_avx512 dit128_radix4fused_avx2 dit128_radix4_avx2 dit128_radix4_then2_sse3 "
               "dit128_radix2_sse3 dit128_radix4_then2_generic dit128_radix2_generic");
    check(1024, "dit1024_radix8ladder_avx512 dit1024_radix8ladder_avx2 dit1024_radix4_avx2 "
                "dit1024_radix2_avx512 dit1024_radix4_sse3 dit1024_radix8ladder_generic dit1024_radix4_generic "
                "dit1024_radix32x32_generic dit1024_splitradix_generic");
  } else {
    // dit4_radix4_avx512 has priority −1 but still comes first, because rank is compared before
    // priority.
    check(4, "dit4_radix4_avx512 dit4_radix4_avx2 dit4_radix4_sse2 dit4_radix4_generic");
    check(1024, "dit1024_radix8ladder_avx512 dit1024_radix4_avx2 dit1024_radix4_sse2 dit1024_radix4_generic "
                "dit1024_radix32x32_generic dit1024_splitradix_generic");
  }
}

// ---- Lookup under feature profiles ----

cpu::Features profile(std::string_view name) {
  // Every profile has SSE and SSE2, and each named tier adds to the one below it: sse3, then AVX
  // and AVX2 (avx2-no-fma), then FMA (avx2), then AVX-512. "sse2" matches no test, so it keeps
  // only the base pair. "generic" also sets ForceGeneric.
  cpu::Features f;
  f.HasSSE = f.HasSSE2 = true;
  if (name == "generic") f.ForceGeneric = true;
  if (name == "sse3" || name == "avx2-no-fma" || name == "avx2" || name == "avx512") f.HasSSE3 = true;
  if (name == "avx2-no-fma" || name == "avx2" || name == "avx512") f.HasAVX = f.HasAVX2 = true;
  if (name == "avx2" || name == "avx512") f.HasFMA = true;
  if (name == "avx512") f.HasAVX512 = true;
  return f;
}

struct lookupCase {
  std::string_view profile;
  std::int64_t size;
  std::string_view want64;   // empty: not checked in that registry
  std::string_view want128;
};

// When a wanted name equals this word, checkLookups replaces it with
// "dit<size>_radix8ladder_generic". For size 256 that is "dit256_radix8ladder_generic".
constexpr std::string_view ladder64 = "ladder";  // the generic radix-8 ladder of the size

// For example, single precision under "sse2" falls to the generic rows, because its x86 rows below
// AVX2 need SSE3. Under "avx2-no-fma", 128 points picks the SSE3 row, since no AVX2 row is chosen
// without FMA.
const lookupCase lookupCases[] = {
    {"generic", 4, "dit4_radix4_generic", "dit4_radix4_generic"},
    {"generic", 8, "dit8_radix8_generic", "dit8_radix8_generic"},
    {"generic", 16, "dit16_radix16_generic", "dit16_radix16_generic"},
    {"generic", 32, "dit32_radix4_then2_generic", "dit32_radix4_then2_generic"},
    {"generic", 64, "dit64_radix4_generic", "dit64_radix4_generic"},
    {"generic", 128, "dit128_radix4_then2_generic", "dit128_radix4_then2_generic"},
    {"generic", 256, ladder64, ladder64},
    {"generic", 512, ladder64, ladder64},
    {"generic", 1024, ladder64, "dit1024_radix4_generic"},
    {"generic", 2048, ladder64, ladder64},
    {"generic", 4096, ladder64, ladder64},
    {"generic", 8192, ladder64, ladder64},
    {"generic", 16384, ladder64, ladder64},
    {"generic", 32768, "dit32768_radix4_then2_generic", "dit32768_radix4_then2_generic"},
    {"generic", 65536, "dit65536_radix4_generic", "dit65536_radix4_generic"},
    {"sse2", 4, "dit4_radix4_sse2", "dit4_radix4_sse2"},
    {"sse2", 8, "dit8_radix8_generic", "dit8_radix8_sse2"},
    {"sse2", 128, "dit128_radix4_then2_generic", "dit128_radix4_then2_sse2"},
    {"sse2", 1024, ladder64, "dit1024_radix4_sse2"},
    {"sse2", 32768, "dit32768_radix4_then2_generic", "dit32768_radix4_then2_sse2"},
    {"sse2", 65536, "dit65536_radix4_generic", "dit65536_radix4_generic"},
    {"sse3", 128, "dit128_radix4_then2_sse3", "dit128_radix4_then2_sse2"},
    {"avx2-no-fma", 128, "dit128_radix4_then2_sse3", "dit128_radix4_then2_sse2"},
    {"avx2-no-fma", 65536, "dit65536_radix4_generic", "dit65536_radix4_generic"},
    {"avx2", 8, "dit8_radix2_avx2", ""},
    {"avx2", 128, "dit128_radix4fused_avx2", ""},
    {"avx2", 1024, "dit1024_radix8ladder_avx2", "dit1024_radix4_avx2"},
    {"avx2", 32768, "", "dit32768_radix8ladder_avx2"},
    {"sse3", 384, "dit384_mixed_generic", "dit384_mixed_generic"},
    {"avx2", 384, "dit384_mixed_avx2", "dit384_mixed_avx2"},
    {"avx512", 4, "", "dit4_radix4_avx2"},
    {"avx512", 64, "dit64_radix2_avx512", ""},
    {"avx512", 1024, "dit1024_radix8ladder_avx512", ""},
};

template <class T>
const registry::CodeletEntry<T>* findRow(const std::string& signature) {
  for (const auto& [size, list] : spec<T>::reg()->snapshot()) {
    for (const registry::CodeletEntry<T>& e : *list) {
      if (e.Signature == signature) return &e;
    }
  }
  return nullptr;
}

template <class T>
void checkLookups() {
  for (const lookupCase& c : lookupCases) {
    // Picks the wanted name for T. An empty name means this case does not check that registry.
    std::string want(std::is_same_v<T, complex64> ? c.want64 : c.want128);
    if (want.empty()) continue;
    if (want == ladder64) want = "dit" + std::to_string(c.size) + "_radix8ladder_generic";
    const std::string what = std::string(c.profile) + ", " + std::to_string(c.size) + " points";
    // Lookup ranks the rows of one size for one feature set and returns the first row that set can
    // run.
    const registry::CodeletEntry<T>* e = spec<T>::reg()->Lookup(c.size, profile(c.profile));
    ASSERT_NE(e, nullptr) << what;
    EXPECT_EQ(e->Signature, want) << what;
  }
  // Whatever the profile: a supported level, never a negative priority, never
  // an AVX-512 radix-2 row (the AVX-512 ladder of its size, needing the same
  // features, ranks first), and with SSE2 a SIMD row for every size but 65536
  // in double precision.
  for (std::string_view name : {"generic", "sse2", "sse3", "avx2-no-fma", "avx2", "avx512"}) {
    const cpu::Features f = profile(name);
    for (const auto& [size, list] : spec<T>::reg()->snapshot()) {
      const registry::CodeletEntry<T>* e = spec<T>::reg()->Lookup(size, f);
      ASSERT_NE(e, nullptr) << name << ", " << size;
      EXPECT_GE(e->Priority, 0) << e->Signature;
      EXPECT_FALSE(rankedAtAVX2.contains(e->Signature)) << name << ", " << size;
      EXPECT_TRUE(registry::CPUSupports(f, e->SIMDLevel)) << name << ", " << e->Signature;
      // Without FMA, 65536 points ends on a generic row, because its only other rows are AVX2
      // rows.
      if (f.ForceGeneric || (!f.HasFMA && size == 65536)) {
        EXPECT_EQ(e->SIMDLevel, fftypes::SIMDNone) << name << ", " << size;
      }
      if (!f.HasFMA) {
        EXPECT_NE(e->SIMDLevel, fftypes::SIMDAVX2) << name << ", " << e->Signature;
      }
      // 384 is exempt because its rows are only generic and AVX2.
      if (std::is_same_v<T, complex128> && name == "sse2" && size != 65536 && size != 384) {
        EXPECT_EQ(e->SIMDLevel, fftypes::SIMDSSE2) << size;
      }
    }
  }
}

// The generic row of 384 points must not lead a processor without AVX2 and
// FMA to the AVX2 pair.
template <class T>
void checkPortable384() {
  // The two profiles differ only by FMA, so the AVX2 pair must not be chosen for both.
  const registry::CodeletEntry<T>* portable = spec<T>::reg()->Lookup(384, profile("avx2-no-fma"));
  const registry::CodeletEntry<T>* simd = spec<T>::reg()->Lookup(384, profile("avx2"));
  ASSERT_NE(portable, nullptr);
  ASSERT_NE(simd, nullptr);
  EXPECT_NE(portable->Forward, simd->Forward);
  EXPECT_NE(portable->Inverse, simd->Inverse);
}

// Runs both precisions in one test body, so Init and the profiles are shared between them.
TEST(CodeletLookupTest, AnswersUnderFeatureProfiles) {
  Init();
  checkLookups<complex64>();
  checkLookups<complex128>();
  checkPortable384<complex64>();
  checkPortable384<complex128>();
}

// ---- Every registered row against the reference ----

struct rowParam {
  // single selects Registry64 when true and Registry128 when false.
  bool single = true;
  std::string signature;
};

// Init runs here, as the test program registers its parameterised tests.
std::vector<rowParam> registeredRows(bool single) {
  // This runs during static initialisation, when INSTANTIATE_TEST_SUITE_P builds its value lists,
  // so Init is called before main.
  Init();
  std::vector<rowParam> rows;
  const auto add = [&](const auto& snapshot) {
    for (const auto& [size, list] : snapshot) {
      for (const auto& e : *list) rows.push_back({single, e.Signature});
    }
  };
  if (single) {
    add(registry::Registry64->snapshot());
  } else {
    add(registry::Registry128->snapshot());
  }
  // Sorting by signature gives a fixed test order. Signatures are unique within a registry, so the
  // test names do not collide.
  std::ranges::sort(rows, {}, &rowParam::signature);
  return rows;
}

class RegisteredRowTest : public ::testing::TestWithParam<rowParam> {};

template <class T>
void checkRow(const registry::CodeletEntry<T>& e) {
  ct::CodeletCase<T> c = ct::CaseFromEntry(e);
  // Rows of 8192 points and more are checked on random inputs only.
  c.randomInputsOnly = e.Size >= 8192;
  ct::CheckAccuracy(c);  // out of place, both directions and the round trip

  const auto n = static_cast<std::size_t>(e.Size);
  // Rows that bring no twiddle maker are run with the plain table from the harness.
  const ct::TwiddleMaker<T> twiddles = c.twiddles ? c.twiddles : ct::PlainTwiddles<T>();
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, e.Size, 11);
  // The short buffers are filled with this value. Any write then shows up as a bit difference in
  // untouched.
  const T mark{-3, 5};
  const auto untouched = [&](const std::vector<T>& v) {
    return ct::SameBits<T>(v, std::vector<T>(v.size(), mark));
  };
  for (bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "inverse" : "forward");
    const auto run = inverse ? e.Inverse : e.Forward;
    const std::vector<T> tw = twiddles(e.Size, inverse);
    std::vector<T> scratch(n);

    std::vector<T> inPlace = x;
    // dst and src are the same vector here, which exercises the in-place path that CheckAccuracy
    // does not cover.
    ASSERT_TRUE(run(inPlace, inPlace, tw, scratch));
    EXPECT_LE(ct::RelativeRMSError<T>(inPlace, ct::ReferenceDFT<T>(x, inverse)), ct::ErrorBound<T>(e.Size));

    // Too short a dst or twiddle table: refused, nothing written.
    std::vector<T> shortDst(n - 1, mark);
    EXPECT_FALSE(run(shortDst, x, tw, scratch));
    EXPECT_TRUE(untouched(shortDst));
    std::vector<T> dst(n, mark);
    // The twiddle view is cut by one entry, while dst and scratch keep their full size.
    EXPECT_FALSE(run(dst, x, std::span<const T>(tw).first(tw.size() - 1), scratch));
    EXPECT_TRUE(untouched(dst));
  }
}

TEST_P(RegisteredRowTest, MatchesTheReference) {
  const rowParam& p = GetParam();
  // The level comes from the signature suffix, which ColumnsOfEveryRow checks against the entry's
  // SIMDLevel.
  const fftypes::SIMDLevel level = levelOf(p.signature);
  FFT_SKIP_UNLESS_SUPPORTED(level);
  if (p.single) {
    const registry::CodeletEntry<complex64>* e = findRow<complex64>(p.signature);
    ASSERT_NE(e, nullptr);
    checkRow(*e);
  } else {
    const registry::CodeletEntry<complex128>* e = findRow<complex128>(p.signature);
    ASSERT_NE(e, nullptr);
    checkRow(*e);
  }
}

// Signatures contain only letters, digits and underscores, so they can be used directly as
// parameter names.
std::string rowName(const ::testing::TestParamInfo<rowParam>& info) { return info.param.signature; }

// One instantiation per registry. Their prefixes keep rows with the same signature in both
// precisions apart.
INSTANTIATE_TEST_SUITE_P(Registry64, RegisteredRowTest, ::testing::ValuesIn(registeredRows(true)), rowName);
INSTANTIATE_TEST_SUITE_P(Registry128, RegisteredRowTest, ::testing::ValuesIn(registeredRows(false)), rowName);

}  // namespace
}  // namespace fft::kernels
