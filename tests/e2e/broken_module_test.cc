// A module whose class registration fails at load: the host is told once on
// standard error and gets no factory; it is neither aborted nor left hanging.
#include <gtest/gtest.h>

#include "tests/host/host.h"

namespace tests::e2e {
namespace {

using namespace tests::host;

TEST(BrokenModuleTest, RegistrationFailureLeavesNoFactory) {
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
}

}  // namespace
}  // namespace tests::e2e
