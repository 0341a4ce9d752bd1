/*
 * Single-threaded checks of ConcurrentMap's contract. LoadOrStore keeps the first value stored and
 * reports whether it found an existing one. Load and LoadAs return a pointer to the stored value
 * or null, and keys that share a bucket stay distinct.
 */
#include "base/concurrent_map.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace base {
namespace {

TEST(ConcurrentMapTest, KeepsTheFirstValueStored) {
  ConcurrentMap<int, std::string> m;
  EXPECT_EQ(m.Load(1), nullptr);
  const auto first = m.LoadOrStore(1, "one");
  EXPECT_FALSE(first.loaded);
  EXPECT_EQ(first.value, "one");
  const auto second = m.LoadOrStore(1, "uno");
  EXPECT_TRUE(second.loaded);
  // The second call returns a reference to the stored value itself, so its address stays stable
  // across calls.
  EXPECT_EQ(&second.value, &first.value);
  EXPECT_EQ(second.value, "one");
  ASSERT_NE(m.Load(1), nullptr);
  EXPECT_EQ(m.Load(1), &first.value);
  EXPECT_EQ(m.Size(), 1u);
}

// Two buckets, so most keys share a list.
TEST(ConcurrentMapTest, KeysSharingABucketStayApart) {
  ConcurrentMap<int, int, std::hash<int>, 2> m;
  for (int k = 0; k < 100; ++k) EXPECT_FALSE(m.LoadOrStore(k, k * 10).loaded);
  for (int k = 0; k < 100; ++k) {
    ASSERT_NE(m.Load(k), nullptr) << k;
    EXPECT_EQ(*m.Load(k), k * 10);
  }
  EXPECT_EQ(m.Load(100), nullptr);
  EXPECT_EQ(m.Size(), 100u);
}

// std::hash<std::string> and std::hash<std::string_view> agree on equal text.
struct TextHash {
  // Hashes through string_view so that both a std::string key and a string_view probe reach the
  // same bucket.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

TEST(ConcurrentMapTest, LoadAsFindsAKeyByALighterForm) {
  ConcurrentMap<std::string, int, TextHash, 2> m;
  m.LoadOrStore("a signature longer than a short string", 1);
  m.LoadOrStore("another", 2);
  const std::string_view probe = "a signature longer than a short string";
  ASSERT_NE(m.LoadAs(probe), nullptr);
  // LoadAs with a string_view must find the very same stored entry as Load with an equal
  // std::string.
  EXPECT_EQ(m.LoadAs(probe), m.Load(std::string(probe)));
  EXPECT_EQ(*m.LoadAs(std::string_view("another")), 2);
  EXPECT_EQ(m.LoadAs(std::string_view("absent")), nullptr);
}

}  // namespace
}  // namespace base
