#include <gtest/gtest.h>

#include "fft/internal/kernels/stockham.h"
#include "fft/internal/transform/transform.h"

namespace fft::transform {
namespace {

// Each test runs in a process of its own under CTest.
TEST(TransformInitTest, BindsTheKernelPackagesStockhamTransforms) {
  EXPECT_EQ(forwardStockhamComplex64, nullptr);
  EXPECT_EQ(forwardStockhamComplex128, nullptr);
  Init();
  EXPECT_EQ(forwardStockhamComplex64, &kernels::forwardStockhamComplex64);
  EXPECT_EQ(forwardStockhamComplex128, &kernels::forwardStockhamComplex128);
  Init();
  EXPECT_EQ(forwardStockhamComplex64, kernels::ForwardStockhamComplex64);
}

}  // namespace
}  // namespace fft::transform
