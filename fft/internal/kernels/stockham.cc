// The Stockham autosort transform: log2 n decimation-in-frequency radix-2
// passes alternating between dst and scratch. One generic body serves both
// element types; they differ only in the twiddle product.
#include "fft/internal/kernels/stockham.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "fft/internal/kernels/codelet_ops.h"
#include "fft/internal/math/permutation.h"

namespace fft::kernels {
namespace {

// d·tw. The single-precision form is the library's one product not taken in
// its own precision: the four products and the sum and difference in double,
// each part rounded to single once.
template <class T>
T stockhamTwiddle(T d, T tw) {
  if constexpr (std::is_same_v<T, complex64>) {
    const double dr = d.re, di = d.im, wr = tw.re, wi = tw.im;
    return {static_cast<float>(dr * wr - di * wi), static_cast<float>(dr * wi + di * wr)};
  } else {
    return math::Mul(d, tw);
  }
}

template <class T>
bool stockhamForward(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  const std::size_t n = src.size();
  if (n == 0) return true;
  if (dst.size() < n || twiddle.size() < n || scratch.size() < n) return false;
  if (n == 1) {
    dst[0] = src[0];
    return true;
  }
  if (!math::IsPowerOf2(static_cast<std::int64_t>(n))) return false;

  const bool same = sameSlice(dst, src);
  const std::size_t halfN = n / 2;
  // The first pass writes scratch in place (src is still being read) and dst
  // otherwise; the passes alternate from there.
  const T* in = src.data();
  T* out = same ? scratch.data() : dst.data();
  T* other = same ? dst.data() : scratch.data();
  for (std::size_t m = n, step = 1; m >= 2; m /= 2, step *= 2) {
    const std::size_t half = m / 2;
    for (std::size_t base = 0, outBase = 0; base < n; base += m, outBase += half) {
      const T* inBlock = in + base;
      T* outLo = out + outBase;
      T* outHi = out + halfN + outBase;
      for (std::size_t j = 0; j < half; ++j) {
        const T a = inBlock[j];
        const T b = inBlock[j + half];
        // Every difference is multiplied, j = 0 by twiddle[0] included.
        outLo[j] = math::Add(a, b);
        outHi[j] = stockhamTwiddle(math::Sub(a, b), twiddle[j * step]);
      }
    }
    in = out;
    std::swap(out, other);
  }
  if (in != dst.data()) std::copy_n(in, n, dst.data());
  return true;
}

}  // namespace

bool forwardStockhamComplex64(std::span<complex64> dst, std::span<const complex64> src,
                              std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return stockhamForward(dst, src, twiddle, scratch);
}

bool forwardStockhamComplex128(std::span<complex128> dst, std::span<const complex128> src,
                               std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return stockhamForward(dst, src, twiddle, scratch);
}

constinit fftypes::CodeletFunc<complex64> ForwardStockhamComplex64 = forwardStockhamComplex64;
constinit fftypes::CodeletFunc<complex128> ForwardStockhamComplex128 = forwardStockhamComplex128;

}  // namespace fft::kernels
