// The building blocks of the portable decimation-in-time codelets of the
// radix-4 family: the permuted first pass, the twiddled radix-4 passes, the
// radix-2 join and the in-place and scaling steps, over the math package's
// element arithmetic and the package's radix-4 butterfly. Every codelet of
// the family is one arrangement of these, so their arithmetic is fixed in one
// place: each real product is rounded on its own (the build contracts no
// a·b + c) and the operands meet in the order written here, which pins every
// result to the bit.
//
// Sizes, group sizes and strides are template arguments so that every loop
// bound and offset is a constant of the member that uses it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/kernels/butterflies.h"
#include "fft/internal/kernels/codelet_ops.h"
#include "fft/internal/math/complex.h"

namespace fft::kernels::ditpass {

using fftypes::complex128;
using fftypes::complex64;

using math::RealOf;

// The views of the codelet contract: dst and scratch are written, src and
// twiddle only read.
template <class T>
using Out = std::span<T>;
template <class T>
using In = std::span<const T>;

// dst and src are the same array when their first elements coincide; the
// lengths do not matter.
template <class T>
inline bool sameStart(std::span<T> dst, std::span<const T> src) {
  return static_cast<const T*>(dst.data()) == src.data();
}

// The results of a call that worked in scratch go to dst; an overlap-safe
// copy, skipped when work already is dst.
template <class T>
inline void copyToDst(T* dst, const T* work, std::size_t n) {
  if (dst != work) std::memmove(static_cast<void*>(dst), work, n * sizeof(T));
}

// Both parts of dst[0 … n−1] multiplied by s.
template <std::size_t N, class T>
inline void scaleAll(T* dst, RealOf<T> s) {
  for (std::size_t k = 0; k < N; ++k) dst[k] = math::Scale(s, dst[k]);
}

// A permutation table holding an index outside 0 … n − 1, which no built
// table does: a programming fault.
[[noreturn]] void permutationFault(std::size_t n);

// table[i], checked to lie in 0 … n − 1.
template <std::size_t N>
inline std::size_t permutedIndex(const std::int64_t* table, std::size_t i) {
  const auto p = static_cast<std::uint64_t>(table[i]);
  if (p >= N) permutationFault(N);
  return static_cast<std::size_t>(p);
}

// Pass 1: the gather through the table fused with an untwiddled radix-4
// step; group b takes src[table[b … b+3]] and writes out[b … b+3]. Reads all
// of src[0 … N−1] and writes only out.
template <bool Inverse, std::size_t N, class T>
inline void firstPass(T* out, const T* src, const std::int64_t* table) {
  for (std::size_t b = 0; b < N; b += 4) {
    const T x0 = src[permutedIndex<N>(table, b)];
    const T x1 = src[permutedIndex<N>(table, b + 1)];
    const T x2 = src[permutedIndex<N>(table, b + 2)];
    const T x3 = src[permutedIndex<N>(table, b + 3)];
    const std::array<T, 4> y = radix4Butterfly<Inverse>(x0, x1, x2, x3);
    out[b] = y[0];
    out[b + 1] = y[1];
    out[b + 2] = y[2];
    out[b + 3] = y[3];
  }
}

// One twiddled radix-4 butterfly at i0 with quarter Q: a0 unmultiplied, the
// other legs times their twiddles; with Scaled, the four legs have both
// parts multiplied by s before the step (the last pass of the largest
// members folds the inverse's 1/n in this way).
template <bool Inverse, bool Scaled, std::size_t Q, class T>
inline void twiddledButterfly(T* out, const T* in, std::size_t i0, T w1, T w2, T w3, RealOf<T> s) {
  T a0 = in[i0];
  T t1 = math::Mul(in[i0 + Q], w1);
  T t2 = math::Mul(in[i0 + 2 * Q], w2);
  T t3 = math::Mul(in[i0 + 3 * Q], w3);
  if constexpr (Scaled) {
    a0 = math::Scale(s, a0);
    t1 = math::Scale(s, t1);
    t2 = math::Scale(s, t2);
    t3 = math::Scale(s, t3);
  }
  const std::array<T, 4> y = radix4Butterfly<Inverse>(a0, t1, t2, t3);
  out[i0] = y[0];
  out[i0 + Q] = y[1];
  out[i0 + 2 * Q] = y[2];
  out[i0 + 3 * Q] = y[3];
}

// A twiddled radix-4 pass of group size M (quarter Q = M/4) over N points,
// from in into a different out: for each group and each j < Q the legs
// j + m·Q (m = 1, 2, 3) take twiddle[m·j·S] at the stride S = N/M, so that
// twiddle[j·S] is exp(−2πi·j/M). j = 0 is no special case: twiddle[0] is
// multiplied like any other entry.
template <bool Inverse, std::size_t N, std::size_t M, bool Scaled = false, class T>
inline void twiddledPass(T* out, const T* in, const T* twiddle, RealOf<T> s = 1) {
  static_assert(M >= 16 && N % M == 0);
  constexpr std::size_t Q = M / 4;
  constexpr std::size_t S = N / M;
  if constexpr (M == 16) {
    // Every group uses the same factors: load them once.
    const T w[7] = {directed<Inverse>(twiddle[0]),     directed<Inverse>(twiddle[S]),
                    directed<Inverse>(twiddle[2 * S]), directed<Inverse>(twiddle[3 * S]),
                    directed<Inverse>(twiddle[4 * S]), directed<Inverse>(twiddle[6 * S]),
                    directed<Inverse>(twiddle[9 * S])};
    for (std::size_t b = 0; b < N; b += 16) {
      twiddledButterfly<Inverse, Scaled, 4>(out, in, b, w[0], w[0], w[0], s);
      twiddledButterfly<Inverse, Scaled, 4>(out, in, b + 1, w[1], w[2], w[3], s);
      twiddledButterfly<Inverse, Scaled, 4>(out, in, b + 2, w[2], w[4], w[5], s);
      twiddledButterfly<Inverse, Scaled, 4>(out, in, b + 3, w[3], w[5], w[6], s);
    }
  } else {
    for (std::size_t b = 0; b < N; b += M) {
      for (std::size_t j = 0; j < Q; ++j) {
        twiddledButterfly<Inverse, Scaled, Q>(out, in, b + j, directed<Inverse>(twiddle[j * S]),
                                              directed<Inverse>(twiddle[2 * j * S]),
                                              directed<Inverse>(twiddle[3 * j * S]), s);
      }
    }
  }
}

// The radix-2 join of the two halves: out[j] = a + t and out[j + N/2] = a − t
// with t = in[j + N/2]·twiddle[j], twiddle[0] included.
template <bool Inverse, std::size_t N, class T>
inline void radix2Pass(T* out, const T* in, const T* twiddle) {
  constexpr std::size_t H = N / 2;
  for (std::size_t j = 0; j < H; ++j) {
    const T a = in[j];
    const T t = math::Mul(in[j + H], directed<Inverse>(twiddle[j]));
    out[j] = math::Add(a, t);
    out[j + H] = math::Sub(a, t);
  }
}

// The middle passes of a radix-4 codelet, group sizes M, 4M, … below End,
// reading a first and alternating between a and b; answers the buffer that
// holds the output of the last of them.
template <bool Inverse, std::size_t N, std::size_t M, std::size_t End, class T>
inline T* middlePasses(T* a, T* b, const T* twiddle) {
  if constexpr (M >= End) {
    return a;
  } else {
    twiddledPass<Inverse, N, M>(b, a, twiddle);
    return middlePasses<Inverse, N, 4 * M, End>(b, a, twiddle);
  }
}

// All passes of a radix-4 codelet of N = 4^L points, L ≥ 2: the first pass
// from src into a, the middle passes alternating between a and b, the last
// (single-group) pass into out, which must differ from the buffer the middle
// passes end in. With ScaleInLastPass the last pass folds in the inverse's
// 1/N.
template <bool Inverse, std::size_t N, bool ScaleInLastPass, class T>
inline void radix4Passes(T* out, T* a, T* b, const T* src, const std::int64_t* table, const T* twiddle) {
  firstPass<Inverse, N>(a, src, table);
  const T* last = middlePasses<Inverse, N, 16, N>(a, b, twiddle);
  twiddledPass<Inverse, N, N, Inverse && ScaleInLastPass>(out, last, twiddle, RealOf<T>(1) / RealOf<T>(N));
}

// A radix-4 codelet whose passes before the last run in the private buffers a
// and b: the last pass writes work (dst, or scratch when dst is src), which
// is then copied to dst; the inverse scales dst afterwards unless the last
// pass folded the scaling in. src is read in full by the first pass, before
// anything is written outside a and b.
template <bool Inverse, std::size_t N, bool ScaleInLastPass, class T>
inline void radix4Private(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch, std::span<const std::int64_t> table,
                          std::string_view tableName, T* a, T* b) {
  const std::int64_t* const perm = permutationTable(table, N, tableName).data();
  T* const work = sameStart(dst, src) ? scratch.data() : dst.data();
  radix4Passes<Inverse, N, ScaleInLastPass>(work, a, b, src.data(), perm, twiddle.data());
  copyToDst(dst.data(), work, N);
  if constexpr (Inverse && !ScaleInLastPass) scaleAll<N>(dst.data(), RealOf<T>(1) / RealOf<T>(N));
}

// A radix-4-then-2 codelet of N = 2·4^L points whose passes before the last
// run in the private buffers a and b: the permuted first pass, the twiddled
// radix-4 passes (the last of them with two groups, one per half), then the
// radix-2 join into work (dst, or scratch when dst is src), copied to dst;
// the inverse scales dst afterwards. src is read in full by the first pass.
template <bool Inverse, std::size_t N, class T>
inline void radix4Then2Private(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch,
                               std::span<const std::int64_t> table, std::string_view tableName, T* a, T* b) {
  const std::int64_t* const perm = permutationTable(table, N, tableName).data();
  T* const work = sameStart(dst, src) ? scratch.data() : dst.data();
  firstPass<Inverse, N>(a, src.data(), perm);
  const T* last = middlePasses<Inverse, N, 16, N>(a, b, twiddle.data());
  radix2Pass<Inverse, N>(work, last, twiddle.data());
  copyToDst(dst.data(), work, N);
  if constexpr (Inverse) scaleAll<N>(dst.data(), RealOf<T>(1) / RealOf<T>(N));
}

// The 8-point transform of both 8-point schemes: 4-point transforms of the
// even and of the odd inputs, joined by a radix-2 pass whose only products
// are the three twiddle[1 … 3] (twiddle[0] and the rest are never read). All
// inputs are read before work (scratch in place) is written; the inverse
// scales dst after the copy, so scratch keeps the unscaled result.
template <bool Inverse, class T>
inline bool dit8(Out<T> dst, In<T> src, In<T> twiddle, Out<T> scratch) {
  if (viewsShorterThan(8, dst, src, twiddle, scratch)) return false;
  const T w1 = directed<Inverse>(twiddle[1]);
  const T w2 = directed<Inverse>(twiddle[2]);
  const T w3 = directed<Inverse>(twiddle[3]);
  const T* x = src.data();
  const std::array<T, 4> e = radix4Butterfly<Inverse>(x[0], x[2], x[4], x[6]);
  const std::array<T, 4> o = radix4Butterfly<Inverse>(x[1], x[3], x[5], x[7]);
  T* const work = sameStart(dst, src) ? scratch.data() : dst.data();
  work[0] = math::Add(e[0], o[0]);
  work[4] = math::Sub(e[0], o[0]);
  const T t1 = math::Mul(o[1], w1);
  work[1] = math::Add(e[1], t1);
  work[5] = math::Sub(e[1], t1);
  const T t2 = math::Mul(o[2], w2);
  work[2] = math::Add(e[2], t2);
  work[6] = math::Sub(e[2], t2);
  const T t3 = math::Mul(o[3], w3);
  work[3] = math::Add(e[3], t3);
  work[7] = math::Sub(e[3], t3);
  copyToDst(dst.data(), work, 8);
  if constexpr (Inverse) scaleAll<8>(dst.data(), RealOf<T>(0.125));
  return true;
}

}  // namespace fft::kernels::ditpass
