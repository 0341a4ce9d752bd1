/*
 * Wraps the four 32768-point SSE codelets behind span-based entry points. Each exported function
 * passes one assembly kernel to run. run hands that kernel the raw pointer and signed length of
 * dst, src, twiddle and scratch, plus the package's bitrevSize32768Radix4Then2 table, and returns
 * the kernel's answer unchanged. The wrappers check no lengths themselves, so any refusal comes
 * from the kernel.
 */
#include "fft/internal/kernels/dit_32768_radix4_then2_amd64_sse.h"

#include "fft/internal/asm/amd64/sse2.h"
#include "fft/internal/asm/amd64/sse3.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {

using fftypes::complex128;
using fftypes::complex64;

// The kernel trusts the table's entries; only this package's table reaches it.
template <class T>
bool run(amd64::RawIndexedCodelet<T> kernel, std::span<T> dst, std::span<const T> src, std::span<const T> twiddle,
         std::span<T> scratch) {
  // The table is read at each call rather than captured once, so a call made after Init passes the
  // built table and its length.
  const std::span<const std::int64_t> perm = bitrevSize32768Radix4Then2;
  // Each pointer travels with its view's element count as std::ssize, a signed count, and the
  // table goes last in the same pointer-and-length form.
  return kernel(dst.data(), std::ssize(dst), src.data(), std::ssize(src), twiddle.data(), std::ssize(twiddle),
                scratch.data(), std::ssize(scratch), perm.data(), std::ssize(perm));
}

}  // namespace

// SSE2 serves complex128 and SSE3 serves complex64; within each pair, forward and inverse differ
// only in the kernel passed to run.
bool forwardDIT32768Radix4Then2SSE2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                              std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return run(amd64::forwardSSE2Size32768Radix4Then2Complex128, dst, src, twiddle, scratch);
}

bool inverseDIT32768Radix4Then2SSE2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                              std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return run(amd64::inverseSSE2Size32768Radix4Then2Complex128, dst, src, twiddle, scratch);
}

bool forwardDIT32768Radix4Then2SSE3Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                             std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return run(amd64::forwardSSE3Size32768Radix4Then2Complex64, dst, src, twiddle, scratch);
}

bool inverseDIT32768Radix4Then2SSE3Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                             std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return run(amd64::inverseSSE3Size32768Radix4Then2Complex64, dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
