#include <gtest/gtest.h>

#include "fft/internal/fft/fft.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/stockham.h"
#include "fft/internal/transform/transform.h"

namespace fft::transform {
namespace {

// Each test runs in a process of its own under CTest: the references are
// still unbound when it starts.
TEST(TransformInitTest, BindsTheKernelPackagesStockhamTransforms) {
  EXPECT_EQ(forwardStockhamComplex64, nullptr);
  EXPECT_EQ(forwardStockhamComplex128, nullptr);
  // The module's start-up order: the kernel package, the engine, then this one.
  kernels::Init();
  fft::Init();
  Init();
  EXPECT_EQ(forwardStockhamComplex64, &kernels::forwardStockhamComplex64);
  EXPECT_EQ(forwardStockhamComplex128, &kernels::forwardStockhamComplex128);
  Init();
  EXPECT_EQ(forwardStockhamComplex64, kernels::ForwardStockhamComplex64);
  EXPECT_EQ(forwardStockhamComplex128, kernels::ForwardStockhamComplex128);
}

}  // namespace
}  // namespace fft::transform
