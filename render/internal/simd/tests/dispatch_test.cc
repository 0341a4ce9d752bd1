// The kernel-set choice and the public entry points. Built twice: as is, and
// with RENDER_SIMD_FORCE_GENERIC, where every test first forces the portable
// set through the test hook, so both paths run on one machine.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/simd/implementation.h"
#include "render/internal/simd/simd.h"
#include "render/internal/simd/tests/test_util.h"

#ifdef RENDER_SIMD_FORCE_GENERIC
// Each build registers its tests under its own fixture name, and the fixture class below takes
// that same name through DISPATCH_FIXTURE.
#define DISPATCH_TEST(name) TEST_F(ForcedGenericDispatchTest, name)
#define DISPATCH_FIXTURE ForcedGenericDispatchTest
#else
#define DISPATCH_TEST(name) TEST_F(DispatchTest, name)
#define DISPATCH_FIXTURE DispatchTest
#endif

namespace render::simd {
namespace {

using Bytes = std::vector<uint8_t>;

// Mirrors the build macro as a constant, so tests can branch in ordinary code and compare it
// against reported values.
constexpr bool kForced =
#ifdef RENDER_SIMD_FORCE_GENERIC
    true;
#else
    false;
#endif

class DISPATCH_FIXTURE : public ::testing::Test {
 protected:
  // In the forced build, this forces ForceGeneric before every test. The kernel set is chosen
  // once, at the first entry-point call, and the first test's SetUp runs before any such call, so
  // the forced features decide the choice. Forcing again in later tests only changes what
  // DetectFeatures reports.
  void SetUp() override {
    if (kForced) {
      Features f;
      f.HasSSE = true;
      f.ForceGeneric = true;
      f.Architecture = "amd64";
      SetForcedFeaturesForTesting(&f);
    }
  }
};

// The table drives selectImplementationArch directly, with no detection. ForceGeneric wins over
// every flag. AVX2 alone picks avx2, even without the SSE flags. SSE2 without both SSSE3 and
// SSE4.1 stays at sse2. Nothing set gives generic.
DISPATCH_TEST(ChoiceFollowsTheFeatures) {
  struct Case {
    bool sse2, ssse3, sse41, avx2, force;
    const char* want;
  } cases[] = {
      {true, true, true, true, true, "generic"},   {false, false, false, true, false, "avx2"},
      {false, false, false, false, false, "generic"}, {true, false, false, false, false, "sse2"},
      {true, true, false, false, false, "sse2"},    {true, false, true, false, false, "sse2"},
      {true, true, true, false, false, "sse41"},   {true, true, true, true, false, "avx2"},
  };
  // Each case starts from a fresh Features, so flags never carry over between rows.
  for (const Case& c : cases) {
    Features f;
    f.HasSSE2 = c.sse2;
    f.HasSSSE3 = c.ssse3;
    f.HasSSE41 = c.sse41;
    f.HasAVX2 = c.avx2;
    f.ForceGeneric = c.force;
    EXPECT_EQ(selectImplementationArch(f).name, c.want);
  }
}

// detectFeaturesImpl reads the processor and ignores forcing, so its ForceGeneric stays false even
// in the forced build; DetectFeatures returns the forced set instead. The checks assume an x86-64
// host.
DISPATCH_TEST(DetectedFeaturesAreConsistent) {
  Features f = detectFeaturesImpl();
  EXPECT_TRUE(f.HasSSE);
  EXPECT_TRUE(f.HasSSE2);  // every x86-64 processor
  EXPECT_EQ(f.Architecture, "amd64");
  EXPECT_FALSE(f.HasNEON);
  EXPECT_FALSE(f.ForceGeneric);
  if (f.HasAVX2 || f.HasAVX512) {
    EXPECT_TRUE(f.HasAVX);
  }
  Features seen = DetectFeatures();
  EXPECT_EQ(seen.ForceGeneric, kForced);
  // The forced features leave HasAVX2 false, so the two reports agree only in the unforced build.
  if (!kForced) {
    EXPECT_EQ(seen.HasAVX2, f.HasAVX2);
  }
}

DISPATCH_TEST(TheChoiceIsMadeOnceFromTheReportedFeatures) {
  // Computed independently of the entry points, so a wrong cached choice shows as a mismatch.
  std::string want = kForced ? "generic" : std::string(selectImplementationArch(detectFeaturesImpl()).name);
  EXPECT_EQ(currentImplementation().name, want);
  std::printf("span kernels: %s\n", std::string(currentImplementation().name).c_str());
  // Forcing other features later changes what DetectFeatures reports, not
  // the choice already made.
  Features other;
  // Flips ForceGeneric relative to the build, so the report visibly changes while the chosen set
  // must not.
  other.ForceGeneric = !kForced;
  SetForcedFeaturesForTesting(&other);
  EXPECT_EQ(DetectFeatures().ForceGeneric, !kForced);
  EXPECT_EQ(currentImplementation().name, want);
  // Clears forcing for DetectFeatures; the fixture forces again before the next test.
  SetForcedFeaturesForTesting(nullptr);
}

// Each entry point runs from the same initial bytes as the portable kernel it dispatches to, for
// every length in Lengths() and both alpha forms.
DISPATCH_TEST(EntryPointsMatchThePortableKernels) {
  std::mt19937 rng(5);
  for (int64_t n : testing::Lengths()) {
    for (bool premul : {false, true}) {
      Bytes init = testing::RandomBytes(rng, static_cast<size_t>(4 * n));
      Bytes src = testing::RandomBytes(rng, static_cast<size_t>(4 * n));
      Bytes covers = testing::RandomBytes(rng, static_cast<size_t>(n));
      uint8_t r = rng(), g = rng(), b = rng(), a = rng(), cover = rng();

      Bytes want = init, got = init;
      blendColorHspanRGBAGeneric(want, src, covers, n, premul);
      BlendColorHspanRGBA(got, src, covers, n, premul);
      ASSERT_EQ(got, want) << "colour span " << n;

      want = init, got = init;
      blendSolidHspanRGBAGeneric(want, covers, r, g, b, a, premul);
      BlendSolidHspanRGBA(got, covers, r, g, b, a, premul);
      ASSERT_EQ(got, want) << "solid span " << n;

      want = init, got = init;
      blendHlineRGBAGeneric(want, r, g, b, a, cover, n, premul);
      BlendHlineRGBA(got, r, g, b, a, cover, n, premul);
      ASSERT_EQ(got, want) << "hline " << n;

      want = init, got = init;
      // The portable fill writes the first pixel even at count 0 and throws on an empty span,
      // while the entry point writes nothing for 0, so the reference runs only when n > 0.
      if (n > 0) fillRGBAGeneric(want, r, g, b, a, n);
      FillRGBA(got, r, g, b, a, n);
      ASSERT_EQ(got, want) << "fill " << n;
    }
  }
}

// Counts clamp to the whole pixels in dst. Here 14 bytes hold 3 pixels, so a count of 10 becomes
// 3, and the two stray bytes stay 0.
DISPATCH_TEST(EntryPointsClampToTheDestination) {
  Bytes src(40, 255), covers(10, 255);
  Bytes dst(14, 0);  // three whole pixels and two stray bytes
  BlendColorHspanRGBA(dst, src, covers, 10, true);
  EXPECT_EQ(dst, (Bytes{255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0}));
  Bytes f(10, 0);
  // 10 bytes hold 2 pixels, so only 2 of the 100 are written.
  FillRGBA(f, 1, 2, 3, 4, 100);
  EXPECT_EQ(f, (Bytes{1, 2, 3, 4, 1, 2, 3, 4, 0, 0}));
  Bytes h(6, 0);
  BlendHlineRGBA(h, 9, 9, 9, 255, 255, 5, false);
  EXPECT_EQ(h, (Bytes{9, 9, 9, 255, 0, 0}));
  Bytes s(8, 0);
  // The run length comes from the 10 covers and is clamped to the 2 pixels of s.
  BlendSolidHspanRGBA(s, covers, 9, 9, 9, 255, true);
  EXPECT_EQ(s, (Bytes{9, 9, 9, 255, 9, 9, 9, 255}));
  // Guards: nothing happens for empty runs or too-small buffers.
  Bytes tiny(3, 7);
  // Three bytes hold no whole pixel, so the clamped count is 0 for each call.
  FillRGBA(tiny, 1, 2, 3, 4, 1);
  BlendColorHspanRGBA(tiny, src, covers, 1, true);
  BlendSolidHspanRGBA(tiny, covers, 1, 2, 3, 4, true);
  BlendHlineRGBA(tiny, 1, 2, 3, 4, 5, 1, true);
  EXPECT_EQ(tiny, (Bytes{7, 7, 7}));
  Bytes d(4, 7);
  // One source pixel needs 4 bytes; with 3 nothing is written and nothing is thrown.
  BlendColorHspanRGBA(d, Bytes(3), covers, 1, true);  // fewer than 4 source bytes
  // With covers absent, the solid span writes nothing.
  BlendSolidHspanRGBA(d, {}, 1, 2, 3, 255, true);
  FillRGBA(d, 1, 2, 3, 4, 0);
  EXPECT_EQ(d, (Bytes{7, 7, 7, 7}));
  // A source shorter than the clamped count is the caller's fault.
  EXPECT_THROW(BlendColorHspanRGBA(dst, Bytes(8), covers, 3, true), std::out_of_range);
}

// Source channels are capped at their alpha to keep the data validly premultiplied. Each set's
// kernel is called directly, even on a processor that lacks its instructions.
DISPATCH_TEST(PremultipliedColourRunsGiveTheSameBytesEverywhere) {
  // The editor's scaled image goes through this call on every processor.
  std::mt19937 rng(17);
  Bytes src = testing::RandomBytes(rng, 4 * 333), covers = testing::RandomBytes(rng, 333);
  for (size_t i = 0; i < src.size(); i += 4) {
    for (int c = 0; c < 3; ++c) src[i + c] = std::min(src[i + c], src[i + 3]);
  }
  Bytes init = testing::RandomBytes(rng, 4 * 333);
  Bytes want = init;
  blendColorHspanRGBAGeneric(want, src, covers, 333, true);
  for (const implementation* impl : {&sse2Implementation(), &sse41Implementation(), &avx2Implementation()}) {
    Bytes got = init;
    // Premultiplied runs never reach a vector routine, so every set may run.
    impl->blendColorHspanRGBA(got, src, covers, 333, true);
    EXPECT_EQ(got, want) << impl->name;
  }
}

// In the unforced build, the checks show that a count of 0 and a 3-byte destination both answer
// true and change nothing. A count of 100 clamps to the 2 pixels and reproduces the count-2
// result.
DISPATCH_TEST(StraightSourceOverAnswersFalseOnlyWhenForcedPortable) {
  Bytes dst{10, 20, 30, 40, 50, 60, 70, 80};
  std::array<double, 4> s{0.25, 0.25, 0.25, 0.5}, f{0.5, 0.5, 0.5, 0.5};
  Bytes before = dst;
  bool ran = CompSrcOverPlainStraightHspanRGBA(dst, s, f, 2);
  EXPECT_EQ(ran, !kForced);
  if (kForced) {
    EXPECT_EQ(dst, before);
  } else {
    EXPECT_NE(dst, before);
    Bytes d2 = before;
    EXPECT_TRUE(CompSrcOverPlainStraightHspanRGBA(d2, s, f, 0));
    EXPECT_TRUE(CompSrcOverPlainStraightHspanRGBA(std::span(d2).first(3), s, f, 5));
    EXPECT_EQ(d2, before);
    EXPECT_TRUE(CompSrcOverPlainStraightHspanRGBA(d2, s, f, 100));  // clamped to 2 pixels
    EXPECT_EQ(d2, dst);
  }
}

}  // namespace
}  // namespace render::simd
