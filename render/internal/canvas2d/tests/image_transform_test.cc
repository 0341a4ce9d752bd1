// The image transform pipeline through the general render loop: errors,
// the image source, the generator choice, the span generator's blending,
// and the nearest-neighbour scaling cases of the editor.
#include "render/internal/canvas2d/image_transform.h"

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/canvas2d/canvas2d.h"
#include "render/internal/canvas2d/tests/test_util.h"

namespace render::canvas2d {
namespace {

using testing::Access;
using testing::Pixels;
using testing::PositionImage;
using testing::ScaleImage;
using testing::Surface;
using Px = std::array<uint8_t, 4>;

// The pixel the tests expect PositionImage to hold at (x, y): red x, green y, blue x + 3y cut to 8
// bits, alpha 255.
Px Source(int64_t x, int64_t y) { return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + 3 * y), 255}; }

TEST(ImageTransformTest, Errors) {
  Surface s(8, 8);
  Pixels src = PositionImage(4, 4);
  Image image = src.MakeImage();
  // Errors before the path is replaced leave it as it was.
  ASSERT_FALSE(s.canvas->TransformImageSimple(&image, 0, 0, 8, 8));
  EXPECT_EQ(Access::Path(*s.canvas).TotalVertices(), 5u);
  base::Error err = s.canvas->TransformImageSimple(nullptr, 1, 1, 3, 3);
  // A null image is refused before the path is touched, so the count stays five.
  EXPECT_EQ(err.Message(), "image is nil");
  err = s.canvas->TransformImage(nullptr, 0, 0, 1, 1, 1, 1, 3, 3);
  EXPECT_EQ(err.Message(), "image is nil");
  // Each rectangle reaches past the 4 by 4 image (x2 or y2 of 5) or has a negative corner.
  for (auto [x1, y1, x2, y2] : {std::array<int64_t, 4>{0, 0, 5, 4}, {0, 0, 4, 5}, {-1, 0, 4, 4}, {0, -1, 4, 4}}) {
    err = s.canvas->TransformImage(&image, x1, y1, x2, y2, 0, 0, 2, 2);
    EXPECT_EQ(err.Message(), "invalid source rectangle bounds");
  }
  EXPECT_EQ(Access::Path(*s.canvas).TotalVertices(), 5u);
  EXPECT_FALSE(s.canvas->TransformImage(&image, 0, 0, 4, 4, 0, 0, 2, 2));  // the image's own size is accepted
  // Each call's error is a new value.
  EXPECT_FALSE(s.canvas->TransformImageSimple(nullptr, 0, 0, 1, 1) == s.canvas->TransformImageSimple(nullptr, 0, 0, 1, 1));

  // Three corners as x, y pairs, (0, 0), (8, 0) and (8, 8), six doubles in all.
  const std::array<double, 6> parl{0, 0, 8, 0, 8, 8};
  Image bare;  // no rendering buffer
  // A default Image has no rendering buffer and fails the same check as a null pointer.
  EXPECT_EQ(Access::RenderImage(*s.canvas, nullptr, 0, 0, 4, 4, parl).Message(), "image or image buffer is nil");
  EXPECT_EQ(Access::RenderImage(*s.canvas, &bare, 0, 0, 4, 4, parl).Message(), "image or image buffer is nil");
  // Five and seven elements give the same message; only exactly six pass.
  EXPECT_EQ(Access::RenderImage(*s.canvas, &image, 0, 0, 4, 4, std::span<const double>(parl).first(5)).Message(),
            "parallelogram must have exactly 6 elements");
  std::vector<double> seven(7);
  EXPECT_EQ(Access::RenderImage(*s.canvas, &image, 0, 0, 4, 4, seven).Message(),
            "parallelogram must have exactly 6 elements");
  // Each case builds a fresh surface, removes one pipeline piece and checks that the draw fails,
  // the pixels stay as they were, and the path already holds the rectangle.
  auto notInitialized = [&](void (*drop)(Canvas2D&)) {
    Surface t(4, 4);
    drop(*t.canvas);
    std::vector<uint8_t> before = t.pixels.bytes;
    EXPECT_EQ(t.canvas->TransformImageSimple(&image, 0, 0, 4, 4).Message(), "render pipeline is not initialized");
    EXPECT_EQ(t.pixels.bytes, before);
    EXPECT_EQ(Access::Path(*t.canvas).TotalVertices(), 5u);  // replaced before the error
  };
  // The rasterizer, the scanline and the span allocator are each removed on their own.
  notInitialized(&Access::DropRasterizer);
  notInitialized(&Access::DropScanline);
  notInitialized(&Access::DropSpanAllocator);
}

TEST(ImageTransformTest, PathHoldsTheDestinationRectangle) {
  Surface s(8, 8);
  Pixels src = PositionImage(4, 4);
  Image image = src.MakeImage();
  // Fractional destination corners reach the path unchanged.
  ASSERT_FALSE(s.canvas->TransformImage(&image, 0, 0, 4, 4, 1.5, 2, 6, 7.25));
  path::PathStorageStl& p = const_cast<path::PathStorageStl&>(Access::Path(*s.canvas));
  // Access gives a const path, but rewinding and reading vertices moves its read position, hence
  // the const_cast.
  p.Rewind(0);
  const std::vector<basics::PathVertex> want = {{1.5, 2, basics::PathCmdMoveTo},
                                                {6, 2, basics::PathCmdLineTo},
                                                {6, 7.25, basics::PathCmdLineTo},
                                                {1.5, 7.25, basics::PathCmdLineTo},
                                                {0, 0, basics::PathCmdEndPoly | basics::PathFlagsClose}};
  for (const basics::PathVertex& w : want) {
    basics::PathVertex v = p.NextVertex();
    EXPECT_EQ(v.X, w.X);
    EXPECT_EQ(v.Y, w.Y);
    EXPECT_EQ(v.Cmd, w.Cmd);
  }
  // After the closing command the path has no more vertices.
  EXPECT_TRUE(basics::IsStop(p.NextVertex().Cmd));
}

// The editor's cases, through the general loop.
TEST(ImageTransformTest, NearestNeighbourScaling) {
  // Scaling by 1 must copy the 195 by 89 image byte for byte.
  Pixels src = PositionImage(195, 89);
  Pixels same = ScaleImage(src, 195, 89, false);
  EXPECT_EQ(same.bytes, src.bytes);

  Pixels twice = ScaleImage(src, 390, 178, false);
  for (int64_t y = 0; y < 178; ++y) {
    for (int64_t x = 0; x < 390; ++x) ASSERT_EQ(twice.At(x, y), Source(x / 2, y / 2)) << x << "," << y;
  }
  // Every third of the 712 rows is checked; each pixel comes from source (x / 8, y / 8).
  Pixels eight = ScaleImage(src, 1560, 712, false);
  for (int64_t y = 0; y < 712; y += 3) {
    for (int64_t x = 0; x < 1560; ++x) ASSERT_EQ(eight.At(x, y), Source(x / 8, y / 8)) << x << "," << y;
  }
  // 98 by 45 rounds up half of 195 by 89; pixel x comes from source column 2x, so column 97 reads
  // 194, the last source column.
  Pixels half = ScaleImage(src, 98, 45, false);
  for (int64_t y = 0; y < 45; ++y) {
    for (int64_t x = 0; x < 98; ++x) ASSERT_EQ(half.At(x, y), Source(2 * x, 2 * y)) << x << "," << y;
  }
  // 0.75: the integer steps, not the exact quotient, decide column 144.
  Pixels threeQuarters = ScaleImage(src, 146, 67, false);
  // 144 * 195 / 146 is about 192.3 and the centre 144.5 maps to about 192.997, yet the pixel shows
  // column 193.
  EXPECT_EQ(threeQuarters.At(144, 0)[0], 193);
  EXPECT_EQ(threeQuarters.At(144, 66)[0], 193);
  EXPECT_EQ(threeQuarters.At(145, 0)[0], 194);
}

// Rectangles with zero width or height draw nothing and report no error, on the direct nearest
// path and on the general loop, for no filter, bilinear and Lanczos.
TEST(ImageTransformTest, DegenerateRectanglesDrawNothing) {
  Pixels src = PositionImage(6, 5);
  Image image = src.MakeImage();
  Surface s(8, 8);
  // Filling with 7 makes any write show up in the comparison.
  for (auto& b : s.pixels.bytes) b = 7;
  const std::vector<uint8_t> before = s.pixels.bytes;
  for (bool direct : {true, false}) {
    Access::SetNearestDirect(*s.canvas, direct);
    for (int filter : {NoFilter, Bilinear, Lanczos}) {
      s.canvas->ImageFilter(filter);
      EXPECT_FALSE(s.canvas->TransformImage(&image, 2, 0, 2, 5, 0, 0, 8, 8));  // no source width
      EXPECT_FALSE(s.canvas->TransformImage(&image, 0, 3, 6, 3, 0, 0, 8, 8));  // no source height
      EXPECT_FALSE(s.canvas->TransformImage(&image, 0, 0, 6, 5, 3, 0, 3, 8));  // no destination width
      EXPECT_FALSE(s.canvas->TransformImage(&image, 0, 0, 6, 5, 0, 4, 8, 4));  // no destination height
      // Equal fractional x corners also make a zero-width destination.
      EXPECT_FALSE(s.canvas->TransformImage(&image, 0, 0, 6, 5, 2.5, 1, 2.5, 6.5));
    }
  }
  EXPECT_EQ(s.pixels.bytes, before);
  // An image without bytes samples transparent black: nothing changes.
  Image empty = NewImage(std::span<uint8_t>(), 6, 5, 24);
  EXPECT_FALSE(s.canvas->TransformImageSimple(&empty, 0, 0, 8, 8));
  EXPECT_EQ(s.pixels.bytes, before);
}

// Swapping the destination's x corners mirrors left to right; swapping both source corners flips
// both axes.
TEST(ImageTransformTest, SwappedCornersMirror) {
  Pixels src = PositionImage(5, 3);
  Image image = src.MakeImage();
  for (bool direct : {true, false}) {
    Surface s(5, 3);
    Access::SetNearestDirect(*s.canvas, direct);
    s.canvas->ImageFilter(NoFilter);
    ASSERT_FALSE(s.canvas->TransformImage(&image, 0, 0, 5, 3, 5, 0, 0, 3));  // left-right
    for (int64_t y = 0; y < 3; ++y) {
      // Pixel x shows source column 4 - x.
      for (int64_t x = 0; x < 5; ++x) EXPECT_EQ(s.pixels.At(x, y), Source(4 - x, y)) << direct;
    }
    ASSERT_FALSE(s.canvas->TransformImage(&image, 5, 3, 0, 0, 0, 0, 5, 3));  // a swapped source: both ways
    for (int64_t y = 0; y < 3; ++y) {
      for (int64_t x = 0; x < 5; ++x) EXPECT_EQ(s.pixels.At(x, y), Source(4 - x, 2 - y)) << direct;
    }
  }
}

TEST(ImageTransformTest, SourceRectangleAndWorldTransform) {
  Pixels src = PositionImage(10, 10);
  Image image = src.MakeImage();
  for (bool direct : {true, false}) {
    Surface s(12, 12);
    Access::SetNearestDirect(*s.canvas, direct);
    s.canvas->ImageFilter(NoFilter);
    // The 4 by 6 source region from (2, 3) is drawn at 4 by 6, one to one.
    ASSERT_FALSE(s.canvas->TransformImage(&image, 2, 3, 6, 9, 0, 0, 4, 6));
    for (int64_t y = 0; y < 6; ++y) {
      for (int64_t x = 0; x < 4; ++x) EXPECT_EQ(s.pixels.At(x, y), Source(x + 2, y + 3));
    }
    // Column 4 lies outside the drawn rectangle and stays (0, 0, 0, 0).
    EXPECT_EQ(s.pixels.At(4, 0), (Px{0, 0, 0, 0}));
    // The world transform moves the destination; the image follows it.
    Access::SetTransform(*s.canvas, transform::TransAffine(1, 0, 0, 1, 5, 2));
    ASSERT_FALSE(s.canvas->TransformImage(&image, 0, 0, 3, 3, 0, 0, 3, 3));
    for (int64_t y = 0; y < 3; ++y) {
      for (int64_t x = 0; x < 3; ++x) EXPECT_EQ(s.pixels.At(x + 5, y + 2), Source(x, y));
    }
  }
}

// The image source on its own, over a 3 by 2 image.
TEST(ImageTransformTest, ImageSource) {
  Pixels src = PositionImage(3, 2);
  Image image = src.MakeImage();
  imagePixelFormat pf(&image);
  EXPECT_EQ(pf.Width(), 3);
  EXPECT_EQ(pf.Height(), 2);
  EXPECT_EQ(pf.OrderType().IdxA(), 3);
  auto px = [](std::span<const uint8_t> p) { return Px{p[0], p[1], p[2], p[3]}; };
  // x -5 clamps to column 0 and y 9 to the last row, 1.
  EXPECT_EQ(px(pf.Span(-5, 9, 4)), Source(0, 1));  // clamped
  EXPECT_EQ(px(pf.NextX()), Source(0, 1));        // x = -4
  EXPECT_EQ(px(pf.Span(1, 0, 2)), Source(1, 0));
  EXPECT_EQ(px(pf.NextX()), Source(2, 0));
  EXPECT_EQ(px(pf.NextX()), Source(2, 0));  // x = 3, clamped
  // NextY returns x to the run's start, 1, and moves y to 1.
  EXPECT_EQ(px(pf.NextY()), Source(1, 1));  // back to the run's first column
  // A row holds 3 * 4 = 12 bytes; rows 2 and -1 lie outside and come back empty.
  EXPECT_EQ(pf.RowPtr(1).size(), 12u);
  EXPECT_TRUE(pf.RowPtr(2).empty());
  EXPECT_TRUE(pf.RowPtr(-1).empty());
  // Pixel does not clamp, so (3, 1) outside the image reads as zero.
  EXPECT_EQ(pf.Pixel(2, 1), (RGBA8{2, 1, 5, 255}));
  EXPECT_EQ(pf.Pixel(3, 1), (RGBA8{}));  // no clamping
  // GetPixel packs the channels red lowest: R + 256 G + 65536 B + 16777216 A, here R 2, G 1, B 5,
  // A 255.
  EXPECT_EQ(image.GetPixel(2, 1), 2u + 256u * 1 + 65536u * 5 + 16777216u * 255);
  for (auto [x, y] : {std::pair<int64_t, int64_t>{-1, 0}, {0, -1}, {3, 0}, {0, 2}}) EXPECT_EQ(image.GetPixel(x, y), 0u);

  // Rows that the bytes cannot hold answer nothing; samples there are
  // transparent black.
  std::vector<uint8_t> shortBytes(src.bytes.begin(), src.bytes.begin() + 20);  // row 1 has 8 of 12 bytes
  Image cut = NewImage(shortBytes, 3, 2, 12);
  imagePixelFormat cutPf(&cut);
  EXPECT_EQ(cutPf.RowPtr(0).size(), 12u);
  EXPECT_TRUE(cutPf.RowPtr(1).empty());
  // RowPtr(1) is empty, so the sample is transparent black even though pixel 0 of that row fits in
  // the bytes.
  EXPECT_EQ(px(cutPf.Span(0, 1, 1)), (Px{0, 0, 0, 0}));
  // Pixel 1 of row 1 lies at bytes 16..19, inside the 20; pixel 2 would need bytes 20..23.
  EXPECT_EQ(cut.GetPixel(1, 1), 1u + 256u * 1 + 65536u * 4 + 16777216u * 255);  // the row's own bytes
  EXPECT_EQ(cut.GetPixel(2, 1), 0u);

  // A bottom-up image: row 0 is the last in memory.
  Image flipped = NewImage(src.bytes, 3, 2, -12);
  EXPECT_EQ(flipped.GetPixel(0, 0), image.GetPixel(0, 1));
  // A null image answers width 0 and transparent black.
  imagePixelFormat none(nullptr);
  EXPECT_EQ(px(none.Span(0, 0, 1)), (Px{0, 0, 0, 0}));
  EXPECT_EQ(none.Width(), 0);
  Image empty;
  EXPECT_EQ(empty.GetPixel(0, 0), 0u);
  EXPECT_TRUE(empty.RowPtr(0).empty());
}

// Which sample generator the settings choose.
TEST(ImageTransformTest, GeneratorChoice) {
  Pixels src = PositionImage(4, 4);
  Image image = src.MakeImage();
  imagePixelFormat source(&image);
  Surface s(4, 4);
  Canvas2D& c = *s.canvas;
  // reduce steps two source pixels per destination pixel; same is the identity; slightShear also
  // grows the scale along y.
  const transform::TransAffine reduce(2, 0, 0, 2, 0, 0), same, slightShear(1.1, 0.6, 0, 1, 0, 0);
  auto chosenBy = [&](Canvas2D& by, const transform::TransAffine& t) {
    span::SpanInterpolatorLinear li(&t);
    return Access::NewImageFilterGenerator(by, source, li);
  };
  auto chosen = [&](const transform::TransAffine& t) { return chosenBy(c, t); };
  // The null pointer only carries the wrapper type; dynamic_cast tells whether the chosen
  // generator is that wrapper.
  auto is = [](const std::unique_ptr<imageSampleGenerator>& g, auto* type) {
    return dynamic_cast<decltype(type)>(g.get()) != nullptr;
  };
  c.ImageFilter(NoFilter);
  Access::SetImageResample(c, ResampleAlways);
  // With no filter the nearest generator wins even when resampling is always on.
  EXPECT_TRUE(is(chosen(reduce), static_cast<nearestGenerator*>(nullptr)));
  c.ImageFilter(Bilinear);
  // ResampleAlways with a filter picks the resampler even at scale 1.
  EXPECT_TRUE(is(chosen(same), static_cast<resampleGenerator*>(nullptr)));
  Access::SetImageResample(c, ResampleOnZoomOut);
  EXPECT_TRUE(is(chosen(reduce), static_cast<resampleGenerator*>(nullptr)));
  EXPECT_TRUE(is(chosen(slightShear), static_cast<resampleGenerator*>(nullptr)));  // sqrt(0.6^2 + 1^2) > 1.125
  // On zoom-out only, the identity keeps the bilinear generator.
  EXPECT_TRUE(is(chosen(same), static_cast<bilinearGenerator*>(nullptr)));
  Access::SetImageResample(c, NoResample);
  EXPECT_TRUE(is(chosen(reduce), static_cast<bilinearGenerator*>(nullptr)));
  // The prefer-filtered policy picks the resampler even under NoResample at scale 1.
  Access::SetAffinePolicy(c, AffineImageResamplePreferFiltered);
  EXPECT_TRUE(is(chosen(same), static_cast<resampleGenerator*>(nullptr)));
  Access::SetAffinePolicy(c, AffineImageResampleCanvas2D);
  c.ImageFilter(Hanning);
  // Tables of diameter 2 use the 2 by 2 generator, larger ones the general filter, and a missing
  // table falls back to bilinear.
  EXPECT_TRUE(is(chosen(same), static_cast<filter2x2Generator*>(nullptr)));
  c.ImageFilter(17);  // unknown: a bilinear table of diameter 2
  EXPECT_TRUE(is(chosen(same), static_cast<filter2x2Generator*>(nullptr)));
  c.ImageFilter(Bicubic);
  EXPECT_TRUE(is(chosen(same), static_cast<filterGenerator*>(nullptr)));
  Access::DropFilterTable(c);
  EXPECT_TRUE(is(chosen(same), static_cast<bilinearGenerator*>(nullptr)));

  // The editor's inverted mapping at half size is a reduction by 2.
  Surface half(2, 2);
  half.canvas->ImageFilter(Bilinear);
  Access::SetImageResample(*half.canvas, ResampleOnZoomOut);
  // Mapping 4 by 4 onto 2 by 2 and inverting gives SX 2: each destination pixel spans two source
  // pixels.
  const transform::TransAffine inv = transform::NewTransAffineParlToParl({0, 0, 4, 0, 4, 4}, {0, 0, 2, 0, 2, 2}).Invert();
  EXPECT_EQ(inv.SX, 2);
  EXPECT_TRUE(is(chosenBy(*half.canvas, inv), static_cast<resampleGenerator*>(nullptr)));
  // Equal sizes invert to the identity, which is not a zoom-out, so bilinear stays.
  const transform::TransAffine inv1 = transform::NewTransAffineParlToParl({0, 0, 4, 0, 4, 4}, {0, 0, 4, 0, 4, 4}).Invert();
  EXPECT_TRUE(is(chosenBy(*half.canvas, inv1), static_cast<bilinearGenerator*>(nullptr)));
}

// Every generator runs through the pipeline; at the source size the
// filters that sum to one at a pixel centre reproduce the image.
TEST(ImageTransformTest, FilteredDrawing) {
  Pixels src = PositionImage(6, 5);
  Image image = src.MakeImage();
  // Only Bilinear and Lanczos must reproduce the bytes exactly; Hermite and Bicubic are checked
  // only for alpha of at least 250.
  for (int filter : {Bilinear, Hermite, Bicubic, Lanczos}) {
    Surface s(6, 5);
    s.canvas->ImageFilter(filter);
    ASSERT_FALSE(s.canvas->TransformImageSimple(&image, 0, 0, 6, 5));
    if (filter == Bilinear || filter == Lanczos) {
      EXPECT_EQ(s.pixels.bytes, src.bytes) << filter;
    }
    for (size_t i = 3; i < s.pixels.bytes.size(); i += 4) EXPECT_GE(s.pixels.bytes[i], 250) << filter;
  }
  // Resampling a reduction averages: a 2 by 2 checkerboard of 0 and 255
  // halves to mid grey.
  Pixels board(4, 4);
  for (int64_t y = 0; y < 4; ++y) {
    for (int64_t x = 0; x < 4; ++x) {
      // A pixel is white where x + y is odd and black elsewhere.
      uint8_t v = (x + y) % 2 ? 255 : 0;
      uint8_t* q = board.bytes.data() + 4 * (y * 4 + x);
      q[0] = q[1] = q[2] = v;
      q[3] = 255;
    }
  }
  Image boardImage = board.MakeImage();
  Surface r(2, 2);
  r.canvas->ImageFilter(Bilinear);
  Access::SetImageResample(*r.canvas, ResampleAlways);
  ASSERT_FALSE(r.canvas->TransformImageSimple(&boardImage, 0, 0, 2, 2));
  for (int64_t y = 0; y < 2; ++y) {
    for (int64_t x = 0; x < 2; ++x) {
      // Each output pixel averages white and black source pixels, so it lies within 40 of 128.
      EXPECT_NEAR(r.pixels.At(x, y)[0], 128, 40);
      EXPECT_EQ(r.pixels.At(x, y)[3], 255);
    }
  }
}

TEST(ImageTransformTest, SpanGeneratorBlending) {
  Pixels src(1, 1);
  // One opaque pixel, red 255, green 100, blue 0.
  src.bytes = {255, 100, 0, 255};
  Image image = src.MakeImage();
  for (bool direct : {true, false}) {
    // Alpha 128 scales every byte: 255 becomes 128.
    Surface s(2, 2);
    Access::SetNearestDirect(*s.canvas, direct);
    s.canvas->ImageFilter(NoFilter);
    // BlendDst skips the composite step, but alpha 128 still scales the sample: 255 becomes 128
    // and 100 becomes 50.
    Access::SetImageBlend(*s.canvas, BlendDst, Color{0, 0, 0, 128});
    ASSERT_FALSE(s.canvas->TransformImageSimple(&image, 0, 0, 2, 2));
    EXPECT_EQ(s.pixels.At(1, 1), (Px{128, 50, 0, 128}));
    // Source: the blend colour replaces the sample (opaque, at full cover).
    Access::SetImageBlend(*s.canvas, BlendSrc, Color{10, 20, 30, 255});
    ASSERT_FALSE(s.canvas->TransformImageSimple(&image, 0, 0, 2, 2));
    EXPECT_EQ(s.pixels.At(0, 0), (Px{10, 20, 30, 255}));
    // Clear empties the sample; the premultiplied blend then leaves the
    // surface as it is.
    Access::SetImageBlend(*s.canvas, BlendClear, Color{10, 20, 30, 255});
    ASSERT_FALSE(s.canvas->TransformImageSimple(&image, 0, 0, 2, 2));
    EXPECT_EQ(s.pixels.At(0, 0), (Px{10, 20, 30, 255}));
  }
  // With no sample generator, Generate and Prepare leave the colours as they were.
  imageSpanGenerator none(nullptr, BlendDst, Color{0, 0, 0, 255});
  std::vector<RGBA8> colors(3, RGBA8{1, 1, 1, 1});
  none.Generate(colors, 0, 0, 3);
  none.Prepare();
  EXPECT_EQ(colors[0], (RGBA8{1, 1, 1, 1}));
}

// The composite format takes the image when another blend mode is set; an
// opaque image at full cover comes out the same either way.
TEST(ImageTransformTest, CompositeRendererForOtherBlendModes) {
  Pixels src = PositionImage(3, 3);
  Image image = src.MakeImage();
  Surface s(3, 3);
  s.canvas->ImageFilter(NoFilter);
  // Multiply sends the image through the composite format, yet the opaque image still lands byte
  // for byte.
  Access::SetBlendMode(*s.canvas, BlendMultiply);
  ASSERT_FALSE(s.canvas->TransformImageSimple(&image, 0, 0, 3, 3));
  EXPECT_EQ(s.pixels.bytes, src.bytes);
}

}  // namespace
}  // namespace render::canvas2d
