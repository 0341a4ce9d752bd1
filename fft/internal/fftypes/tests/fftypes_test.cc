/*
 * Checks the fftypes helpers against their exact outputs: the enum names, including the "unknown"
 * fallback for values no enumerator has; the text of both fault exceptions; and the memory layout
 * of the two complex records.
 */
#include "fft/internal/fftypes/fftypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace fft::fftypes {
namespace {

TEST(KernelTypeTest, StringNamesKnownKindsAndUnknownOtherwise) {
  EXPECT_EQ(String(KernelTypeCore), "core");
  EXPECT_EQ(String(KernelTypeDIT), "dit");
  // Casting values that no enumerator has exercises the fallback return after the switch.
  EXPECT_EQ(String(static_cast<KernelType>(2)), "unknown");
  EXPECT_EQ(String(static_cast<KernelType>(-1)), "unknown");
}

TEST(SIMDLevelTest, StringOfEveryLevel) {
  const struct {
    int level;
    const char* text;
  } cases[] = {
      {0, "generic"}, {1, "sse2"},    {2, "sse3"},    {3, "avx2"},
      {4, "avx512"},  {5, "neon"},    {6, "unknown"}, {255, "unknown"},
  };
  // The level is streamed into the failure message so that a mismatch shows which case failed.
  for (const auto& c : cases) {
    EXPECT_EQ(String(static_cast<SIMDLevel>(c.level)), c.text) << c.level;
  }
}

TEST(FaultTest, IndexFaultText) {
  try {
    // An index equal to the length is already out of range; FAIL runs only if no exception
    // escapes.
    IndexFault(7, 7);
    FAIL() << "no fault";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "index out of range [7] with length 7");
  }
}

TEST(ComplexTypesTest, RealPartFirstWithoutPadding) {
  const complex64 a[2] = {{1.0f, 2.0f}, {3.0f, 4.0f}};
  float f[4];
  static_assert(sizeof(a) == sizeof(f));
  // Copying the record array into a flat array shows re at even offsets and im at odd ones with no
  // gap between, the packed-pair layout the codelets load.
  std::memcpy(f, a, sizeof(f));
  EXPECT_EQ(f[1], 2.0f);
  EXPECT_EQ(f[2], 3.0f);
  const complex128 b[2] = {{1.0, 2.0}, {3.0, 4.0}};
  double d[4];
  static_assert(sizeof(b) == sizeof(d));
  std::memcpy(d, b, sizeof(d));
  EXPECT_EQ(d[1], 2.0);
  EXPECT_EQ(d[3], 4.0);
}

TEST(PanicTest, ThrowsWithLibraryPrefix) {
  try {
    Panic("unsupported complex type");
    FAIL() << "no fault";
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "quelda: unsupported complex type");
  }
}

}  // namespace
}  // namespace fft::fftypes
