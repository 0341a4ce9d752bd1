// The SSE2 codelets through the shared harness, plus the scratch rules of the
// 8-point members and the permutation length check of the size-32768 kernels.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/sse2.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/radix2.h"
#include "fft/internal/math/twiddle.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;
using ct::LongerAliasedDst;
using ct::ScratchAfter;

// Where a member keeps its work: kDirect reads all of src into registers and
// writes dst (sizes 4 and 8); the others work in scratch when dst is src.
enum class Work { Direct, WorkBuffer };

template <class T>
ct::CodeletCase<T> sse2Case(std::string name, fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> inverse,
                            std::int64_t n, Work work) {
  ct::CodeletCase<T> c;
  c.name = std::move(name);
  c.forward = forward;
  c.inverse = inverse;
  c.n = n;
  c.exactSource = true;
  c.level = fftypes::SIMDSSE2;
  c.exact = ct::kExactImpulse | ct::kExactConstant;
  if (work == Work::Direct) {
    c.scratchInPlace = ScratchAfter::Untouched;
    c.longerAliasedDst = LongerAliasedDst::OutOfPlace;
    c.toleratesOverlap = true;
  } else {
    c.longerAliasedDst = LongerAliasedDst::InPlace;
  }
  return c;
}

// The radix-2 members: twiddle entries 0 … n/2 − 1 only; in place the
// inverse leaves the scaled result in scratch.
ct::CodeletCase<complex128> radix2Case(std::string name, fftypes::CodeletFunc<complex128> forward,
                                       fftypes::CodeletFunc<complex128> inverse, std::int64_t n) {
  auto c = sse2Case<complex128>(std::move(name), forward, inverse, n, Work::WorkBuffer);
  c.scratchInPlace = ScratchAfter::HoldsResult;
  c.unreadTwiddle = ct::TwiddlesReadOnly(0, n / 2);
  return c;
}

// The radix-4 members read no twiddle entry from 3n/4 − 2 on (radix 4 then
// 2: 3n/4 − 5); in place the inverse leaves the unscaled result in scratch,
// except the 32-point one, which scales its work buffer.
ct::CodeletCase<complex128> radix4Case(std::string name, fftypes::CodeletFunc<complex128> forward,
                                       fftypes::CodeletFunc<complex128> inverse, std::int64_t n, bool then2) {
  auto c = sse2Case<complex128>(std::move(name), forward, inverse, n, Work::WorkBuffer);
  c.scratchInPlace = then2 && n == 32 ? ScratchAfter::HoldsResult : ScratchAfter::HoldsUnscaledResult;
  c.unreadTwiddle = ct::TwiddlesReadOnly(0, 3 * n / 4 - (then2 ? 5 : 2));
  return c;
}

ct::CodeletCase<complex128> size8Case(std::string name, fftypes::CodeletFunc<complex128> forward,
                                      fftypes::CodeletFunc<complex128> inverse, bool readsW2) {
  auto c = sse2Case<complex128>(std::move(name), forward, inverse, 8, Work::Direct);
  // The inverses always leave their unscaled results in scratch; the forward
  // radix-4 member works there in place. size8ScratchRules pins each case.
  c.scratchInPlace = ScratchAfter::Clobbered;
  c.scratchOutOfPlace = ScratchAfter::Clobbered;
  c.unreadTwiddle = [readsW2](std::int64_t k) { return !(k == 1 || k == 3 || (readsW2 && k == 2)); };
  return c;
}

ct::CodeletCase<complex64> size4Complex64() {
  auto c = sse2Case<complex64>("Size4Radix4", ForwardSSE2Size4Radix4Complex64Asm,
                               InverseSSE2Size4Radix4Complex64Asm, 4, Work::Direct);
  c.unreadTwiddle = ct::TwiddlesReadOnly(0, 0);
  return c;
}

ct::CodeletCase<complex128> size4Complex128() {
  auto c = sse2Case<complex128>("Size4Radix4", ForwardSSE2Size4Radix4Complex128Asm,
                                InverseSSE2Size4Radix4Complex128Asm, 4, Work::Direct);
  c.unreadTwiddle = ct::TwiddlesReadOnly(0, 0);
  return c;
}

const bool registered64 = ct::RegisterCodeletTests<complex64>("SSE2Complex64", {size4Complex64()});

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

// Against the portable codelets that run the same operations on the same
// values. Where a portable member adds without a product what the SSE2 member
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

// Forward radix 2 and 8 never touch scratch and forward radix 4 only in
// place; every inverse leaves its unscaled results in scratch[0 … 7].
TEST(SSE2Size8, ScratchRules) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE2);
  using F = fftypes::CodeletFunc<complex128>;
  const struct {
    const char* name;
    F forward, inverse;
    bool forwardInPlaceUsesScratch;
  } members[] = {
      {"radix 2", ForwardSSE2Size8Radix2Complex128Asm, InverseSSE2Size8Radix2Complex128Asm, false},
      {"radix 4", ForwardSSE2Size8Radix4Complex128Asm, InverseSSE2Size8Radix4Complex128Asm, true},
      {"radix 8", ForwardSSE2Size8Radix8Complex128Asm, InverseSSE2Size8Radix8Complex128Asm, false},
  };
  const std::vector<complex128> tw = math::ComputeTwiddleFactors<complex128>(8);
  const std::vector<complex128> x = ct::MakeSignal<complex128>(ct::Signal::Random, 8, 5);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<complex128> untouched(8, complex128{nan, 1});
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    for (bool inPlace : {false, true}) {
      std::vector<complex128> buf, out(8), scratch = untouched;
      // In place, dst and src are buf; otherwise src is x and dst out.
      const auto call = [&](F fn, std::vector<complex128>& scratch) {
        buf = x;
        return inPlace ? fn(buf, buf, tw, scratch) : fn(out, x, tw, scratch);
      };
      ASSERT_TRUE(call(m.forward, scratch));
      const std::vector<complex128>& result = inPlace ? buf : out;
      if (inPlace && m.forwardInPlaceUsesScratch) {
        ct::ExpectSameBits<complex128>(scratch, result, "forward in place: scratch holds the result");
      } else {
        ct::ExpectSameBits<complex128>(scratch, untouched, "forward: scratch untouched");
      }
      scratch = untouched;
      ASSERT_TRUE(call(m.inverse, scratch));
      std::vector<complex128> scaled = scratch;
      for (complex128& v : scaled) v = {v.re * 0.125, v.im * 0.125};
      ct::ExpectSameBits<complex128>(scaled, inPlace ? buf : out, "inverse: scratch holds the unscaled result");
    }
  }
}

// The size-32768 kernels refuse a permutation shorter than their size before
// touching anything; a full one is read like the other tables.
TEST(SSE2Size32768, RefusesAShortPermutation) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDSSE2);
  constexpr std::int64_t n = 32768;
  const std::vector<complex128> tw = math::ComputeTwiddleFactors<complex128>(n);
  const std::vector<complex128> x = ct::MakeSignal<complex128>(ct::Signal::Random, n, 9);
  const complex128 mark{-7, 7};
  std::vector<std::int64_t> perm(n);
  for (std::int64_t i = 0; i < n; ++i) perm[i] = i;  // any permutation will do for the refusal
  for (auto kernel : {forwardSSE2Size32768Radix4Then2Complex128, inverseSSE2Size32768Radix4Then2Complex128}) {
    std::vector<complex128> dst(n, mark), scratch(n, mark);
    EXPECT_FALSE(kernel(dst.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, perm.data(), n - 1));
    EXPECT_FALSE(kernel(dst.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, nullptr, 0));
    ct::ExpectSameBits<complex128>(dst, std::vector<complex128>(n, mark), "dst after a refusal");
    ct::ExpectSameBits<complex128>(scratch, std::vector<complex128>(n, mark), "scratch after a refusal");
    EXPECT_TRUE(kernel(dst.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, perm.data(), n));
  }
}

}  // namespace
}  // namespace fft::amd64
