/*
 * Checks the level names, including an unlisted value. It also checks that detected features agree
 * with the compiler's processor checks and that they are cached once.
 */
#include <gtest/gtest.h>

#include "vectormath/cpu/features.h"
#include "vectormath/cpu/simd_level.h"

namespace vectormath::cpu {
namespace {

TEST(VectorMathSIMDLevel, Text) {
  EXPECT_EQ(String(SIMDLevel::kGeneric), "generic");
  EXPECT_EQ(String(SIMDLevel::kSSE2), "sse2");
  EXPECT_EQ(String(SIMDLevel::kAVX2), "avx2");
  EXPECT_EQ(String(static_cast<SIMDLevel>(2)), "SIMDLevel(2)");
}

TEST(VectorMathFeatures, AgreeWithTheCompilersView) {
  // Every x86-64 processor has SSE2; the generic form runs anywhere.
  EXPECT_TRUE(Supports(SIMDLevel::kGeneric));
  EXPECT_TRUE(Supports(SIMDLevel::kSSE2));
  // Value 2 matches no case, so Supports falls through to false.
  EXPECT_FALSE(Supports(static_cast<SIMDLevel>(2)));
  __builtin_cpu_init();
  // Only one direction is checked, since Supports also requires the operating system's YMM state.
  if (Supports(SIMDLevel::kAVX2)) {
    EXPECT_TRUE(__builtin_cpu_supports("avx2"));
  }
  if (DetectFeatures().FMA) {
    EXPECT_TRUE(__builtin_cpu_supports("fma"));
  }
  // One address for both calls shows the single cached Features.
  EXPECT_EQ(&DetectFeatures(), &DetectFeatures());
}

}  // namespace
}  // namespace vectormath::cpu
