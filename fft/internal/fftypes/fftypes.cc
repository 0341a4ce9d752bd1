/*
 * Turns the kernel-kind and SIMD-level enums into short display names and raises the library's two
 * kinds of fault as exceptions; the functions share no state.
 */
#include "fft/internal/fftypes/fftypes.h"

#include <stdexcept>
#include <string>

namespace fft::fftypes {

// A value with no case here, such as 2 or −1 cast to KernelType, falls out of the switch and gets
// "unknown".
std::string_view String(KernelType t) {
  switch (t) {
    case KernelTypeCore:
      return "core";
    case KernelTypeDIT:
      return "dit";
  }
  return "unknown";
}

std::string_view String(SIMDLevel level) {
  switch (level) {
    case SIMDNone:
      return "generic";
    case SIMDSSE2:
      return "sse2";
    case SIMDSSE3:
      return "sse3";
    case SIMDAVX2:
      return "avx2";
    case SIMDAVX512:
      return "avx512";
    case SIMDNEON:
      return "neon";
  }
  return "unknown";
}

void Panic(std::string_view message) {
  std::string text = "quelda: ";
  text.append(message);
  throw std::logic_error(text);
}

// index is signed, so a negative index is printed with its minus sign; both numbers are written in
// decimal by std::to_string.
void IndexFault(std::int64_t index, std::size_t length) {
  throw std::out_of_range("index out of range [" + std::to_string(index) + "] with length " +
                          std::to_string(length));
}

}  // namespace fft::fftypes
