/*
 * Tests the registry two ways. A private registry shows that Register appends copies in order,
 * keeps duplicates and never sorts. The global registry, after repeated Init calls, holds one
 * entry per form in start-up order with every slot filled, except AddScaledBlockInPlace for sse2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vectormath/arch/amd64/avx2/avx2.h"
#include "vectormath/arch/amd64/sse2/sse2.h"
#include "vectormath/arch/generic/generic.h"
#include "vectormath/internal/registry/registry.h"

namespace vectormath::registry {
namespace {

double constantSum(std::span<const double>) { return 42; }

TEST(VectorMathOpRegistry, RegisterAppendsCopiesWithoutChecking) {
  OpRegistry r;
  EXPECT_TRUE(r.Entries().empty());
  EXPECT_FALSE(r.Sorted());
  OpEntry e;
  e.Name = "x";
  e.SIMDLevel = cpu::SIMDLevel::kAVX2;
  e.Priority = 5;
  e.Sum = constantSum;
  r.Register(e);
  // Changing e after registering leaves the stored first copy as it was.
  e.Name = "changed after registering";
  r.Register(e);
  r.Register(e);  // a repeated name is appended again
  const std::vector<OpEntry> got = r.Entries();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].Name, "x");
  EXPECT_EQ(got[0].SIMDLevel, cpu::SIMDLevel::kAVX2);
  EXPECT_EQ(got[0].Priority, 5);
  EXPECT_EQ(got[0].Sum, constantSum);
  EXPECT_EQ(got[0].AddBlock, nullptr);
  EXPECT_EQ(got[2].Name, "changed after registering");
  EXPECT_FALSE(r.Sorted());
}

// The module's start-up order: avx2, sse2, generic. Calling again changes
// nothing, and nothing runs a kernel, so this holds on any processor.
TEST(VectorMathGlobalRegistry, HoldsTheThreeFormsInStartUpOrder) {
  // The repeated avx2 and generic Init calls add nothing, so the count stays at three.
  avx2::Init();
  sse2::Init();
  generic::Init();
  avx2::Init();
  generic::Init();
  const std::vector<OpEntry> got = Global().Entries();
  ASSERT_EQ(got.size(), 3u);
  struct Want {
    const char* name;
    cpu::SIMDLevel level;
    int64_t priority;
  };
  // Priority falls with the level: 20, 10, 0.
  const Want want[] = {{"avx2", cpu::SIMDLevel::kAVX2, 20},
                       {"sse2", cpu::SIMDLevel::kSSE2, 10},
                       {"generic", cpu::SIMDLevel::kGeneric, 0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].Name, want[i].name);
    EXPECT_EQ(got[i].SIMDLevel, want[i].level);
    EXPECT_EQ(got[i].Priority, want[i].priority);
    const OpEntry& e = got[i];
    // Lists the seventeen slots other than AddScaledBlockInPlace as plain pointers, so that one
    // loop can check them all.
    const void* slots[] = {
        reinterpret_cast<const void*>(e.AddBlock), reinterpret_cast<const void*>(e.AddBlockInPlace),
        reinterpret_cast<const void*>(e.MulBlock), reinterpret_cast<const void*>(e.MulBlockInPlace),
        reinterpret_cast<const void*>(e.ScaleBlock), reinterpret_cast<const void*>(e.ScaleBlockInPlace),
        reinterpret_cast<const void*>(e.AddMulBlock), reinterpret_cast<const void*>(e.MulAddBlock),
        reinterpret_cast<const void*>(e.MaxAbs), reinterpret_cast<const void*>(e.Sum),
        reinterpret_cast<const void*>(e.DotProduct), reinterpret_cast<const void*>(e.Magnitude),
        reinterpret_cast<const void*>(e.Power), reinterpret_cast<const void*>(e.GenerateTPDF),
        reinterpret_cast<const void*>(e.AddDitherTPDF),
        reinterpret_cast<const void*>(e.RotateDecayComplexF32),
        reinterpret_cast<const void*>(e.RotateDecayAccumulateF32)};
    for (const void* f : slots) EXPECT_NE(f, nullptr) << e.Name;
    // AddScaledBlockInPlace is filled exactly when the form is not sse2.
    EXPECT_EQ(e.AddScaledBlockInPlace != nullptr, e.Name != "sse2") << e.Name;
  }
  // Spot checks that a slot points at its own form's kernel rather than another form's.
  EXPECT_EQ(got[2].Sum, &generic::Sum);
  EXPECT_EQ(got[1].Sum, &sse2::Sum);
  EXPECT_EQ(got[0].AddScaledBlockInPlace, &avx2::AddScaledBlockInPlace);
  // Registration leaves the global registry unsorted as well.
  EXPECT_FALSE(Global().Sorted());
}

}  // namespace
}  // namespace vectormath::registry
