/*
 * Checks row addressing for top-down and bottom-up strides, rows cut or emptied where memory runs
 * out, and geometries that are empty, degenerate or too large to address.
 */
#include "render/internal/buffer/rendering_buffer.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace render::buffer {
namespace {

TEST(RenderingBufferTest, TopDownRows) {
  std::vector<uint8_t> mem(1600);
  RenderingBuffer<uint8_t> rb = NewRenderingBuffer<uint8_t>();
  rb.Attach(mem, 100, 4, 400);
  EXPECT_EQ(rb.Width(), 100);
  EXPECT_EQ(rb.Height(), 4);
  EXPECT_EQ(rb.Stride(), 400);
  EXPECT_EQ(rb.StartOffset(), 0);
  EXPECT_EQ(RowU8(rb, 0).data(), mem.data());
  // Row 3 starts at 3 * 400 = 1200.
  EXPECT_EQ(RowU8(rb, 3).data(), mem.data() + 1200);
  EXPECT_EQ(RowU8(rb, 3).size(), 400u);
}

TEST(RenderingBufferTest, BottomUpRows) {
  std::vector<uint8_t> mem(1600);
  RenderingBuffer<uint8_t> rb;
  rb.Attach(mem, 100, 4, -400);
  // (4 - 1) * 400 = 1200, so row 0 is the last row in memory.
  EXPECT_EQ(rb.StartOffset(), 1200);
  EXPECT_EQ(rb.Start().data(), mem.data() + 1200);
  EXPECT_EQ(RowU8(rb, 0).data(), mem.data() + 1200);
  EXPECT_EQ(RowU8(rb, 0).size(), 400u);
  // Row y starts at 1200 - 400 * y, so row 3 starts at 0.
  EXPECT_EQ(RowU8(rb, 3).data(), mem.data());
  EXPECT_EQ(RowU8(rb, 3).size(), 400u);
  EXPECT_TRUE(RowU8(rb, -1).empty());
  EXPECT_TRUE(RowU8(rb, 4).empty());
  EXPECT_EQ(rb.Row(2).data(), RowU8(rb, 2).data());
}

TEST(RenderingBufferTest, RowsBeyondTheMemoryAreCutOrEmpty) {
  std::vector<uint8_t> mem(1000);
  RenderingBuffer<uint8_t> rb;
  rb.Attach(mem, 100, 4, 400);  // needs 1600 bytes
  // Row 2 starts at 800, which leaves 1000 - 800 = 200 bytes.
  EXPECT_EQ(RowU8(rb, 2).size(), 200u);  // cut at the end
  EXPECT_TRUE(RowU8(rb, 3).empty());     // starts beyond the end

  rb.Attach(mem, 100, 4, -400);  // offset 1200 is beyond: start is all of mem
  EXPECT_EQ(rb.Start().data(), mem.data());
  EXPECT_EQ(rb.Start().size(), 1000u);
  // Row 0 would start at 1200, past the end; row 1 starts at 800 and is cut to 200.
  EXPECT_TRUE(RowU8(rb, 0).empty());
  EXPECT_EQ(RowU8(rb, 1).data(), mem.data() + 800);
  EXPECT_EQ(RowU8(rb, 1).size(), 200u);
}

TEST(RenderingBufferTest, EmptyAndDegenerateGeometries) {
  RenderingBuffer<uint8_t> rb;
  EXPECT_TRUE(RowU8(rb, 0).empty());
  std::vector<uint8_t> mem(64);
  // With no rows, every y is out of range, even y = 0.
  rb.Attach(mem, 4, 0, -16);
  EXPECT_TRUE(RowU8(rb, 0).empty());
  rb.Attach(mem, 4, -3, 16);
  EXPECT_TRUE(RowU8(rb, 0).empty());
  rb.Attach(mem, 4, 4, 0);  // zero stride: every row is empty
  EXPECT_TRUE(RowU8(rb, 1).empty());
  // (INT64_MAX / 2) * 16 does not fit in 64 bits.
  EXPECT_THROW(rb.Attach(mem, 4, INT64_MAX / 2, 16), std::invalid_argument);
  // INT64_MIN has no positive counterpart to measure rows with.
  EXPECT_THROW(rb.Attach(mem, 4, 2, INT64_MIN), std::invalid_argument);
}

}  // namespace
}  // namespace render::buffer
