/*
 * Connects the AVX-512 radix-2 complex64 kernels to the package's bit-reversal tables. run picks
 * the table from the length of src and returns false when none matches. Otherwise it hands every
 * view to the kernel as a pointer with a signed length, followed by the table, and returns the
 * kernel's answer.
 */
#include "fft/internal/kernels/dit_avx512_amd64.h"

#include "fft/internal/asm/amd64/avx512.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {

using fftypes::complex64;

// The kernel trusts the table's entries; only this package's tables reach it.
bool run(amd64::RawIndexedCodelet<complex64> kernel, std::span<complex64> dst, std::span<const complex64> src,
         std::span<const complex64> twiddle, std::span<complex64> scratch) {
  // The size comes from src's length alone: a 1000-element src finds no table, and the call
  // returns false before the kernel runs.
  const std::span<const std::int64_t> bitrev = avx512CodeletBitrev(std::ssize(src));
  if (bitrev.empty()) return false;
  return kernel(dst.data(), std::ssize(dst), src.data(), std::ssize(src), twiddle.data(), std::ssize(twiddle),
                scratch.data(), std::ssize(scratch), bitrev.data(), std::ssize(bitrev));
}

}  // namespace

std::span<const std::int64_t> avx512CodeletBitrev(std::int64_t n) {
  switch (n) {
    case 1024:
      return bitrevSize1024Radix2;
    case 4096:
      return bitrevSize4096Radix2;
    case 8192:
      return bitrevSize8192Radix2;
    case 16384:
      return bitrevSize16384Radix2;
    default:
      return {};
  }
}

// Both directions share run; only the kernel passed in differs, and its boolean result is returned
// unchanged.
bool forwardAVX512Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                  std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return run(amd64::forwardAVX512Complex64, dst, src, twiddle, scratch);
}

bool inverseAVX512Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                  std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return run(amd64::inverseAVX512Complex64, dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
