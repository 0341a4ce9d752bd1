// The SSE2 codelets against the portable codelets that run the same
// operations on the same values.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/sse2.h"
#include "fft/internal/asm/amd64/tests/sse2_cases.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/radix2.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;
using sse2cases::radix2Case;

// Where a portable member adds without a product what the SSE2 member
// multiplies by W_0 = 1 − 0i, only the sign of a zero can differ, so those
// pairs compare the random inputs.
ct::CodeletCase<complex128> portableCase(std::string name, fftypes::CodeletFunc<complex128> forward,
                                         fftypes::CodeletFunc<complex128> inverse, std::int64_t n) {
  return {.name = std::move(name), .forward = forward, .inverse = inverse, .n = n};
}

const bool registeredPortable = ct::RegisterSameBitsTests<complex128>(
    "SSE2AgainstPortable",
    {
        {.name = "Size128Radix2",
         .a = radix2Case("SSE2", ForwardSSE2Size128Radix2Complex128Asm, InverseSSE2Size128Radix2Complex128Asm, 128),
         .b = portableCase("Portable", kernels::forwardDIT128Radix2Complex128,
                           kernels::inverseDIT128Radix2Complex128, 128),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size512Radix2",
         .a = radix2Case("SSE2", ForwardSSE2Size512Radix2Complex128Asm, InverseSSE2Size512Radix2Complex128Asm, 512),
         .b = portableCase("Portable", kernels::forwardDIT512Complex128, kernels::inverseDIT512Complex128, 512),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size32Radix2",
         .a = radix2Case("SSE2", ForwardSSE2Size32Radix2Complex128Asm, InverseSSE2Size32Radix2Complex128Asm, 32),
         .b = portableCase("Portable", kernels::forwardDIT32Radix2Complex128, kernels::inverseDIT32Radix2Complex128,
                           32),
         .randomInputsOnly = true},
        {.name = "Size64Radix2",
         .a = radix2Case("SSE2", ForwardSSE2Size64Radix2Complex128Asm, InverseSSE2Size64Radix2Complex128Asm, 64),
         .b = portableCase("Portable", kernels::forwardDIT64Radix2Complex128, kernels::inverseDIT64Radix2Complex128,
                           64),
         .randomInputsOnly = true},
        {.name = "Size256Radix2",
         .a = radix2Case("SSE2", ForwardSSE2Size256Radix2Complex128Asm, InverseSSE2Size256Radix2Complex128Asm, 256),
         .b = portableCase("Portable", kernels::forwardDIT256Complex128, kernels::inverseDIT256Complex128, 256),
         .randomInputsOnly = true},
    });

}  // namespace
}  // namespace fft::amd64
