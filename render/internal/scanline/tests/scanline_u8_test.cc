/*
 * Checks that ScanlineU8 drops or cuts writes outside its coverage array and merges touching cells
 * and spans into one run. It also checks that runs restart after ResetSpans, that the iterator
 * walks runs in order, and that the arrays and views survive a later smaller Reset and a move.
 */
#include "render/internal/scanline/scanline_u8.h"

#include <vector>

#include <gtest/gtest.h>

namespace render::scanline {
namespace {

// A run copied out of the scanline, so that expected runs can be compared by value.
struct Seg {
  int64_t x, len;
  std::vector<uint8_t> covers;
  friend bool operator==(const Seg&, const Seg&) = default;
};

std::vector<Seg> Runs(const ScanlineU8& sl) {
  std::vector<Seg> out;
  for (const Span& s : sl.Spans()) {
    // Covers reaches the end of the array, so it must hold at least Len bytes, and only those Len
    // bytes are copied.
    EXPECT_GE(s.Covers.size(), static_cast<size_t>(s.Len));
    out.push_back({s.X, s.Len, std::vector<uint8_t>(s.Covers.begin(), s.Covers.begin() + s.Len)});
  }
  return out;
}

TEST(ScanlineU8Test, CellsOutsideTheRowAreIgnored) {
  ScanlineU8 sl = NewScanlineU8();
  sl.Reset(10, 20);  // 12 coverage entries: x = 10..21
  // x = 22 is index 12, one past the array, and x = 9 is index -1, so both are dropped.
  sl.AddCell(22, 1);
  sl.AddCell(9, 2);
  EXPECT_EQ(sl.NumSpans(), 0);
  sl.AddCell(21, 3);
  EXPECT_EQ(Runs(sl), (std::vector<Seg>{{21, 1, {3}}}));
}

TEST(ScanlineU8Test, NeighboursMergeIntoOneRun) {
  struct Case {
    const char* name;
    void (*fill)(ScanlineU8&);
    std::vector<Seg> want;
  } cases[] = {
      {"adjacent cells", [](ScanlineU8& s) { s.AddCell(12, 10); s.AddCell(13, 20); }, {{12, 2, {10, 20}}}},
      {"gap", [](ScanlineU8& s) { s.AddCell(12, 10); s.AddCell(14, 20); }, {{12, 1, {10}}, {14, 1, {20}}}},
      {"cell then span", [](ScanlineU8& s) { s.AddCell(12, 10); s.AddSpan(13, 3, 30); },
       {{12, 4, {10, 30, 30, 30}}}},
      {"span then cell", [](ScanlineU8& s) { s.AddSpan(11, 2, 255); s.AddCell(13, 7); },
       {{11, 3, {255, 255, 7}}}},
      {"cover keeps its low byte", [](ScanlineU8& s) { s.AddCell(15, 0x1ff); }, {{15, 1, {0xff}}}},
      {"span cut on the left", [](ScanlineU8& s) { s.AddSpan(5, 10, 9); }, {{10, 5, {9, 9, 9, 9, 9}}}},
      {"span entirely left", [](ScanlineU8& s) { s.AddSpan(5, 5, 9); }, {}},
      {"span cut on the right", [](ScanlineU8& s) { s.AddSpan(19, 10, 4); }, {{19, 3, {4, 4, 4}}}},
      {"span entirely right", [](ScanlineU8& s) { s.AddSpan(22, 3, 4); }, {}},
      {"empty span", [](ScanlineU8& s) { s.AddSpan(12, 0, 4); }, {}},
  };
  // Each case gets a new scanline over x = 10..21. For example, AddSpan(5, 10) starts at index -5
  // and keeps 10 - 5 = 5 pixels from x = 10, while AddSpan(19, 10) is cut to the 12 - 9 = 3
  // entries left.
  for (const auto& c : cases) {
    ScanlineU8 sl;
    sl.Reset(10, 20);
    c.fill(sl);
    EXPECT_EQ(Runs(sl), c.want) << c.name;
  }
}

TEST(ScanlineU8Test, ResetSpansStartsAFreshRow) {
  ScanlineU8 sl;
  sl.Reset(0, 100);
  sl.AddCell(5, 1);
  sl.Finalize(42);
  EXPECT_EQ(sl.Y(), 42);
  sl.ResetSpans();
  EXPECT_EQ(sl.NumSpans(), 0);
  sl.AddCell(6, 2);  // the old lastX + 1 no longer continues anything
  EXPECT_EQ(Runs(sl), (std::vector<Seg>{{6, 1, {2}}}));
}

TEST(ScanlineU8Test, IteratorWalksTheRunsInOrder) {
  ScanlineU8 sl;
  sl.Reset(0, 50);
  sl.AddCell(1, 10);
  sl.AddSpan(5, 3, 20);
  sl.AddCell(30, 30);
  sl.Finalize(3);
  // The cell at 1, the span over 5..7 and the cell at 30 do not touch, so they make three runs.
  ASSERT_EQ(sl.NumSpans(), 3);
  ScanlineIterator& it = sl.BeginIterator();
  SpanInfo s = it.GetSpan();
  EXPECT_EQ(s.X, 1);
  EXPECT_EQ(s.Len, 1);
  EXPECT_EQ(s.Covers[0], 10);
  ASSERT_TRUE(it.Next());
  s = it.GetSpan();
  EXPECT_EQ(s.X, 5);
  EXPECT_EQ(s.Len, 3);
  EXPECT_EQ(s.Covers[2], 20);
  ASSERT_TRUE(it.Next());
  EXPECT_EQ(it.GetSpan().X, 30);
  EXPECT_FALSE(it.Next());
  EXPECT_EQ(it.GetSpan().Len, 0) << "past the end reads as an empty run";
}

TEST(ScanlineU8Test, ArraysOnlyGrowAndRunsSurviveAMove) {
  ScanlineU8 sl;
  sl.Reset(0, 1000);
  sl.Reset(0, 10);
  sl.AddCell(500, 9);  // still inside the larger array of the first reset
  EXPECT_EQ(sl.NumSpans(), 1);
  ScanlineU8 many;
  many.Reset(0, 3);
  many.Reset(0, 200);
  // Every second x leaves a gap, so each cell opens its own run, giving 100 runs for x = 0, 2,
  // ..., 198.
  for (int x = 0; x < 200; x += 2) many.AddCell(x, 1);
  EXPECT_EQ(many.NumSpans(), 100);
  ScanlineU8 moved = std::move(many);
  // After the move, the last run's view still reads the cover written before the move.
  EXPECT_EQ(Runs(moved).back(), (Seg{198, 1, {1}}));
  // A reset with max < min sizes nothing.
  ScanlineU8 empty;
  // maxX - minX + 2 is -1 here, so nothing is sized and the cell at x = 5 falls outside the empty
  // array.
  empty.Reset(5, 2);
  empty.AddCell(5, 1);
  EXPECT_EQ(empty.NumSpans(), 0);
}

}  // namespace
}  // namespace render::scanline
