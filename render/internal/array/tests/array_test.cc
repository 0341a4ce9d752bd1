/*
 * Tests the plain-value containers: the exact text of bounds faults, how PodArray and PodVector
 * resize and reallocate, and that PodBVector elements keep their addresses as blocks are added and
 * reused after clearing. It also checks block-scale validation and the vertex-consumer adapter.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/array/pod_array.h"
#include "render/internal/array/pod_bvector.h"

namespace render::array {
namespace {

// Returns the out_of_range message that f throws, or "no fault"; any other exception escapes and
// fails the test.
template <class F>
std::string FaultMessage(F&& f) {
  try {
    f();
  } catch (const std::out_of_range& e) {
    return e.what();
  }
  return "no fault";
}

TEST(PodArrayTest, IndexFaultsCarryIndexAndSize) {
  PodArray<int> a = NewPodArray<int>();
  a.Resize(5);
  EXPECT_EQ(FaultMessage([&] { a.Set(5, 1); }), "index 5 out of bounds [0, 5)");
  EXPECT_EQ(FaultMessage([&] { a.At(-1); }), "index -1 out of bounds [0, 5)");
  // ValueAt goes through the checked At, so it reports the same fault.
  EXPECT_EQ(FaultMessage([&] { a.ValueAt(7); }), "index 7 out of bounds [0, 5)");
  PodVector<int> v;
  v.Allocate(3, 0);
  EXPECT_EQ(FaultMessage([&] { v.At(3); }), "index 3 out of bounds [0, 3)");
  PodBVector<int> b;
  b.Add(1);
  // After one Add the size is 1, so index 1 is past the end even though its slot exists in the
  // first block.
  EXPECT_EQ(FaultMessage([&] { b.Set(1, 0); }), "index 1 out of bounds [0, 1)");
}

TEST(PodArrayTest, ResizeKeepsPrefixZeroesTailAndDropsOnZero) {
  PodArray<int> a;
  a.Resize(3);
  for (int i = 0; i < 3; ++i) a.Set(i, i + 10);
  a.Resize(5);
  EXPECT_EQ(a.Size(), 5);
  std::vector<int> got(a.Data().begin(), a.Data().end());
  // Growing from 3 to 5 keeps the three values and value-initializes the two new ints to zero.
  EXPECT_EQ(got, (std::vector<int>{10, 11, 12, 0, 0}));
  a.Resize(2);
  EXPECT_EQ(a.ValueAt(1), 11);
  EXPECT_EQ(a.Size(), 2);
  a.Resize(0);
  EXPECT_EQ(a.Size(), 0);
  // Resize(0) swaps in a fresh empty vector, releasing the storage, so no data pointer remains.
  EXPECT_EQ(a.Data().data(), nullptr);
  EXPECT_THROW(a.Resize(-1), std::length_error);
}

TEST(PodVectorTest, AllocateGrowsOnlyWhenNeededAndDropsEntries) {
  PodVector<int> v = NewPodVector<int>();
  v.Allocate(4, 2);
  EXPECT_EQ(v.Size(), 4);
  // Capacity includes the extra tail: 4 + 2 = 6.
  EXPECT_EQ(v.Capacity(), 6);
  v.Set(0, 7);
  const int* storage = v.Data().data();
  v.Allocate(5, 1);  // fits: same storage, entries not cleared
  EXPECT_EQ(v.Data().data(), storage);
  EXPECT_EQ(v.At(0), 7);
  v.Allocate(8, 0);  // grows: fresh storage
  EXPECT_EQ(v.Capacity(), 8);
  // 8 exceeds capacity 6, so fresh zeroed storage replaces the old one and the 7 stored at index 0
  // is lost.
  EXPECT_EQ(v.At(0), 0);
  EXPECT_THROW(v.Allocate(-1, 0), std::length_error);
  EXPECT_THROW(v.Allocate(1, -2), std::length_error);
}

TEST(PodVectorTest, ResizeCopiesOldEntriesIntoExactCapacity) {
  PodVector<int> v;
  v.Resize(2);
  v.Set(0, 1);
  v.Set(1, 2);
  v.Resize(5);
  // Growing past capacity allocates exactly 5 entries and copies the two old ones across.
  EXPECT_EQ(v.Capacity(), 5);
  EXPECT_EQ(v.At(0), 1);
  EXPECT_EQ(v.At(1), 2);
  v.Resize(1);  // shrinking keeps the storage
  EXPECT_EQ(v.Capacity(), 5);
  v.Resize(4);  // within capacity: entries beyond the old size are as they were
  EXPECT_EQ(v.At(1), 2);
  v.RemoveAll();
  EXPECT_EQ(v.Size(), 0);
  EXPECT_EQ(v.Capacity(), 5);
  EXPECT_THROW(v.Resize(-3), std::length_error);
}

TEST(PodBVectorTest, BlocksNeverMoveAndAreReused) {
  PodBVector<int> v = NewPodBVector<int>();
  for (int i = 0; i < 64; ++i) v.Add(i);
  int* first = &v.At(0);
  v.Add(64);  // the 65th element opens the second block
  int* second = &v.At(64);
  EXPECT_EQ(&v.At(0), first);
  // Grow well past one block table (64 block slots) and check nothing moved.
  for (int i = 65; i < 64 * 70; ++i) v.Add(i);
  // 4480 elements need 70 blocks, so the block table grew from 64 to 128 slots; only the table was
  // copied, never the blocks.
  EXPECT_EQ(&v.At(0), first);
  EXPECT_EQ(&v.At(64), second);
  // A step of 97 samples indices spread across many blocks.
  for (int i = 0; i < 64 * 70; i += 97) EXPECT_EQ(v.At(i), i);

  v.RemoveAll();
  EXPECT_EQ(v.Size(), 0);
  v.Add(-1);
  // RemoveAll keeps the blocks, so the next Add lands in the first block's slot 0 again.
  EXPECT_EQ(&v.At(0), first);
  EXPECT_EQ(v.At(0), -1);
  v.RemoveLast();
  // RemoveLast on an empty vector leaves the size at 0.
  v.RemoveLast();
  EXPECT_EQ(v.Size(), 0);
}

TEST(PodBVectorTest, CustomScale) {
  // Shift 2 gives blocks of 4 with mask 3; index 9 is block 2, offset 1.
  PodBVector<int> v = NewPodBVectorWithScale<int>(BlockScale{2, 4, 3});
  for (int i = 0; i < 10; ++i) v.Add(i * i);
  EXPECT_EQ(v.At(9), 81);
  EXPECT_EQ(&v.At(1) + 2, &v.At(3));  // one block holds four
  // Size 5 is not 1 << 2, and a shift of -1 is out of range, so both scales are refused.
  EXPECT_THROW(PodBVector<int>(BlockScale{2, 5, 4}), std::invalid_argument);
  EXPECT_THROW(PodBVector<int>(BlockScale{-1, 0, -1}), std::invalid_argument);
}

TEST(PodBVectorConsumerTest, AppendsAndClears) {
  PodBVector<Point> points;
  PodBVectorConsumer c = NewPodBVectorConsumer(points);
  basics::VertexConsumer& sink = c;
  // The calls go through the base-class reference, so they reach the overrides that write into
  // points.
  sink.Add(1.5, -2);
  sink.Add(3, 4);
  ASSERT_EQ(points.Size(), 2);
  EXPECT_EQ(points.At(1).X, 3);
  EXPECT_EQ(points.At(0).Y, -2);
  sink.RemoveAll();
  EXPECT_EQ(points.Size(), 0);
}

}  // namespace
}  // namespace render::array
