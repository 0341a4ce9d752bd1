// Harness cases of the SSE2 codelets, shared by the SSE2 tests.
#pragma once

#include <cstdint>
#include <string>

#include "fft/internal/asm/amd64/sse2.h"
#include "fft/internal/kernels/codelettest/harness.h"

namespace fft::amd64::sse2cases {

namespace ct = kernels::codelettest;
using ct::LongerAliasedDst;
using ct::ScratchAfter;

// Where a member keeps its work: Direct reads all of src into registers and
// writes dst (sizes 4 and 8); the others work in scratch when dst is src.
enum class Work { Direct, WorkBuffer };

template <class T>
inline ct::CodeletCase<T> sse2Case(std::string name, fftypes::CodeletFunc<T> forward,
                                   fftypes::CodeletFunc<T> inverse, std::int64_t n, Work work) {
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
inline ct::CodeletCase<complex128> radix2Case(std::string name, fftypes::CodeletFunc<complex128> forward,
                                              fftypes::CodeletFunc<complex128> inverse, std::int64_t n) {
  auto c = sse2Case<complex128>(std::move(name), forward, inverse, n, Work::WorkBuffer);
  c.scratchInPlace = ScratchAfter::HoldsResult;
  c.unreadTwiddle = ct::TwiddlesReadOnly(0, n / 2);
  return c;
}

// The radix-4 members read no twiddle entry from 3n/4 − 2 on (radix 4 then
// 2: 3n/4 − 5); in place the inverse leaves the unscaled result in scratch,
// except the 32-point one, which scales its work buffer.
inline ct::CodeletCase<complex128> radix4Case(std::string name, fftypes::CodeletFunc<complex128> forward,
                                              fftypes::CodeletFunc<complex128> inverse, std::int64_t n,
                                              bool then2) {
  auto c = sse2Case<complex128>(std::move(name), forward, inverse, n, Work::WorkBuffer);
  c.scratchInPlace = then2 && n == 32 ? ScratchAfter::HoldsResult : ScratchAfter::HoldsUnscaledResult;
  c.unreadTwiddle = ct::TwiddlesReadOnly(0, 3 * n / 4 - (then2 ? 5 : 2));
  return c;
}

inline ct::CodeletCase<complex128> size8Case(std::string name, fftypes::CodeletFunc<complex128> forward,
                                             fftypes::CodeletFunc<complex128> inverse, bool readsW2) {
  auto c = sse2Case<complex128>(std::move(name), forward, inverse, 8, Work::Direct);
  // The inverses always leave their unscaled results in scratch; the forward
  // radix-4 member works there in place. size8ScratchRules pins each case.
  c.scratchInPlace = ScratchAfter::Clobbered;
  c.scratchOutOfPlace = ScratchAfter::Clobbered;
  c.unreadTwiddle = [readsW2](std::int64_t k) { return !(k == 1 || k == 3 || (readsW2 && k == 2)); };
  return c;
}

inline ct::CodeletCase<complex64> size4Complex64() {
  auto c = sse2Case<complex64>("Size4Radix4", ForwardSSE2Size4Radix4Complex64Asm,
                               InverseSSE2Size4Radix4Complex64Asm, 4, Work::Direct);
  c.unreadTwiddle = ct::TwiddlesReadOnly(0, 0);
  return c;
}

inline ct::CodeletCase<complex128> size4Complex128() {
  auto c = sse2Case<complex128>("Size4Radix4", ForwardSSE2Size4Radix4Complex128Asm,
                                InverseSSE2Size4Radix4Complex128Asm, 4, Work::Direct);
  c.unreadTwiddle = ct::TwiddlesReadOnly(0, 0);
  return c;
}

}  // namespace fft::amd64::sse2cases
