/*
 * Pins the composite blenders and blendOperation against fixed byte results, analytic Porter-Duff
 * factors, blend-mode symmetries and span edge cases. Pixels are four-byte arrays passed by value
 * through Blend, which configures a blender with With and returns the changed copy. The random
 * tests use fixed seeds, so every run checks the same inputs. The vector test forces each
 * processor feature set in turn and resets the forced set to none at the end.
 */
#include "render/internal/pixfmt/blender/composite_blenders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/order/order.h"
#include "render/internal/simd/simd.h"

namespace render::pixfmt::blender {
namespace {

using Px = std::array<uint8_t, 4>;
using Color = color::RGBA8<color::Linear>;
using Comp = CompositeBlender<color::Linear, order::RGBA>;
using CompPre = CompositeBlenderPre<color::Linear, order::RGBA>;
using CompPlain = CompositeBlenderPlain<color::Linear, order::RGBA>;

// A channel order with alpha first, to show the order is honoured.
struct OrderARGB {
  // Alpha sits at byte 0 here, so a blender that ignored Order would write to the wrong bytes.
  static constexpr int IdxR() { return 1; }
  static constexpr int IdxG() { return 2; }
  static constexpr int IdxB() { return 3; }
  static constexpr int IdxA() { return 0; }
};

template <class B>
B With(CompOp op) {
  // Every blender starts at source-over, and only the operation is changed.
  B b;
  b.op = op;
  return b;
}

template <class B>
Px Blend(CompOp op, Px dst, Px src, uint8_t cover) {
  // The source is passed as four separate bytes, and the destination copy is blended in place.
  With<B>(op).BlendPix(PixelView(dst), src[0], src[1], src[2], src[3], cover);
  return dst;
}

// A random premultiplied pixel, biased towards alpha 0 and 255.
Px RandomPremultiplied(std::mt19937& rng) {
  uint32_t v = rng();
  // One value in five gives alpha 0 and one in five gives 255. The rest take bits 8 to 15 of the
  // draw, truncated to a byte.
  uint8_t a = v % 5 == 0 ? 0 : v % 5 == 1 ? 255 : static_cast<uint8_t>(v >> 8);
  Px p;
  // Colour is drawn in [0, a], so each channel stays at or below alpha, as a premultiplied pixel
  // requires.
  for (int i = 0; i < 3; ++i) p[i] = a == 0 ? 0 : static_cast<uint8_t>(rng() % (a + 1u));
  p[3] = a;
  return p;
}

TEST(CompositeBlenderTest, PinnedCases) {
  struct Case {
    std::string name;
    std::function<Px()> run;
    Px want;
  };
  // Each case runs in its own lambda, so a failure names the case through its string.
  const Case cases[] = {
      {"clear, no source alpha", [] { return Blend<Comp>(CompOpClear, {10, 20, 30, 40}, {9, 9, 9, 0}, 255); },
       {10, 20, 30, 40}},
      {"clear, no cover", [] { return Blend<Comp>(CompOpClear, {10, 20, 30, 40}, {9, 9, 9, 200}, 0); },
       {10, 20, 30, 40}},
      {"clear", [] { return Blend<Comp>(CompOpClear, {10, 20, 30, 40}, {9, 9, 9, 1}, 255); }, {0, 0, 0, 0}},
      {"src-over opaque", [] { return Blend<Comp>(CompOpSrcOver, {0, 0, 255, 255}, {255, 0, 0, 255}, 255); },
       {255, 0, 0, 255}},
      {"src-over cover 128", [] { return Blend<Comp>(CompOpSrcOver, {0, 0, 255, 255}, {255, 0, 0, 255}, 128); },
       {128, 0, 127, 255}},
      {"plus saturates",
       [] { return Blend<Comp>(CompOpPlus, {200, 100, 60, 255}, {100, 200, 250, 255}, 255); },
       {255, 255, 255, 255}},
      {"dst-over opaque dst", [] { return Blend<Comp>(CompOpDstOver, {1, 2, 3, 255}, {200, 200, 200, 200}, 255); },
       {1, 2, 3, 255}},
      {"plain clear", [] { return Blend<CompPlain>(CompOpClear, {10, 20, 30, 40}, {9, 9, 9, 1}, 255); },
       {0, 0, 0, 0}},
      {"plain src-in over transparent",
       [] { return Blend<CompPlain>(CompOpSrcIn, {10, 20, 30, 0}, {90, 80, 70, 255}, 255); },
       {0, 0, 0, 0}},
      {"plain src-over half over opaque",
       [] { return Blend<CompPlain>(CompOpSrcOver, {0, 0, 0, 255}, {255, 255, 255, 255}, 128); },
       {128, 128, 128, 255}},
      {"plain dst keeps straight colour",
       [] { return Blend<CompPlain>(CompOpDst, {200, 100, 50, 128}, {1, 2, 3, 255}, 255); },
       {200, 100, 50, 128}},
      {"pre scaled by cover",
       [] { return Blend<CompPre>(CompOpSrc, {1, 2, 3, 4}, {200, 100, 50, 200}, 128); },
       {100, 50, 25, 100}},
      {"pre colour without alpha still counts",
       [] { return Blend<CompPre>(CompOpPlus, {10, 20, 30, 40}, {5, 0, 0, 0}, 255); },
       {15, 20, 30, 40}},
      {"pre all zero returns early", [] { return Blend<CompPre>(CompOpClear, {10, 20, 30, 40}, {0, 0, 0, 0}, 255); },
       {10, 20, 30, 40}},
      {"unknown op is src-over",
       [] { return Blend<Comp>(static_cast<CompOp>(24), {0, 0, 255, 255}, {255, 0, 0, 255}, 128); },
       {128, 0, 127, 255}},
      {"negative op is src-over",
       [] { return Blend<Comp>(static_cast<CompOp>(-1), {0, 0, 255, 255}, {255, 0, 0, 255}, 128); },
       {128, 0, 127, 255}},
      // Blend modes between opaque pixels.
      {"multiply by white", [] { return Blend<Comp>(CompOpMultiply, {12, 130, 250, 255}, {255, 255, 255, 255}, 255); },
       {12, 130, 250, 255}},
      {"multiply", [] { return Blend<Comp>(CompOpMultiply, {255, 128, 0, 255}, {128, 128, 128, 255}, 255); },
       {128, 64, 0, 255}},
      {"screen with black", [] { return Blend<Comp>(CompOpScreen, {12, 130, 250, 255}, {0, 0, 0, 255}, 255); },
       {12, 130, 250, 255}},
      {"darken", [] { return Blend<Comp>(CompOpDarken, {12, 130, 250, 255}, {100, 100, 100, 255}, 255); },
       {12, 100, 100, 255}},
      {"lighten", [] { return Blend<Comp>(CompOpLighten, {12, 130, 250, 255}, {100, 100, 100, 255}, 255); },
       {100, 130, 250, 255}},
      {"difference with itself",
       [] { return Blend<Comp>(CompOpDifference, {12, 130, 250, 255}, {12, 130, 250, 255}, 255); },
       {0, 0, 0, 255}},
      {"difference", [] { return Blend<Comp>(CompOpDifference, {12, 130, 250, 255}, {100, 100, 100, 255}, 255); },
       {88, 30, 150, 255}},
      {"exclusion with black", [] { return Blend<Comp>(CompOpExclusion, {12, 130, 250, 255}, {0, 0, 0, 255}, 255); },
       {12, 130, 250, 255}},
      {"color dodge with black",
       [] { return Blend<Comp>(CompOpColorDodge, {12, 130, 250, 255}, {0, 0, 0, 255}, 255); },
       {12, 130, 250, 255}},
      {"color dodge into transparent",
       [] { return Blend<Comp>(CompOpColorDodge, {0, 0, 0, 0}, {255, 0, 102, 255}, 255); },
       {255, 0, 102, 255}},
      {"color burn with white",
       [] { return Blend<Comp>(CompOpColorBurn, {12, 130, 250, 255}, {255, 255, 255, 255}, 255); },
       {12, 130, 250, 255}},
      {"hard light with white", [] { return Blend<Comp>(CompOpHardLight, {12, 130, 250, 255}, {255, 255, 255, 255}, 255); },
       {255, 255, 255, 255}},
      {"overlay on black", [] { return Blend<Comp>(CompOpOverlay, {0, 0, 0, 255}, {12, 130, 250, 255}, 255); },
       {0, 0, 0, 255}},
  };
  // Each check is an EXPECT, so every failing case is reported, not just the first.
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.want) << c.name;
}

// The Porter-Duff operators are S * Fs + D * Fd with the classic factors;
// the table states them independently of the operation code.
TEST(CompositeBlenderTest, PorterDuffIdentities) {
  struct Op {
    CompOp op;
    std::function<double(double, double)> fs;  // of (Sa, Da)
    std::function<double(double, double)> fd;
  };
  auto zero = [](double, double) { return 0.0; };
  auto one = [](double, double) { return 1.0; };
  auto da = [](double, double d) { return d; };
  auto sa = [](double s, double) { return s; };
  auto invDa = [](double, double d) { return 1 - d; };
  auto invSa = [](double s, double) { return 1 - s; };
  // The factors come from the classic Porter-Duff table and do not depend on the code under test.
  const Op ops[] = {
      {CompOpClear, zero, zero},   {CompOpSrc, one, zero},      {CompOpDst, zero, one},
      {CompOpSrcOver, one, invSa}, {CompOpDstOver, invDa, one}, {CompOpSrcIn, da, zero},
      {CompOpDstIn, zero, sa},     {CompOpSrcOut, invDa, zero}, {CompOpDstOut, zero, invSa},
      {CompOpSrcAtop, da, invSa},  {CompOpDstAtop, invDa, sa},  {CompOpXor, invDa, invSa},
      {CompOpPlus, one, one},
  };
  std::mt19937 rng(7);
  for (int iter = 0; iter < 2000; ++iter) {
    // Both pixels are premultiplied and biased to the alpha extremes, so edge factors like 1 - Da
    // = 0 come up often.
    Px d = RandomPremultiplied(rng), s = RandomPremultiplied(rng);
    double D[4], S[4];
    for (int i = 0; i < 4; ++i) {
      D[i] = d[i] / 255.0;
      S[i] = s[i] / 255.0;
    }
    for (const Op& o : ops) {
      compositeRGBA r = blendOperation(o.op, D[0], D[1], D[2], D[3], S[0], S[1], S[2], S[3]);
      double got[4] = {r.R, r.G, r.B, r.A};
      double fs = o.fs(S[3], D[3]), fd = o.fd(S[3], D[3]);
      for (int i = 0; i < 4; ++i) {
        double want = S[i] * fs + D[i] * fd;
        // Plus is the one operator whose alpha is not S * Fs + D * Fd with its factors.
        if (o.op == CompOpPlus && i == 3) want = D[3] + S[3] - D[3] * S[3];  // alpha is the union
        ASSERT_NEAR(got[i], want, 1e-12) << "op " << o.op << " channel " << i;
      }
      // Byte results of the premultiplied blender are the rounded doubles.
      Px px = Blend<CompPre>(o.op, d, s, 255);
      // An all-zero premultiplied source is skipped before the operation, so the pixel stays as it
      // was even where the formula would change it, as with Clear.
      if ((s[0] | s[1] | s[2] | s[3]) == 0) {
        ASSERT_EQ(px, d);
        continue;
      }
      // The premultiplied blender at full cover must give exactly compositeTo8 of the double
      // result, with no other rounding.
      for (int i = 0; i < 4; ++i) ASSERT_EQ(px[i], compositeTo8(got[i])) << "op " << o.op << " channel " << i;
    }
    // Identities exact to the byte.
    if ((s[0] | s[1] | s[2] | s[3]) != 0) {
      ASSERT_EQ(Blend<CompPre>(CompOpClear, d, s, 255), (Px{0, 0, 0, 0}));
      ASSERT_EQ(Blend<CompPre>(CompOpSrc, d, s, 255), s);
      ASSERT_EQ(Blend<CompPre>(CompOpDst, d, s, 255), d);
      Px opaqueS = {s[0], s[1], s[2], 255}, opaqueD = {d[0], d[1], d[2], 255};
      // With sa = 1, the destination factor is 0, and compositeTo8(s / 255) gives back s exactly.
      ASSERT_EQ(Blend<CompPre>(CompOpSrcOver, d, opaqueS, 255), opaqueS);
      ASSERT_EQ(Blend<CompPre>(CompOpDstOver, opaqueD, s, 255), opaqueD);
      ASSERT_EQ(Blend<CompPre>(CompOpSrcIn, opaqueD, s, 255), s);
      ASSERT_EQ(Blend<CompPre>(CompOpDstIn, d, opaqueS, 255), d);
      ASSERT_EQ(Blend<CompPre>(CompOpSrcOut, opaqueD, s, 255), (Px{0, 0, 0, 0}));
      ASSERT_EQ(Blend<CompPre>(CompOpDstOut, d, opaqueS, 255), (Px{0, 0, 0, 0}));
      // Both alphas are 1, so every channel and the Xor alpha 1 + 1 - 2 * 1 * 1 come to 0.
      ASSERT_EQ(Blend<CompPre>(CompOpXor, opaqueD, opaqueS, 255), (Px{0, 0, 0, 0}));
      ASSERT_EQ(Blend<CompPre>(CompOpSrcAtop, opaqueD, s, 255), Blend<CompPre>(CompOpSrcOver, opaqueD, s, 255));
      ASSERT_EQ(Blend<CompPre>(CompOpDstAtop, d, opaqueS, 255), Blend<CompPre>(CompOpDstOver, d, opaqueS, 255));
    }
  }
}

TEST(CompositeBlenderTest, BlendModeSymmetries) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  for (int iter = 0; iter < 1000; ++iter) {
    double x = u(rng), y = u(rng);
    // Overlay is hard light with the roles swapped (both opaque).
    compositeRGBA ov = blendOperation(CompOpOverlay, x, x, x, 1, y, y, y, 1);
    compositeRGBA hl = blendOperation(CompOpHardLight, y, y, y, 1, x, x, x, 1);
    ASSERT_NEAR(ov.R, hl.R, 1e-12);
    // Soft light with mid grey leaves an opaque destination alone.
    compositeRGBA sl = blendOperation(CompOpSoftLight, x, x, x, 1, 0.5, 0.5, 0.5, 1);
    // The factor sada - 2 * sc * da is 1 - 1 = 0, leaving e = x * 1.
    ASSERT_NEAR(sl.R, x, 1e-12);
    // Screen is the complement of multiplying the complements.
    compositeRGBA sc = blendOperation(CompOpScreen, x, x, x, 1, y, y, y, 1);
    ASSERT_NEAR(sc.R, 1 - (1 - x) * (1 - y), 1e-12);
  }
  // A transparent source leaves every blend mode's destination as it is.
  for (int op = CompOpMultiply; op <= CompOpExclusion; ++op) {
    compositeRGBA r = blendOperation(static_cast<CompOp>(op), 0.1, 0.2, 0.3, 0.4, 0.5, 0.5, 0.5, 0);
    EXPECT_EQ(r.R, 0.1) << op;
    EXPECT_EQ(r.A, 0.4) << op;
  }
}

TEST(CompositeBlenderTest, ChannelOrderIsHonoured) {
  // In this order the bytes are A, R, G, B, so byte 3 holds blue.
  Px p = {255, 0, 0, 255};  // A, R, G, B: opaque blue
  CompositeBlender<color::Linear, OrderARGB> b;
  b.BlendPix(PixelView(p), 255, 0, 0, 255, 128);
  // Alpha at byte 0 stays 255. Red at byte 1 takes 128, and blue at byte 3 keeps 127, as in the
  // RGBA src-over case.
  EXPECT_EQ(p, (Px{255, 128, 0, 127}));
}

TEST(CompositeBlenderTest, ColorHspanWalksTheBytes) {
  // 3 pixels a row, stride 12. The run is addressed as the flat offset
  // y * stride + 4 * x, so x = -1 on row 1 is the last pixel of row 0.
  std::vector<uint8_t> buf(24, 0);
  Comp b = With<Comp>(CompOpSrc);
  const uint8_t covers[] = {255, 255, 0, 255};
  // The run starts at offset 1 * 12 - 4 = 8. Offsets 8, 12 and 20 are written, 16 has cover 0, and
  // 24 would end past the 24 bytes, so the loop stops.
  b.BlendColorHspan(buf, -1, 1, 5, 12, Color{255, 255, 255, 255}, covers);
  std::vector<uint8_t> want(24, 0);
  for (int i : {8, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23}) want[i] = 255;  // (1,1) has cover 0
  EXPECT_EQ(buf, want);
  // Absent covers mean full cover; offsets outside the bytes are skipped.
  std::vector<uint8_t> small(8, 0);
  // The run starts at offset 4. The second pixel would need bytes 8 to 11 of an 8-byte buffer, so
  // only one pixel is written.
  b.BlendColorHspan(small, 1, 0, 100, 12, Color{10, 20, 30, 255}, {});
  EXPECT_EQ(small, (std::vector<uint8_t>{0, 0, 0, 0, 10, 20, 30, 255}));
  std::fill(small.begin(), small.end(), 0);
  // The run starts at -12, so the first index with a non-negative offset is (12 + 3) / 4 = 3. That
  // pixel lands at offset 0.
  b.BlendColorHspan(small, -3, 0, 4, 12, Color{10, 20, 30, 255}, {});
  EXPECT_EQ(small, (std::vector<uint8_t>{10, 20, 30, 255, 0, 0, 0, 0}));
}

// The solid source-over run of the straight blender goes to a vector
// routine; its bytes must be those of the per-pixel blend. Each routine the
// processor can run is tried (the AVX2 one, then the SSE2 one by hiding
// AVX2), and with the vector routines refused the per-pixel road runs.
TEST(CompositeBlenderTest, VectorSourceOverMatchesPerPixel) {
  const simd::Features cpu = simd::DetectFeatures();
  // A machine with neither vector set, or with the generic route forced, has only one route, so
  // there is nothing to compare.
  if (cpu.ForceGeneric || !(cpu.HasSSE2 || cpu.HasAVX2)) GTEST_SKIP() << "no vector source-over on this processor";
  std::vector<simd::Features> sets{cpu};
  // Hiding AVX2 makes the SSE2 routine the one chosen.
  if (cpu.HasAVX2 && cpu.HasSSE2) {
    simd::Features sse2 = cpu;
    sse2.HasAVX2 = false;
    sets.push_back(sse2);
  }
  simd::Features generic = cpu;
  generic.ForceGeneric = true;
  // Forcing the generic route makes the vector call refuse, so the per-pixel loop of
  // BlendSolidSpanStraight is checked too.
  sets.push_back(generic);

  std::mt19937 rng(3);
  CompPlain b = With<CompPlain>(CompOpSrcOver);
  for (const simd::Features& f : sets) {
    // The forced set is held by address, so it points into the vector until it is reset below.
    simd::SetForcedFeaturesForTesting(&f);
    SCOPED_TRACE(std::string(f.ForceGeneric ? "per pixel" : f.HasAVX2 ? "avx2" : "sse2"));
    for (int n = 1; n <= 20; ++n) {
      for (int iter = 0; iter < 50; ++iter) {
        // Eight trailing bytes lie outside the run of n pixels. Since want leaves them alone, a
        // routine that writes past the run fails the comparison.
        std::vector<uint8_t> row(4 * n + 8);
        // About one byte in four is 0 or 255, which exercises the transparent and opaque extremes
        // of the straight pixels.
        for (auto& v : row) v = static_cast<uint8_t>(rng() % 4 == 0 ? (rng() % 2) * 255 : rng());
        Px c{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
             static_cast<uint8_t>(iter % 3 == 0 ? 255 : 1 + rng() % 255)};
        std::vector<uint8_t> want = row;
        for (int i = 0; i < n; ++i) b.BlendPix(PixelView(want.data() + 4 * i, 4), c[0], c[1], c[2], c[3], 255);
        std::vector<uint8_t> got = row;
        b.BlendSolidSpanStraight(got, c[0], c[1], c[2], c[3], n, {});
        EXPECT_EQ(got, want) << "n " << n << " colour " << int(c[0]) << "," << int(c[1]) << "," << int(c[2])
                             << "," << int(c[3]);
        // The first mismatch stops the iterations for this length, which keeps the failure output
        // short.
        if (got != want) break;
      }
    }
  }
  // This clears the forced features so that later tests see the real processor.
  simd::SetForcedFeaturesForTesting(nullptr);
}

TEST(CompositeBlenderTest, StraightSpans) {
  CompPlain b = With<CompPlain>(CompOpSrc);
  std::vector<uint8_t> row(12, 7);
  const uint8_t covers[] = {255, 0, 255};
  // Source with opaque colour overwrites pixels 0 and 2. Pixel 1 has cover 0 and keeps its 7s.
  b.BlendSolidSpanStraight(row, 10, 20, 30, 255, 3, covers);
  EXPECT_EQ(row, (std::vector<uint8_t>{10, 20, 30, 255, 7, 7, 7, 7, 10, 20, 30, 255}));
  // Too few covers for the run is the caller's fault.
  EXPECT_THROW(b.BlendSolidSpanStraight(row, 1, 2, 3, 255, 4, covers), std::out_of_range);
  // A run longer than the row stops at the row's end.
  b.BlendSolidSpanStraight(row, 1, 2, 3, 255, 10, {});
  EXPECT_EQ(row, (std::vector<uint8_t>{1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255}));

  const Color colors[] = {{50, 60, 70, 255}, {80, 90, 100, 0}, {110, 120, 130, 255}};
  const uint8_t two[] = {255, 255};
  std::vector<uint8_t> row2(16, 9);
  // Pixel 1 has no alpha; pixel 2 has no cover entry and takes the single
  // cover 0; pixel 3 has no colour.
  b.BlendColorSpanStraight(row2, colors, two, 0, 4);
  EXPECT_EQ(row2, (std::vector<uint8_t>{50, 60, 70, 255, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
  // With no cover entries, every pixel takes cover 255. Pixel 2 is now written, and pixel 1 is
  // still skipped because its colour alpha is 0.
  b.BlendColorSpanStraight(row2, colors, {}, 255, 4);
  EXPECT_EQ(row2, (std::vector<uint8_t>{50, 60, 70, 255, 9, 9, 9, 9, 110, 120, 130, 255, 9, 9, 9, 9}));
}

}  // namespace
}  // namespace render::pixfmt::blender
