/*
 * Tests the path storage and its vertex source adapter. Paths are built with MoveTo, LineTo,
 * EndPoly and ClosePolygon, then read back through NextVertex from a cursor that Rewind places at
 * a vertex index. The last test drives VertexStlStorage directly, including what its accessors and
 * modifiers do with indices past the end.
 */
#include "render/internal/path/path_base.h"

#include <vector>

#include <gtest/gtest.h>

#include "render/internal/basics/testing/vertices.h"

namespace render::path {
namespace {

using basics::PathCmdEndPoly;
using basics::PathCmdLineTo;
using basics::PathCmdMoveTo;
using basics::PathCmdStop;
using basics::PathFlagsClose;
using basics::PathVertex;

// Reads from wherever the cursor stands; it does not rewind.
std::vector<PathVertex> ReadAll(PathStorageStl& p) {
  return basics::testing::CollectVertices([&] { return p.NextVertex(); });
}

TEST(PathStorageTest, RectangleWithClose) {
  PathStorageStl p = NewPathStorageStl();
  p.MoveTo(1, 2);
  p.LineTo(5, 2);
  p.LineTo(5, 7);
  p.LineTo(1, 7);
  p.ClosePolygon(basics::PathFlagsNone);
  // Four points plus one end-of-polygon vertex.
  EXPECT_EQ(p.TotalVertices(), 5u);
  std::vector<PathVertex> want = {{1, 2, PathCmdMoveTo}, {5, 2, PathCmdLineTo}, {5, 7, PathCmdLineTo},
                                  {1, 7, PathCmdLineTo}, {0, 0, 72}};
  EXPECT_EQ(ReadAll(p), want);
  // Past the end it keeps answering stop; Rewind(0) starts over and a
  // non-zero path ID starts at that vertex.
  EXPECT_EQ(p.NextVertex(), (PathVertex{0, 0, PathCmdStop}));
  EXPECT_EQ(p.NextVertex(), (PathVertex{0, 0, PathCmdStop}));
  p.Rewind(0);
  EXPECT_EQ(ReadAll(p), want);
  p.Rewind(3);
  // Index 3 is the last point, so it and the closing vertex remain.
  EXPECT_EQ(ReadAll(p).size(), 2u);
  p.Rewind(99);
  // An index past the end gives a stop at once.
  EXPECT_TRUE(ReadAll(p).empty());
}

TEST(PathStorageTest, EndPolyOnlyAfterAVertex) {
  PathStorageStl p = NewPathStorageStl();
  // An empty path has no last vertex command, so nothing is added.
  p.EndPoly(basics::PathFlagsCW);
  EXPECT_EQ(p.TotalVertices(), 0u);
  p.MoveTo(0, 0);
  p.LineTo(1, 1);
  p.EndPoly(basics::PathFlagsCW);
  // The first EndPoly left a non-vertex command last, so this call and the ClosePolygon below add
  // nothing.
  p.EndPoly(basics::PathFlagsCW);
  p.ClosePolygon(basics::PathFlagsNone);
  // Two points and a single end.
  ASSERT_EQ(p.TotalVertices(), 3u);
  p.Rewind(2);
  EXPECT_EQ(p.NextVertex().Cmd, PathCmdEndPoly | basics::PathFlagsCW);
  p.RemoveAll();
  EXPECT_EQ(p.TotalVertices(), 0u);
  // RemoveAll also resets the cursor, and with no vertices left the read is a stop.
  EXPECT_EQ(p.NextVertex().Cmd, PathCmdStop);
}

TEST(PathStorageTest, AdapterReadsThePath) {
  PathStorageStl p = NewPathStorageStl();
  p.MoveTo(3, 4);
  p.LineTo(6, 8);
  PathStorageStlVertexSourceAdapter a(p);
  conv::VertexSource& src = a;
  // The adapter passes the index through, so reading starts at the second vertex.
  src.Rewind(1);
  EXPECT_EQ(src.Vertex(), (PathVertex{6, 8, PathCmdLineTo}));
  EXPECT_EQ(src.Vertex().Cmd, PathCmdStop);
  src.Rewind(0);
  EXPECT_EQ(src.Vertex(), (PathVertex{3, 4, PathCmdMoveTo}));
}

TEST(VertexStlStorageTest, AccessorsAndOutOfRangeIndices) {
  VertexStlStorage s;
  // An empty storage answers every accessor with a stop vertex at (0, 0).
  EXPECT_EQ(s.LastVertex(), (PathVertex{0, 0, PathCmdStop}));
  EXPECT_EQ(s.PrevVertex(), (PathVertex{0, 0, PathCmdStop}));
  EXPECT_EQ(s.LastCommand(), PathCmdStop);
  EXPECT_EQ(s.LastX(), 0);
  EXPECT_EQ(s.LastY(), 0);
  s.AddVertex(1, 2, PathCmdMoveTo);
  // With one vertex there is no previous one.
  EXPECT_EQ(s.PrevVertex(), (PathVertex{0, 0, PathCmdStop}));
  s.AddVertex(3, 4, 0x1f3);  // the command keeps its low byte only
  EXPECT_EQ(s.LastVertex(), (PathVertex{3, 4, 0xf3}));
  EXPECT_EQ(s.PrevVertex(), (PathVertex{1, 2, PathCmdMoveTo}));
  EXPECT_EQ(s.LastX(), 3);
  EXPECT_EQ(s.LastY(), 4);
  // Reads past the end give a stop vertex or a stop command.
  EXPECT_EQ(s.Vertex(2), (PathVertex{0, 0, PathCmdStop}));
  EXPECT_EQ(s.Command(2), PathCmdStop);
  EXPECT_EQ(s.Command(0), PathCmdMoveTo);

  s.ModifyVertex(0, 9, 9);
  // Writes at index 5, past the end, change nothing; the checks below show vertices 0 and 1
  // keeping only the in-range edits.
  s.ModifyVertex(5, 7, 7);
  s.ModifyCommand(1, PathCmdLineTo);
  s.ModifyCommand(5, PathCmdLineTo);
  s.ModifyVertexAndCommand(5, 0, 0, PathCmdLineTo);
  EXPECT_EQ(s.Vertex(0), (PathVertex{9, 9, PathCmdMoveTo}));
  EXPECT_EQ(s.Vertex(1), (PathVertex{3, 4, PathCmdLineTo}));
  s.ModifyVertexAndCommand(1, 5, 6, basics::PathCmdCurve3);
  s.SwapVertices(0, 1);
  // A swap that involves index 7 leaves the order set by the first swap.
  s.SwapVertices(0, 7);
  EXPECT_EQ(s.Vertex(0), (PathVertex{5, 6, basics::PathCmdCurve3}));
  EXPECT_EQ(s.Vertex(1), (PathVertex{9, 9, PathCmdMoveTo}));
  EXPECT_EQ(s.TotalVertices(), 2u);
  s.RemoveAll();
  EXPECT_EQ(s.TotalVertices(), 0u);
  s.AddVertex(1, 1, PathCmdMoveTo);
  // FreeAll empties the storage, as RemoveAll does.
  s.FreeAll();
  EXPECT_EQ(s.TotalVertices(), 0u);
}

}  // namespace
}  // namespace render::path
