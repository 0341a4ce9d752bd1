/*
 * Checks the x86 identity and feature decoding on hand-built CPUID registers, then the detection
 * cache on the running processor. decodeFeatures is fed records with every feature bit set while
 * the highest leaf, OSXSAVE and XCR0 vary. DetectFeatures is checked for a single detection under
 * concurrent first calls, for forced records taking precedence and for returning copies. The
 * fixture clears any forced record after each test so none leaks into the next.
 */
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/cpu/cpu_internal.h"

namespace fft::cpu {
namespace {

CPUIDResult Leaf1WithEax(std::uint32_t eax) {
  CPUIDResult r;
  r.eax = eax;
  return r;
}

// Packs the fields into the leaf 1 EAX layout: base model in bits 4–7, base family in 8–11,
// extended model in 16–19 and extended family in 20–27. Stepping 3 goes in bits 0–3, which
// decoding ignores.
std::uint32_t Signature(std::uint32_t baseFamily, std::uint32_t baseModel, std::uint32_t extModel,
                        std::uint32_t extFamily) {
  return (extFamily << 20) | (extModel << 16) | (baseFamily << 8) | (baseModel << 4) | 0x3u;
}

TEST(DecodeX86IdentityTest, DisplayFamilyAndModel) {
  const CPUIDResult leaf0{1, 0, 0, 0};
  const struct {
    // In the first row, the model is 14 | 9 << 4 = 158. In the second row, the family is 15 + 10 =
    // 25 and the model is 1 | 2 << 4 = 33.
    std::uint32_t baseFamily, baseModel, extModel, extFamily, family, model;
  } cases[] = {
      {6, 14, 9, 0, 6, 158},
      {15, 1, 2, 10, 25, 33},
      // The extended model counts only for base families 6 and 15.
      {5, 4, 1, 0, 5, 4},
      // The extended family counts only for base family 15.
      {6, 5, 0, 3, 6, 5},
  };
  for (const auto& c : cases) {
    const Identity id =
        decodeX86Identity(leaf0, Leaf1WithEax(Signature(c.baseFamily, c.baseModel, c.extModel, c.extFamily)));
    EXPECT_EQ(id.family, c.family) << c.baseFamily << "/" << c.baseModel;
    EXPECT_EQ(id.model, c.model) << c.baseFamily << "/" << c.baseModel;
  }
}

TEST(DecodeX86IdentityTest, VendorFromEbxEdxEcx) {
  // The vendor text is assembled in EBX, EDX, ECX order, with each register's bytes taken lowest
  // first.
  const CPUIDResult leaf0{0x16, 0x756e6547, 0x6c65746e, 0x49656e69};  // "Genu" "ntel" "ineI"
  EXPECT_EQ(decodeX86Identity(leaf0, Leaf1WithEax(0)).vendor, "GenuineIntel");
}

TEST(DecodeX86IdentityTest, NoStandardLeafGivesEmptyIdentity) {
  // A highest leaf of 0 empties the identity, even though the vendor registers and the signature
  // are filled.
  const CPUIDResult leaf0{0, 0x756e6547, 0x6c65746e, 0x49656e69};
  const Identity id = decodeX86Identity(leaf0, Leaf1WithEax(Signature(6, 14, 9, 0)));
  EXPECT_EQ(id.vendor, "");
  EXPECT_EQ(id.family, 0u);
  EXPECT_EQ(id.model, 0u);
}

// Leaf 1: SSE2 EDX 26; SSE3 ECX 0, SSSE3 9, SSE4.1 19, FMA 12, OSXSAVE 27,
// AVX 28. Leaf 7: AVX2 EBX 5, AVX-512F EBX 16.
RawCPUID AllFeatureBits(std::uint32_t maxLeaf, std::uint32_t xcr0, bool osxsave) {
  RawCPUID raw;
  raw.leaf0.eax = maxLeaf;
  raw.leaf1.edx = 1u << 26;
  raw.leaf1.ecx = (1u << 0) | (1u << 9) | (1u << 19) | (1u << 12) | (1u << 28) | (osxsave ? 1u << 27 : 0u);
  raw.leaf7.ebx = (1u << 5) | (1u << 16);
  raw.xcr0 = xcr0;
  return raw;
}

TEST(DecodeFeaturesTest, OperatingSystemStateGatesVectorSets) {
  // XCR0 0xE7 has bits 1, 2 and 5 to 7; 0x67 lacks bit 7; 0x03 and 0xE3 lack bit 2, so the ZMM
  // bits of 0xE3 count for nothing without the YMM state. Without OSXSAVE, XCR0 is ignored. With
  // highest leaf 6, leaf 7 is skipped, leaving only AVX and FMA.
  const struct {
    const char* name;
    RawCPUID raw;
    bool avx, avx2, fma, avx512;
  } cases[] = {
      {"full state", AllFeatureBits(13, 0xE7, true), true, true, true, true},
      {"no ZMM state", AllFeatureBits(13, 0x07, true), true, true, true, false},
      {"partial ZMM state", AllFeatureBits(13, 0x67, true), true, true, true, false},
      {"no YMM state", AllFeatureBits(13, 0x03, true), false, false, false, false},
      {"ZMM without YMM", AllFeatureBits(13, 0xE3, true), false, false, false, false},
      {"no OSXSAVE", AllFeatureBits(13, 0xE7, false), false, false, false, false},
      {"leaf 7 absent", AllFeatureBits(6, 0xE7, true), true, false, true, false},
  };
  for (const auto& c : cases) {
    const Features f = decodeFeatures(c.raw);
    EXPECT_EQ(f.HasAVX, c.avx) << c.name;
    EXPECT_EQ(f.HasAVX2, c.avx2) << c.name;
    EXPECT_EQ(f.HasFMA, c.fma) << c.name;
    EXPECT_EQ(f.HasAVX512, c.avx512) << c.name;
    EXPECT_TRUE(f.HasSSE2 && f.HasSSE3 && f.HasSSSE3 && f.HasSSE41) << c.name;
    EXPECT_FALSE(f.HasNEON || f.ForceGeneric) << c.name;
  }
}

// A lone SSSE3 bit, then a lone SSE4.1 bit, each decoded from its own position. EDX is zero, so
// SSE2 stays false.
TEST(DecodeFeaturesTest, EachLegacyBitOnItsOwn) {
  RawCPUID raw;
  raw.leaf0.eax = 1;
  raw.leaf1.ecx = 1u << 9;
  Features f = decodeFeatures(raw);
  EXPECT_TRUE(f.HasSSSE3);
  EXPECT_FALSE(f.HasSSE2 || f.HasSSE3 || f.HasSSE41 || f.HasAVX);
  raw.leaf1.ecx = 1u << 19;
  f = decodeFeatures(raw);
  EXPECT_TRUE(f.HasSSE41);
  EXPECT_FALSE(f.HasSSSE3);
}

TEST(DecodeFeaturesTest, NoStandardLeafLeavesOnlySSE) {
  // With highest leaf 0, every bit is ignored and the record equals the default one with only
  // HasSSE and the architecture set.
  RawCPUID raw = AllFeatureBits(0, 0xE7, true);
  const Features f = decodeFeatures(raw);
  Features want;
  want.HasSSE = true;
  want.Architecture = "amd64";
  EXPECT_EQ(f, want);
}

class DetectFeaturesTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearForcedFeatures(); }
};

TEST_F(DetectFeaturesTest, RunningProcessorIsBaselineX86) {
  const Features f = DetectFeatures();
  EXPECT_TRUE(f.HasSSE);
  EXPECT_TRUE(f.HasSSE2);
  EXPECT_EQ(f.Architecture, "amd64");
  EXPECT_EQ(f.CPUVendor.size(), 12u);
  EXPECT_FALSE(f.HasNEON);
  EXPECT_FALSE(f.ForceGeneric);
  EXPECT_EQ(f, detectFeaturesImpl());
}

TEST_F(DetectFeaturesTest, ConcurrentFirstDetectionDetectsOnce) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    // Each round forgets the cache and releases eight threads together through the latch, so
    // several race into detectFeaturesSlow. Its recheck under the mutex must leave the count at
    // one.
    resetDetectedFeaturesForTest();
    std::vector<Features> got(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        got[i] = DetectFeatures();
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(detectionCountForTest(), 1) << "round " << round;
    for (int i = 1; i < kThreads; ++i) EXPECT_EQ(got[i], got[0]);
  }
  EXPECT_EQ(DetectFeatures(), detectFeaturesImpl());
}

TEST_F(DetectFeaturesTest, ForcedRecordWinsOverCachedDetection) {
  const Features detected = DetectFeatures();  // cached from here on
  Features forced;
  forced.HasSSE = true;
  forced.HasSSE2 = true;
  forced.ForceGeneric = true;
  forced.Architecture = "amd64";
  SetForcedFeatures(forced);
  EXPECT_EQ(DetectFeatures(), forced);
  ClearForcedFeatures();
  EXPECT_EQ(DetectFeatures(), detected);
}

TEST_F(DetectFeaturesTest, ReturnedCopyDoesNotChangeTheCache) {
  Features f = DetectFeatures();
  const bool sse2 = f.HasSSE2;
  f.HasSSE2 = !sse2;
  f.ForceGeneric = true;
  f.CPUVendor = "changed";
  const Features again = DetectFeatures();
  EXPECT_EQ(again.HasSSE2, sse2);
  EXPECT_FALSE(again.ForceGeneric);
  EXPECT_NE(again.CPUVendor, "changed");
}

}  // namespace
}  // namespace fft::cpu
