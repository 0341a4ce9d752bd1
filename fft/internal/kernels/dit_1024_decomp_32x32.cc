// 1024 points on a 32 × 32 grid: 32-point column transforms, a twiddle
// product, 32-point row transforms, each 32-point transform two straight-line
// 16-point kernels and a radix-2 combine. The forward's first stage is a
// routine of its own; the inverse works inside scratch and copies at the end.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/fft16.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

constexpr std::size_t N = 1024;

// W_32^k = twiddle[32k], k < 16, as the direction reads it; both stages use
// them.
template <bool Inverse, class T>
std::array<T, 16> combineFactors(const T* twiddle) {
  std::array<T, 16> w{};
  for (std::size_t k = 1; k < 16; ++k) w[k] = directed<Inverse>(twiddle[32 * k]);
  return w;
}

// Columns c: 32 points src[c + 32q], times tw[c·k] (conjugated in the
// inverse). The forward stores frequency k of column c at c + 32k, so that
// each row is consecutive; the inverse the transposed way, at 32c + k.
template <bool Inverse, class T>
void columns(T* out, const T* src, const T* tw, const std::array<T, 16>& w) {
  for (std::size_t c = 0; c < 32; ++c) {
    const std::array<T, 32> y = fft32<Inverse, T>([&](std::size_t q) { return src[c + 32 * q]; }, w);
#pragma GCC unroll 32
    for (std::size_t k = 0; k < 32; ++k) {
      out[Inverse ? 32 * c + k : c + 32 * k] = math::Mul(y[k], directed<Inverse>(tw[c * k]));
    }
  }
}

template <class T>
void stage1(std::span<T> out, std::span<const T> src, std::span<const T> tw) {
  // Reached only behind the codelet's own checks; a short view here is a
  // programming fault, as an index past its end would be.
  if (out.size() < N || src.size() < N || tw.size() < N) {
    fftypes::Panic("index out of range: the first stage of the 1024-point codelet needs 1024 values per view");
  }
  columns<false>(out.data(), src.data(), tw.data(), combineFactors<false>(tw.data()));
}

// src is read only by the first stage, so dst may be src; scratch must be
// apart from src (and from dst in the forward).
template <bool Inverse, class T>
bool dit1024(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(N, dst, src, twiddle, scratch)) return false;
  T* const s = scratch.data();
  const std::array<T, 16> w = combineFactors<Inverse>(twiddle.data());
  if constexpr (!Inverse) {
    stage1<T>(scratch.first(N), src, twiddle.first(N));
    // Rows k: 32 points scratch[32k + c]; dst[k + 32r] = Z[r].
    T* const d = dst.data();
    for (std::size_t k = 0; k < 32; ++k) {
      const std::array<T, 32> z = fft32<false, T>([&](std::size_t c) { return s[32 * k + c]; }, w);
#pragma GCC unroll 32
      for (std::size_t r = 0; r < 32; ++r) d[k + 32 * r] = z[r];
    }
  } else {
    columns<true>(s, src.data(), twiddle.data(), w);
    // Rows j, in place in scratch: each reads its 32 values before writing
    // them back times 2^−10 + 0i, a full complex product.
    const T scale{RealOf<T>(0.0009765625), 0};
    for (std::size_t j = 0; j < 32; ++j) {
      const std::array<T, 32> z = fft32<true, T>([&](std::size_t c) { return s[j + 32 * c]; }, w);
#pragma GCC unroll 32
      for (std::size_t k = 0; k < 32; ++k) s[j + 32 * k] = math::Mul(z[k], scale);
    }
    copyToDst(dst.data(), s, N);  // skipped when dst is scratch itself
  }
  return true;
}

}  // namespace

void stage1ForwardDIT1024Radix32x32Complex64(std::span<complex64> out, std::span<const complex64> src,
                                             std::span<const complex64> tw) {
  stage1<complex64>(out, src, tw);
}
void stage1ForwardDIT1024Radix32x32Complex128(std::span<complex128> out, std::span<const complex128> src,
                                              std::span<const complex128> tw) {
  stage1<complex128>(out, src, tw);
}

bool forwardDIT1024Mixed32x32Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                       Out<complex64> scratch) {
  return dit1024<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT1024Mixed32x32Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                       Out<complex64> scratch) {
  return dit1024<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT1024Mixed32x32Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                        Out<complex128> scratch) {
  return dit1024<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT1024Mixed32x32Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                        Out<complex128> scratch) {
  return dit1024<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
