/*
 * Runs the shared conformance suite on the sse2 kernel, checking it bit for bit against the
 * generic kernel.
 */
#include <gtest/gtest.h>

#include "dsp/filter/biquad/internal/arch/amd64/sse2/biquad.h"
#include "dsp/filter/biquad/internal/arch/amd64/testing/conformance.h"

namespace dsp::filter::biquad::conformance {
namespace {

INSTANTIATE_TEST_SUITE_P(Kernel, BiquadConformance,
                         ::testing::Values(KernelSpec{"sse2", sse2::processBlock}), PrintKernel);

}  // namespace
}  // namespace dsp::filter::biquad::conformance
