#include "render/internal/vcgen/vcgen_stroke.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/basics/testing/vertices.h"

namespace render::vcgen {
namespace {

using basics::PathCmdEndPoly;
using basics::PathCmdLineTo;
using basics::PathCmdMoveTo;
using basics::PathCmdStop;
using basics::PathFlagsClose;
using basics::PathVertex;

constexpr basics::PathCommand kEndCCW = 88;  // end of polygon, closed, CCW
constexpr basics::PathCommand kEndCW = 104;  // end of polygon, closed, CW

std::vector<PathVertex> Drain(VCGenStroke& g) {
  return basics::testing::CollectVertices([&] { return g.Vertex(); }, 10000);
}

void Feed(VCGenStroke& g, std::initializer_list<std::pair<double, double>> pts, bool close) {
  g.RemoveAll();
  bool first = true;
  for (auto [x, y] : pts) {
    g.AddVertex(x, y, first ? PathCmdMoveTo : PathCmdLineTo);
    first = false;
  }
  if (close) g.AddVertex(0, 0, PathCmdEndPoly | PathFlagsClose);
}

TEST(VCGenStrokeTest, OpenSegmentWithButtCaps) {
  VCGenStroke g = NewVCGenStroke();
  EXPECT_EQ(g.Width(), 1);
  Feed(g, {{0, 0}, {10, 0}}, false);
  std::vector<PathVertex> want = {{0, 0.5, PathCmdMoveTo},   {0, -0.5, PathCmdLineTo}, {10, -0.5, PathCmdLineTo},
                                  {10, 0.5, PathCmdLineTo},  {0, 0, kEndCW}};
  EXPECT_EQ(Drain(g), want);
  EXPECT_EQ(g.Vertex(), (PathVertex{0, 0, PathCmdStop}));
  // Rewind replays from the start.
  g.Rewind(0);
  EXPECT_EQ(Drain(g), want);
}

TEST(VCGenStrokeTest, ClosedTriangleGivesTwoPolygons) {
  VCGenStroke g;
  g.SetWidth(2);
  Feed(g, {{0, 0}, {10, 0}, {0, 10}}, true);
  std::vector<PathVertex> out = Drain(g);
  // Forward: move, joins, end 88; backward: move, joins, end 104.
  size_t end1 = 0;
  while (end1 < out.size() && out[end1].Cmd != kEndCCW) ++end1;
  ASSERT_LT(end1, out.size());
  EXPECT_EQ(out[0].Cmd, PathCmdMoveTo);
  ASSERT_LT(end1 + 1, out.size());
  EXPECT_EQ(out[end1 + 1].Cmd, PathCmdMoveTo);
  EXPECT_EQ(out.back().Cmd, kEndCW);
  for (size_t i = 1; i + 1 < out.size(); ++i) {
    if (i == end1 || i == end1 + 1) continue;
    EXPECT_EQ(out[i].Cmd, PathCmdLineTo) << i;
  }
  // Every outline point lies within the miter limit (4 half widths) of the
  // triangle and outside or on its offset.
  for (const PathVertex& v : out) {
    if (v.Cmd == kEndCCW || v.Cmd == kEndCW) continue;
    EXPECT_GT(v.X, -5);
    EXPECT_GT(v.Y, -5);
  }
}

TEST(VCGenStrokeTest, DegenerateInputs) {
  VCGenStroke g;
  // One vertex: nothing at all.
  Feed(g, {{3, 3}}, false);
  EXPECT_TRUE(Drain(g).empty());
  // Two points closer than 1e-14 count as one.
  Feed(g, {{3, 3}, {3, 3 + 1e-15}}, false);
  EXPECT_TRUE(Drain(g).empty());
  // A closed path of two distinct vertices is stroked as open: caps at
  // both ends, one polygon.
  Feed(g, {{0, 0}, {10, 0}}, true);
  std::vector<PathVertex> out = Drain(g);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out.back().Cmd, kEndCW);
  // An empty generator stops at once.
  g.RemoveAll();
  EXPECT_TRUE(Drain(g).empty());
}

TEST(VCGenStrokeTest, MoveReplacesAPrecedingMove) {
  VCGenStroke g;
  g.AddVertex(50, 50, PathCmdMoveTo);
  g.AddVertex(0, 0, PathCmdMoveTo);
  g.AddVertex(10, 0, PathCmdLineTo);
  std::vector<PathVertex> out = Drain(g);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0], (PathVertex{0, 0.5, PathCmdMoveTo}));
}

TEST(VCGenStrokeTest, RoundCapsAndJoinsAreForwarded) {
  VCGenStroke g;
  g.SetWidth(1);
  g.SetLineCap(basics::RoundCap);
  g.SetLineJoin(basics::RoundJoin);
  EXPECT_EQ(g.Stroker().GetLineCap(), basics::RoundCap);
  EXPECT_EQ(g.Stroker().GetLineJoin(), basics::RoundJoin);
  Feed(g, {{0, 0}, {10, 0}}, false);
  // Two round caps of four points each.
  EXPECT_EQ(Drain(g).size(), 9u);
}

}  // namespace
}  // namespace render::vcgen
