/*
 * Tests that SpanAllocator hands out zeroed colour spans from one buffer, growing it to twice any
 * request that exceeds its capacity and reusing it for smaller requests.
 */
#include "render/internal/span/span_allocator.h"

#include <gtest/gtest.h>

namespace render::span {
namespace {

using Color = SpanAllocator::Color;

TEST(SpanAllocatorTest, GrowsToTwiceTheRequestAndZeroesEveryTime) {
  SpanAllocator alloc = NewSpanAllocator(256);
  EXPECT_EQ(alloc.Capacity(), 256);

  auto big = alloc.Allocate(300);
  ASSERT_EQ(big.size(), 300u);
  EXPECT_EQ(alloc.Capacity(), 600);
  for (const Color& c : big) EXPECT_EQ(c, Color{});
  // A non-zero fill lets the next request show that reused storage is cleared again rather than
  // returned as it was.
  for (Color& c : big) c = Color{1, 2, 3, 4};

  const Color* storage = big.data();
  auto small = alloc.Allocate(10);
  ASSERT_EQ(small.size(), 10u);
  EXPECT_EQ(small.data(), storage) << "a request within capacity reuses the buffer";
  EXPECT_EQ(alloc.Capacity(), 600);
  for (const Color& c : small) EXPECT_EQ(c, Color{});
}

TEST(SpanAllocatorTest, EmptyAndNegativeRequests) {
  SpanAllocator alloc;
  EXPECT_EQ(alloc.Capacity(), 0);
  EXPECT_TRUE(alloc.Allocate(0).empty());
  // A negative count behaves like zero: an empty span and no growth.
  EXPECT_TRUE(alloc.Allocate(-5).empty());
  EXPECT_EQ(alloc.Capacity(), 0);
  EXPECT_EQ(alloc.Allocate(1).size(), 1u);
  EXPECT_EQ(alloc.Capacity(), 2);
}

}  // namespace
}  // namespace render::span
