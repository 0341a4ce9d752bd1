// The SSE2 codelets through the shared harness, plus the scratch rules of the
// 8-point members and the permutation length check of the size-32768 kernels.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/sse2.h"
#include "fft/internal/asm/amd64/tests/indexed_checks.h"
#include "fft/internal/asm/amd64/tests/sse2_cases.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/math/twiddle.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;
using namespace sse2cases;

// Only the 4-point member exists for complex64 here; it runs through the full harness with the
// rules size4Complex64 sets.
const bool registered64 = ct::RegisterCodeletTests<complex64>("SSE2Complex64", {size4Complex64()});

// One harness group for every complex128 SSE2 member except the 32768-point pair, whose
// permutation check is below. Size128Radix4Then2 goes through radix2Case, so it is held to the
// radix-2 rules: no twiddle entry from n/2 = 64 on, and the scaled result left in scratch when in
// place.
const bool registered128 = ct::RegisterCodeletTests<complex128>(
    "SSE2Complex128",
    {
        size4Complex128(),
        size8Case("Size8Radix2", ForwardSSE2Size8Radix2Complex128Asm, InverseSSE2Size8Radix2Complex128Asm, false),
        size8Case("Size8Radix4", ForwardSSE2Size8Radix4Complex128Asm, InverseSSE2Size8Radix4Complex128Asm, true),
        size8Case("Size8Radix8", ForwardSSE2Size8Radix8Complex128Asm, InverseSSE2Size8Radix8Complex128Asm, false),
        radix2Case("Size16Radix2", ForwardSSE2Size16Radix2Complex128Asm, InverseSSE2Size16Radix2Complex128Asm, 16),
        radix2Case("Size32Radix2", ForwardSSE2Size32Radix2Complex128Asm, InverseSSE2Size32Radix2Complex128Asm, 32),
        radix2Case("Size64Radix2", ForwardSSE2Size64Radix2Complex128Asm, InverseSSE2Size64Radix2Complex128Asm, 64),
        radix2Case("Size128Radix2", ForwardSSE2Size128Radix2Complex128Asm, InverseSSE2Size128Radix2Complex128Asm,
                   128),
        radix2Case("Size128Radix4Then2", ForwardSSE2Size128Radix4Then2Complex128Asm,
                   InverseSSE2Size128Radix4Then2Complex128Asm, 128),
        radix2Case("Size256Radix2", ForwardSSE2Size256Radix2Complex128Asm, InverseSSE2Size256Radix2Complex128Asm,
                   256),
        radix2Case("Size512Radix2", ForwardSSE2Size512Radix2Complex128Asm, InverseSSE2Size512Radix2Complex128Asm,
                   512),
        radix4Case("Size16Radix4", ForwardSSE2Size16Radix4Complex128Asm, InverseSSE2Size16Radix4Complex128Asm, 16,
                   false),
        radix4Case("Size64Radix4", ForwardSSE2Size64Radix4Complex128Asm, InverseSSE2Size64Radix4Complex128Asm, 64,
                   false),
        radix4Case("Size256Radix4", ForwardSSE2Size256Radix4Complex128Asm, InverseSSE2Size256Radix4Complex128Asm,
                   256, false),
        radix4Case("Size1024Radix4", ForwardSSE2Size1024Radix4Complex128Asm,
                   InverseSSE2Size1024Radix4Complex128Asm, 1024, false),
        radix4Case("Size4096Radix4", ForwardSSE2Size4096Radix4Complex128Asm,
                   InverseSSE2Size4096Radix4Complex128Asm, 4096, false),
        radix4Case("Size16384Radix4", ForwardSSE2Size16384Radix4Complex128Asm,
                   InverseSSE2Size16384Radix4Complex128Asm, 16384, false),
        radix4Case("Size32Radix4Then2", ForwardSSE2Size32Radix4Then2Complex128Asm,
                   InverseSSE2Size32Radix4Then2Complex128Asm, 32, true),
        radix4Case("Size512Radix4Then2", ForwardSSE2Size512Radix4Then2Complex128Asm,
                   InverseSSE2Size512Radix4Then2Complex128Asm, 512, true),
        radix4Case("Size2048Radix4Then2", ForwardSSE2Size2048Radix4Then2Complex128Asm,
                   InverseSSE2Size2048Radix4Then2Complex128Asm, 2048, true),
        radix4Case("Size8192Radix4Then2", ForwardSSE2Size8192Radix4Then2Complex128Asm,
                   InverseSSE2Size8192Radix4Then2Complex128Asm, 8192, true),
    });

// The radix-2 and radix-8 8-point members run the same operations on the same
// values, whatever the twiddle table holds.
const bool registeredSame = ct::RegisterSameBitsTests<complex128>(
    "SSE2SameBits",
    {{.name = "Size8Radix2AgainstRadix8",
      .a = size8Case("Radix2", ForwardSSE2Size8Radix2Complex128Asm, InverseSSE2Size8Radix2Complex128Asm, false),
      .b = size8Case("Radix8", ForwardSSE2Size8Radix8Complex128Asm, InverseSSE2Size8Radix8Complex128Asm, false),
      .twiddles = ct::SharedTwiddles::Arbitrary}});

// Forward radix 2 and 8 never touch scratch and forward radix 4 only in
// place; every inverse leaves its unscaled results in scratch[0 … 7].
TEST(SSE2Size8, ScratchRules) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE2);
  using F = fftypes::CodeletFunc<complex128>;
  // forwardInPlaceUsesScratch is true only for radix 4, the one forward member that works in
  // scratch when dst is src.
  const struct {
    const char* name;
    F forward, inverse;
    bool forwardInPlaceUsesScratch;
  } members[] = {
      {"radix 2", ForwardSSE2Size8Radix2Complex128Asm, InverseSSE2Size8Radix2Complex128Asm, false},
      {"radix 4", ForwardSSE2Size8Radix4Complex128Asm, InverseSSE2Size8Radix4Complex128Asm, true},
      {"radix 8", ForwardSSE2Size8Radix8Complex128Asm, InverseSSE2Size8Radix8Complex128Asm, false},
  };
  // A real 8-point twiddle table and one random signal are shared by all members and both modes.
  const std::vector<complex128> tw = math::ComputeTwiddleFactors<complex128>(8);
  const std::vector<complex128> x = ct::MakeSignal<complex128>(ct::Signal::Random, 8, 5);
  // Scratch is prefilled with NaN + 1i; ExpectSameBits compares bits, so an untouched NaN still
  // matches itself where == would fail, and a write of any other value shows.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<complex128> untouched(8, complex128{nan, 1});
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    for (bool inPlace : {false, true}) {
      // All three vectors are fresh for each member and mode, so scratch always starts with the
      // NaN marks.
      std::vector<complex128> buf, out(8), scratch = untouched;
      // In place, dst and src are buf; otherwise src is x and dst out.
      const auto call = [&](F fn, std::vector<complex128>& scratch) {
        // buf is reset before every call, so the in-place inverse starts from x again rather than
        // from the forward's output.
        buf = x;
        return inPlace ? fn(buf, buf, tw, scratch) : fn(out, x, tw, scratch);
      };
      ASSERT_TRUE(call(m.forward, scratch));
      const std::vector<complex128>& result = inPlace ? buf : out;
      // In place, forward radix 4 must leave a bit-exact copy of its output in scratch; every
      // other forward and every out-of-place call must leave all eight marks.
      if (inPlace && m.forwardInPlaceUsesScratch) {
        ct::ExpectSameBits<complex128>(scratch, result, "forward in place: scratch holds the result");
      } else {
        ct::ExpectSameBits<complex128>(scratch, untouched, "forward: scratch untouched");
      }
      // Scratch is refilled so the inverse check sees only what the inverse wrote.
      scratch = untouched;
      ASSERT_TRUE(call(m.inverse, scratch));
      std::vector<complex128> scaled = scratch;
      // Multiplying by 0.125 = 1/8 turns the unscaled scratch values into the scaled output; for
      // example a scratch real part of 2.0 must match 0.25 in dst. A power-of-two factor keeps
      // this exact for normal numbers.
      for (complex128& v : scaled) v = {v.re * 0.125, v.im * 0.125};
      ct::ExpectSameBits<complex128>(scaled, inPlace ? buf : out, "inverse: scratch holds the unscaled result");
    }
  }
}

// The size-32768 kernels refuse a permutation shorter than their size before
// touching anything; a full one is read like the other tables.
TEST(SSE2Size32768, RefusesAShortPermutation) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE2);
  // Both directions are checked at n = 32768, with a permutation one entry short and with none at
  // all. dst and scratch must keep their marks, and a full-length identity permutation must then
  // be accepted.
  for (auto kernel : {forwardSSE2Size32768Radix4Then2Complex128, inverseSSE2Size32768Radix4Then2Complex128}) {
    indexedchecks::ExpectShortPermutationRefused<complex128>(kernel, 32768);
  }
}

}  // namespace
}  // namespace fft::amd64
