/*
 * Tests the two ways the curve types flatten quadratic and cubic Bézier curves into polylines.
 * Curve3Inc and Curve4Inc step evenly in t, with a step count taken from the control polygon's
 * length (200 gives 50, 300 gives 75). Curve3Div and Curve4Div subdivide until the pieces are
 * flat. Curve3 and Curve4 from the factories give the same counts as the subdividing kind. Every
 * test reads a curve through Drain after Init and checks that Rewind replays the same points while
 * Reset leaves nothing to hand out.
 */
#include "render/internal/curves/curves.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace render::curves {
namespace {

using basics::PathCmdLineTo;
using basics::PathCmdMoveTo;
using basics::PathCmdStop;
using basics::PathVertex;

// Pulls vertices until a stop, checking that the stop sits at (0, 0), that the first vertex moves
// and that every later one draws a line; the 100000 cap ends the loop for a source that never
// stops.
template <class C>
std::vector<PathVertex> Drain(C& c) {
  std::vector<PathVertex> out;
  for (;;) {
    PathVertex v = c.Vertex();
    if (v.Cmd == PathCmdStop) {
      EXPECT_EQ(v.X, 0);
      EXPECT_EQ(v.Y, 0);
      break;
    }
    EXPECT_EQ(v.Cmd, out.empty() ? PathCmdMoveTo : PathCmdLineTo);
    out.push_back(v);
    if (out.size() > 100000) break;
  }
  return out;
}

TEST(CurveIncTest, StepCounts) {
  Curve3Inc q;
  q.Init(0, 0, 100, 0, 100, 100);  // length 200: 50 steps
  auto pts = Drain(q);
  // 50 steps give 51 points, both ends included.
  ASSERT_EQ(pts.size(), 51u);
  EXPECT_EQ(pts.front(), (PathVertex{0, 0, PathCmdMoveTo}));
  EXPECT_EQ(pts.back(), (PathVertex{100, 100, PathCmdLineTo}));
  // Point k is the curve at t = k/50.
  for (size_t k = 0; k < pts.size(); ++k) {
    double t = static_cast<double>(k) / 50;
    // Quadratic Bézier with P0 = (0, 0), P1 = (100, 0), P2 = (100, 100): x = 2t(1 − t)·100 +
    // t²·100 and y = t²·100.
    EXPECT_NEAR(pts[k].X, 2 * t * (1 - t) * 100 + t * t * 100, 1e-9) << k;
    EXPECT_NEAR(pts[k].Y, t * t * 100, 1e-9) << k;
  }
  q.Init(0, 0, 1, 0, 1, 1);  // at least 4 steps
  // Four steps, the floor, give five points.
  EXPECT_EQ(Drain(q).size(), 5u);

  Curve4Inc c;
  c.Init(0, 0, 0, 100, 100, 100, 100, 0);  // length 300: 75 steps
  auto cp = Drain(c);
  ASSERT_EQ(cp.size(), 76u);
  for (size_t k = 0; k < cp.size(); ++k) {
    double t = static_cast<double>(k) / 75, u = 1 - t;
    // Cubic with x controls 0, 0, 100, 100 and y controls 0, 100, 100, 0, written in Bernstein
    // form with u = 1 − t.
    EXPECT_NEAR(cp[k].X, 3 * u * t * t * 100 + t * t * t * 100, 1e-9) << k;
    EXPECT_NEAR(cp[k].Y, 3 * u * u * t * 100 + 3 * u * t * t * 100, 1e-9) << k;
  }
}

TEST(CurveIncTest, RewindReplaysAndResetStops) {
  Curve4Inc c;
  c.Init(0, 0, 10, 30, 40, -20, 50, 5);
  auto first = Drain(c);
  // Once drained, further calls keep answering stop.
  EXPECT_EQ(c.Vertex().Cmd, PathCmdStop);
  c.Rewind(0);
  EXPECT_EQ(Drain(c), first);
  c.Reset();
  EXPECT_TRUE(Drain(c).empty());
  c.Rewind(0);
  EXPECT_TRUE(Drain(c).empty()) << "no steps after a reset";

  Curve3Inc q;
  EXPECT_TRUE(Drain(q).empty()) << "new curves hand out nothing";
  q.Init(0, 0, 5, 5, 10, 0);
  auto qf = Drain(q);
  q.Rewind(0);
  EXPECT_EQ(Drain(q), qf);
}

TEST(CurveIncTest, NonFiniteLengthsTakeTheMinimumSteps) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  Curve3Inc q;
  q.Init(0, 0, nan, 0, 10, 10);
  // A NaN length falls back to the four-step floor, so five points come out.
  EXPECT_EQ(Drain(q).size(), 5u);
  Curve4Inc c;
  c.Init(0, 0, std::numeric_limits<double>::infinity(), 0, 1, 1, 2, 2);
  c.Reset();  // a huge step count is not walked here; it must only not fault
  EXPECT_TRUE(Drain(c).empty());
}

TEST(CurveDivTest, QuadraticPinnedPoints) {
  Curve3Div q;
  q.Init(0, 0, 50, 0, 100, 0);
  // With the control point at the chord's midpoint the curve is a straight segment, so only the
  // two ends come out.
  EXPECT_EQ(Drain(q), (std::vector<PathVertex>{{0, 0, PathCmdMoveTo}, {100, 0, PathCmdLineTo}}));

  q.Init(0, 0, 10, 10, 20, 0);
  // Each pinned point lies on the curve x = 20t, y = 20t(1 − t): x = 2.5 is t = 1/8, and y =
  // 20·0.125·0.875 = 2.1875. The t values of the points are not evenly spaced.
  std::vector<PathVertex> want = {{0, 0, PathCmdMoveTo},          {2.5, 2.1875, PathCmdLineTo},
                                  {6.25, 4.296875, PathCmdLineTo}, {8.75, 4.921875, PathCmdLineTo},
                                  {11.25, 4.921875, PathCmdLineTo}, {13.75, 4.296875, PathCmdLineTo},
                                  {17.5, 2.1875, PathCmdLineTo},   {20, 0, PathCmdLineTo}};
  EXPECT_EQ(Drain(q), want);
  q.Rewind(0);
  EXPECT_EQ(Drain(q), want);
  // After the replay the curve is exhausted again.
  EXPECT_EQ(q.Vertex().Cmd, PathCmdStop);
}

TEST(CurveDivTest, QuadraticCollinearControlPointOutsideTheChord) {
  // The control point beyond the end: the curve turns back, so the
  // subdivision keeps going until the pieces are short.
  Curve3Div q;
  q.Init(0, 0, 200, 0, 100, 0);
  auto pts = Drain(q);
  ASSERT_GT(pts.size(), 2u);
  // Here x(t) = 2t(1 − t)·200 + t²·100 = 400t − 300t², which peaks at t = 2/3.
  double maxX = 0;
  for (const auto& p : pts) maxX = std::max(maxX, p.X);
  EXPECT_NEAR(maxX, 133.33, 1) << "the curve's turning point is at x = 400/3";
  // Start and end coincide.
  q.Init(5, 5, 5.1, 5, 5, 5);
  // A curve that starts and ends at one point still yields three points rather than only its two
  // equal ends.
  EXPECT_EQ(Drain(q).size(), 3u);
}

TEST(CurveDivTest, CubicPinnedCounts) {
  Curve4Div c;
  c.Init(0, 0, 25, 0, 75, 0, 100, 0);
  // The control points are evenly spaced on the chord, so the curve is a straight line and gives
  // two points.
  EXPECT_EQ(Drain(c), (std::vector<PathVertex>{{0, 0, PathCmdMoveTo}, {100, 0, PathCmdLineTo}}));

  c.Init(0, 0, 0, 100, 100, 100, 100, 0);
  EXPECT_EQ(Drain(c).size(), 34u);

  // The second control point lies on the chord.
  c.Init(0, 0, 0, 100, 50, 0, 100, 0);
  auto pts = Drain(c);
  ASSERT_EQ(pts.size(), 23u);
  EXPECT_EQ(pts[0], (PathVertex{0, 0, PathCmdMoveTo}));
  // The point is pinned exactly, bit for bit, so any change to the subdivision's arithmetic shows
  // here.
  EXPECT_EQ(pts[1], (PathVertex{0.09765625, 8.984375, PathCmdLineTo}));
  EXPECT_EQ(pts.back(), (PathVertex{100, 0, PathCmdLineTo}));
  c.Rewind(0);
  EXPECT_EQ(Drain(c), pts);
  c.Reset();
  EXPECT_TRUE(Drain(c).empty());
}

TEST(CurveDivTest, CubicStaysCloseToTheCurve) {
  struct Case {
    double p[8];
  } cases[] = {
      {{0, 0, 0, 100, 100, 100, 100, 0}},
      {{0, 0, 300, 50, -200, 50, 100, 0}},  // a loop
      {{0, 0, 100, 100, 0, 100, 100, 0}},   // a cusp-like crossing
      {{10, 10, 10, 10, 90, 90, 90, 90}},   // control points on the ends
      {{0, 0, 1000, 0, 1000, 1000, 0, 1000}},
  };
  for (const auto& c : cases) {
    Curve4Div d;
    const double* p = c.p;
    d.Init(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    auto pts = Drain(d);
    // Every sampled point of the curve lies within tolerance of the polyline.
    for (int k = 0; k <= 400; ++k) {
      double t = k / 400.0, u = 1 - t;
      double x = u * u * u * p[0] + 3 * u * u * t * p[2] + 3 * u * t * t * p[4] + t * t * t * p[6];
      double y = u * u * u * p[1] + 3 * u * u * t * p[3] + 3 * u * t * t * p[5] + t * t * t * p[7];
      // Starts far above any distance; with fewer than two points no segment lowers it, and every
      // sample fails.
      double best = 1e300;
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        double ax = pts[i].X, ay = pts[i].Y, bx = pts[i + 1].X, by = pts[i + 1].Y;
        double dx = bx - ax, dy = by - ay, l = dx * dx + dy * dy;
        // Projects the sample onto the segment, clamped to its ends; a zero-length segment uses
        // its start point.
        double s = l == 0 ? 0 : std::clamp(((x - ax) * dx + (y - ay) * dy) / l, 0.0, 1.0);
        best = std::min(best, std::hypot(ax + s * dx - x, ay + s * dy - y));
      }
      // One unit is the distance this test allows between the curve and its polyline.
      EXPECT_LT(best, 1.0) << "t = " << t;
    }
  }
}

TEST(CurveDivTest, NonFiniteCurvesYieldTheirEndPoints) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  double inf = std::numeric_limits<double>::infinity();
  Curve3Div q;
  q.Init(0, 0, nan, 1, 10, 0);
  // A NaN control point leaves only the two end points.
  EXPECT_EQ(Drain(q).size(), 2u);
  Curve4Div c;
  c.Init(0, 0, 1, inf, 2, 2, 10, 0);
  EXPECT_EQ(Drain(c).size(), 2u);
}

TEST(CurveTest, DispatchesToSubdivision) {
  Curve3 q = NewCurve3();
  q.Init(0, 0, 10, 10, 20, 0);
  // Eight points, as Curve3Div gives on the same curve; the 34 below matches Curve4Div.
  EXPECT_EQ(Drain(q).size(), 8u);
  q.Rewind(0);
  EXPECT_EQ(Drain(q).size(), 8u);
  q.Reset();
  EXPECT_TRUE(Drain(q).empty());
  Curve4 c = NewCurve4();
  c.Init(0, 0, 0, 100, 100, 100, 100, 0);
  EXPECT_EQ(Drain(c).size(), 34u);
}

}  // namespace
}  // namespace render::curves
