/*
 * Tests that OnceValue builds its value on the first Get only, and that a maker that throws is not
 * run again; the same exception comes back on every later Get.
 */
#include "base/once.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(OnceValue, MakesTheValueOnFirstUse) {
  OnceValue<std::string> once;
  int made = 0;
  auto make = [&] {
    ++made;
    return std::string("value");
  };
  const std::string& first = once.Get(make);
  EXPECT_EQ(first, "value");
  // Later calls return a reference to the same stored value without running the maker.
  EXPECT_EQ(&once.Get(make), &first);
  EXPECT_EQ(made, 1);
}

TEST(OnceValue, AFaultIsThrownAgainWithoutMakingAgain) {
  OnceValue<int> once;
  int calls = 0;
  auto make = [&]() -> int {
    ++calls;
    throw std::runtime_error("broken built-in data");
  };
  // Each of the three Gets must rethrow the same runtime_error with its message intact.
  for (int i = 0; i < 3; ++i) {
    try {
      once.Get(make);
      FAIL() << "no fault";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "broken built-in data");
    }
  }
  // The maker ran only on the first Get.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace base
