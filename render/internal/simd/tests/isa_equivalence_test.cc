// Every instruction-set kernel against its portable twin, byte for byte, on
// random data over runs of 0 to 40 and 1560 pixels, at unaligned destinations
// with canary bytes around them. Sets the processor lacks are skipped.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/simd/implementation.h"
#include "render/internal/simd/tests/test_util.h"
#include "render/internal/simd/vector_routines.h"

namespace render::simd {
namespace {

using testing::Guarded;
using testing::InstructionSets;
using testing::Lengths;
using testing::RandomBytes;

// The parameter indexes InstructionSets(), one instantiation per instruction-set kernel set.
class IsaEquivalenceTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    testing::IsaSet set = InstructionSets()[static_cast<size_t>(GetParam())];
    if (set.missing) GTEST_SKIP() << set.impl->name << ": " << set.missing;
    impl_ = set.impl;
  }

  // Runs call on the portable set and on impl_ over the same initial bytes
  // (the portable copy aligned, impl_'s at `offset`) and compares.
  template <class Call>
  void Compare(const std::vector<uint8_t>& init, size_t offset, const std::string& what, Call call) {
    // Each side gets its own canary-guarded copy of init, so neither run can see the other's
    // writes.
    Guarded want(0, init), got(offset, init);
    call(genericImplementation(), want.span());
    call(*impl_, got.span());
    ASSERT_EQ(got.bytes(), want.bytes()) << impl_->name << " " << what << " offset " << offset;
    // Matching run bytes can still hide a write past the run; the canaries catch it.
    ASSERT_TRUE(got.CanariesIntact()) << impl_->name << " " << what << " wrote outside its run";
    ASSERT_TRUE(want.CanariesIntact()) << "generic " << what << " wrote outside its run";
  }

  const implementation* impl_ = nullptr;
  // A fixed seed makes failures repeat. The engine is shared by every draw in a test, so adding a
  // draw shifts all later data.
  std::mt19937 rng_{12345};
};

std::string Name(int64_t n, const char* extra = "") { return "len " + std::to_string(n) + extra; }

// Destination offsets 0 to 3 put the 4-byte pixels at every byte alignment.
TEST_P(IsaEquivalenceTest, FillRGBA) {
  for (int64_t n : Lengths()) {
    for (size_t off = 0; off < 4; ++off) {
      auto init = RandomBytes(rng_, static_cast<size_t>(4 * n));
      uint8_t r = rng_(), g = rng_(), b = rng_(), a = rng_();
      // Through the entry point's guard (a count of 0 writes nothing) ...
      Compare(init, off, Name(n, " entry"), [&](const implementation& im, std::span<uint8_t> d) {
        fillRGBAWith(im, d, r, g, b, a, n);
      });
      // ... and the kernel itself, which needs at least one pixel.
      if (n >= 1) {
        Compare(init, off, Name(n), [&](const implementation& im, std::span<uint8_t> d) {
          im.fillRGBA(d, r, g, b, a, n);
        });
      }
    }
  }
}

TEST_P(IsaEquivalenceTest, CopyMask1U8) {
  std::vector<int64_t> lengths = Lengths();
  // Adds longer runs, including lengths on either side of 128.
  for (int64_t extra : {100, 127, 128, 129, 200}) lengths.push_back(extra);
  for (int64_t n : lengths) {
    for (size_t off = 0; off < 4; ++off) {
      auto init = RandomBytes(rng_, static_cast<size_t>(n));
      // Three spare source bytes let the source start shift by off % 3 bytes (0, 1, 2, 0),
      // misaligning it apart from the destination.
      auto srcMem = RandomBytes(rng_, static_cast<size_t>(n) + 3);
      std::span<const uint8_t> src(srcMem.data() + off % 3, static_cast<size_t>(n));
      Compare(init, off, Name(n), [&](const implementation& im, std::span<uint8_t> d) { im.copyMask1U8(d, src, n); });
    }
  }
}

TEST_P(IsaEquivalenceTest, Rgb24ToGrayU8) {
  for (int64_t n : Lengths()) {
    for (size_t slack : {0, 1, 4, 5, 17}) {
      // Exactly sized source storage, so an over-read past the margin shows
      // under the address sanitizer.
      std::vector<uint8_t> src = RandomBytes(rng_, static_cast<size_t>(3 * n) + slack);
      auto init = RandomBytes(rng_, static_cast<size_t>(n));
      // Slacks 1 and 5 also shift the destination by one byte, and 4 and 17 by zero and one.
      Compare(init, slack % 4, Name(n, (" slack " + std::to_string(slack)).c_str()),
              [&](const implementation& im, std::span<uint8_t> d) { im.rgb24ToGrayU8(d, src, n); });
    }
  }
}

TEST_P(IsaEquivalenceTest, BlendSolidHspanRGBA) {
  for (int64_t n : Lengths()) {
    for (bool premul : {false, true}) {
      for (int alphaKind = 0; alphaKind < 3; ++alphaKind) {
        // The offset varies with both n and alphaKind, so each alpha kind meets several
        // alignments.
        size_t off = static_cast<size_t>(n + alphaKind) % 4;
        auto init = RandomBytes(rng_, static_cast<size_t>(4 * n));
        std::vector<uint8_t> covers = RandomBytes(rng_, static_cast<size_t>(n));
        // Alphas 255 and 0 are the values kernels may treat specially; the third kind draws an
        // arbitrary alpha.
        uint8_t a = alphaKind == 0 ? 255 : alphaKind == 1 ? 0 : static_cast<uint8_t>(rng_());
        uint8_t r = rng_(), g = rng_(), b = rng_();
        if (premul) {  // premultiplied colours do not exceed their alpha
          r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
        }
        Compare(init, off, Name(n, premul ? " premul" : " straight"), [&](const implementation& im, std::span<uint8_t> d) {
          im.blendSolidHspanRGBA(d, covers, r, g, b, a, premul);
        });
        // The same data also passes through the entry-point wrapper with this implementation.
        Compare(init, off, Name(n, " entry"), [&](const implementation& im, std::span<uint8_t> d) {
          blendSolidHspanRGBAWith(im, d, covers, r, g, b, a, premul);
        });
      }
    }
  }
}

TEST_P(IsaEquivalenceTest, BlendHlineRGBA) {
  for (int64_t n : Lengths()) {
    for (bool premul : {false, true}) {
      // The pairs cover full alpha and cover (where the SSE2 kernel fills), cover 254 just below
      // it, zero alpha, and random values. The random values are drawn once per premul pass.
      const std::array<std::array<uint8_t, 2>, 6> alphaCover{{{255, 255},
                                                              {255, 254},
                                                              {0, 255},
                                                              {static_cast<uint8_t>(rng_()), 255},
                                                              {255, static_cast<uint8_t>(rng_())},
                                                              {static_cast<uint8_t>(rng_()), static_cast<uint8_t>(rng_())}}};
      for (const auto& ac : alphaCover) {
        uint8_t a = ac[0], cover = ac[1];
        uint8_t r = rng_(), g = rng_(), b = rng_();
        if (premul) r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
        auto init = RandomBytes(rng_, static_cast<size_t>(4 * n));
        Compare(init, static_cast<size_t>(cover) % 4, Name(n), [&](const implementation& im, std::span<uint8_t> d) {
          im.blendHlineRGBA(d, r, g, b, a, cover, n, premul);
        });
      }
    }
  }
}

TEST_P(IsaEquivalenceTest, BlendColorHspanRGBA) {
  for (int64_t n : Lengths()) {
    for (bool premul : {false, true}) {
      for (bool withCovers : {true, false}) {
        std::vector<uint8_t> src = RandomBytes(rng_, static_cast<size_t>(4 * n));
        if (premul) {
          // The i + 3 < size bound keeps every access inside a whole pixel.
          for (size_t i = 0; i + 3 < src.size(); i += 4) {
            for (int c = 0; c < 3; ++c) src[i + c] = std::min(src[i + c], src[i + 3]);
          }
        }
        // One spare byte keeps the data pointer non-null at n = 0, so the with-covers case tests a
        // present but empty list rather than an absent one.
        std::vector<uint8_t> coverMem = RandomBytes(rng_, static_cast<size_t>(n) + 1);
        std::span<const uint8_t> covers;
        if (withCovers) covers = std::span<const uint8_t>(coverMem.data(), static_cast<size_t>(n));
        auto init = RandomBytes(rng_, static_cast<size_t>(4 * n));
        Compare(init, static_cast<size_t>(n) % 4, Name(n, withCovers ? " covers" : " no covers"),
                [&](const implementation& im, std::span<uint8_t> d) {
                  im.blendColorHspanRGBA(d, src, covers, n, premul);
                });
      }
    }
  }
}

// Random bytes include colour channels above their alpha, which demultiply must handle identically
// in every set.
TEST_P(IsaEquivalenceTest, PremultiplyAndDemultiply) {
  for (int64_t n : Lengths()) {
    for (size_t off = 0; off < 4; ++off) {
      auto init = RandomBytes(rng_, static_cast<size_t>(4 * n));
      Compare(init, off, Name(n, " premultiply"),
              [&](const implementation& im, std::span<uint8_t> d) { im.premultiplyRGBA(d, n); });
      Compare(init, off, Name(n, " demultiply"),
              [&](const implementation& im, std::span<uint8_t> d) { im.demultiplyRGBA(d, n); });
    }
  }
}

TEST_P(IsaEquivalenceTest, CompSrcOverHspanRGBA) {
  for (int64_t n : Lengths()) {
    for (bool withCovers : {false, true}) {
      for (int alphaKind = 0; alphaKind < 3; ++alphaKind) {
        uint8_t a = alphaKind == 0 ? 255 : alphaKind == 1 ? 0 : static_cast<uint8_t>(rng_());
        uint8_t r = rng_(), g = rng_(), b = rng_();
        std::vector<uint8_t> coverMem = RandomBytes(rng_, static_cast<size_t>(n) + 1);
        std::span<const uint8_t> covers;
        if (withCovers) covers = std::span<const uint8_t>(coverMem.data(), static_cast<size_t>(n));
        auto init = RandomBytes(rng_, static_cast<size_t>(4 * n));
        Compare(init, static_cast<size_t>(alphaKind + 1) % 4, Name(n), [&](const implementation& im, std::span<uint8_t> d) {
          im.compSrcOverHspanRGBA(d, covers, r, g, b, a, n);
        });
      }
    }
  }
}

// The vector blends against the portable formulas for every destination,
// source and weight byte: 65536-pixel runs, one per destination value, in
// buffers reused across runs.
class ExhaustiveRuns {
 public:
  // got_ has three extra bytes, so a run of 65536 pixels fits at offsets up to 3. Both buffers are
  // allocated once and reused across all 256 runs.
  explicit ExhaustiveRuns(const implementation& impl) : impl_(impl), want_(4 * 65536), got_(4 * 65536 + 3) {}

  template <class Call>
  void Run(const std::vector<uint8_t>& init, size_t offset, const std::string& what, Call call) {
    std::span<uint8_t> got(got_.data() + offset, init.size());
    std::memcpy(want_.data(), init.data(), init.size());
    std::memcpy(got.data(), init.data(), init.size());
    call(genericImplementation(), std::span<uint8_t>(want_));
    call(impl_, got);
    // The fast memcmp runs first; the first differing byte is searched for only after it reports a
    // difference, so the loop always stops. ADD_FAILURE lets the remaining runs continue.
    if (std::memcmp(got.data(), want_.data(), init.size()) != 0) {
      size_t i = 0;
      while (got[i] == want_[i]) ++i;
      ADD_FAILURE() << impl_.name << " " << what << ": byte " << i << " is " << int(got[i]) << ", portable "
                    << int(want_[i]);
    }
  }

 private:
  const implementation& impl_;
  std::vector<uint8_t> want_, got_;
};

TEST_P(IsaEquivalenceTest, ExhaustiveStraightColourSpan) {
  std::vector<uint8_t> src(4 * 65536), covers(65536, 255);
  // Red is the low byte of i and alpha the high byte, so the 65536 pixels pair every red with
  // every alpha once. With dst filled with each of 256 values, every destination, red and alpha
  // combination is run at full cover.
  for (uint32_t i = 0; i < 65536; ++i) {
    src[4 * i] = static_cast<uint8_t>(i);
    src[4 * i + 1] = static_cast<uint8_t>(255 - i);
    src[4 * i + 2] = static_cast<uint8_t>(i * 7);
    src[4 * i + 3] = static_cast<uint8_t>(i >> 8);
  }
  ExhaustiveRuns runs(*impl_);
  std::vector<uint8_t> init(4 * 65536);
  for (uint32_t d = 0; d < 256; ++d) {
    std::fill(init.begin(), init.end(), static_cast<uint8_t>(d));
    runs.Run(init, d % 4, "d " + std::to_string(d), [&](const implementation& im, std::span<uint8_t> dst) {
      im.blendColorHspanRGBA(dst, src, covers, 65536, false);
    });
  }
}

TEST_P(IsaEquivalenceTest, ExhaustiveSolidSpanAndSourceOver) {
  std::vector<uint8_t> covers(65536);
  std::vector<uint8_t> init(4 * 65536);
  for (uint32_t i = 0; i < 65536; ++i) {
    // Cover is the high byte of i and each destination channel is the low byte plus 85c, so every
    // cover meets every destination byte. Example: i = 0x1234 gives cover 0x12 and channels 0x34,
    // 0x89, 0xDE, 0x33 (0x34 + 255 wraps to 0x33).
    covers[i] = static_cast<uint8_t>(i >> 8);
    for (int c = 0; c < 4; ++c) init[4 * i + c] = static_cast<uint8_t>(i + 85 * c);
  }
  ExhaustiveRuns runs(*impl_);
  for (uint32_t v = 0; v < 256; ++v) {
    uint8_t r = static_cast<uint8_t>(v), g = static_cast<uint8_t>(255 - v), b = static_cast<uint8_t>(v * 3);
    // Each colour runs both opaque and at alpha v.
    for (uint8_t a : {uint8_t(255), static_cast<uint8_t>(v)}) {
      runs.Run(init, v % 4, "solid v " + std::to_string(v), [&](const implementation& im, std::span<uint8_t> d) {
        im.blendSolidHspanRGBA(d, covers, r, g, b, a, false);
      });
    }
    // Covers are absent here, so every pixel takes full cover at source alpha v.
    runs.Run(init, v % 4, "source-over a " + std::to_string(v), [&](const implementation& im, std::span<uint8_t> d) {
      im.compSrcOverHspanRGBA(d, {}, r, g, b, static_cast<uint8_t>(v), 65536);
    });
  }
}

// Test names come from each set's name, so reports say which kernels failed.
INSTANTIATE_TEST_SUITE_P(Sets, IsaEquivalenceTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(InstructionSets()[static_cast<size_t>(info.param)].impl->name);
                         });

// The straight-colour source-over routines against the per-lane arithmetic
// they implement, written out in scalar doubles.
void StraightSourceOverReference(uint8_t* dst, const double* s, const double* f, int64_t count) {
  // Per pixel, the destination goes to [0, 1] and its colour is multiplied by its alpha. Each lane
  // becomes v*f + s, and colour is divided by the resulting alpha. Each lane is then clamped to at
  // most 1 and at least 0, and rounded by adding 0.5 before truncating.
  for (int64_t i = 0; i < count; ++i) {
    uint8_t* p = dst + 4 * i;
    double v[4], t[4];
    for (int c = 0; c < 4; ++c) v[c] = static_cast<double>(p[c]) / 255.0;
    for (int c = 0; c < 3; ++c) v[c] = v[c] * v[3];
    for (int c = 0; c < 4; ++c) t[c] = v[c] * f[c] + s[c];
    for (int c = 0; c < 3; ++c) t[c] = t[c] / t[3];
    for (int c = 0; c < 4; ++c) {
      double x = t[c] < 1.0 ? t[c] : 1.0;  // as minpd: a NaN becomes 1
      x = x > 0.0 ? x : 0.0;
      p[c] = static_cast<uint8_t>(static_cast<int>(x * 255.0 + 0.5));
    }
  }
}

TEST(StraightSourceOverTest, VectorRoutinesMatchTheLaneArithmetic) {
  // The raw routines run only where the processor itself reports the instructions, regardless of
  // any forcing.
  Features f = detectFeaturesImpl();
  struct Routine {
    const char* name;
    bool available;
    void (*fn)(uint8_t*, const double*, const double*, int64_t);
  } routines[] = {
      {"sse2", f.HasSSE2, compSrcOverPlainStraightHspanRGBASSE2Asm},
      {"avx2", f.HasAVX2, compSrcOverPlainStraightHspanRGBAAVX2Asm},
  };
  std::mt19937 rng(99);
  int ran = 0;
  for (const Routine& rt : routines) {
    if (!rt.available) {
      std::printf("[  SKIPPED ] straight source-over %s: processor lacks it\n", rt.name);
      continue;
    }
    ++ran;
    for (int64_t n : Lengths()) {
      for (int rep = 0; rep < 8; ++rep) {
        // Alpha is at least 1 and the factors are 1 - sa, so the result alpha is at least sa and
        // the division never meets zero.
        uint8_t r = rng(), g = rng(), b = rng(), a = static_cast<uint8_t>(1 + rng() % 255);
        double sa = a / 255.0;
        double s[4] = {sa * (r / 255.0), sa * (g / 255.0), sa * (b / 255.0), sa};
        double fac[4] = {1 - sa, 1 - sa, 1 - sa, 1 - sa};
        auto init = RandomBytes(rng, static_cast<size_t>(4 * n));
        // The vector side runs at offset rep % 4.
        Guarded want(0, init), got(static_cast<size_t>(rep % 4), init);
        StraightSourceOverReference(want.data(), s, fac, n);
        rt.fn(got.data(), s, fac, n);
        ASSERT_EQ(got.bytes(), want.bytes()) << rt.name << " len " << n;
        ASSERT_TRUE(got.CanariesIntact());
      }
    }
    // Degenerate factors (t's alpha lane 0 gives NaN or infinite lanes) stay
    // defined: clamped, never an undefined conversion.
    std::vector<uint8_t> zeros(8, 0);
    // All lanes of t are 0, so colour is 0/0, a NaN, which clamps to 1 and gives 255; alpha stays
    // 0. Each pixel becomes 255, 255, 255, 0.
    double s[4] = {0, 0, 0, 0}, fac[4] = {0, 0, 0, 0};
    std::vector<uint8_t> want = zeros;
    StraightSourceOverReference(want.data(), s, fac, 2);
    rt.fn(zeros.data(), s, fac, 2);
    EXPECT_EQ(zeros, want) << rt.name;
  }
  // The test reports a skip only when neither routine could run.
  if (ran == 0) GTEST_SKIP() << "processor lacks SSE2 and AVX2";
}

}  // namespace
}  // namespace render::simd
