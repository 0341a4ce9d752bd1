// 512 points as three radix-8 passes of 64 butterflies, the first on input
// gathered in base-8 digit-reversed order; the first two passes run in the
// thread's working storage.
#include "fft/internal/kernels/dit_passes.h"
#include "fft/internal/kernels/dit_radix4_radix8.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/kernels/workspace.h"

namespace fft::kernels {
namespace {

using namespace ditpass;

constexpr std::size_t N = 512;

// W_8^1, W_8^2 and W_8^3 from the table, as the direction reads them. W_8^2
// stands for ∓i but is multiplied in full with whatever entry 128 holds.
template <class T>
struct Radix8Factors {
  T w1, w2, w3;
};

// The radix-8 butterfly: 4-point halves of the even and of the odd legs from
// sums, differences and quarter turns (−i forward, +i inverse), joined by the
// three factors; each product formed once for both of its outputs.
template <bool Inverse, class T>
[[gnu::always_inline]] inline std::array<T, 8> radix8(const std::array<T, 8>& x, const Radix8Factors<T>& f) {
  const auto turn = [](T z) { return Inverse ? math::MulPosI(z) : math::MulNegI(z); };
  const T a0 = math::Add(x[0], x[4]);
  const T a1 = math::Sub(x[0], x[4]);
  const T a2 = math::Add(x[2], x[6]);
  const T a3 = math::Sub(x[2], x[6]);
  const T a4 = math::Add(x[1], x[5]);
  const T a5 = math::Sub(x[1], x[5]);
  const T a6 = math::Add(x[3], x[7]);
  const T a7 = math::Sub(x[3], x[7]);
  const T e0 = math::Add(a0, a2);
  const T e2 = math::Sub(a0, a2);
  const T e1 = math::Add(a1, turn(a3));
  const T e3 = math::Sub(a1, turn(a3));
  const T o0 = math::Add(a4, a6);
  const T o2 = math::Sub(a4, a6);
  const T o1 = math::Add(a5, turn(a7));
  const T o3 = math::Sub(a5, turn(a7));
  const T p1 = math::Mul(o1, f.w1);
  const T p2 = math::Mul(o2, f.w2);
  const T p3 = math::Mul(o3, f.w3);
  return {math::Add(e0, o0), math::Add(e1, p1), math::Add(e2, p2), math::Add(e3, p3),
          math::Sub(e0, o0), math::Sub(e1, p1), math::Sub(e2, p2), math::Sub(e3, p3)};
}

// A twiddled pass at span Span: the butterfly at i0 takes in[i0] and
// in[i0 + m·Span]·twiddle[m·j·Stride] (m = 1 … 7), twiddle[0] included, and
// writes out[i0 + k·Span].
template <bool Inverse, std::size_t Span, std::size_t Stride, class T>
void radix8Butterfly(T* out, const T* in, std::size_t i0, std::size_t j, const T* tw, const Radix8Factors<T>& f) {
  std::array<T, 8> x;
  x[0] = in[i0];
#pragma GCC unroll 7
  for (std::size_t m = 1; m < 8; ++m) x[m] = math::Mul(in[i0 + m * Span], directed<Inverse>(tw[m * j * Stride]));
  const std::array<T, 8> y = radix8<Inverse>(x, f);
#pragma GCC unroll 8
  for (std::size_t k = 0; k < 8; ++k) out[i0 + k * Span] = y[k];
}

template <bool Inverse, class T>
bool dit512(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(N, dst, src, twiddle, scratch)) return false;
  const std::int64_t* const perm = permutationTable(bitrevSize512Radix8, N, "bitrevSize512Radix8").data();
  const T* const x = src.data();
  const T* const tw = twiddle.data();
  const Radix8Factors<T> f{directed<Inverse>(tw[64]), directed<Inverse>(tw[128]), directed<Inverse>(tw[192])};
  const PingPong<T, N> stages = pingPongBuffers<T, N>();

  // Pass 1, no twiddles: group g gathers src through the table. src is not
  // read after it, and it writes only the working storage, so a faulty table
  // leaves dst and scratch alone.
  for (std::size_t g = 0; g < 64; ++g) {
    std::array<T, 8> v;
#pragma GCC unroll 8
    for (std::size_t m = 0; m < 8; ++m) v[m] = x[permutedIndex<N>(perm, 8 * g + m)];
    const std::array<T, 8> y = radix8<Inverse>(v, f);
#pragma GCC unroll 8
    for (std::size_t k = 0; k < 8; ++k) stages.a[8 * g + k] = y[k];
  }
  // Pass 2, span 8: blocks of 64, factors twiddle[8·m·j].
  for (std::size_t b = 0; b < N; b += 64) {
    for (std::size_t j = 0; j < 8; ++j) radix8Butterfly<Inverse, 8, 8>(stages.b, stages.a, b + j, j, tw, f);
  }
  // Pass 3, span 64: one block, factors twiddle[m·j].
  T* const work = sameStart(dst, src) ? scratch.data() : dst.data();
  for (std::size_t j = 0; j < 64; ++j) radix8Butterfly<Inverse, 64, 1>(work, stages.b, j, j, tw, f);
  copyToDst(dst.data(), work, N);
  if constexpr (Inverse) scaleAll<N>(dst.data(), RealOf<T>(0.001953125));
  return true;
}

}  // namespace

bool forwardDIT512Radix8Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                  Out<complex64> scratch) {
  return dit512<false, complex64>(dst, src, twiddle, scratch);
}
bool inverseDIT512Radix8Complex64(Out<complex64> dst, In<complex64> src, In<complex64> twiddle,
                                  Out<complex64> scratch) {
  return dit512<true, complex64>(dst, src, twiddle, scratch);
}
bool forwardDIT512Radix8Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                   Out<complex128> scratch) {
  return dit512<false, complex128>(dst, src, twiddle, scratch);
}
bool inverseDIT512Radix8Complex128(Out<complex128> dst, In<complex128> src, In<complex128> twiddle,
                                   Out<complex128> scratch) {
  return dit512<true, complex128>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
