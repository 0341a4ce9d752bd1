#include "base/once.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(OnceValue, MakesTheValueOnceForConcurrentCallers) {
  OnceValue<std::string> once;
  std::atomic<int> made{0};
  std::vector<const std::string*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      seen[i] = &once.Get([&] {
        ++made;
        return std::string("value");
      });
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(made.load(), 1);
  for (const std::string* s : seen) {
    EXPECT_EQ(s, seen[0]);
    EXPECT_EQ(*s, "value");
  }
}

TEST(OnceValue, AFaultIsThrownAgainWithoutMakingAgain) {
  OnceValue<int> once;
  int calls = 0;
  auto make = [&]() -> int {
    ++calls;
    throw std::runtime_error("broken built-in data");
  };
  for (int i = 0; i < 3; ++i) {
    try {
      once.Get(make);
      FAIL() << "no fault";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "broken built-in data");
    }
  }
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace base
