// The SSE2 codelets against the portable codelets that run the same
// operations on the same values.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/sse2.h"
#include "fft/internal/asm/amd64/tests/sse2_cases.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/dit_32768_radix4_then2_amd64_sse.h"
#include "fft/internal/kernels/radix2.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;
using sse2cases::radix2Case;
using sse2cases::radix4Case;
using sse2cases::size4Complex128;
using sse2cases::size4Complex64;
using sse2cases::size8Case;

// Where a portable member adds without a product what the SSE2 member
// multiplies by W_0 = 1 − 0i, only the sign of a zero can differ, so those
// pairs compare the random inputs.
template <class T>
ct::CodeletCase<T> portableCase(fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> inverse, std::int64_t n) {
  return {.name = "Portable", .forward = forward, .inverse = inverse, .n = n};
}

const bool registeredPortable = ct::RegisterSameBitsTests<complex128>(
    "SSE2AgainstPortable",
    {
        {.name = "Size128Radix2",
         .a = radix2Case("SSE2", ForwardSSE2Size128Radix2Complex128Asm, InverseSSE2Size128Radix2Complex128Asm, 128),
         .b = portableCase<complex128>(kernels::forwardDIT128Radix2Complex128,
                           kernels::inverseDIT128Radix2Complex128, 128),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size512Radix2",
         .a = radix2Case("SSE2", ForwardSSE2Size512Radix2Complex128Asm, InverseSSE2Size512Radix2Complex128Asm, 512),
         .b = portableCase<complex128>(kernels::forwardDIT512Complex128, kernels::inverseDIT512Complex128, 512),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size32Radix2",
         .a = radix2Case("SSE2", ForwardSSE2Size32Radix2Complex128Asm, InverseSSE2Size32Radix2Complex128Asm, 32),
         .b = portableCase<complex128>(kernels::forwardDIT32Radix2Complex128, kernels::inverseDIT32Radix2Complex128,
                           32),
         .randomInputsOnly = true},
        {.name = "Size64Radix2",
         .a = radix2Case("SSE2", ForwardSSE2Size64Radix2Complex128Asm, InverseSSE2Size64Radix2Complex128Asm, 64),
         .b = portableCase<complex128>(kernels::forwardDIT64Radix2Complex128, kernels::inverseDIT64Radix2Complex128,
                           64),
         .randomInputsOnly = true},
        {.name = "Size256Radix2",
         .a = radix2Case("SSE2", ForwardSSE2Size256Radix2Complex128Asm, InverseSSE2Size256Radix2Complex128Asm, 256),
         .b = portableCase<complex128>(kernels::forwardDIT256Complex128, kernels::inverseDIT256Complex128, 256),
         .randomInputsOnly = true},

        // Radix 4 and radix 4 then 2: the same gather, passes, products (W_0
        // included) and 4-point transforms, for any twiddle table.
        {.name = "Size8Radix4AgainstRadix4",
         .a = size8Case("SSE2", ForwardSSE2Size8Radix4Complex128Asm, InverseSSE2Size8Radix4Complex128Asm, true),
         .b = portableCase<complex128>(kernels::forwardDIT8Radix4Complex128, kernels::inverseDIT8Radix4Complex128, 8),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size8Radix4AgainstRadix8",
         .a = size8Case("SSE2", ForwardSSE2Size8Radix4Complex128Asm, InverseSSE2Size8Radix4Complex128Asm, true),
         .b = portableCase<complex128>(kernels::forwardDIT8Radix8Complex128, kernels::inverseDIT8Radix8Complex128, 8),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size16Radix4",
         .a = radix4Case("SSE2", ForwardSSE2Size16Radix4Complex128Asm, InverseSSE2Size16Radix4Complex128Asm, 16,
                         false),
         .b = portableCase<complex128>(kernels::forwardDIT16Radix4Complex128, kernels::inverseDIT16Radix4Complex128,
                                       16),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size64Radix4",
         .a = radix4Case("SSE2", ForwardSSE2Size64Radix4Complex128Asm, InverseSSE2Size64Radix4Complex128Asm, 64,
                         false),
         .b = portableCase<complex128>(kernels::forwardDIT64Radix4Complex128, kernels::inverseDIT64Radix4Complex128,
                                       64),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size256Radix4",
         .a = radix4Case("SSE2", ForwardSSE2Size256Radix4Complex128Asm, InverseSSE2Size256Radix4Complex128Asm, 256,
                         false),
         .b = portableCase<complex128>(kernels::forwardDIT256Radix4Complex128,
                                       kernels::inverseDIT256Radix4Complex128, 256),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size1024Radix4",
         .a = radix4Case("SSE2", ForwardSSE2Size1024Radix4Complex128Asm, InverseSSE2Size1024Radix4Complex128Asm,
                         1024, false),
         .b = portableCase<complex128>(kernels::forwardDIT1024Radix4Complex128,
                                       kernels::inverseDIT1024Radix4Complex128, 1024),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size4096Radix4",
         .a = radix4Case("SSE2", ForwardSSE2Size4096Radix4Complex128Asm, InverseSSE2Size4096Radix4Complex128Asm,
                         4096, false),
         .b = portableCase<complex128>(kernels::forwardDIT4096Radix4Complex128,
                                       kernels::inverseDIT4096Radix4Complex128, 4096),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        // The portable inverse scales the four legs of its last pass before the
        // butterfly: the same values while they stay normal numbers.
        {.name = "Size16384Radix4",
         .a = radix4Case("SSE2", ForwardSSE2Size16384Radix4Complex128Asm, InverseSSE2Size16384Radix4Complex128Asm,
                         16384, false),
         .b = portableCase<complex128>(kernels::forwardDIT16384Radix4Complex128,
                                       kernels::inverseDIT16384Radix4Complex128, 16384),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size512Radix4Then2",
         .a = radix4Case("SSE2", ForwardSSE2Size512Radix4Then2Complex128Asm,
                         InverseSSE2Size512Radix4Then2Complex128Asm, 512, true),
         .b = portableCase<complex128>(kernels::forwardDIT512Radix4Then2Complex128,
                                       kernels::inverseDIT512Radix4Then2Complex128, 512),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size2048Radix4Then2",
         .a = radix4Case("SSE2", ForwardSSE2Size2048Radix4Then2Complex128Asm,
                         InverseSSE2Size2048Radix4Then2Complex128Asm, 2048, true),
         .b = portableCase<complex128>(kernels::forwardDIT2048Radix4Then2Complex128,
                                       kernels::inverseDIT2048Radix4Then2Complex128, 2048),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size8192Radix4Then2",
         .a = radix4Case("SSE2", ForwardSSE2Size8192Radix4Then2Complex128Asm,
                         InverseSSE2Size8192Radix4Then2Complex128Asm, 8192, true),
         .b = portableCase<complex128>(kernels::forwardDIT8192Radix4Then2Complex128,
                                       kernels::inverseDIT8192Radix4Then2Complex128, 8192),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        {.name = "Size32768Radix4Then2",
         .a = radix4Case("SSE2", kernels::forwardDIT32768Radix4Then2SSE2Complex128,
                         kernels::inverseDIT32768Radix4Then2SSE2Complex128, 32768, true),
         .b = portableCase<complex128>(kernels::forwardDIT32768Radix4Then2Complex128,
                                       kernels::inverseDIT32768Radix4Then2Complex128, 32768),
         .twiddles = ct::SharedTwiddles::Arbitrary},
        // The portable 32-point member adds its j = 0 legs of the second pass
        // without the product by W_0.
        {.name = "Size32Radix4Then2",
         .a = radix4Case("SSE2", ForwardSSE2Size32Radix4Then2Complex128Asm, InverseSSE2Size32Radix4Then2Complex128Asm,
                         32, true),
         .b = portableCase<complex128>(kernels::forwardDIT32Radix4Then2Complex128,
                                       kernels::inverseDIT32Radix4Then2Complex128, 32),
         .randomInputsOnly = true},
        // The portable 4-point inverse scales by the complex product with
        // 1/4 + 0i, which can only change the sign of a zero.
        {.name = "Size4Radix4",
         .a = size4Complex128(),
         .b = portableCase<complex128>(kernels::forwardDIT4Radix4Complex128, kernels::inverseDIT4Radix4Complex128, 4),
         .randomInputsOnly = true},
    });

const bool registeredPortable64 = ct::RegisterSameBitsTests<complex64>(
    "SSE2AgainstPortable64",
    {{.name = "Size4Radix4",
      .a = size4Complex64(),
      .b = portableCase<complex64>(kernels::forwardDIT4Radix4Complex64, kernels::inverseDIT4Radix4Complex64, 4),
      .randomInputsOnly = true}});

}  // namespace
}  // namespace fft::amd64
