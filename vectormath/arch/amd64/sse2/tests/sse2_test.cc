#include <gtest/gtest.h>

#include "vectormath/arch/amd64/sse2/sse2.h"
#include "vectormath/arch/amd64/testing/conformance.h"
#include "vectormath/arch/generic/generic.h"

namespace vectormath::conformance {
namespace {

class SSE2Form : public ::testing::Environment {
 public:
  void SetUp() override {
    sse2::Init();
    generic::Init();
  }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new SSE2Form);

INSTANTIATE_TEST_SUITE_P(Form, SIMDConformance, ::testing::Values(FormSpec{"sse2", 2}),
                         PrintForm);

TEST(SSE2Entry, HasNoAddScaledBlockInPlace) {
  for (const registry::OpEntry& e : registry::Global().Entries()) {
    if (e.Name != "sse2") continue;
    EXPECT_EQ(e.AddScaledBlockInPlace, nullptr);
    EXPECT_EQ(e.SIMDLevel, cpu::SIMDLevel::kSSE2);
    EXPECT_EQ(e.Priority, 10);
    return;
  }
  FAIL() << "sse2 not registered";
}

}  // namespace
}  // namespace vectormath::conformance
