/*
 * Runs the shared conformance suite on the "sse2" entry with two 64-bit lanes, with sse2::Init
 * filed through a global environment, and checks that entry's registry fields.
 */
#include <gtest/gtest.h>

#include "vectormath/arch/amd64/sse2/sse2.h"
#include "vectormath/arch/amd64/testing/conformance.h"

namespace vectormath::conformance {
namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new FormEnvironment(sse2::Init));

INSTANTIATE_TEST_SUITE_P(Form, SIMDConformance, ::testing::Values(FormSpec{"sse2", 2}),
                         PrintForm);

TEST(SSE2Entry, HasNoAddScaledBlockInPlace) {
  for (const registry::OpEntry& e : registry::Global().Entries()) {
    if (e.Name != "sse2") continue;
    EXPECT_EQ(e.AddScaledBlockInPlace, nullptr);
    EXPECT_EQ(e.SIMDLevel, cpu::SIMDLevel::kSSE2);
    EXPECT_EQ(e.Priority, 10);
    // Returning here ends the scan at the first sse2 entry; reaching FAIL means none was filed.
    return;
  }
  FAIL() << "sse2 not registered";
}

}  // namespace
}  // namespace vectormath::conformance
