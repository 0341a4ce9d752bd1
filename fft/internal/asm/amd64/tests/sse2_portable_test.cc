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

// How a pair is compared. Same: the same operations on the same values, so
// the same bits for every input and any twiddle table. ZeroSigns: the
// portable member adds without a product what the SSE2 member multiplies by
// W_0 = 1 − 0i (or scales by a complex product), which can change only the
// sign of a zero, so the pair compares the random inputs with the real table.
enum class Agreement { Same, ZeroSigns };

// Pairs an SSE2 harness case (a) with the portable forward and inverse codelets (b) of the same
// size. The SSE2 side keeps every rule its sse2cases builder set, such as exact sources, scratch
// behaviour and the unread twiddle entries. The portable side carries only its name, its two
// functions and its length, so only the pair comparison is set for it.
template <class T>
ct::SameBitsCase<T> against(std::string name, ct::CodeletCase<T> sse2, fftypes::CodeletFunc<T> forward,
                            fftypes::CodeletFunc<T> inverse, Agreement agreement = Agreement::Same) {
  // Designated initializers set only the name and a; the other SameBitsCase fields keep their
  // defaults unless set below.
  ct::SameBitsCase<T> c{.name = std::move(name), .a = std::move(sse2)};
  // b takes n from a, so a row cannot pair members of different sizes.
  c.b = {.name = "Portable", .forward = forward, .inverse = inverse, .n = c.a.n};
  if (agreement == Agreement::Same) {
    // With arbitrary twiddles the harness may fill the shared table with values that are not roots
    // of unity; identical operations must still give identical bits, and a member reading an entry
    // the other ignores would show up as a difference.
    c.twiddles = ct::SharedTwiddles::Arbitrary;
  } else {
    // The twiddle table stays at the harness default; with arbitrary values a product by a table
    // W_0 that is not exactly 1 − 0i would no longer differ only in the sign of a zero.
    c.randomInputsOnly = true;
  }
  return c;
}

// Short name for the rows whose members may differ only in the sign of zeros.
constexpr Agreement kZeroSigns = Agreement::ZeroSigns;

// Runs during static initialization of this file and registers one same-bits group with one test
// per row. Only Size4Radix4, Size32Radix2, Size64Radix2, Size256Radix2 and Size32Radix4Then2 use
// ZeroSigns; every other row must match for any twiddle table. The 8-point SSE2 radix-4 member is
// matched against both the portable radix-4 and radix-8 members, and the 32768-point SSE2 pair is
// reached through its kernels front-ends instead of an Asm symbol.
const bool registered128 = ct::RegisterSameBitsTests<complex128>(
    "SSE2AgainstPortable",
    {
        against("Size4Radix4", size4Complex128(), kernels::forwardDIT4Radix4Complex128,
                kernels::inverseDIT4Radix4Complex128, kZeroSigns),  // inverse: product by 1/4 + 0i
        against("Size8Radix4AgainstRadix4",
                size8Case("SSE2", ForwardSSE2Size8Radix4Complex128Asm, InverseSSE2Size8Radix4Complex128Asm, true),
                kernels::forwardDIT8Radix4Complex128, kernels::inverseDIT8Radix4Complex128),
        against("Size8Radix4AgainstRadix8",
                size8Case("SSE2", ForwardSSE2Size8Radix4Complex128Asm, InverseSSE2Size8Radix4Complex128Asm, true),
                kernels::forwardDIT8Radix8Complex128, kernels::inverseDIT8Radix8Complex128),

        against("Size32Radix2",
                radix2Case("SSE2", ForwardSSE2Size32Radix2Complex128Asm, InverseSSE2Size32Radix2Complex128Asm, 32),
                kernels::forwardDIT32Radix2Complex128, kernels::inverseDIT32Radix2Complex128, kZeroSigns),
        against("Size64Radix2",
                radix2Case("SSE2", ForwardSSE2Size64Radix2Complex128Asm, InverseSSE2Size64Radix2Complex128Asm, 64),
                kernels::forwardDIT64Radix2Complex128, kernels::inverseDIT64Radix2Complex128, kZeroSigns),
        against("Size128Radix2",
                radix2Case("SSE2", ForwardSSE2Size128Radix2Complex128Asm, InverseSSE2Size128Radix2Complex128Asm, 128),
                kernels::forwardDIT128Radix2Complex128, kernels::inverseDIT128Radix2Complex128),
        against("Size256Radix2",
                radix2Case("SSE2", ForwardSSE2Size256Radix2Complex128Asm, InverseSSE2Size256Radix2Complex128Asm, 256),
                kernels::forwardDIT256Complex128, kernels::inverseDIT256Complex128, kZeroSigns),
        against("Size512Radix2",
                radix2Case("SSE2", ForwardSSE2Size512Radix2Complex128Asm, InverseSSE2Size512Radix2Complex128Asm, 512),
                kernels::forwardDIT512Complex128, kernels::inverseDIT512Complex128),

        against("Size16Radix4",
                radix4Case("SSE2", ForwardSSE2Size16Radix4Complex128Asm, InverseSSE2Size16Radix4Complex128Asm, 16,
                           false),
                kernels::forwardDIT16Radix4Complex128, kernels::inverseDIT16Radix4Complex128),
        against("Size64Radix4",
                radix4Case("SSE2", ForwardSSE2Size64Radix4Complex128Asm, InverseSSE2Size64Radix4Complex128Asm, 64,
                           false),
                kernels::forwardDIT64Radix4Complex128, kernels::inverseDIT64Radix4Complex128),
        against("Size256Radix4",
                radix4Case("SSE2", ForwardSSE2Size256Radix4Complex128Asm, InverseSSE2Size256Radix4Complex128Asm,
                           256, false),
                kernels::forwardDIT256Radix4Complex128, kernels::inverseDIT256Radix4Complex128),
        against("Size1024Radix4",
                radix4Case("SSE2", ForwardSSE2Size1024Radix4Complex128Asm, InverseSSE2Size1024Radix4Complex128Asm,
                           1024, false),
                kernels::forwardDIT1024Radix4Complex128, kernels::inverseDIT1024Radix4Complex128),
        against("Size4096Radix4",
                radix4Case("SSE2", ForwardSSE2Size4096Radix4Complex128Asm, InverseSSE2Size4096Radix4Complex128Asm,
                           4096, false),
                kernels::forwardDIT4096Radix4Complex128, kernels::inverseDIT4096Radix4Complex128),
        // The portable inverse scales the four legs of its last pass before
        // the butterfly: the same values while they stay normal numbers.
        against("Size16384Radix4",
                radix4Case("SSE2", ForwardSSE2Size16384Radix4Complex128Asm, InverseSSE2Size16384Radix4Complex128Asm,
                           16384, false),
                kernels::forwardDIT16384Radix4Complex128, kernels::inverseDIT16384Radix4Complex128),

        // The portable 32-point member adds the j = 0 legs of its second pass
        // without the product by W_0.
        against("Size32Radix4Then2",
                radix4Case("SSE2", ForwardSSE2Size32Radix4Then2Complex128Asm,
                           InverseSSE2Size32Radix4Then2Complex128Asm, 32, true),
                kernels::forwardDIT32Radix4Then2Complex128, kernels::inverseDIT32Radix4Then2Complex128, kZeroSigns),
        against("Size512Radix4Then2",
                radix4Case("SSE2", ForwardSSE2Size512Radix4Then2Complex128Asm,
                           InverseSSE2Size512Radix4Then2Complex128Asm, 512, true),
                kernels::forwardDIT512Radix4Then2Complex128, kernels::inverseDIT512Radix4Then2Complex128),
        against("Size2048Radix4Then2",
                radix4Case("SSE2", ForwardSSE2Size2048Radix4Then2Complex128Asm,
                           InverseSSE2Size2048Radix4Then2Complex128Asm, 2048, true),
                kernels::forwardDIT2048Radix4Then2Complex128, kernels::inverseDIT2048Radix4Then2Complex128),
        against("Size8192Radix4Then2",
                radix4Case("SSE2", ForwardSSE2Size8192Radix4Then2Complex128Asm,
                           InverseSSE2Size8192Radix4Then2Complex128Asm, 8192, true),
                kernels::forwardDIT8192Radix4Then2Complex128, kernels::inverseDIT8192Radix4Then2Complex128),
        against("Size32768Radix4Then2",
                radix4Case("SSE2", kernels::forwardDIT32768Radix4Then2SSE2Complex128,
                           kernels::inverseDIT32768Radix4Then2SSE2Complex128, 32768, true),
                kernels::forwardDIT32768Radix4Then2Complex128, kernels::inverseDIT32768Radix4Then2Complex128),
    });

// The complex64 set has only the 4-point member, compared like its complex128 twin with ZeroSigns
// because its inverse scales through a product by 1/4 + 0i.
const bool registered64 = ct::RegisterSameBitsTests<complex64>(
    "SSE2AgainstPortable64", {against("Size4Radix4", size4Complex64(), kernels::forwardDIT4Radix4Complex64,
                                      kernels::inverseDIT4Radix4Complex64, kZeroSigns)});

}  // namespace
}  // namespace fft::amd64
