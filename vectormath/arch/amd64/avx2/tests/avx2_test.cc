#include <gtest/gtest.h>

#include "vectormath/arch/amd64/avx2/avx2.h"
#include "vectormath/arch/amd64/testing/conformance.h"
#include "vectormath/arch/generic/generic.h"

namespace vectormath::conformance {
namespace {

class AVX2Form : public ::testing::Environment {
 public:
  void SetUp() override {
    avx2::Init();
    generic::Init();
  }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new AVX2Form);

INSTANTIATE_TEST_SUITE_P(Form, SIMDConformance, ::testing::Values(FormSpec{"avx2", 4}),
                         PrintForm);

}  // namespace
}  // namespace vectormath::conformance
