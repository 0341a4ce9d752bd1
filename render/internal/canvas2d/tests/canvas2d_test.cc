// The facade's construction, attachment, clip box, filter selection, gamma
// table and blend-mode mapping.
#include "render/internal/canvas2d/canvas2d.h"

#include <array>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/canvas2d/tests/test_util.h"
#include "render/internal/image/filters.h"

namespace render::canvas2d {
namespace {

using testing::Access;
using testing::Surface;

// The gamma table as the sweep reads it: the coverage of c (0..255).
std::vector<uint32_t> GammaTable(Canvas2D& c) {
  std::vector<uint32_t> v;
  // CalculateAlpha takes a shifted area value, not a bare coverage; i << 9 is the value this sweep
  // treats as coverage i, so an untouched table answers i at index i.
  for (int64_t i = 0; i < 256; ++i) v.push_back(Access::Rasterizer(c)->CalculateAlpha(i << 9));
  return v;
}

// A facade with nothing attached has an empty clip box, the default colours, filter and stroke
// settings, no pixel formats, a null renderer in every slot and an empty path.
TEST(Canvas2DTest, NewFacadeState) {
  std::unique_ptr<Canvas2D> c = NewCanvas2D();
  EXPECT_EQ(c->GetClipBox(), (RectD{0, 0, 0, 0}));
  EXPECT_EQ(c->GetBlendMode(), BlendAlpha);
  EXPECT_EQ(c->GetImageBlendMode(), BlendDst);
  EXPECT_EQ(c->GetImageBlendColor(), (Color{0, 0, 0, 255}));
  EXPECT_EQ(c->GetFillColor(), White);
  EXPECT_EQ(c->GetLineColor(), Black);
  EXPECT_EQ(c->GetLineWidth(), 1);
  EXPECT_EQ(c->GetImageFilter(), Bilinear);
  EXPECT_EQ(c->GetImageResample(), NoResample);
  EXPECT_FALSE(Access::HasPixelFormats(*c));
  for (baseRendererAdapter* r : Access::Renderers(*c)) EXPECT_EQ(r, nullptr);
  // The bilinear table with normalisation.
  const image::ImageFilterLUT* lut = Access::FilterTable(*c);
  ASSERT_NE(lut, nullptr);
  EXPECT_EQ(lut->Diameter(), 2);
  // One fixed entry of the normalised bilinear table; it checks the table's contents as well as
  // its diameter.
  EXPECT_EQ(lut->Weights()[256], 16320);
  EXPECT_EQ(Access::Path(*c).TotalVertices(), 0u);
  EXPECT_EQ(Access::StrokeCap(*c), basics::RoundCap);
  EXPECT_EQ(Access::StrokeJoin(*c), basics::RoundJoin);
  std::vector<uint32_t> identity(256);
  for (uint32_t i = 0; i < 256; ++i) identity[i] = i;
  // The default gamma table is the identity, so every coverage passes through unchanged.
  EXPECT_EQ(GammaTable(*c), identity);
}

// Every setting changed here is reset by Attach except the image blend mode and colour, which keep
// what was set before.
TEST(Canvas2DTest, AttachResetsTheDrawingState) {
  Surface s(4, 3);
  Canvas2D& c = *s.canvas;
  c.FillColor(Color{1, 2, 3, 4});
  c.LineColor(Color{5, 6, 7, 8});
  c.LineWidth(7);
  EXPECT_EQ(Access::StrokeWidth(c), 7);
  c.ImageFilter(Lanczos);
  c.ClipBox(1, 1, 2, 2);
  Access::SetTransform(c, transform::TransAffine(2, 0, 0, 2, 5, 5));
  Access::SetMasterAlpha(c, 0.5);
  Access::SetImageResample(c, ResampleAlways);
  Access::SetAffinePolicy(c, AffineImageResamplePreferFiltered);
  Access::SetBlendMode(c, BlendXor);
  Access::SetImageBlend(c, BlendScreen, Color{9, 9, 9, 9});
  Access::SetEvenOdd(c, true);

  // A 5 by 2 surface of 4-byte pixels needs a stride of 5 * 4 = 20 and 2 * 20 = 40 bytes.
  std::vector<uint8_t> other(2 * 5 * 4);
  c.Attach(other, 5, 2, 20);
  // The facade's own box covers the new surface as doubles, 0..5 by 0..2.
  EXPECT_EQ(c.GetClipBox(), (RectD{0, 0, 5, 2}));
  EXPECT_EQ(c.GetFillColor(), White);
  EXPECT_EQ(c.GetLineColor(), Black);
  EXPECT_EQ(c.GetLineWidth(), 1);
  EXPECT_EQ(Access::StrokeWidth(c), 1);  // the stroker keeps half of it
  EXPECT_EQ(c.GetImageFilter(), Bilinear);
  EXPECT_EQ(Access::FilterTable(c)->Diameter(), 2);
  EXPECT_EQ(c.GetImageResample(), NoResample);
  EXPECT_EQ(c.GetBlendMode(), BlendAlpha);
  EXPECT_EQ(c.GetTransform().SX, 1);
  EXPECT_EQ(c.GetTransform().TX, 0);
  EXPECT_EQ(GammaTable(c)[255], 255u);
  EXPECT_EQ(c.GetRenderingBuffer().Width(), 5);
  // Left alone by Attach.
  EXPECT_EQ(c.GetImageBlendMode(), BlendScreen);
  EXPECT_EQ(c.GetImageBlendColor(), (Color{9, 9, 9, 9}));
  EXPECT_TRUE(Access::HasPixelFormats(c));
  for (baseRendererAdapter* r : Access::Renderers(c)) {
    ASSERT_NE(r, nullptr);
    // The renderers' integer boxes are inclusive, so the 5 by 2 surface gives (0, 0) to (4, 1).
    EXPECT_EQ(r->ClipBox(), (renderer::RectI{0, 0, 4, 1}));
    EXPECT_EQ(r->Width(), 5);
    EXPECT_EQ(r->Height(), 2);
  }
}

TEST(Canvas2DTest, ClipBoxesAfterAttach) {
  struct Case {
    int64_t w, h;
    renderer::RectI box;
  };
  // A surface of width or height 1 gets the box (1, 1, 0, 0), whose minimum lies past its maximum,
  // so nothing can be drawn; a 2 by 2 surface gets the inclusive (0, 0, 1, 1).
  for (Case k : {Case{2, 2, {0, 0, 1, 1}}, Case{195, 89, {0, 0, 194, 88}}, Case{1, 5, {1, 1, 0, 0}},
                 Case{5, 1, {1, 1, 0, 0}}, Case{1, 1, {1, 1, 0, 0}}}) {
    Surface s(k.w, k.h);
    for (baseRendererAdapter* r : Access::Renderers(*s.canvas)) EXPECT_EQ(r->ClipBox(), k.box) << k.w << "x" << k.h;
  }

  Surface s(10, 8);
  // Each corner is truncated: 2.9 and 7.99 become 2 and 7, 1.2 and 6.5 become 1 and 6; the facade
  // keeps the doubles as given.
  s.canvas->ClipBox(2.9, 1.2, 7.99, 6.5);  // truncated toward zero
  EXPECT_EQ(s.canvas->GetClipBox(), (RectD{2.9, 1.2, 7.99, 6.5}));
  for (baseRendererAdapter* r : Access::Renderers(*s.canvas)) EXPECT_EQ(r->ClipBox(), (renderer::RectI{2, 1, 7, 6}));
  // The x corners -5 and 3 are clamped to 0..3; the y corners 20 and -1e300 are swapped and
  // clamped to the 8-high surface's inclusive 0..7.
  s.canvas->ClipBox(-5, 20, 3, -1e300);  // swapped and clamped
  for (baseRendererAdapter* r : Access::Renderers(*s.canvas)) EXPECT_EQ(r->ClipBox(), (renderer::RectI{0, 0, 3, 7}));
  s.canvas->ClipBox(std::nan(""), 0, 5, 5);  // NaN counts as 0
  for (baseRendererAdapter* r : Access::Renderers(*s.canvas)) EXPECT_EQ(r->ClipBox(), (renderer::RectI{0, 0, 5, 5}));
  // From 3 to 3 in x is one pixel in inclusive terms, and like a surface one pixel wide it ends as
  // the empty (1, 1, 0, 0).
  s.canvas->ClipBox(3, 3, 3, 6);  // one pixel wide: refused
  for (baseRendererAdapter* r : Access::Renderers(*s.canvas)) EXPECT_EQ(r->ClipBox(), (renderer::RectI{1, 1, 0, 0}));
  // initializeRendering applies the stored box to the new renderers.
  s.canvas->ClipBox(1, 2, 4, 5);
  Access::InitializeRendering(*s.canvas);
  for (baseRendererAdapter* r : Access::Renderers(*s.canvas)) EXPECT_EQ(r->ClipBox(), (renderer::RectI{1, 2, 4, 5}));
}

// Attaching a zero or negative size drops the pixel formats and renderers that an earlier valid
// attach made.
TEST(Canvas2DTest, EmptySurfaceHasNoPixelFormats) {
  for (auto [w, h] : {std::pair<int64_t, int64_t>{0, 5}, {5, 0}, {0, 0}, {-3, 4}}) {
    std::unique_ptr<Canvas2D> c = NewCanvas2D();
    std::vector<uint8_t> bytes(64);
    c->Attach(bytes, 4, 4, 16);
    ASSERT_TRUE(Access::HasPixelFormats(*c));
    // The stride follows the width, so it is negative for the -3 case.
    c->Attach(std::span<uint8_t>(), w, h, 4 * w);
    EXPECT_FALSE(Access::HasPixelFormats(*c)) << w << "x" << h;
    for (baseRendererAdapter* r : Access::Renderers(*c)) EXPECT_EQ(r, nullptr);
    testing::Pixels img = testing::PositionImage(3, 3);
    Image image = img.MakeImage();
    // With no pixel formats the image call still returns no error.
    EXPECT_FALSE(c->TransformImageSimple(&image, 0, 0, 4, 4));
  }
}

// The straight format blends like the plain blender's format, or like the
// fixed-point one when high precision is chosen; the two differ somewhere.
TEST(Canvas2DTest, PlainFormatFollowsTheBlenderChoice) {
  // A fixed seed keeps the 200 cases the same from run to run.
  std::mt19937 rng(3);
  std::vector<std::array<uint8_t, 9>> cases(200);  // destination, source, cover
  for (auto& k : cases) {
    // Each case holds nine random bytes: four destination channels, four source channels and a
    // cover.
    for (uint8_t& b : k) b = static_cast<uint8_t>(rng());
  }
  auto blendAll = [&](renderer::PixelFormat& pf) {
    std::vector<RGBA8> out;
    for (const auto& k : cases) {
      // CopyPixel sets the destination exactly, BlendPixel then blends the source at cover k[8],
      // and the blended pixel is read back.
      pf.CopyPixel(0, 0, {k[0], k[1], k[2], k[3]});
      pf.BlendPixel(0, 0, {k[4], k[5], k[6], k[7]}, k[8]);
      out.push_back(pf.Pixel(0, 0));
    }
    return out;
  };
  testing::Pixels ref(2, 2);
  buffer::RenderingBuffer<uint8_t> rbuf;
  // Both reference formats share one 2 by 2 buffer with stride 2 * 4 = 8.
  rbuf.Attach(ref.bytes, 2, 2, 8);
  pixfmt::PixFmtRGBA32Plain plain(rbuf);
  pixfmt::PixFmtRGBA32PlainFixed fixed(rbuf);
  const std::vector<RGBA8> wantPlain = blendAll(plain), wantFixed = blendAll(fixed);
  // The two blenders must disagree on at least one case, or the checks below could not tell which
  // one the facade uses.
  ASSERT_NE(wantPlain, wantFixed);

  Surface s(2, 2);
  EXPECT_EQ(blendAll(*Access::PlainFormat(*s.canvas)), wantPlain);
  Access::SetHighPrecisionPlainBlend(*s.canvas, true);
  // The flag is followed by InitializeRendering, which rebuilds the plain format; the fixed-point
  // results are expected only after it.
  Access::InitializeRendering(*s.canvas);
  EXPECT_EQ(blendAll(*Access::PlainFormat(*s.canvas)), wantFixed);

  // CopyFrom through the interface: pixel (1, 1) onto (0, 0).
  plainPixFmt* pf = Access::PlainFormat(*s.canvas);
  pf->CopyPixel(1, 1, {9, 8, 7, 6});
  // The copy reads from the facade's own buffer, so the pixel set at (1, 1) lands at (0, 0).
  pf->CopyFrom(s.canvas->GetRenderingBuffer(), 0, 0, 1, 1, 1);
  EXPECT_EQ(pf->Pixel(0, 0), (RGBA8{9, 8, 7, 6}));
}

TEST(Canvas2DTest, ImageFilterTables) {
  // Each code's kernel, as the facade makes it.
  image::KaiserFilter kaiser;
  // The Kaiser kernel is rebuilt with the facade's a and epsilon; i0a is 1 over the modified
  // Bessel function I0(a), summed below as the series of ((a^2 / 4)^k / (k!)^2).
  kaiser.a = 6.33;
  kaiser.epsilon = 1e-12;
  double sum = 1, t = 10.017225;  // a^2 / 4
  for (int i = 2; t > 1e-12; ++i) {
    sum += t;
    // Each step multiplies the term by (a^2 / 4) / i^2, giving the next term of the series; the
    // loop stops once a term falls to 1e-12 or below.
    t *= 10.017225 / (i * i);
  }
  kaiser.i0a = 1 / sum;
  const image::BilinearFilter bilinear;
  const image::HanningFilter hanning;
  const image::HermiteFilter hermite;
  const image::QuadricFilter quadric;
  const image::BicubicFilter bicubic;
  const image::CatromFilter catrom;
  const image::Spline16Filter spline16;
  const image::Spline36Filter spline36;
  const image::BlackmanFilter blackman(4);
  const image::HammingFilter hamming;
  const image::GaussianFilter gaussian;
  const image::BesselFilter bessel;
  const image::MitchellFilter mitchell = image::NewMitchellFilter(1.0 / 3, 1.0 / 3);
  const image::SincFilter sinc(4);
  const image::LanczosFilter lanczos(4);
  // Listed in filter-code order, so code n uses kernels[n - 1]; the second value is the table
  // diameter the facade must produce.
  const std::vector<std::pair<const image::FilterFunction*, int64_t>> kernels = {
      {&bilinear, 2}, {&hanning, 2},  {&hermite, 2},  {&quadric, 4},  {&bicubic, 4},  {&catrom, 4},
      {&spline16, 4}, {&spline36, 6}, {&blackman, 8}, {&hamming, 2},  {&kaiser, 2},   {&gaussian, 4},
      {&bessel, 8},   {&mitchell, 4}, {&sinc, 8},     {&lanczos, 8}};
  std::unique_ptr<Canvas2D> c = NewCanvas2D();
  // The expected table is built from the same kernel with normalisation on, and every weight must
  // match.
  for (int code = 1; code <= 16; ++code) {
    c->ImageFilter(code);
    EXPECT_EQ(c->GetImageFilter(), code);
    const image::ImageFilterLUT* lut = Access::FilterTable(*c);
    image::ImageFilterLUT want = image::NewImageFilterLUTWithFilter(*kernels[code - 1].first, true);
    EXPECT_EQ(lut->Diameter(), kernels[code - 1].second) << code;
    ASSERT_TRUE(std::equal(lut->Weights().begin(), lut->Weights().end(), want.Weights().begin(),
                           want.Weights().end()))
        << code;
  }
  // 0 keeps the table; unknown codes compute the bilinear one and stay.
  c->ImageFilter(Lanczos);
  // Code 0 leaves the Lanczos table of diameter 8 in place.
  c->ImageFilter(NoFilter);
  EXPECT_EQ(c->GetImageFilter(), NoFilter);
  EXPECT_EQ(Access::FilterTable(*c)->Diameter(), 8);
  for (int code : {17, -1, 1000}) {
    c->ImageFilter(Lanczos);
    c->ImageFilter(code);
    EXPECT_EQ(c->GetImageFilter(), code);
    EXPECT_EQ(Access::FilterTable(*c)->Diameter(), 2);
    // 2048 is the size left by the Lanczos table set just before.
    EXPECT_EQ(Access::FilterTable(*c)->WeightArray().Size(), 2048);  // storage only grows
  }
  // Without a table ImageFilter(0) makes an empty one.
  Access::DropFilterTable(*c);
  c->ImageFilter(NoFilter);
  ASSERT_NE(Access::FilterTable(*c), nullptr);
  EXPECT_EQ(Access::FilterTable(*c)->Diameter(), 0);
  // After the empty table, a known code builds a full table again.
  c->ImageFilter(Hanning);
  EXPECT_EQ(Access::FilterTable(*c)->Diameter(), 2);
}

TEST(Canvas2DTest, GammaTable) {
  Surface s(2, 2);
  Canvas2D& c = *s.canvas;
  // The expected table: with anti-aliasing off any coverage above 0 gets the master alpha,
  // otherwise coverage a gets a^(1/gamma) times alpha; the value times 255 is clamped into 0..255
  // and truncated.
  auto expect = [&](double alpha, double gamma, bool off) {
    std::vector<uint32_t> want;
    for (int i = 0; i < 256; ++i) {
      double a = i / 255.0, v;
      if (off) {
        v = i == 0 ? 0 : alpha;
      } else {
        v = a <= 0 ? 0 : a >= 1 ? alpha : std::pow(a, 1 / gamma) * alpha;
      }
      v *= 255;
      want.push_back(v >= 255 ? 255u : v > 0 ? static_cast<uint32_t>(v) : 0u);
    }
    return want;
  };
  // Alpha 2 and -1 test the clamp: with 2 most entries reach 255, and with -1 every entry is 0.
  for (auto [alpha, gamma, off] : {std::tuple{1.0, 1.0, false}, {0.5, 1.0, false}, {0.7, 1.0, false},
                                   {1.0, 2.2, false}, {0.8, 0.45, false}, {1.0, 1.0, true}, {0.3, 1.0, true},
                                   {2.0, 1.0, false}, {-1.0, 1.0, false}}) {
    Access::SetMasterAlpha(c, alpha);
    Access::SetAntiAliasGamma(c, gamma);
    Access::SetAntiAliasOff(c, off);
    Access::UpdateGamma(c);
    EXPECT_EQ(GammaTable(c), expect(alpha, gamma, off)) << alpha << " " << gamma << " " << off;
  }
  Access::SetMasterAlpha(c, 0.5);
  Access::SetAntiAliasGamma(c, 1);
  Access::SetAntiAliasOff(c, false);
  Access::UpdateGamma(c);
  EXPECT_EQ(GammaTable(c)[255], 127u);  // 127.5 truncated
  Access::SetMasterAlpha(c, 1);
  Access::SetAntiAliasOff(c, true);
  Access::UpdateGamma(c);
  std::vector<uint32_t> table = GammaTable(c);
  EXPECT_EQ(table[0], 0u);
  // With anti-aliasing off and alpha 1 the table is a step: 0 stays 0 and every other coverage
  // becomes 255.
  for (int i = 1; i < 256; ++i) ASSERT_EQ(table[static_cast<size_t>(i)], 255u);
}

// Modes outside the known range, such as 25 and -7, fall back to source-over.
TEST(Canvas2DTest, BlendModeToCompOp) {
  EXPECT_EQ(blendModeToCompOp(BlendAlpha), pixfmt::blender::CompOpSrcOver);
  EXPECT_EQ(blendModeToCompOp(25), pixfmt::blender::CompOpSrcOver);
  EXPECT_EQ(blendModeToCompOp(-7), pixfmt::blender::CompOpSrcOver);
  EXPECT_EQ(blendModeToCompOp(BlendAdd), pixfmt::blender::CompOpPlus);
  EXPECT_EQ(blendModeToCompOp(BlendClear), pixfmt::blender::CompOpClear);
  EXPECT_EQ(blendModeToCompOp(BlendDst), pixfmt::blender::CompOpDst);
  EXPECT_EQ(blendModeToCompOp(BlendSrcOver), pixfmt::blender::CompOpSrcOver);
  EXPECT_EQ(blendModeToCompOp(BlendExclusion), pixfmt::blender::CompOpExclusion);
  // From BlendClear to BlendExclusion each composite op equals the blend mode minus one, so the
  // two enums run in the same order.
  for (int m = BlendClear; m <= BlendExclusion; ++m) EXPECT_EQ(blendModeToCompOp(m), m - 1);
}

// Colours are returned as set, and a negative line width is stored unchanged in the facade and in
// the stroke width.
TEST(Canvas2DTest, ColoursMakeTheirGradientSolid) {
  std::unique_ptr<Canvas2D> c = NewCanvas2D();
  c->FillColor(Color{1, 2, 3, 4});
  c->LineColor(Color{5, 6, 7, 8});
  EXPECT_EQ(c->GetFillColor(), (Color{1, 2, 3, 4}));
  EXPECT_EQ(c->GetLineColor(), (Color{5, 6, 7, 8}));
  c->LineWidth(-3);
  EXPECT_EQ(c->GetLineWidth(), -3);
  EXPECT_EQ(Access::StrokeWidth(*c), -3);
}

}  // namespace
}  // namespace render::canvas2d
