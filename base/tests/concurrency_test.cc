// Concurrent use of the map and the pool; also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/concurrent_map.h"
#include "base/once.h"
#include "base/pool.h"

namespace base {
namespace {

// Eight threads, so many threads race on each key or pool slot at the same moment.
constexpr int kThreads = 8;

TEST(ConcurrencyTest, EveryThreadSeesTheOneValueStored) {
  // Only four buckets, so threads also contend on shared bucket lists. Values are unique_ptrs, so
  // identity can be checked through the pointee's address.
  ConcurrentMap<int, std::unique_ptr<int>, std::hash<int>, 4> m;
  constexpr int kKeys = 200;
  std::vector<std::vector<const int*>> seen(kThreads, std::vector<const int*>(kKeys));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kKeys; ++k) {
        // Because 7 and 200 share no factor, each thread visits every key once, but in a different
        // order per thread.
        const int key = (k * 7 + t) % kKeys;
        seen[t][key] = m.LoadOrStore(key, std::make_unique<int>(t)).value.get();
        // A value, once stored, must stay the one Load returns, even while other threads insert.
        ASSERT_EQ(m.Load(key)->get(), seen[t][key]);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(m.Size(), static_cast<std::size_t>(kKeys));
  for (int k = 0; k < kKeys; ++k) {
    // Every thread must have been handed the same stored object for each key, whichever thread's
    // insert won.
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][k], seen[0][k]) << "key " << k;
  }
}

TEST(ConcurrencyTest, PooledObjectsAreNeverShared) {
  // Four slots for eight threads, so Gets also build new objects and some Puts drop theirs, on top
  // of the reuse path.
  Pool<std::vector<int>, 4> pool;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        std::unique_ptr<std::vector<int>> v = pool.Get();
        // If two threads ever held the same vector, one thread's assign would show up in the
        // other's check.
        v->assign(8, t);
        for (int x : *v) ASSERT_EQ(x, t);
        pool.Put(std::move(v));
      }
    });
  }
  for (std::thread& th : threads) th.join();
}

TEST(ConcurrencyTest, OnceValueMakesItsValueOnceForConcurrentCallers) {
  OnceValue<std::string> once;
  std::atomic<int> made{0};
  std::vector<const std::string*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      // All threads race into Get at once; each must get a reference to the one stored string.
      seen[i] = &once.Get([&] {
        ++made;
        return std::string("value");
      });
    });
  }
  for (std::thread& t : threads) t.join();
  // The maker ran exactly once, even though eight callers raced.
  EXPECT_EQ(made.load(), 1);
  for (const std::string* s : seen) {
    EXPECT_EQ(s, seen[0]);
    EXPECT_EQ(*s, "value");
  }
}

}  // namespace
}  // namespace base
