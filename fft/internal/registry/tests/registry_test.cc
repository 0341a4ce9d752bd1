/*
 * Tests the codelet registry. Row builds a complex64 entry with stub codelets, Order lists a
 * size's signatures in stored order, Picked names what Lookup returns or "none", and Processor
 * builds x86 feature sets. The tests pin the sort rule: rank, then priority, with registration
 * order on ties. They also cover lookup with negative priorities, unknown levels, AVX2 without
 * FMA, ForceGeneric and NEON, and the effect of RankBelowGeneric and RankLevel. Further tests
 * check that old snapshots survive later registrations, that entries are stored unvalidated, that
 * a concurrent reader sees sorted lists, and that Init runs once.
 */
#include "fft/internal/registry/registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace fft::registry {
namespace {

using fftypes::complex128;
using fftypes::complex64;
using fftypes::SIMDLevel;
using Entry64 = CodeletEntry<complex64>;

// Does nothing and reports success. It gives entries a non-null codelet address to compare.
bool ForwardStub(std::span<complex64>, std::span<const complex64>, std::span<const complex64>,
                 std::span<complex64>) {
  return true;
}

Entry64 Row(std::int64_t size, SIMDLevel level, std::int64_t priority, std::string signature) {
  Entry64 e;
  e.Size = size;
  e.Forward = ForwardStub;
  e.Inverse = ForwardStub;
  e.Algorithm = fftypes::KernelDIT;
  e.SIMDLevel = level;
  e.Priority = priority;
  e.Signature = std::move(signature);
  e.KernelType = fftypes::KernelTypeDIT;
  return e;
}

std::vector<std::string> Order(const CodeletRegistry<complex64>& r, std::int64_t size) {
  std::vector<std::string> out;
  const auto& m = r.snapshot();
  const auto it = m.find(size);
  if (it == m.end()) return out;
  for (const auto& e : *it->second) out.push_back(e.Signature);
  return out;
}

std::string Picked(const CodeletRegistry<complex64>& r, std::int64_t size, const cpu::Features& f) {
  const Entry64* e = r.Lookup(size, f);
  return e ? e->Signature : "none";
}

// HasSSE is always set and HasNEON never is, so NEON entries are never eligible on these
// processors.
cpu::Features Processor(bool sse2, bool sse3, bool avx2, bool fma, bool avx512) {
  cpu::Features f;
  f.HasSSE = true;
  f.HasSSE2 = sse2;
  f.HasSSE3 = sse3;
  f.HasAVX2 = avx2;
  f.HasFMA = fma;
  f.HasAVX512 = avx512;
  f.Architecture = "amd64";
  return f;
}

// The registry's map is empty but present: snapshot returns it, Lookup finds nothing, and Has is
// false.
TEST(CodeletRegistryTest, NewRegistryIsEmptyButPublished) {
  auto r = NewCodeletRegistry<complex128>();
  EXPECT_TRUE(r->snapshot().empty());
  EXPECT_EQ(r->Lookup(16, Processor(true, true, true, true, true)), nullptr);
  EXPECT_FALSE(r->Has(16));
}

// Ranks descend from AVX512 through AVX2 and SSE3 to generic. Within AVX2, priority 90 comes
// before 80. On a processor with only SSE2 and SSE3, the first eligible entry is sse3_first.
TEST(CodeletRegistryTest, OrdersByRankThenPriorityKeepingRegistrationOrderOnTies) {
  auto r = NewCodeletRegistry<complex64>();
  r->Register(Row(128, fftypes::SIMDNone, 0, "g0"));
  r->Register(Row(128, fftypes::SIMDSSE3, 17, "sse3_first"));
  r->Register(Row(128, fftypes::SIMDNone, 15, "g15"));
  r->Register(Row(128, fftypes::SIMDSSE3, 17, "sse3_second"));
  r->Register(Row(128, fftypes::SIMDAVX2, 80, "avx2_80"));
  r->Register(Row(128, fftypes::SIMDAVX2, 90, "avx2_90"));
  r->Register(Row(128, fftypes::SIMDAVX512, 30, "avx512"));
  EXPECT_EQ(Order(*r, 128), (std::vector<std::string>{"avx512", "avx2_90", "avx2_80", "sse3_first",
                                                       "sse3_second", "g15", "g0"}));
  // The tie goes to the earlier registration.
  EXPECT_EQ(Picked(*r, 128, Processor(true, true, false, false, false)), "sse3_first");
  EXPECT_TRUE(r->Has(128));
  EXPECT_FALSE(r->Has(64));
}

// The disabled AVX512 entry is skipped for its priority, and levels cast from 6 and 255 fall
// outside CPUSupports' cases, leaving avx2 first on the full processor. Without AVX2 and FMA
// together, sse2 beats generic despite its lower priority, because rank is compared first.
TEST(CodeletRegistryTest, LookupRules) {
  auto r = NewCodeletRegistry<complex64>();
  r->Register(Row(8, fftypes::SIMDNone, 20, "generic"));
  r->Register(Row(8, fftypes::SIMDSSE2, 5, "sse2"));
  r->Register(Row(8, fftypes::SIMDAVX2, 12, "avx2"));
  r->Register(Row(8, fftypes::SIMDAVX512, -1, "avx512_disabled"));
  r->Register(Row(8, static_cast<SIMDLevel>(6), 99, "level6"));
  r->Register(Row(8, static_cast<SIMDLevel>(255), 99, "level255"));
  r->Register(Row(8, fftypes::SIMDNEON, 99, "neon"));

  cpu::Features forced = Processor(true, true, true, true, true);
  forced.ForceGeneric = true;
  // A default feature set with only NEON turned on: every x86 entry fails and the NEON entry
  // qualifies.
  cpu::Features neon;
  neon.HasNEON = true;
  const struct {
    const char* name;
    cpu::Features features;
    const char* want;
  } cases[] = {
      {"everything: negative priority and unknown levels skipped", Processor(true, true, true, true, true), "avx2"},
      {"AVX2 without FMA counts as no AVX2", Processor(true, true, true, false, false), "sse2"},
      {"FMA without AVX2", Processor(true, true, false, true, false), "sse2"},
      {"nothing", Processor(false, false, false, false, false), "generic"},
      {"ForceGeneric", forced, "generic"},
      {"NEON", neon, "neon"},
  };
  for (const auto& c : cases) EXPECT_EQ(Picked(*r, 8, c.features), c.want) << c.name;
  EXPECT_EQ(Picked(*r, 16, Processor(true, true, true, true, true)), "none");
}

// Negative priorities are never returned, even when they belong to the only eligible entries. The
// AVX2 entry needs AVX2 and FMA, and under ForceGeneric it is not generic.
TEST(CodeletRegistryTest, NoEntryWhenEveryPriorityIsNegative) {
  auto r = NewCodeletRegistry<complex64>();
  r->Register(Row(4, fftypes::SIMDNone, -1, "g"));
  r->Register(Row(4, fftypes::SIMDSSE2, -5, "s"));
  r->Register(Row(4, fftypes::SIMDAVX2, 3, "a"));
  EXPECT_EQ(Picked(*r, 4, Processor(true, true, false, false, false)), "none");
  cpu::Features forced = Processor(true, true, true, true, false);
  forced.ForceGeneric = true;
  EXPECT_EQ(Picked(*r, 4, forced), "none");
  forced.ForceGeneric = false;
  EXPECT_EQ(Picked(*r, 4, forced), "a");
}

// RankBelowGeneric gives rank −1, so the AVX2 entry with priority 1000 sorts after even the
// negative-priority generic entry. A negative priority affects lookup, not order.
TEST(CodeletRegistryTest, RankBelowGenericPlacesAfterEveryGenericEntry) {
  auto r = NewCodeletRegistry<complex64>();
  Entry64 low = Row(32, fftypes::SIMDAVX2, 1000, "below");
  low.RankBelowGeneric = true;
  r->Register(low);
  r->Register(Row(32, fftypes::SIMDNone, -3, "g_neg"));
  r->Register(Row(32, fftypes::SIMDNone, 0, "g0"));
  r->Register(Row(32, fftypes::SIMDSSE2, 1, "sse2"));
  EXPECT_EQ(Order(*r, 32), (std::vector<std::string>{"sse2", "g0", "g_neg", "below"}));
}

// The AVX512 entry ranked as AVX2 sorts among the AVX2 entries by its priority 95, but is eligible
// only where AVX512 is present. The AVX2 processor skips it and takes avx2_90. The AVX512-only
// processor takes the first entry, avx512.
TEST(CodeletRegistryTest, RankLevelOrdersButSIMDLevelDecidesEligibility) {
  auto r = NewCodeletRegistry<complex64>();
  r->Register(Row(1024, fftypes::SIMDAVX2, 90, "avx2_90"));
  Entry64 ranked = Row(1024, fftypes::SIMDAVX512, 95, "avx512_as_avx2");
  ranked.RankLevel = fftypes::SIMDAVX2;
  r->Register(ranked);
  r->Register(Row(1024, fftypes::SIMDAVX2, 10, "avx2_10"));
  r->Register(Row(1024, fftypes::SIMDAVX512, 50, "avx512"));
  EXPECT_EQ(Order(*r, 1024), (std::vector<std::string>{"avx512", "avx512_as_avx2", "avx2_90", "avx2_10"}));
  EXPECT_EQ(Picked(*r, 1024, Processor(true, true, true, true, false)), "avx2_90");
  cpu::Features avx512only = Processor(true, true, false, false, true);
  EXPECT_EQ(Picked(*r, 1024, avx512only), "avx512");
}

// The pointer and map reference taken before two more registrations still read the old entry and
// the one-size map unchanged, because every published map is kept and lists are never edited.
TEST(CodeletRegistryTest, EarlierResultSurvivesLaterRegistration) {
  auto r = NewCodeletRegistry<complex64>();
  r->Register(Row(64, fftypes::SIMDNone, 10, "first"));
  const cpu::Features f = Processor(true, true, false, false, false);
  const Entry64* before = r->Lookup(64, f);
  const auto& oldMap = r->snapshot();
  ASSERT_NE(before, nullptr);
  r->Register(Row(64, fftypes::SIMDNone, 20, "better"));
  r->Register(Row(256, fftypes::SIMDNone, 0, "other size"));
  EXPECT_EQ(before->Signature, "first");
  EXPECT_EQ(before->Priority, 10);
  EXPECT_EQ(before->Forward, &ForwardStub);
  EXPECT_EQ(oldMap.size(), 1u);
  EXPECT_EQ(oldMap.at(64)->size(), 1u);
  EXPECT_EQ(Picked(*r, 64, f), "better");
  EXPECT_EQ(r->snapshot().size(), 2u);
}

// A null Forward and a null TwiddleSize are accepted, and registering the same entry twice keeps
// both copies.
TEST(CodeletRegistryTest, StoresEntriesUnvalidated) {
  auto r = NewCodeletRegistry<complex128>();
  CodeletEntry<complex128> e;
  e.Size = 16;
  e.Signature = "dup";
  r->Register(e);
  r->Register(e);
  const auto* got = r->Lookup(16, Processor(false, false, false, false, false));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->Forward, nullptr);
  EXPECT_EQ(got->TwiddleSize, nullptr);
  EXPECT_EQ(r->snapshot().at(16)->size(), 2u);
}

// A reader thread loops over snapshots while 300 registrations alternate between sizes 512 and
// 1024 with varied priorities. Every entry is generic, so each list it sees must be in
// non-increasing priority order. A lookup for 512 must return only a 512 entry.
TEST(CodeletRegistryTest, LookupDuringRegistrationSeesConsistentLists) {
  auto r = NewCodeletRegistry<complex64>();
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  const cpu::Features f = Processor(true, true, true, true, true);
  std::thread reader([&] {
    while (!done.load()) {
      const auto& m = r->snapshot();
      for (const auto& [size, list] : m) {
        for (std::size_t i = 1; i < list->size(); ++i) {
          if ((*list)[i - 1].Priority < (*list)[i].Priority) bad.fetch_add(1);
        }
      }
      if (const Entry64* e = r->Lookup(512, f); e && e->Size != 512) bad.fetch_add(1);
    }
  });
  for (int i = 0; i < 300; ++i) {
    // (i·37) % 101 scatters priorities over 0..100, so new entries land at varied places in their
    // lists. Odd i go to 512, giving 150 entries there.
    r->Register(Row(i % 2 ? 512 : 1024, fftypes::SIMDNone, (i * 37) % 101, "row" + std::to_string(i)));
  }
  done.store(true);
  reader.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(r->snapshot().at(512)->size(), 150u);
}

// CPUSupports alone: AVX2 also needs FMA, NEON fails on these x86 sets, and a level cast from 6 is
// unsupported. ForceGeneric is ignored here.
TEST(CPUSupportsTest, LevelsAgainstFeatures) {
  const cpu::Features none = Processor(false, false, false, false, false);
  const cpu::Features all = Processor(true, true, true, true, true);
  EXPECT_TRUE(CPUSupports(none, fftypes::SIMDNone));
  EXPECT_FALSE(CPUSupports(none, fftypes::SIMDSSE2));
  EXPECT_TRUE(CPUSupports(all, fftypes::SIMDSSE2));
  EXPECT_TRUE(CPUSupports(all, fftypes::SIMDSSE3));
  EXPECT_TRUE(CPUSupports(all, fftypes::SIMDAVX2));
  EXPECT_FALSE(CPUSupports(Processor(true, true, true, false, true), fftypes::SIMDAVX2));
  EXPECT_TRUE(CPUSupports(all, fftypes::SIMDAVX512));
  EXPECT_FALSE(CPUSupports(all, fftypes::SIMDNEON));
  EXPECT_FALSE(CPUSupports(all, static_cast<SIMDLevel>(6)));
  cpu::Features forced = none;
  forced.ForceGeneric = true;
  forced.HasSSE2 = true;
  EXPECT_TRUE(CPUSupports(forced, fftypes::SIMDSSE2));  // ForceGeneric is Lookup's business
}

// Both registries exist and are empty after Init, and a second call leaves the pointer unchanged.
TEST(RegistryInitTest, CreatesBothRegistriesOnce) {
  Init();
  ASSERT_NE(Registry64, nullptr);
  ASSERT_NE(Registry128, nullptr);
  EXPECT_TRUE(Registry64->snapshot().empty());
  EXPECT_TRUE(Registry128->snapshot().empty());
  auto* r64 = Registry64;
  Init();
  EXPECT_EQ(Registry64, r64);
}

}  // namespace
}  // namespace fft::registry
