// The direct nearest-neighbour road against the general render loop and
// against an independent model of the mapping: every window size the
// editor's content scale can produce, and randomised drawings that take the
// road, leave it for some of the work, or must not take it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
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

constexpr int64_t kPanelW = 195;
constexpr int64_t kPanelH = 89;

// Every window size the editor's content scale factor can ask for: 195 by
// 89 times each 32-bit float from 0.5 to 8, each rounded half away from
// zero. Sizes grow with the factor, so equal neighbours are dropped.
std::vector<std::pair<int64_t, int64_t>> WindowSizes() {
  std::vector<std::pair<int64_t, int64_t>> sizes;
  const float first = 0.5f, last = 8.0f;
  uint32_t lo, hi;
  std::memcpy(&lo, &first, 4);
  std::memcpy(&hi, &last, 4);
  for (uint32_t bits = lo; bits <= hi; ++bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    const std::pair<int64_t, int64_t> size{static_cast<int64_t>(std::round(kPanelW * static_cast<double>(f))),
                                           static_cast<int64_t>(std::round(kPanelH * static_cast<double>(f)))};
    if (sizes.empty() || sizes.back() != size) sizes.push_back(size);
  }
  return sizes;
}

// The source index that destination index k of n takes along an axis of
// length len: floor((k + 0.5) len / n), computed exactly, wherever that
// value lies more than 1/256 from a whole number; nearer, the interpolator's
// integer steps decide between the two neighbours. Clamped into the axis.
struct AxisModel {
  std::vector<int64_t> lo, hi;
  int64_t undecided = 0;
};

AxisModel Model(int64_t len, int64_t n) {
  AxisModel m;
  for (int64_t k = 0; k < n; ++k) {
    const int64_t num = (2 * k + 1) * len, den = 2 * n;
    const int64_t q = num / den, r = num % den;
    int64_t a = q, b = q;
    if (256 * r <= den) {
      a = q - 1;
    } else if (256 * (den - r) <= den) {
      b = q + 1;
    }
    m.undecided += a != b;
    m.lo.push_back(std::clamp<int64_t>(a, 0, len - 1));
    m.hi.push_back(std::clamp<int64_t>(b, 0, len - 1));
  }
  return m;
}

// Checks a scaled position image against the model: the first row that
// reads each source row pixel by pixel, every other row as a copy of it.
// Answers the first mismatch as "x,y", or an empty string.
std::string CheckAgainstModel(const uint8_t* out, int64_t w, int64_t h, const AxisModel& cols,
                              const AxisModel& rows) {
  std::vector<const uint8_t*> checked(kPanelH, nullptr);
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* row = out + 4 * y * w;
    const int64_t sy = row[1];
    if (sy < rows.lo[static_cast<size_t>(y)] || sy > rows.hi[static_cast<size_t>(y)]) return "0," + std::to_string(y);
    if (checked[static_cast<size_t>(sy)] != nullptr) {
      if (std::memcmp(row, checked[static_cast<size_t>(sy)], static_cast<size_t>(4 * w)) != 0) {
        return "row " + std::to_string(y);
      }
      continue;
    }
    for (int64_t x = 0; x < w; ++x) {
      const uint8_t* p = row + 4 * x;
      const int64_t sx = p[0];
      if (sx < cols.lo[static_cast<size_t>(x)] || sx > cols.hi[static_cast<size_t>(x)] || p[1] != sy ||
          p[2] != static_cast<uint8_t>(sx + 3 * sy) || p[3] != 255) {
        return std::to_string(x) + "," + std::to_string(y);
      }
    }
    checked[static_cast<size_t>(sy)] = row;
  }
  return "";
}

TEST(NearestScaleTest, EveryWindowSizeMatchesTheModel) {
  Pixels panel = PositionImage(kPanelW, kPanelH);
  Image image = panel.MakeImage();
  const std::vector<std::pair<int64_t, int64_t>> sizes = WindowSizes();
  ASSERT_EQ(sizes.front(), (std::pair<int64_t, int64_t>{98, 45}));
  ASSERT_EQ(sizes.back(), (std::pair<int64_t, int64_t>{1560, 712}));
  for (auto table : {std::pair<int64_t, int64_t>{146, 67}, {195, 89}, {244, 111}, {293, 134}, {341, 156},
                     {390, 178}, {585, 267}, {215, 98}}) {
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), table), sizes.end()) << table.first << "x" << table.second;
  }
  // One surface for all sizes, cleared to transparent before each.
  std::vector<uint8_t> bytes(4 * 1560 * 712);
  std::unique_ptr<Canvas2D> c = NewCanvas2D();
  int64_t decided = 0, undecided = 0;
  for (auto [w, h] : sizes) {
    const AxisModel cols = Model(kPanelW, w), rows = Model(kPanelH, h);
    decided += w + h - cols.undecided - rows.undecided;
    undecided += cols.undecided + rows.undecided;
    std::memset(bytes.data(), 0, static_cast<size_t>(4 * w * h));
    c->Attach(std::span<uint8_t>(bytes).first(static_cast<size_t>(4 * w * h)), w, h, 4 * w);
    c->ImageFilter(NoFilter);
    const double dw = static_cast<double>(w), dh = static_cast<double>(h);
    ASSERT_TRUE(Access::TakesDirectRoad(*c, image, 0, 0, kPanelW, kPanelH, 0, 0, dw, dh)) << w << "x" << h;
    ASSERT_FALSE(c->TransformImageSimple(&image, 0, 0, dw, dh));
    ASSERT_EQ(CheckAgainstModel(bytes.data(), w, h, cols, rows), "") << "window " << w << "x" << h;
  }
  // The model decides nearly everywhere.
  EXPECT_GT(decided, 100 * undecided);
}

// Every sixteenth window size and the sizes of the factors in whole
// quarters, each drawn both ways.
TEST(NearestScaleTest, WindowSizesMatchTheGeneralLoop) {
  Pixels panel = PositionImage(kPanelW, kPanelH);
  const std::vector<std::pair<int64_t, int64_t>> sizes = WindowSizes();
  std::vector<std::pair<int64_t, int64_t>> some;
  for (size_t i = 0; i < sizes.size(); i += 16) some.push_back(sizes[i]);
  for (int quarters = 2; quarters <= 32; ++quarters) {
    some.push_back({static_cast<int64_t>(std::round(kPanelW * quarters / 4.0)),
                    static_cast<int64_t>(std::round(kPanelH * quarters / 4.0))});
  }
  for (auto [w, h] : some) {
    Pixels direct = ScaleImage(panel, w, h, true);
    Pixels general = ScaleImage(panel, w, h, false);
    ASSERT_EQ(direct.bytes, general.bytes) << "window " << w << "x" << h;
  }
}

// The pinned cases, on the direct road.
TEST(NearestScaleTest, PinnedScales) {
  Pixels panel = PositionImage(kPanelW, kPanelH);
  EXPECT_EQ(ScaleImage(panel, kPanelW, kPanelH, true).bytes, panel.bytes);
  Pixels twice = ScaleImage(panel, 390, 178, true);
  Pixels eight = ScaleImage(panel, 1560, 712, true);
  Pixels half = ScaleImage(panel, 98, 45, true);
  for (int64_t y = 0; y < 712; ++y) {
    for (int64_t x = 0; x < 1560; ++x) {
      ASSERT_EQ(eight.At(x, y), panel.At(x / 8, y / 8));
      if (x < 390 && y < 178) {
        ASSERT_EQ(twice.At(x, y), panel.At(x / 2, y / 2));
      }
      if (x < 98 && y < 45) {
        ASSERT_EQ(half.At(x, y), panel.At(2 * x, 2 * y));
      }
    }
  }
  Pixels threeQuarters = ScaleImage(panel, 146, 67, true);
  for (int64_t y = 0; y < 67; ++y) EXPECT_EQ(threeQuarters.At(144, y)[0], 193);
}

// One drawing on two facades over equal surfaces, one of them kept off the
// direct road; the surfaces must stay equal.
struct Pair {
  Pair(int64_t w, int64_t h, std::mt19937& rng, int64_t stride = 0) : bytesA(), bytesB() {
    const int64_t rowBytes = stride != 0 ? (stride < 0 ? -stride : stride) : 4 * w;
    bytesA.resize(static_cast<size_t>(rowBytes * h));
    for (uint8_t& b : bytesA) b = static_cast<uint8_t>(rng());
    bytesB = bytesA;
    a = NewCanvas2D();
    b = NewCanvas2D();
    a->Attach(bytesA, w, h, stride != 0 ? stride : 4 * w);
    b->Attach(bytesB, w, h, stride != 0 ? stride : 4 * w);
    Access::SetNearestDirect(*b, false);
  }
  template <class F>
  void Both(F&& f) {
    f(*a);
    f(*b);
  }
  std::vector<uint8_t> bytesA, bytesB;
  std::unique_ptr<Canvas2D> a, b;
};

TEST(NearestScaleTest, RandomDrawingsMatchTheGeneralLoop) {
  std::mt19937 rng(20240611);
  auto pick = [&](int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
  int direct = 0, general = 0;
  for (int rep = 0; rep < 600; ++rep) {
    const int64_t sw = pick(1, 40), sh = pick(1, 30);
    Pixels src = rep % 3 == 0 ? testing::RandomPremultiplied(rng, sw, sh, 0.2)
                              : rep % 3 == 1 ? testing::RandomPremultiplied(rng, sw, sh, 0.0)
                                             : PositionImage(sw, sh);
    Image image = src.MakeImage();
    const int64_t w = pick(1, 70), h = pick(1, 50);
    Pair p(w, h, rng, rep % 7 == 3 ? -4 * w : 0);
    // Source rectangle, possibly a part of the image or mirrored.
    int64_t x1 = 0, y1 = 0, x2 = sw, y2 = sh;
    if (rep % 4 == 1) {
      x1 = pick(0, sw);
      x2 = pick(0, sw);
      y1 = pick(0, sh);
      y2 = pick(0, sh);
    }
    // Destination: whole pixels mostly, sometimes beyond the surface,
    // swapped or fractional.
    double dx1 = static_cast<double>(pick(-10, w)), dy1 = static_cast<double>(pick(-10, h));
    double dx2 = static_cast<double>(pick(-10, w + 10)), dy2 = static_cast<double>(pick(-10, h + 10));
    if (rep % 9 == 4) dx2 += 0.5;
    if (rep % 11 == 5) dy1 -= 0.25;
    p.Both([&](Canvas2D& c) { c.ImageFilter(NoFilter); });
    if (rep % 5 == 2) p.Both([&](Canvas2D& c) { c.ClipBox(3, 2, static_cast<double>(w) - 4, static_cast<double>(h) - 1); });
    if (rep % 13 == 6) {
      const transform::TransAffine t = rep % 2 ? transform::TransAffine(1, 0, 0, 1, 3, -2)
                                               : transform::TransAffine(2, 0, 0, 0.5, 1, 1);
      p.Both([&](Canvas2D& c) { Access::SetTransform(c, t); });
    }
    if (rep % 17 == 8) p.Both([&](Canvas2D& c) { Access::SetTransform(c, transform::TransAffine(1, 0.25, 0, 1, 0, 0)); });
    if (rep % 19 == 9) p.Both([&](Canvas2D& c) { Access::SetEvenOdd(c, true); });
    if (rep % 23 == 10) {
      p.Both([&](Canvas2D& c) {
        Access::SetMasterAlpha(c, 0.5);
        Access::UpdateGamma(c);
      });
    }
    const bool road = Access::TakesDirectRoad(*p.a, image, x1, y1, x2, y2, dx1, dy1, dx2, dy2);
    (road ? direct : general)++;
    base::Error ea = p.a->TransformImage(&image, x1, y1, x2, y2, dx1, dy1, dx2, dy2);
    base::Error eb = p.b->TransformImage(&image, x1, y1, x2, y2, dx1, dy1, dx2, dy2);
    ASSERT_EQ(ea.Message(), eb.Message());
    ASSERT_EQ(p.bytesA, p.bytesB) << "drawing " << rep << ": " << sw << "x" << sh << " [" << x1 << "," << y1 << ","
                                  << x2 << "," << y2 << "] into " << w << "x" << h << " (" << dx1 << "," << dy1
                                  << ")-(" << dx2 << "," << dy2 << ")";
  }
  // Both roads were exercised.
  EXPECT_GT(direct, 300);
  EXPECT_GT(general, 60);
}

// Wide runs (more than one block of sixteen, halving, enlarging, 1:1) with
// translucent pixels in some blocks and not in others.
TEST(NearestScaleTest, TranslucentBlocksAreBlended) {
  std::mt19937 rng(5);
  for (auto [sw, w] : {std::pair<int64_t, int64_t>{200, 100}, {200, 99}, {64, 64}, {37, 300}, {300, 37}, {150, 149}}) {
    Pixels src = testing::RandomPremultiplied(rng, sw, 6, 0.0);
    // One translucent pixel in the middle row, early in the row.
    src.bytes[4 * (3 * sw + 5) + 3] = 100;
    src.bytes[4 * (3 * sw + 5) + 0] = 60;
    Image image = src.MakeImage();
    Pair p(w, 12, rng);
    p.Both([&](Canvas2D& c) {
      c.ImageFilter(NoFilter);
      ASSERT_FALSE(c.TransformImageSimple(&image, 0, 0, static_cast<double>(w), 12));
    });
    ASSERT_EQ(p.bytesA, p.bytesB) << sw << " -> " << w;
  }
}

// The roads that must not be taken still give the general loop's pixels.
TEST(NearestScaleTest, OffTheRoad) {
  std::mt19937 rng(9);
  Pixels src = testing::RandomPremultiplied(rng, 8, 8, 0.3);
  Image image = src.MakeImage();
  {
    // The image is the surface itself: reads see earlier writes.
    Pair p(8, 8, rng);
    Image selfA = NewImage(p.bytesA, 8, 8, 32), selfB = NewImage(p.bytesB, 8, 8, 32);
    EXPECT_FALSE(Access::TakesDirectRoad(*p.a, selfA, 0, 0, 8, 8, 0, 0, 8, 8));
    p.a->ImageFilter(NoFilter);
    p.b->ImageFilter(NoFilter);
    ASSERT_FALSE(p.a->TransformImage(&selfA, 0, 0, 4, 4, 0, 0, 8, 8));
    ASSERT_FALSE(p.b->TransformImage(&selfB, 0, 0, 4, 4, 0, 0, 8, 8));
    EXPECT_EQ(p.bytesA, p.bytesB);
  }
  Surface s(8, 8);
  s.canvas->ImageFilter(NoFilter);
  EXPECT_TRUE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, 8, 8, 0, 0, 8, 8));
  EXPECT_FALSE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, 8, 8, 0, 0, 7.5, 8));
  s.canvas->ImageFilter(Bilinear);
  EXPECT_FALSE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, 8, 8, 0, 0, 8, 8));
  s.canvas->ImageFilter(NoFilter);
  Access::SetImageBlend(*s.canvas, BlendDst, Color{0, 0, 0, 254});
  EXPECT_FALSE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, 8, 8, 0, 0, 8, 8));
  Access::SetImageBlend(*s.canvas, BlendDst, Color{0, 0, 0, 255});
  Access::SetBlendMode(*s.canvas, BlendScreen);
  EXPECT_FALSE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, 8, 8, 0, 0, 8, 8));
  Access::SetBlendMode(*s.canvas, BlendAlpha);
  Access::SetTransform(*s.canvas, transform::TransAffine(0, 1, 1, 0, 0, 0));  // a quarter turn: no shear-free map
  EXPECT_FALSE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, 8, 8, 0, 0, 8, 8));
  Access::SetTransform(*s.canvas, transform::TransAffine(1, 0, 0, 1, 0.5, 0));  // off the pixel grid
  EXPECT_FALSE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, 8, 8, 0, 0, 8, 8));
  Access::SetTransform(*s.canvas, transform::TransAffine());
  Access::SetMasterAlpha(*s.canvas, 0.5);
  Access::UpdateGamma(*s.canvas);
  EXPECT_FALSE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, 8, 8, 0, 0, 8, 8));
  Access::SetMasterAlpha(*s.canvas, 1);
  Access::UpdateGamma(*s.canvas);
  EXPECT_FALSE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, 8, 8, 0, 0, 70000, 8));  // beyond the cell limits
  EXPECT_TRUE(Access::TakesDirectRoad(*s.canvas, image, 0, 0, 8, 8, -100, -100, 108, 108));
}

}  // namespace
}  // namespace render::canvas2d
