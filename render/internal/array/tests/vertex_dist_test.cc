/*
 * Checks VertexDistSequence and ShortenPath against hand-computed vertex lists. Seq builds each
 * sequence through Add, so merging and distances come only from the code under test. ExpectSeq
 * checks the size first, then compares every coordinate and distance with exact double equality.
 */
#include "render/internal/array/vertex_dist.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace render::array {
namespace {

struct V {
  double x, y, dist;
};

// Every point is added with Dist 0, so any nonzero distance in an expectation was written by Add
// or Close.
VertexDistSequence Seq(std::initializer_list<std::pair<double, double>> pts) {
  VertexDistSequence s = NewVertexDistSequence();
  for (auto [x, y] : pts) s.Add(VertexDist{x, y, 0});
  return s;
}

void ExpectSeq(const VertexDistSequence& s, const std::vector<V>& want, const char* what) {
  ASSERT_EQ(s.Size(), static_cast<int64_t>(want.size())) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    const VertexDist& v = s.Get(static_cast<int64_t>(i));
    EXPECT_DOUBLE_EQ(v.X, want[i].x) << what << " " << i;
    EXPECT_DOUBLE_EQ(v.Y, want[i].y) << what << " " << i;
    EXPECT_DOUBLE_EQ(v.Dist, want[i].dist) << what << " " << i;
  }
}

TEST(VertexDistSequenceTest, AddMergesCoincidentPointsAndRecordsDistances) {
  VertexDistSequence s = Seq({{0, 0}, {3, 4}, {3, 4 + 1e-15}, {3, 0}});
  // The near-duplicate was dropped when the next point came; distances from
  // the last kept point on are known only once the sequence is closed.
  ExpectSeq(s, {{0, 0, 5}, {3, 4, 0}, {3, 0, 0}}, "added");
  s.Close(false);
  // Closing open settles the last kept point's distance, (3,4) to (3,0) = 4; the final vertex
  // keeps 0.
  ExpectSeq(s, {{0, 0, 5}, {3, 4, 4}, {3, 0, 0}}, "closed open");
  s.Close(true);
  // Closing settles the way back as well: (3,0) to (0,0) = 3.
  ExpectSeq(s, {{0, 0, 5}, {3, 4, 4}, {3, 0, 3}}, "closed");
}

TEST(VertexDistSequenceTest, CloseDropsTrailingDuplicates) {
  // A trailing duplicate of the last point, then points equal to the first.
  VertexDistSequence s = Seq({{0, 0}, {10, 0}, {10, 10}, {10, 10}});
  s.Close(false);
  ExpectSeq(s, {{0, 0, 10}, {10, 0, 10}, {10, 10, 0}}, "open");
  VertexDistSequence c = Seq({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  c.Close(true);
  ExpectSeq(c, {{0, 0, 10}, {10, 0, 10}, {10, 10, std::hypot(10, 10)}}, "closed");
  // Close merges two coincident points into one, and a single vertex has no closing distance to
  // set.
  VertexDistSequence one = Seq({{1, 1}, {1, 1}});
  one.Close(true);
  EXPECT_EQ(one.Size(), 1);
  VertexDistSequence none;
  none.Close(true);
  EXPECT_EQ(none.Size(), 0);
}

TEST(VertexDistSequenceTest, RemoveAndModify) {
  VertexDistSequence s = Seq({{0, 0}, {1, 0}});
  // ModifyLast is RemoveLast then Add, so (1,0) is replaced, and Close then measures 2 from the
  // origin.
  s.ModifyLast(VertexDist{2, 0, 0});
  s.Close(false);
  ExpectSeq(s, {{0, 0, 2}, {2, 0, 0}}, "modified");
  s.RemoveLast();
  s.RemoveLast();
  s.RemoveLast();
  EXPECT_EQ(s.Size(), 0);
  // On an empty sequence ModifyLast only adds.
  s.ModifyLast(VertexDist{5, 5, 0});
  EXPECT_EQ(s.Size(), 1);
  s.Set(0, VertexDist{6, 6, 1});
  EXPECT_EQ(s.At(0).X, 6);
  s.RemoveAll();
  EXPECT_EQ(s.Size(), 0);
}

TEST(ShortenPathTest, CutsTheEnd) {
  struct Case {
    const char* name;
    double s;
    bool closed;
    std::vector<V> want;
  } cases[] = {
      {"within the last segment", 4, false, {{0, 0, 10}, {10, 0, 6}, {10, 6, 0}}},
      {"across a vertex", 13, false, {{0, 0, 7}, {7, 0, 0}}},
      {"exactly the last segment", 10, false, {{0, 0, 10}, {10, 0, 0}}},
      {"nothing", 0, false, {{0, 0, 10}, {10, 0, 10}, {10, 10, 0}}},
      {"negative", -3, false, {{0, 0, 10}, {10, 0, 10}, {10, 10, 0}}},
      // The first segment is never dropped: a cut longer than the path runs
      // back past its start.
      {"more than the whole path", 25, false, {{0, 0, 5}, {-5, 0, 0}}},
      {"closed keeps the closing distance", 4, true,
       {{0, 0, 10}, {10, 0, 6}, {10, 6, std::hypot(10, 6)}}},
  };
  // Each case starts from the same path of two segments, each 10 long. Close(false) is needed
  // first because ShortenPath reads the stored Dist, which only Close sets for the vertex before
  // the last. For s = 13 the last segment (10) is removed, leaving 3 to cut from the first: t =
  // (10 - 3) / 10 gives (7, 0).
  for (const auto& c : cases) {
    VertexDistSequence s = Seq({{0, 0}, {10, 0}, {10, 10}});
    s.Close(false);
    ShortenPath(s, c.s, c.closed);
    ExpectSeq(s, c.want, c.name);
  }
}

}  // namespace
}  // namespace render::array
