/*
 * Drives the render loop with fakes that each append a text entry to one shared Log, then compares
 * the whole call sequence with the expected one. FakeRasterizer feeds preset rows into whichever
 * scanline is passed. The unpacked ScanlineU8 is tried both as its own type and through a Scanline
 * reference, while ListScanline, which logs its reset and each iterator start, takes the iterator
 * path. The last test calls RenderScanlineAA alone with one negative-length run.
 */
#include "render/internal/renderer/scanline/render_scanlines.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/scanline/scanline_u8.h"

namespace render::renderer::scanline {
namespace {

namespace sl = render::scanline;

// Records every call of the loop in order, as text.
struct Log {
  std::vector<std::string> calls;
  void Add(std::string s) { calls.push_back(std::move(s)); }
};

// Hands out preset rows; each row is a list of (x, len, covers).
struct FakeRow {
  int64_t y;
  struct Run {
    int64_t x;
    // One cover per cell; the cells sit at x, x + 1 and so on, and neighbouring cells join into
    // one run.
    std::vector<uint8_t> covers;
  };
  std::vector<Run> runs;
};

// MinX and MaxX are fixed and show up only in ListScanline's reset entry; RewindScanlines logs and
// answers whether any row exists.
struct FakeRasterizer {
  Log* log;
  std::vector<FakeRow> rows;
  size_t next = 0;
  int64_t MinX() const { return 3; }
  int64_t MaxX() const { return 40; }
  bool RewindScanlines() {
    log->Add("rewind");
    return !rows.empty();
  }
  // Each call clears the scanline, adds one cell per cover at consecutive x, finalises with the
  // row's y and moves on; false once every row has been handed out.
  bool SweepScanline(sl::Scanline& s) {
    if (next >= rows.size()) return false;
    s.ResetSpans();
    for (const auto& r : rows[next].runs) {
      if (r.covers.size() == 1) {
        s.AddCell(r.x, r.covers[0]);
      } else {
        for (size_t i = 0; i < r.covers.size(); ++i) s.AddCell(r.x + static_cast<int64_t>(i), r.covers[i]);
      }
    }
    s.Finalize(rows[next].y);
    ++next;
    return true;
  }
};

// Logs the requested length and hands out the first n colours of the same 64-colour buffer each
// time.
struct FakeAllocator {
  Log* log;
  std::vector<Color> buf = std::vector<Color>(64);
  std::span<Color> Allocate(int64_t n) {
    log->Add("alloc " + std::to_string(n));
    return std::span<Color>(buf).first(static_cast<size_t>(n));
  }
};

struct FakeGenerator {
  Log* log;
  void Prepare() { log->Add("prepare"); }
  // Logs the colour count too, so the expectations check that the allocated length matches n; each
  // colour gets R = x and G = y, so the R the renderer logs names the run whose colours arrived.
  void Generate(std::span<Color> colors, int64_t x, int64_t y, int64_t n) {
    log->Add("generate " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(n) + " of " +
             std::to_string(colors.size()));
    for (auto& c : colors) c = Color{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255};
  }
};

struct FakeRenderer {
  Log* log;
  void BlendColorHspan(int64_t x, int64_t y, int64_t n, std::span<const Color> colors,
                       std::span<const uint8_t> covers, uint8_t cover) {
    // Logs the first colour's R, the single cover, and either the n covers or none when the list
    // has no data.
    std::string s = "blend " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(n) +
                    " colour " + std::to_string(colors[0].R) + " cover " + std::to_string(cover) + " covers";
    if (covers.data() == nullptr) {
      s += " none";
    } else {
      for (int64_t i = 0; i < n; ++i) s += " " + std::to_string(covers[static_cast<size_t>(i)]);
    }
    log->Add(s);
  }
  // A call here or to BlendSolidHspan would add an entry and break the comparisons, so the tests
  // also show the loop uses neither.
  void BlendHline(int64_t, int64_t, int64_t, Color, uint8_t) { log->Add("hline"); }
  void BlendSolidHspan(int64_t, int64_t, int64_t, Color, std::span<const uint8_t>) { log->Add("solid"); }
};

// RasterizerInterface is checked with its default scanline type, the abstract Scanline that
// SweepScanline takes.
static_assert(RasterizerInterface<FakeRasterizer>);
static_assert(SpanAllocatorInterface<FakeAllocator>);
static_assert(SpanGeneratorInterface<FakeGenerator>);
static_assert(BaseRendererInterface<FakeRenderer>);

// A scanline that is not the unpacked one: counts the scanline calls and
// keeps its runs in a plain list, read through the iterator.
class ListScanline final : public sl::Scanline {
 public:
  explicit ListScanline(Log* log) : log_(log) {}
  // Extends the last run when x continues it, otherwise starts a run of length 1; all covers go
  // into one flat list, and the runs' Covers stay empty until BeginIterator.
  void AddCell(int64_t x, uint32_t cover) override {
    if (!runs_.empty() && runs_.back().X + runs_.back().Len == x) {
      ++runs_.back().Len;
    } else {
      runs_.push_back({x, 1, {}});
    }
    covers_.push_back(static_cast<uint8_t>(cover));
  }
  void AddSpan(int64_t, int64_t, uint32_t) override {}
  // Logs once for each row the loop draws, as the loop begins an iteration per row that has runs.
  sl::ScanlineIterator& BeginIterator() override {
    log_->Add("iterator");
    // Point every run at its coverage now that the list is complete.
    size_t off = 0;
    for (auto& r : runs_) {
      // Each run's Covers reaches to the end of the flat list; the renderer reads only as many as
      // the run's length.
      r.Covers = std::span<const uint8_t>(covers_).subspan(off);
      off += static_cast<size_t>(r.Len);
    }
    it_.runs = &runs_;
    it_.i = 0;
    return it_;
  }
  void Finalize(int64_t y) override { y_ = y; }
  int64_t NumSpans() const override { return static_cast<int64_t>(runs_.size()); }
  // Only logs, which lets the test see the bounds the loop takes from the rasterizer.
  void Reset(int64_t minX, int64_t maxX) override {
    log_->Add("reset " + std::to_string(minX) + ".." + std::to_string(maxX));
  }
  void ResetSpans() override {
    runs_.clear();
    covers_.clear();
  }
  int64_t Y() const override { return y_; }

 private:
  struct It final : sl::ScanlineIterator {
    sl::SpanInfo GetSpan() const override { return (*runs)[i]; }
    bool Next() override {
      ++i;
      return i < runs->size();
    }
    std::vector<sl::SpanInfo>* runs = nullptr;
    size_t i = 0;
  };
  Log* log_;
  std::vector<sl::SpanInfo> runs_;
  std::vector<uint8_t> covers_;
  It it_;
  int64_t y_ = 0;
};

// Row 5 has a one-cell run at 4 with cover 10 and a three-cell run at 8 with covers 20, 30, 40;
// row 6 has one cell at 30 with cover 255.
const std::vector<FakeRow> kRows = {
    {5, {{4, {10}}, {8, {20, 30, 40}}}},
    {6, {{30, {255}}}},
};

// Three entries per run: allocate the run length, generate at the run's start, blend with colour R
// equal to x and cover equal to the first cover; the first six belong to row 5.
const std::vector<std::string> kDrawing = {
    "alloc 1", "generate 4,5 1 of 1", "blend 4,5 1 colour 4 cover 10 covers 10",
    "alloc 3", "generate 8,5 3 of 3", "blend 8,5 3 colour 8 cover 20 covers 20 30 40",
    "alloc 1", "generate 30,6 1 of 1", "blend 30,6 1 colour 30 cover 255 covers 255",
};

// No rows, so RewindScanlines answers false and neither the scanline reset nor Prepare happens.
TEST(RenderScanlinesAATest, NothingToDrawCallsNothingElse) {
  Log log;
  FakeRasterizer ras{&log, {}};
  FakeAllocator alloc{&log};
  FakeGenerator gen{&log};
  FakeRenderer ren{&log};
  ListScanline s(&log);
  RenderScanlinesAA(ras, s, ren, alloc, gen);
  EXPECT_EQ(log.calls, std::vector<std::string>{"rewind"});
}

TEST(RenderScanlinesAATest, UnpackedScanlineIsReadDirectly) {
  Log log;
  FakeRasterizer ras{&log, kRows};
  FakeAllocator alloc{&log};
  FakeGenerator gen{&log};
  FakeRenderer ren{&log};
  sl::ScanlineU8 s;
  RenderScanlinesAA(ras, s, ren, alloc, gen);
  // No reset or iterator entries, because ScanlineU8 logs nothing and its runs are read without
  // the iterator.
  std::vector<std::string> want = {"rewind", "prepare"};
  want.insert(want.end(), kDrawing.begin(), kDrawing.end());
  EXPECT_EQ(log.calls, want);

  // The same through the abstract scanline type: recognised at run time.
  Log log2;
  FakeRasterizer ras2{&log2, kRows};
  FakeAllocator alloc2{&log2};
  FakeGenerator gen2{&log2};
  FakeRenderer ren2{&log2};
  sl::ScanlineU8 s2;
  sl::Scanline& abstract = s2;
  // SL is now the abstract Scanline, so the compile-time branch is not taken and the dynamic_cast
  // finds the ScanlineU8 behind it.
  RenderScanlinesAA(ras2, abstract, ren2, alloc2, gen2);
  EXPECT_EQ(log2.calls, want);
}

TEST(RenderScanlinesAATest, OtherScanlinesAreReadThroughTheIterator) {
  Log log;
  FakeRasterizer ras{&log, kRows};
  FakeAllocator alloc{&log};
  FakeGenerator gen{&log};
  FakeRenderer ren{&log};
  ListScanline s(&log);
  RenderScanlinesAA(ras, s, ren, alloc, gen);
  // The reset shows the rasterizer's bounds 3 and 40; each row opens with its own iterator entry,
  // so kDrawing is split after row 5's six entries.
  std::vector<std::string> want = {"rewind", "reset 3..40", "prepare", "iterator"};
  want.insert(want.end(), kDrawing.begin(), kDrawing.begin() + 6);
  want.push_back("iterator");
  want.insert(want.end(), kDrawing.begin() + 6, kDrawing.end());
  EXPECT_EQ(log.calls, want);
}

TEST(RenderScanlineAATest, NegativeLengthSharesOneCover) {
  // A run with a negative length carries one coverage value for all its
  // pixels; the renderer gets no cover list.
  struct OneRun final : sl::Scanline {
    uint8_t cover = 77;
    struct It final : sl::ScanlineIterator {
      const uint8_t* c;
      // One run at x 12 of length -4 whose cover list holds the single value 77.
      sl::SpanInfo GetSpan() const override { return {12, -4, std::span<const uint8_t>(c, 1)}; }
      bool Next() override { return false; }
    } it;
    void AddCell(int64_t, uint32_t) override {}
    void AddSpan(int64_t, int64_t, uint32_t) override {}
    sl::ScanlineIterator& BeginIterator() override {
      it.c = &cover;
      return it;
    }
    void Finalize(int64_t) override {}
    int64_t NumSpans() const override { return 1; }
    void Reset(int64_t, int64_t) override {}
    void ResetSpans() override {}
    int64_t Y() const override { return 2; }
  } s;
  Log log;
  FakeAllocator alloc{&log};
  FakeGenerator gen{&log};
  FakeRenderer ren{&log};
  // Called directly, so there are no rewind or prepare entries; NumSpans is 1, so the loop stops
  // before calling Next.
  RenderScanlineAA(s, ren, alloc, gen);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"alloc 4", "generate 12,2 4 of 4",
                                                 "blend 12,2 4 colour 12 cover 77 covers none"}));
}

}  // namespace
}  // namespace render::renderer::scanline
