#include "base/pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace base {
namespace {

TEST(PoolTest, ReusesWhatWasPut) {
  Pool<std::vector<int>> pool;
  std::unique_ptr<std::vector<int>> a = pool.Get();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->empty());
  a->push_back(7);
  const std::vector<int>* address = a.get();
  pool.Put(std::move(a));
  std::unique_ptr<std::vector<int>> b = pool.Get();
  EXPECT_EQ(b.get(), address);
  EXPECT_EQ(*b, std::vector<int>{7});  // handed back as it was left
  EXPECT_NE(pool.Get().get(), address);
}

TEST(PoolTest, FactoryMakesNewObjects) {
  Pool<int> pool([] { return std::make_unique<int>(42); });
  EXPECT_EQ(*pool.Get(), 42);
}

// More objects than slots: the extra ones are dropped (freed), not kept.
TEST(PoolTest, DropsWhatDoesNotFit) {
  Pool<int, 2> pool;
  std::vector<std::unique_ptr<int>> held;
  for (int i = 0; i < 5; ++i) held.push_back(std::make_unique<int>(i));
  for (auto& p : held) pool.Put(std::move(p));
  const std::unique_ptr<int> x = pool.Get();
  const std::unique_ptr<int> y = pool.Get();
  EXPECT_EQ(*x + *y, 0 + 1);
  EXPECT_EQ(*pool.Get(), 0);  // a fresh, value-initialised one
}

}  // namespace
}  // namespace base
