// 512 points on a 16 × 32 grid: 32-point column transforms, a twiddle product,
// 16-point row transforms (the inverse the transposed way), all from the
// straight-line 16-point kernels, with scratch between the two stages.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/fft16.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

// W_32^k = twiddle[16k], k < 16, as the direction reads it.
template <bool Inverse, class T>
std::array<T, 16> combineFactors(const T* twiddle) {
  std::array<T, 16> w{};
  for (std::size_t k = 1; k < 16; ++k) w[k] = directed<Inverse>(twiddle[16 * k]);
  return w;
}

// src is read only by the first stage and dst written only by the second, so
// dst may be src. scratch must be apart from src, and from dst in the
// forward; the inverse allows dst to be scratch, since each of its rows reads
// all its positions before writing them.
template <bool Inverse, class T>
bool dit512(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(512, dst, src, twiddle, scratch)) return false;
  const T* const x = src.data();
  const T* const tw = twiddle.data();
  T* const s = scratch.data();
  T* const d = dst.data();
  const std::array<T, 16> w = combineFactors<Inverse>(tw);
  if constexpr (!Inverse) {
    // Columns c: 32 points src[c + 16q]; scratch[c + 16k] = Y[k]·twiddle[c·k].
    for (std::size_t c = 0; c < 16; ++c) {
      const std::array<T, 32> y = fft32<false, T>([&](std::size_t q) { return x[c + 16 * q]; }, w);
#pragma GCC unroll 32
      for (std::size_t k = 0; k < 32; ++k) s[c + 16 * k] = math::Mul(y[k], tw[c * k]);
    }
    // Rows k: 16 points scratch[16k + c]; dst[k + 32r] = Z[r].
    for (std::size_t k = 0; k < 32; ++k) {
      const std::array<T, 16> z = fft16Natural<false, T>([&](std::size_t c) { return s[16 * k + c]; });
#pragma GCC unroll 16
      for (std::size_t r = 0; r < 16; ++r) d[k + 32 * r] = z[r];
    }
  } else {
    // Columns c: 16 points src[c + 32q]; scratch[16c + j] = Y[j]·conj(twiddle[c·j]).
    for (std::size_t c = 0; c < 32; ++c) {
      const std::array<T, 16> y = fft16Natural<true, T>([&](std::size_t q) { return x[c + 32 * q]; });
#pragma GCC unroll 16
      for (std::size_t j = 0; j < 16; ++j) s[16 * c + j] = math::Mul(y[j], math::Conj(tw[c * j]));
    }
    // Rows j: 32 points scratch[j + 16c]; dst[j + 16k] = Z[k]·(2^−9 + 0i), a
    // full complex product.
    const T scale{RealOf<T>(0.001953125), 0};
    for (std::size_t j = 0; j < 16; ++j) {
      const std::array<T, 32> z = fft32<true, T>([&](std::size_t c) { return s[j + 16 * c]; }, w);
#pragma GCC unroll 32
      for (std::size_t k = 0; k < 32; ++k) d[j + 16 * k] = math::Mul(z[k], scale);
    }
  }
  return true;
}

}  // namespace

bool forwardDIT512Mixed16x32Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                      Out<complex64> scratch) {
  return dit512<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT512Mixed16x32Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                      Out<complex64> scratch) {
  return dit512<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT512Mixed16x32Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                       Out<complex128> scratch) {
  return dit512<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT512Mixed16x32Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                       Out<complex128> scratch) {
  return dit512<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
