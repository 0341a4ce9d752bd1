// The portable radix-2 decimation-in-time codelets of 8 to 512 points, both
// directions and precisions. Each is a CodeletFunc: a complete DFT from
// natural order to natural order, refusing (false, nothing written) any view
// shorter than its size; the inverse conjugates the forward table as it reads
// it and scales by 1/n. Every value is fixed to the bit by the order of the
// stages, the twiddles multiplied and where the scaling runs:
//
//   size  input order          j = 0 butterflies          in place             inverse scaling
//   8     fixed in the code    no product                 first element alone  dst, after the copy
//   16    fixed in the code    no product                 no test: ping-pong   inside the last stage
//   32    bitrev32Radix2       no product                 first element alone  dst, after the copy
//   64    bitrev64Radix2       no product                 sameSlice            work, before the copy
//   128   bitrev128Radix2      times twiddle[0]           sameSlice            dst, after the copy
//   256   bitrevSize256Radix2  times twiddle[0] from 16   sameSlice            dst, after the copy
//   512   bitrevSize512Radix2  times twiddle[0]           sameSlice            dst, after the copy
//
// (j = 0 butterflies of the stages of span 2 and above: a plain sum and
// difference, or a product by twiddle[0] like every other entry; the size-256
// member multiplies only from span 16 on.)
//
// The looped members (128, 256, 512) work straight in dst unless dst is the
// very same view as src: a dst that shares src's first element but differs in
// length counts as out of place, so it must not overlap src at all (callers
// always pass exact-length views). Sizes 8 to 64 read all of src before they
// write dst, so any overlap still gives the right result.
#pragma once

#include <span>
#include <utility>

#include "fft/internal/kernels/codelet_ops.h"

namespace fft::kernels {

// The radix-2 butterfly of the looped codelets: (a + w·b, a − w·b).
inline std::pair<complex64, complex64> butterfly2Complex64(complex64 a, complex64 b, complex64 w) {
  const complex64 t = math::MulComplex64(w, b);
  return {math::Add(a, t), math::Sub(a, t)};
}

inline std::pair<complex128, complex128> butterfly2Complex128(complex128 a, complex128 b, complex128 w) {
  const complex128 t = math::MulComplex128(w, b);
  return {math::Add(a, t), math::Sub(a, t)};
}

bool forwardDIT8Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                                std::span<complex64> scratch);
bool inverseDIT8Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                                std::span<complex64> scratch);
bool forwardDIT8Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                                 std::span<complex128> scratch);
bool inverseDIT8Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                                 std::span<complex128> scratch);
bool forwardDIT16Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                                 std::span<complex64> scratch);
bool inverseDIT16Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                                 std::span<complex64> scratch);
bool forwardDIT16Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                                  std::span<complex128> scratch);
bool inverseDIT16Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                                  std::span<complex128> scratch);
bool forwardDIT32Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                                 std::span<complex64> scratch);
bool inverseDIT32Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                                 std::span<complex64> scratch);
bool forwardDIT32Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                                  std::span<complex128> scratch);
bool inverseDIT32Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                                  std::span<complex128> scratch);
bool forwardDIT64Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                                 std::span<complex64> scratch);
bool inverseDIT64Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                                 std::span<complex64> scratch);
bool forwardDIT64Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                                  std::span<complex128> scratch);
bool inverseDIT64Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                                  std::span<complex128> scratch);
bool forwardDIT128Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                                  std::span<complex64> scratch);
bool inverseDIT128Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                                  std::span<complex64> scratch);
bool forwardDIT128Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                                   std::span<complex128> scratch);
bool inverseDIT128Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                                   std::span<complex128> scratch);
bool forwardDIT256Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                            std::span<complex64> scratch);
bool inverseDIT256Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                            std::span<complex64> scratch);
bool forwardDIT256Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                             std::span<complex128> scratch);
bool inverseDIT256Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                             std::span<complex128> scratch);
bool forwardDIT512Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                            std::span<complex64> scratch);
bool inverseDIT512Complex64(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> twiddle,
                            std::span<complex64> scratch);
bool forwardDIT512Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                             std::span<complex128> scratch);
bool inverseDIT512Complex128(std::span<complex128> dst, std::span<const complex128> src, std::span<const complex128> twiddle,
                             std::span<complex128> scratch);

}  // namespace fft::kernels
