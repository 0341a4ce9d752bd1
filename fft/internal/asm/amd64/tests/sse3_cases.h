// Harness cases of the SSE3 codelets, shared by the SSE3 tests: one row per
// member with what it reads of the twiddle table.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fft/internal/asm/amd64/sse3.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/dit_32768_radix4_then2_amd64_sse.h"

namespace fft::amd64::sse3cases {

namespace ct = kernels::codelettest;
using Codelet64 = fftypes::CodeletFunc<complex64>;

// How a member reads the twiddle table.
enum class Reads {
  Size8Radix2,    // W_1, W_2, W_3
  Size8Radix8,    // W_0 … W_3
  Size16Radix16,  // W_0, W_1, W_2, W_3, W_4, W_6
  ExactRadix2,    // below n/2 but W_0 and W_(n/4)
  Radix2,         // below n/2
  Radix4,         // below 3n/4 − 2
  Radix4Then2,    // below 3n/4 − 5
};

struct Member {
  const char* name;
  Codelet64 forward, inverse;
  std::int64_t n;
  Reads reads;
};

inline const Member kMembers[] = {
    {"Size8Radix2", ForwardSSE3Size8Radix2Complex64Asm, InverseSSE3Size8Radix2Complex64Asm, 8, Reads::Size8Radix2},
    {"Size8Radix8", ForwardSSE3Size8Radix8Complex64Asm, InverseSSE3Size8Radix8Complex64Asm, 8, Reads::Size8Radix8},
    {"Size16Radix16", ForwardSSE3Size16Radix16Complex64Asm, InverseSSE3Size16Radix16Complex64Asm, 16,
     Reads::Size16Radix16},
    {"Size16Radix2", ForwardSSE3Size16Radix2Complex64Asm, InverseSSE3Size16Radix2Complex64Asm, 16,
     Reads::ExactRadix2},
    {"Size32Radix2", ForwardSSE3Size32Radix2Complex64Asm, InverseSSE3Size32Radix2Complex64Asm, 32,
     Reads::ExactRadix2},
    {"Size64Radix2", ForwardSSE3Size64Radix2Complex64Asm, InverseSSE3Size64Radix2Complex64Asm, 64, Reads::Radix2},
    {"Size128Radix2", ForwardSSE3Size128Radix2Complex64Asm, InverseSSE3Size128Radix2Complex64Asm, 128,
     Reads::Radix2},
    {"Size256Radix2", ForwardSSE3Size256Radix2Complex64Asm, InverseSSE3Size256Radix2Complex64Asm, 256,
     Reads::Radix2},
    {"Size512Radix2", ForwardSSE3Size512Radix2Complex64Asm, InverseSSE3Size512Radix2Complex64Asm, 512,
     Reads::Radix2},
    {"Size16Radix4", ForwardSSE3Size16Radix4Complex64Asm, InverseSSE3Size16Radix4Complex64Asm, 16, Reads::Radix4},
    {"Size64Radix4", ForwardSSE3Size64Radix4Complex64Asm, InverseSSE3Size64Radix4Complex64Asm, 64, Reads::Radix4},
    {"Size256Radix4", ForwardSSE3Size256Radix4Complex64Asm, InverseSSE3Size256Radix4Complex64Asm, 256,
     Reads::Radix4},
    {"Size1024Radix4", ForwardSSE3Size1024Radix4Complex64Asm, InverseSSE3Size1024Radix4Complex64Asm, 1024,
     Reads::Radix4},
    {"Size4096Radix4", ForwardSSE3Size4096Radix4Complex64Asm, InverseSSE3Size4096Radix4Complex64Asm, 4096,
     Reads::Radix4},
    {"Size16384Radix4", ForwardSSE3Size16384Radix4Complex64Asm, InverseSSE3Size16384Radix4Complex64Asm, 16384,
     Reads::Radix4},
    {"Size32Radix4Then2", ForwardSSE3Size32Radix4Then2Complex64Asm, InverseSSE3Size32Radix4Then2Complex64Asm, 32,
     Reads::Radix4Then2},
    {"Size128Radix4Then2", ForwardSSE3Size128Radix4Then2Complex64Asm, InverseSSE3Size128Radix4Then2Complex64Asm,
     128, Reads::Radix4Then2},
    {"Size512Radix4Then2", ForwardSSE3Size512Radix4Then2Complex64Asm, InverseSSE3Size512Radix4Then2Complex64Asm,
     512, Reads::Radix4Then2},
    {"Size2048Radix4Then2", ForwardSSE3Size2048Radix4Then2Complex64Asm,
     InverseSSE3Size2048Radix4Then2Complex64Asm, 2048, Reads::Radix4Then2},
    {"Size8192Radix4Then2", ForwardSSE3Size8192Radix4Then2Complex64Asm,
     InverseSSE3Size8192Radix4Then2Complex64Asm, 8192, Reads::Radix4Then2},
};

// The size-32768 pair, reached through its front-ends in package kernels
// (whose own tests run it through the harness).
inline const Member kFrontEnd32768 = {"Size32768Radix4Then2", kernels::forwardDIT32768Radix4Then2SSE3Complex64,
                                      kernels::inverseDIT32768Radix4Then2SSE3Complex64, 32768,
                                      Reads::Radix4Then2};

// Whether the member reads twiddle entry k.
inline bool readsTwiddle(const Member& m, std::int64_t k) {
  const std::int64_t n = m.n;
  switch (m.reads) {
    case Reads::Size8Radix2:
      return k >= 1 && k <= 3;
    case Reads::Size8Radix8:
      return k <= 3;
    case Reads::Size16Radix16:
      return k <= 4 || k == 6;
    case Reads::ExactRadix2:
      return k > 0 && k < n / 2 && k != n / 4;
    case Reads::Radix2:
      return k < n / 2;
    case Reads::Radix4:
      return k < 3 * n / 4 - 2;
    case Reads::Radix4Then2:
      return k < 3 * n / 4 - 5;
  }
  return true;
}

inline ct::CodeletCase<complex64> caseOf(const Member& m) {
  ct::CodeletCase<complex64> c;
  c.name = m.name;
  c.forward = m.forward;
  c.inverse = m.inverse;
  c.n = m.n;
  c.exactSource = true;
  c.level = fftypes::SIMDSSE3;
  c.exact = ct::kExactImpulse | ct::kExactConstant;
  // Only first elements are compared: a longer dst over src is in place.
  c.longerAliasedDst = ct::LongerAliasedDst::InPlace;
  // In place the work buffer is scratch and keeps the final (scaled) result;
  // the radix-16 pair keeps its copy of the input there instead
  // (SSE3Size16Radix16.InPlaceScratchHoldsTheInput).
  c.scratchInPlace = m.reads == Reads::Size16Radix16 ? ct::ScratchAfter::Clobbered : ct::ScratchAfter::HoldsResult;
  // The 8-point members read all of src before they write.
  c.toleratesOverlap = m.n == 8;
  c.unreadTwiddle = [m](std::int64_t k) { return !readsTwiddle(m, k); };
  return c;
}

inline const Member& member(std::string_view name) {
  for (const Member& m : kMembers) {
    if (m.name == name) return m;
  }
  throw std::invalid_argument("no member " + std::string(name));
}

}  // namespace fft::amd64::sse3cases
