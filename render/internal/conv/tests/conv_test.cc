/*
 * Checks each converter against a ListSource or a path storage. Flattened curves are compared with
 * Curve3Div and Curve4Div run directly on the same points, because Curve3 and Curve4 subdivide as
 * created. The transform is checked on a translated rectangle, and the stroker on open and closed
 * polygons, on repeated passes and on an empty source.
 */
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/basics/testing/vertices.h"
#include "render/internal/conv/conv_curve.h"
#include "render/internal/conv/conv_stroke.h"
#include "render/internal/conv/conv_transform.h"
#include "render/internal/curves/curves.h"
#include "render/internal/path/path_base.h"
#include "render/internal/transform/trans_affine.h"

namespace render::conv {
namespace {

using basics::PathCmdCurve3;
using basics::PathCmdCurve4;
using basics::PathCmdEndPoly;
using basics::PathCmdLineTo;
using basics::PathCmdMoveTo;
using basics::PathCmdStop;
using basics::PathFlagsClose;
using basics::PathVertex;

// A fixed list of vertices; Rewind(id) restarts at vertex id.
class ListSource final : public VertexSource {
 public:
  explicit ListSource(std::vector<PathVertex> v) : v_(std::move(v)) {}
  // Counting calls lets a test check that a converter's Rewind reaches its source.
  void Rewind(uint64_t pathID) override {
    i_ = pathID;
    ++rewinds;
  }
  // Past the end, every call returns stop.
  PathVertex Vertex() override { return i_ < v_.size() ? v_[i_++] : PathVertex{0, 0, PathCmdStop}; }
  int rewinds = 0;

 private:
  std::vector<PathVertex> v_;
  uint64_t i_ = 0;
};

// The expected lists in these tests end before the stop vertex, and an empty source gives an empty
// list.
std::vector<PathVertex> Drain(VertexSource& s) {
  return basics::testing::CollectVertices([&] { return s.Vertex(); }, 100000);
}

template <class C>
std::vector<PathVertex> CurvePoints(C& c) {
  return basics::testing::CollectVertices([&] { return c.Vertex(); });
}

TEST(ConvCurveTest, QuadraticBecomesLinesToItsEnd) {
  // Start (5, 5), control (10, 10), end (20, 0); the vertex with command 72 must come out
  // unchanged after the curve.
  ListSource src({{5, 5, PathCmdMoveTo}, {10, 10, PathCmdCurve3}, {20, 0, PathCmdCurve3}, {0, 0, 72}});
  ConvCurve cc = NewConvCurve(src);
  cc.Rewind(0);
  std::vector<PathVertex> out = Drain(cc);

  curves::Curve3Div ref;
  ref.Init(5, 5, 10, 10, 20, 0);
  std::vector<PathVertex> want = CurvePoints(ref);
  want[0].Cmd = PathCmdMoveTo;  // the path's own move
  for (size_t i = 1; i < want.size(); ++i) want[i].Cmd = PathCmdLineTo;
  want.push_back({0, 0, 72});
  EXPECT_EQ(out, want);
  // The last curve point is the exact end, since Curve3Div adds it itself.
  EXPECT_EQ(out[out.size() - 2], (PathVertex{20, 0, PathCmdLineTo}));
}

TEST(ConvCurveTest, CubicStartsAtTheLastVertex) {
  // Unsupported curve commands pass unchanged but still move the start of
  // the next curve; end-of-polygon does not.
  ListSource src({{0, 0, PathCmdMoveTo},
                  {0, 0, 0x48},
                  {7, 7, basics::PathCmdCatrom},
                  {0, 0, PathCmdEndPoly},
                  {7, 107, PathCmdCurve4},
                  {107, 107, PathCmdCurve4},
                  {107, 7, PathCmdCurve4}});
  ConvCurve cc(src);
  cc.Rewind(0);
  std::vector<PathVertex> out = Drain(cc);
  curves::Curve4Div ref;
  // The curve starts at the catrom vertex (7, 7), not at the end-of-polygon's (0, 0).
  ref.Init(7, 7, 7, 107, 107, 107, 107, 7);
  std::vector<PathVertex> curve = CurvePoints(ref);
  ASSERT_EQ(out.size(), 4 + curve.size() - 1);
  EXPECT_EQ(out[2], (PathVertex{7, 7, basics::PathCmdCatrom}));
  EXPECT_EQ(out[3], (PathVertex{0, 0, PathCmdEndPoly}));
  // curve[0] is skipped because ConvCurve drops the curve's start point.
  for (size_t i = 1; i < curve.size(); ++i) {
    EXPECT_EQ(out[3 + i], (PathVertex{curve[i].X, curve[i].Y, PathCmdLineTo})) << i;
  }
}

TEST(ConvCurveTest, RewindDropsAHalfDrainedCurve) {
  ListSource src({{0, 0, PathCmdMoveTo}, {50, 100, PathCmdCurve3}, {100, 0, PathCmdCurve3}});
  ConvCurve cc(src);
  cc.Rewind(0);
  // These three calls return the move, the first curve point and the second, leaving more curve
  // points queued.
  cc.Vertex();
  cc.Vertex();
  cc.Vertex();
  cc.Rewind(0);
  EXPECT_EQ(src.rewinds, 2);
  // The queued curve points are gone, and the pass starts again with the move.
  EXPECT_EQ(cc.Vertex(), (PathVertex{0, 0, PathCmdMoveTo}));
  // A curve right after a rewind starts from (0, 0), not from where the last
  // pass ended.
  ListSource bare({{10, 0, PathCmdCurve3}, {10, 10, PathCmdCurve3}});
  ConvCurve c2(bare);
  c2.Rewind(0);
  std::vector<PathVertex> out = Drain(c2);
  curves::Curve3Div ref;
  ref.Init(0, 0, 10, 0, 10, 10);
  // With no leading move, the output is the curve minus its start, so it is one shorter than the
  // reference.
  EXPECT_EQ(out.size(), CurvePoints(ref).size() - 1);
  EXPECT_EQ(out.back(), (PathVertex{10, 10, PathCmdLineTo}));
}

TEST(ConvTransformTest, MovesVerticesButNotTheClose) {
  path::PathStorageStl p = path::NewPathStorageStl();
  p.MoveTo(1, 2);
  p.LineTo(5, 2);
  p.LineTo(5, 7);
  p.LineTo(1, 7);
  p.ClosePolygon(basics::PathFlagsNone);
  path::PathStorageStlVertexSourceAdapter adapter(p);
  ConvCurve cc(adapter);
  transform::TransAffine m(1, 0, 0, 1, 10, 20);
  ConvTransform<ConvCurve> tr = NewConvTransform(cc, m);
  tr.Rewind(0);
  // The close {0, 0, 72} is not a vertex, so the translation by (10, 20) leaves it at (0, 0).
  std::vector<PathVertex> want = {{11, 22, PathCmdMoveTo}, {15, 22, PathCmdLineTo}, {15, 27, PathCmdLineTo},
                                  {11, 27, PathCmdLineTo}, {0, 0, 72}};
  EXPECT_EQ(Drain(tr), want);
  // The transform is read on every pass.
  m.TX = 0;
  tr.Rewind(0);
  // With TX now 0, the move (1, 2) maps to (1, 22).
  EXPECT_EQ(tr.Vertex(), (PathVertex{1, 22, PathCmdMoveTo}));
}

TEST(ConvStrokeTest, StrokesEachPolygonOfTheSource) {
  // Two open polylines; reading the second move ends the first polygon, so each is stroked
  // separately.
  ListSource src({{0, 0, PathCmdMoveTo},
                  {10, 0, PathCmdLineTo},
                  {20, 20, PathCmdMoveTo},
                  {20, 30, PathCmdLineTo},
                  {0, 0, PathCmdStop}});
  ConvStroke st = NewConvStroke(src);
  EXPECT_EQ(st.Width(), 1);
  st.SetWidth(2);
  EXPECT_EQ(st.Width(), 2);
  st.Rewind(0);
  // Half the width, 1, on either side of each segment: (0,0)-(10,0) gives y of 1 and -1, and
  // (20,20)-(20,30) gives x of 19 and 21; each outline ends with command 104.
  std::vector<PathVertex> want = {
      {0, 1, PathCmdMoveTo},    {0, -1, PathCmdLineTo},  {10, -1, PathCmdLineTo}, {10, 1, PathCmdLineTo},
      {0, 0, 104},              {19, 20, PathCmdMoveTo}, {21, 20, PathCmdLineTo}, {21, 30, PathCmdLineTo},
      {19, 30, PathCmdLineTo},  {0, 0, 104}};
  EXPECT_EQ(Drain(st), want);
  // Once the source's stop has been seen, the adaptor keeps returning stop until Rewind.
  EXPECT_EQ(st.Vertex().Cmd, PathCmdStop);
  st.Rewind(0);
  EXPECT_EQ(Drain(st), want);
}

TEST(ConvStrokeTest, ClosedPolygonAndSettings) {
  ListSource src({{0, 0, PathCmdMoveTo},
                  {10, 0, PathCmdLineTo},
                  {10, 10, PathCmdLineTo},
                  {0, 0, PathCmdEndPoly | PathFlagsClose}});
  ConvStroke st(src);
  st.SetLineCap(basics::SquareCap);
  st.SetLineJoin(basics::BevelJoin);
  st.Rewind(0);
  std::vector<PathVertex> out = Drain(st);
  int ends = 0;
  for (const PathVertex& v : out) ends += basics::IsEndPoly(v.Cmd) ? 1 : 0;
  // The stroke of the closed triangle holds two end-of-polygon commands, the last of them 104.
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(out.back().Cmd, 104u);
  EXPECT_EQ(st.GetGenerator().Stroker().GetLineJoin(), basics::BevelJoin);
  EXPECT_EQ(st.GetGenerator().Stroker().GetLineCap(), basics::SquareCap);

  ListSource empty({});
  ConvStroke none(empty);
  none.Rewind(0);
  // The first vertex is already stop, so the adaptor returns stop without feeding the generator.
  EXPECT_TRUE(Drain(none).empty());
}

TEST(NullMarkersTest, DrawNothing) {
  NullMarkers m;
  m.AddVertex(1, 1, PathCmdMoveTo);
  m.PrepareSrc();
  m.RemoveAll();
  m.Rewind(0);
  EXPECT_EQ(m.Vertex(), (PathVertex{0, 0, PathCmdStop}));
}

}  // namespace
}  // namespace render::conv
