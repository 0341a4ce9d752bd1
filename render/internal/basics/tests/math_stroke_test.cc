/*
 * Checks MathStroke's caps and joins against hand-computed outline points. MathStrokeTestAccess
 * reaches the private width fields and the inner join setting. Points records what the stroker
 * emits, and ExpectPoints compares the lists point by point within 1e-12. Each test builds a fresh
 * MathStroke, sets width and style, then calls CalcCap or CalcJoin.
 */
#include "render/internal/basics/math_stroke.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace render::basics {

// MathStroke befriends this struct, so tests can set the inner join, which has no public setter,
// and read the fields SetWidth derives.
struct MathStrokeTestAccess {
  static void SetInnerJoin(MathStroke& m, InnerJoin ij) { m.innerJoin_ = ij; }
  static double WidthAbs(const MathStroke& m) { return m.widthAbs_; }
  static double WidthEps(const MathStroke& m) { return m.widthEps_; }
  static int WidthSign(const MathStroke& m) { return m.widthSign_; }
};

namespace {

struct P {
  double X, Y;
};

// RemoveAll really clears, so a test can see whether the stroker discards points added earlier.
class Points final : public VertexConsumer {
 public:
  void Add(double x, double y) override { pts.push_back({x, y}); }
  void RemoveAll() override { pts.clear(); }
  std::vector<P> pts;
};

void ExpectPoints(const std::vector<P>& got, const std::vector<P>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].X, want[i].X, 1e-12) << what << " point " << i;
    EXPECT_NEAR(got[i].Y, want[i].Y, 1e-12) << what << " point " << i;
  }
}

// The default half width 0.5 reads back as width 1, with tolerance 0.5 / 1024.
TEST(MathStrokeTest, WidthKeepsHalfItsMagnitudeSignAndEpsilon) {
  MathStroke m = NewMathStroke();
  EXPECT_EQ(m.Width(), 1);
  EXPECT_EQ(MathStrokeTestAccess::WidthEps(m), 0.00048828125);
  m.SetWidth(1);
  EXPECT_EQ(m.Width(), 1);
  EXPECT_EQ(MathStrokeTestAccess::WidthAbs(m), 0.5);
  EXPECT_EQ(MathStrokeTestAccess::WidthSign(m), 1);
  EXPECT_EQ(MathStrokeTestAccess::WidthEps(m), 0.00048828125);
  // A negative width keeps its sign in the tolerance: -1.5 / 1024.
  m.SetWidth(-3);
  EXPECT_EQ(m.Width(), -3);
  EXPECT_EQ(MathStrokeTestAccess::WidthAbs(m), 1.5);
  EXPECT_EQ(MathStrokeTestAccess::WidthSign(m), -1);
  EXPECT_EQ(MathStrokeTestAccess::WidthEps(m), -1.5 / 1024);
}

TEST(MathStrokeTest, Caps) {
  const P v0{0, 0}, v1{10, 0};
  struct Case {
    const char* name;
    LineCap cap;
    double width;
    std::vector<P> want;
  } cases[] = {
      {"butt", ButtCap, 1, {{0, 0.5}, {0, -0.5}}},
      {"square", SquareCap, 1, {{-0.5, 0.5}, {-0.5, -0.5}}},
      {"butt, negative width", ButtCap, -2, {{0, -1}, {0, 1}}},
      {"square, negative width", SquareCap, -2, {{-1, -1}, {-1, 1}}},
      // Width 0.5, scale 1: da = 2 acos(0.8), n = 2, steps of pi/3.
      {"round",
       RoundCap,
       1,
       {{0, 0.5}, {0.5 * std::cos(5 * M_PI / 6), 0.5 * std::sin(5 * M_PI / 6)},
        {0.5 * std::cos(7 * M_PI / 6), 0.5 * std::sin(7 * M_PI / 6)}, {0, -0.5}}},
  };
  // Butt and square caps offset (0,0) by the half width across the segment. Square also steps back
  // along it, and a negative width swaps the order of the two points.
  for (const auto& c : cases) {
    MathStroke m;
    m.SetWidth(c.width);
    m.SetLineCap(c.cap);
    Points out;
    out.Add(99, 99);  // the cap starts by clearing the consumer
    m.CalcCap(out, v0, v1, 10);
    ExpectPoints(out.pts, c.want, c.name);
  }
}

// For 1e300 the half width swallows 0.125, so acos(1) = 0 and pi / 0 is infinite; NaN and infinity
// give NaN. ArcSteps returns 0 for all three, leaving only the start and end points.
TEST(MathStrokeTest, RoundCapOfAnAbsurdWidthStaysFinite) {
  // The angular step underflows to 0 (or NaN); the cap keeps its two ends.
  for (double w : std::initializer_list<double>{1e300, NAN, INFINITY}) {
    MathStroke m;
    m.SetWidth(w);
    m.SetLineCap(RoundCap);
    Points out;
    m.CalcCap(out, P{0, 0}, P{10, 0}, 10);
    EXPECT_EQ(out.pts.size(), 2u) << w;
  }
}

TEST(MathStrokeTest, Joins) {
  const P o{0, 0}, a{10, 0};
  struct Case {
    const char* name;
    LineJoin join;
    P v2;
    std::vector<P> want;  // empty: only the count below is checked
    size_t count;
  } cases[] = {
      {"right-angle miter", MiterJoin, {10, 10}, {{10.5, -0.5}}, 1},
      {"straight on", MiterJoin, {20, 0}, {{10, -0.5}}, 1},
      {"turning back", MiterJoin, {0, 0}, {{12, -0.5}, {12, 0.5}}, 2},
      {"right-angle bevel", BevelJoin, {10, 10}, {{10, -0.5}, {10.5, 0}}, 2},
      {"right-angle revert", MiterJoinRevert, {10, 10}, {{10.5, -0.5}}, 1},
      {"inner miter", MiterJoin, {10, -10}, {{9.5, -0.5}}, 1},
      {"straight on, bevel", BevelJoin, {20, 0}, {{10, -0.5}}, 1},
  };
  // Every case turns at (10,0) after a segment from the origin, with half width 0.5. The turn-back
  // case has parallel offset lines and gets two points pushed 4 half widths along, (12, -0.5) and
  // (12, 0.5).
  for (const auto& c : cases) {
    MathStroke m;
    m.SetWidth(1);
    m.SetLineJoin(c.join);
    Points out;
    double len2 = std::hypot(c.v2.X - a.X, c.v2.Y - a.Y);
    m.CalcJoin(out, o, a, c.v2, 10, len2);
    ExpectPoints(out.pts, c.want, c.name);
  }
}

TEST(MathStrokeTest, SharpTurnBeyondTheMiterLimit) {
  // Nearly opposite directions: the miter point lies far beyond 4 half
  // widths.
  const P v0{0, 0}, v1{10, 0}, v2{0, 0.1};
  double len2 = std::hypot(10, 0.1);
  auto join = [&](LineJoin lj) {
    MathStroke m;
    m.SetWidth(1);
    m.SetLineJoin(lj);
    Points out;
    m.CalcJoin(out, v0, v1, v2, 10, len2);
    return out.pts;
  };
  // MiterJoin clips the tip to two points. Revert gives the plain bevel, and both round styles
  // emit arcs of more than three points.
  std::vector<P> miter = join(MiterJoin);
  ASSERT_EQ(miter.size(), 2u);
  // Both limit points lie at the miter limit (2) from the corner, measured
  // along the bisector (the bevel's midpoint is the base).
  for (const P& p : miter) EXPECT_LT(std::hypot(p.X - 10, p.Y), 2.1);
  EXPECT_GT(miter[0].X, 10);
  std::vector<P> revert = join(MiterJoinRevert);
  ExpectPoints(revert, {{10, -0.5}, {10 + 0.5 * 0.1 / len2, 0.5 * 10 / len2}}, "revert");
  EXPECT_GT(join(MiterJoinRound).size(), 3u);
  EXPECT_GT(join(RoundJoin).size(), 3u);
}

TEST(MathStrokeTest, RoundJoinArcStaysOnTheCircle) {
  MathStroke m;
  m.SetWidth(20);
  m.SetLineJoin(RoundJoin);
  Points out;
  // With half width 10 around (100,0), the arc runs from (100,-10) to (110,0), and every point,
  // ends included, lies 10 from the corner.
  m.CalcJoin(out, P{0, 0}, P{100, 0}, P{100, 100}, 100, 100);
  ASSERT_GT(out.pts.size(), 4u);
  EXPECT_NEAR(out.pts.front().X, 100, 1e-12);
  EXPECT_NEAR(out.pts.front().Y, -10, 1e-12);
  EXPECT_NEAR(out.pts.back().X, 110, 1e-12);
  EXPECT_NEAR(out.pts.back().Y, 0, 1e-12);
  for (const P& p : out.pts) EXPECT_NEAR(std::hypot(p.X - 100, p.Y), 10, 1e-9);
}

TEST(MathStrokeTest, InnerJoinKinds) {
  // A sharp inner turn whose offset points are further apart than the
  // segments are long: jag and round fall back to going through the corner.
  const P v0{0, 0}, v1{1, 0}, v2{0, 0.5};
  double len2 = std::hypot(1, 0.5);
  auto join = [&](InnerJoin ij) {
    MathStroke m;
    m.SetWidth(4);
    MathStrokeTestAccess::SetInnerJoin(m, ij);
    Points out;
    // The path is reversed to (0,0.5) -> (1,0) -> (0,0) so the turn lies on the offset side. The
    // offsets, 2 long, are far apart against segments of about 1.1 and 1, so jag and round skip
    // the miter.
    m.CalcJoin(out, v2, v1, v0, len2, 1);
    return out.pts;
  };
  std::vector<P> bevel = join(InnerBevel);
  ASSERT_EQ(bevel.size(), 2u);
  std::vector<P> jag = join(InnerJag);
  ASSERT_EQ(jag.size(), 3u);
  // Jag goes through the corner itself.
  EXPECT_EQ(jag[1].X, 1);
  EXPECT_EQ(jag[1].Y, 0);
  std::vector<P> round = join(InnerRound);
  // Round brackets its arc with the corner on both sides and shares its end points with jag.
  ASSERT_GT(round.size(), 5u);
  EXPECT_EQ(round[1].X, 1);
  EXPECT_EQ(round[round.size() - 2].X, 1);
  EXPECT_EQ(round.front().X, jag.front().X);
  EXPECT_EQ(round.back().Y, jag.back().Y);
  // A gentle inner turn uses the miter for all of them.
  for (InnerJoin ij : {InnerMiter, InnerJag, InnerRound}) {
    MathStroke m;
    m.SetWidth(1);
    MathStrokeTestAccess::SetInnerJoin(m, ij);
    Points out;
    // Here the offset points are about 0.71 apart, far under 10, so all three take the miter to
    // (9.5,-0.5).
    m.CalcJoin(out, P{0, 0}, P{10, 0}, P{10, -10}, 10, 10);
    ExpectPoints(out.pts, {{9.5, -0.5}}, "gentle inner turn");
  }
}

}  // namespace
}  // namespace render::basics
