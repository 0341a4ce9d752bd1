/*
 * Runs the shared SIMD conformance suite on the "avx2" form; the global environment hands it
 * avx2::Init to set up the form.
 */
#include <gtest/gtest.h>

#include "vectormath/arch/amd64/avx2/avx2.h"
#include "vectormath/arch/amd64/testing/conformance.h"

namespace vectormath::conformance {
namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new FormEnvironment(avx2::Init));

INSTANTIATE_TEST_SUITE_P(Form, SIMDConformance, ::testing::Values(FormSpec{"avx2", 4}),
                         PrintForm);

}  // namespace
}  // namespace vectormath::conformance
