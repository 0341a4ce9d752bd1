// A module whose class registration fails at load: the host is told once on
// standard error and gets no factory; it is neither aborted nor left hanging.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#include "tests/host/host.h"

namespace tests::e2e {
namespace {

using namespace tests::host;

long threadCount() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return std::distance(begin(tasks), end(tasks));
}

// The module's start-up thread fails fast and may still be exiting when this
// short test ends; LeakSanitizer's check at exit then meets a thread half torn
// down and crashes now and then. Wait (bounded) until it is gone.
void awaitThreadCount(long want) {
  for (int i = 0; i < 200 && threadCount() > want; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(BrokenModuleTest, RegistrationFailureLeavesNoFactory) {
  const long threadsBefore = threadCount();
  StderrCapture capture;
  std::string err;
  std::unique_ptr<Module> m = Module::Open(BundleLibrary(TOVRAK_BROKEN_BUNDLE), &err);
  ASSERT_NE(m, nullptr) << err;
  EXPECT_TRUE(m->Entry());
  EXPECT_EQ(m->GetFactory(), nullptr);
  EXPECT_EQ(m->GetFactory(), nullptr);
  EXPECT_TRUE(m->Exit());
  std::string log = capture.Take();
  EXPECT_EQ(log,
            "tovrak: module initialisation failed: register class 14: duplicate class ID for "
            "\"org.tovrak.test.plain\"\n");
  awaitThreadCount(threadsBefore);
  EXPECT_EQ(threadCount(), threadsBefore);
}

}  // namespace
}  // namespace tests::e2e
