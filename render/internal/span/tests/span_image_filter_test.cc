#include "render/internal/span/span_image_filter.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/image/filters.h"
#include "render/internal/span/tests/test_source.h"

namespace render::span {
namespace {

using testing::TestSource;
using Colors = std::vector<ImageColor>;

std::vector<uint8_t> RandomPremultiplied(std::mt19937& rng, int64_t pixels) {
  std::vector<uint8_t> v(static_cast<size_t>(4 * pixels));
  for (int64_t i = 0; i < pixels; ++i) {
    uint8_t a = static_cast<uint8_t>(rng());
    for (int c = 0; c < 3; ++c) v[4 * i + c] = static_cast<uint8_t>(rng() % (a + 1u));
    v[4 * i + 3] = a;
  }
  return v;
}

ImageColor PixelOf(const std::vector<uint8_t>& img, int64_t w, int64_t x, int64_t y) {
  const uint8_t* p = img.data() + 4 * (y * w + x);
  return {p[0], p[1], p[2], p[3]};
}

template <class Gen>
Colors Row(Gen& gen, int64_t x, int64_t y, int64_t n, ImageColor fill = {}) {
  Colors c(static_cast<size_t>(n), fill);
  gen.Generate(c, x, y);
  return c;
}

// At identity every destination pixel is the source pixel under it.
template <class Gen>
void ExpectSourceRows(Gen& gen, const std::vector<uint8_t>& img, int64_t w, int64_t h) {
  for (int64_t y = 0; y < h; ++y) {
    Colors row = Row(gen, 0, y, w);
    for (int64_t x = 0; x < w; ++x) ASSERT_EQ(row[x], PixelOf(img, w, x, y)) << x << "," << y;
  }
}

TEST(SpanImageFilterTest, NearestNeighbourIdentity) {
  std::mt19937 rng(1);
  const int64_t w = 9, h = 4;
  std::vector<uint8_t> img = RandomPremultiplied(rng, w * h);
  TestSource src(w, h, img);
  transform::TransAffine id;
  SpanInterpolatorLinear li(&id);
  SpanImageFilterRGBANN<TestSource> nn(src, li, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectSourceRows(nn, img, w, h));
  // Outside an image that answers no bytes there, the colour is transparent.
  TestSource bare(w, h, img, false);
  SpanImageFilterRGBANN<TestSource> nnBare(bare, li, nullptr);
  Colors row = Row(nnBare, -2, 1, 4, ImageColor{9, 9, 9, 9});
  EXPECT_EQ(row[0], ImageColor{});
  EXPECT_EQ(row[1], ImageColor{});
  EXPECT_EQ(row[2], PixelOf(img, w, 0, 1));
  // An empty list asks the source nothing.
  Colors none;
  nnBare.Generate(none, 0, 0);
  EXPECT_EQ(bare.calls, 4);
}

// A channel order other than RGBA is read through OrderType.
TEST(SpanImageFilterTest, NearestNeighbourHonoursTheOrder) {
  struct BGRASource : TestSource {
    using TestSource::TestSource;
    struct Order {
      static constexpr int IdxR() { return 2; }
      static constexpr int IdxG() { return 1; }
      static constexpr int IdxB() { return 0; }
      static constexpr int IdxA() { return 3; }
    };
    Order OrderType() const { return {}; }
  };
  BGRASource src(1, 1, {10, 20, 30, 40});
  transform::TransAffine id;
  SpanInterpolatorLinear li(&id);
  SpanImageFilterRGBANN<BGRASource> nn(src, li, nullptr);
  EXPECT_EQ(Row(nn, 0, 0, 1)[0], (ImageColor{30, 20, 10, 40}));
}

TEST(SpanImageFilterTest, BilinearAtCentresAndHalfway) {
  std::mt19937 rng(2);
  const int64_t w = 6, h = 3;
  std::vector<uint8_t> img = RandomPremultiplied(rng, w * h);
  TestSource src(w, h, img);
  transform::TransAffine id;
  SpanInterpolatorLinear li(&id);
  SpanImageFilterRGBABilinear<TestSource> bl(src, li, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectSourceRows(bl, img, w, h));
  // Half a pixel to the right of pixel 0's centre, between 0 and 255.
  TestSource edge(2, 1, {0, 0, 0, 0, 255, 255, 255, 255});
  transform::TransAffine half(1, 0, 0, 1, 0.5, 0);
  SpanInterpolatorLinear lh(&half);
  SpanImageFilterRGBABilinear<TestSource> blh(edge, lh, nullptr);
  EXPECT_EQ(Row(blh, 0, 0, 1)[0], (ImageColor{128, 128, 128, 128}));
}

TEST(SpanImageFilterTest, TwoByTwoWithTheBilinearTable) {
  // One opaque white pixel at (2, 2) among transparent black.
  std::vector<uint8_t> img(4 * 5 * 5, 0);
  for (int c = 0; c < 4; ++c) img[4 * (2 * 5 + 2) + c] = 255;
  TestSource src(5, 5, img);
  transform::TransAffine id;
  SpanInterpolatorLinear li(&id);
  image::ImageFilterLUT lut = image::NewImageFilterLUTWithFilter(image::BilinearFilter(), true);
  SpanImageFilterRGBA2x2<TestSource> f2(src, li, &lut);
  // The pixel weighs 16256 of 16384: the table's centre is 16320, not 16384.
  EXPECT_EQ(Row(f2, 2, 2, 1)[0], (ImageColor{253, 253, 253, 253}));
  SpanImageFilterRGBABilinear<TestSource> bl(src, li, nullptr);
  EXPECT_EQ(Row(bl, 2, 2, 1)[0], (ImageColor{255, 255, 255, 255}));
  // The general filter over the same table weighs the same at a centre.
  SpanImageFilterRGBA<TestSource> gen(src, li, &lut);
  EXPECT_EQ(Row(gen, 2, 2, 1)[0], (ImageColor{253, 253, 253, 253}));
}

TEST(SpanImageFilterTest, MissingTable) {
  TestSource src(2, 2, std::vector<uint8_t>(16, 200));
  transform::TransAffine id;
  SpanInterpolatorLinear li(&id);
  const ImageColor marker{1, 2, 3, 4};
  SpanImageFilterRGBA2x2<TestSource> f2(src, li, nullptr);
  SpanImageFilterRGBA<TestSource> gen(src, li, nullptr);
  image::ImageFilterLUT empty;
  SpanImageFilterRGBA<TestSource> genEmpty(src, li, &empty);
  for (const Colors& row : {Row(f2, 0, 0, 3, marker), Row(gen, 0, 0, 3, marker), Row(genEmpty, 0, 0, 3, marker)}) {
    for (const ImageColor& c : row) EXPECT_EQ(c, marker);
  }
  // The resampler falls back to bilinear sampling.
  std::mt19937 rng(3);
  std::vector<uint8_t> img = RandomPremultiplied(rng, 16);
  TestSource a(4, 4, img), b(4, 4, img);
  transform::TransAffine m(0.7, 0.2, -0.1, 0.8, 0.3, 0.1);
  SpanInterpolatorLinear la(&m), lb(&m);
  SpanImageResampleRGBAAffine<TestSource> rs(a, la, nullptr);
  SpanImageFilterRGBABilinear<TestSource> bl(b, lb, nullptr);
  rs.Prepare();
  EXPECT_EQ(Row(rs, 0, 1, 5), Row(bl, 0, 1, 5));
}

// Negative lobes at a hard edge are cut to 0 instead of wrapping, and no
// colour exceeds its alpha.
TEST(SpanImageFilterTest, GeneralFilterClampsLobes) {
  const int64_t w = 12;
  std::vector<uint8_t> img(4 * w * w);
  for (int64_t y = 0; y < w; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      uint8_t v = x < w / 2 ? 0 : 255;
      uint8_t* p = img.data() + 4 * (y * w + x);
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  TestSource src(w, w, img);
  transform::TransAffine m(0.37, 0, 0, 0.37, 2.0, 2.0);  // enlarge around the edge
  SpanInterpolatorLinear li(&m);
  image::ImageFilterLUT lut = image::NewImageFilterLUTWithFilter(image::LanczosFilter(4), true);
  SpanImageFilterRGBA<TestSource> gen(src, li, &lut);
  bool sawZero = false, sawFull = false;
  for (int64_t y = 0; y < 10; ++y) {
    Colors row = Row(gen, 0, y, 20);
    for (size_t i = 0; i < row.size(); ++i) {
      const ImageColor& c = row[i];
      ASSERT_LE(c.R, c.A);
      // Colour rises monotonically enough that a wrapped negative (a bright
      // byte on the dark side) would show as a jump above the next pixel.
      if (i + 1 < row.size() && (m.TX + 0.37 * (static_cast<double>(i) + 1.5)) < 5.0) {
        ASSERT_LT(c.R, 64) << "pixel " << i << " row " << y;
      }
      sawZero |= c.R == 0;
      sawFull |= c.R == 255;
    }
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawFull);
}

TEST(SpanImageResampleTest, Radii) {
  struct Case {
    transform::TransAffine t;
    resampleRadii want;
  };
  const Case cases[] = {
      {{4, 0, 0, 4, 0, 0}, {1024, 1024, 64, 64}},    // a reduction to a quarter
      {{0.5, 0, 0, 0.5, 0, 0}, {256, 256, 256, 256}},  // enlargements count as 1
      {{20, 0, 0, 20, 0, 0}, {2560, 2560, 26, 26}},  // product 400 > 200: 10 each
      {{0, 3, -3, 0, 0, 0}, {768, 768, 85, 85}},     // a rotation keeps the scale
      {{300, 0, 0, 1, 0, 0}, {51200, 256, 1, 256}},  // 200 at most along an axis
  };
  for (const Case& c : cases) {
    resampleRadii r = computeResampleRadii(c.t, 200, 1, 1);
    EXPECT_EQ(r.rx, c.want.rx);
    EXPECT_EQ(r.ry, c.want.ry);
    EXPECT_EQ(r.rxInv, c.want.rxInv);
    EXPECT_EQ(r.ryInv, c.want.ryInv);
  }
  const double nan = std::nan("");
  resampleRadii r = computeResampleRadii(transform::TransAffine(nan, 0, 0, 1e300, 0, 0), 200, 1, 1);
  EXPECT_EQ(r.rxInv, 256);
  EXPECT_GE(r.ryInv, 1);
}

// Reducing alternating black and white columns averages them; nearest
// neighbour would keep one of the two.
TEST(SpanImageResampleTest, ReductionAverages) {
  const int64_t w = 64;
  std::vector<uint8_t> img(4 * w * w);
  for (int64_t i = 0; i < w * w; ++i) {
    uint8_t v = (i % w) % 2 ? 255 : 0;
    img[4 * i] = img[4 * i + 1] = img[4 * i + 2] = v;
    img[4 * i + 3] = 255;
  }
  TestSource src(w, w, img);
  transform::TransAffine m(4, 0, 0, 4, 0, 0);
  SpanInterpolatorLinear li(&m);
  image::ImageFilterLUT lut = image::NewImageFilterLUTWithFilter(image::BilinearFilter(), true);
  SpanImageResampleRGBAAffine<TestSource> rs(src, li, &lut);
  rs.Prepare();
  for (int64_t y = 2; y < 14; ++y) {
    for (const ImageColor& c : Row(rs, 2, y, 12)) {
      EXPECT_NEAR(c.R, 128, 3);
      EXPECT_EQ(c.A, 255);
    }
  }
}

// A constant image stays constant, whatever the transform. The one
// exception is the general filter over a wide kernel: its 64 weights are
// rounded one by one and their total may fall a few units short of 16384,
// which takes 1 off a channel at some sample positions.
TEST(SpanImageFilterTest, ConstantImageStaysConstant) {
  const ImageColor k{40, 90, 140, 200};
  const int64_t w = 16;
  std::vector<uint8_t> img;
  for (int64_t i = 0; i < w * w; ++i) img.insert(img.end(), {k.R, k.G, k.B, k.A});
  image::ImageFilterLUT lanczos = image::NewImageFilterLUTWithFilter(image::LanczosFilter(4), true);
  image::ImageFilterLUT bilinear = image::NewImageFilterLUTWithFilter(image::BilinearFilter(), true);
  image::ImageFilterLUT hermite = image::NewImageFilterLUTWithFilter(image::HermiteFilter(), true);
  image::ImageFilterLUT bicubic = image::NewImageFilterLUTWithFilter(image::BicubicFilter(), true);
  for (double scale : {0.45, 1.0, 2.7}) {
    const double a = 0.4;
    transform::TransAffine m(scale * std::cos(a), scale * std::sin(a), -scale * std::sin(a), scale * std::cos(a),
                             3.25, -1.5);
    SCOPED_TRACE("scale " + std::to_string(scale));
    TestSource src(w, w, img);
    SpanInterpolatorLinear li(&m);
    SpanImageFilterRGBANN<TestSource> nn(src, li, nullptr);
    SpanImageFilterRGBABilinear<TestSource> bl(src, li, nullptr);
    SpanImageFilterRGBA2x2<TestSource> f2(src, li, &bilinear);
    SpanImageFilterRGBA2x2<TestSource> f2h(src, li, &hermite);
    SpanImageFilterRGBA<TestSource> genBl(src, li, &bilinear);
    SpanImageResampleRGBAAffine<TestSource> rs(src, li, &lanczos);
    SpanImageResampleRGBAAffine<TestSource> rsBc(src, li, &bicubic);
    rs.Prepare();
    rsBc.Prepare();
    SpanImageFilterRGBA<TestSource> gen(src, li, &lanczos);
    SpanImageFilterRGBA<TestSource> genBc(src, li, &bicubic);
    for (int64_t y = -2; y < 12; y += 3) {
      for (const Colors& row : {Row(nn, -3, y, 17), Row(bl, -3, y, 17), Row(f2, -3, y, 17), Row(f2h, -3, y, 17),
                                Row(genBl, -3, y, 17), Row(rs, -3, y, 17), Row(rsBc, -3, y, 17)}) {
        for (const ImageColor& c : row) ASSERT_EQ(c, k) << "row " << y;
      }
      for (const Colors& row : {Row(gen, -3, y, 17), Row(genBc, -3, y, 17)}) {
        for (const ImageColor& c : row) {
          const uint8_t got[4] = {c.R, c.G, c.B, c.A}, want[4] = {k.R, k.G, k.B, k.A};
          for (int i = 0; i < 4; ++i) {
            ASSERT_LE(got[i], want[i]) << "row " << y;
            ASSERT_GE(got[i], want[i] - 1) << "row " << y;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace render::span
