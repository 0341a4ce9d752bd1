/*
 * Checks the biquad kernel registry twice: on a local OpRegistry, where Register stores copies in
 * call order without rejecting duplicates or sorting, and on the process-wide Global() after the
 * three kernel Init calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dsp/filter/biquad/internal/arch/amd64/avx2/biquad.h"
#include "dsp/filter/biquad/internal/arch/amd64/sse2/biquad.h"
#include "dsp/filter/biquad/internal/arch/generic/biquad.h"
#include "dsp/filter/biquad/internal/arch/registry/registry.h"

namespace dsp::filter::biquad::registry {
namespace {

using vectormath::cpu::SIMDLevel;

TEST(BiquadOpRegistry, RegisterAppendsCopiesWithoutChecking) {
  OpRegistry r;
  EXPECT_TRUE(r.Entries().empty());
  OpEntry e{"k", SIMDLevel::kSSE2, 3, generic::processBlock};
  r.Register(e);
  // Renaming e after the first Register still leaves got[0] as "k", which shows the registry holds
  // its own copy.
  e.Name = "changed";
  r.Register(e);
  // The identical entry registered a second time is still appended, so three registrations give
  // three rows.
  r.Register(e);
  const std::vector<OpEntry> got = r.Entries();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].Name, "k");
  EXPECT_EQ(got[1].Name, "changed");
  EXPECT_EQ(got[2].ProcessBlock, &generic::processBlock);
  // Register alone never marks the list as sorted.
  EXPECT_FALSE(r.Sorted());
}

// Start-up order avx2, sse2, generic; registering runs no kernel and looks at
// no processor feature. A second call of an Init adds nothing.
TEST(BiquadGlobalRegistry, HoldsTheThreeKernelsInStartUpOrder) {
  avx2::Init();
  sse2::Init();
  generic::Init();
  // Calling sse2::Init again must leave the size at three, one row per kernel.
  sse2::Init();
  const std::vector<OpEntry> got = Global().Entries();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].Name, "avx2");
  EXPECT_EQ(got[0].SIMDLevel, SIMDLevel::kAVX2);
  EXPECT_EQ(got[0].Priority, 20);
  EXPECT_EQ(got[0].ProcessBlock, &avx2::processBlock);
  EXPECT_EQ(got[1].Name, "sse2");
  EXPECT_EQ(got[1].SIMDLevel, SIMDLevel::kSSE2);
  EXPECT_EQ(got[1].Priority, 10);
  EXPECT_EQ(got[1].ProcessBlock, &sse2::processBlock);
  EXPECT_EQ(got[2].Name, "generic");
  EXPECT_EQ(got[2].SIMDLevel, SIMDLevel::kGeneric);
  EXPECT_EQ(got[2].Priority, 0);
  EXPECT_EQ(got[2].ProcessBlock, &generic::processBlock);
  EXPECT_FALSE(Global().Sorted());
}

}  // namespace
}  // namespace dsp::filter::biquad::registry
