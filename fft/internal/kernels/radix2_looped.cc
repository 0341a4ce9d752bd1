// The looped radix-2 codelets of 128, 256 and 512 points.
#include <algorithm>

#include "fft/internal/kernels/radix2.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {

// These overloads choose the precision's butterfly from the argument type, so the templates below
// can use one name for complex64 and complex128. The first member of the pair goes to the lower
// slot and the second to the upper.
std::pair<complex64, complex64> butterfly2(complex64 a, complex64 b, complex64 w) {
  return butterfly2Complex64(a, b, w);
}
std::pair<complex128, complex128> butterfly2(complex128 a, complex128 b, complex128 w) {
  return butterfly2Complex128(a, b, w);
}

// The butterfly at lo and hi with the twiddle w, in place.
template <class T>
void butterflyAt(T& lo, T& hi, T w) {
  // Both results are held before either slot is written, so the write to lo cannot change the
  // value used for hi.
  const auto [sum, difference] = butterfly2(lo, hi, w);
  lo = sum;
  hi = difference;
}

// The j = 0 butterfly that leaves out the product with twiddle[0].
template <class T>
void plainButterflyAt(T& lo, T& hi) {
  // a keeps the old lo because lo is overwritten before the difference is formed. Without the
  // copy, hi would become (lo + hi) − hi, which is just the old lo.
  const T a = lo;
  lo = math::Add(a, hi);
  hi = math::Sub(a, hi);
}

// The input permutation fused with the span-1 stage: the pair (i, i + 1)
// becomes src[T[i]] ± src[T[i + 1]]. The table is trusted: n entries below n.
template <class T>
void gatherSpan1(T* work, std::span<const T> src, std::span<const std::int64_t> table, std::size_t i) {
  // For i = 0 this reads src[table[0]] and src[table[1]] and writes work[0] and work[1]. src is
  // only read and work is only written, so when work is scratch every later gather still sees the
  // untouched input.
  const T a = src[static_cast<std::size_t>(table[i])];
  const T b = src[static_cast<std::size_t>(table[i + 1])];
  work[i] = math::Add(a, b);
  work[i + 1] = math::Sub(a, b);
}

// The copy out of scratch when the work ran there, then the inverse's 1/N
// over dst, so in place scratch keeps the unscaled result.
template <bool Inverse, std::size_t N, class T>
void finish(std::span<T> dst, const T* work, bool workIsDst) {
  // For N = 128 the scale is the compile-time constant 1/128 = 0.0078125, applied to every element
  // of dst.
  if (!workIsDst) std::copy(work, work + N, dst.begin());
  if constexpr (Inverse) {
    constexpr math::RealOf<T> scale = math::RealOf<T>(1) / math::RealOf<T>(N);
    for (std::size_t i = 0; i < N; ++i) dst[i] = math::Scale(scale, dst[i]);
  }
}

// Sizes 128 and 512: every stage from span 2 on is a plain loop, and every
// butterfly, j = 0 included, multiplies by its table entry.
template <bool Inverse, std::size_t N, class T>
bool ditLooped(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch,
               std::span<const std::int64_t> permutation, std::string_view permutationName) {
  // Returns false before anything is written when viewsShorterThan reports a view too short for N.
  if (viewsShorterThan(N, dst, src, twiddle, scratch)) return false;
  const std::span<const std::int64_t> table = permutationTable(permutation, N, permutationName);
  // When dst and src are the same slice, the gather runs into scratch, because writing dst would
  // overwrite src entries that later gathers still need.
  const bool workIsDst = !sameSlice(dst, src);
  T* const work = workIsDst ? dst.data() : scratch.data();

  for (std::size_t i = 0; i < N; i += 2) gatherSpan1(work, src, table, i);
  // The stages use span m = 2, 4, …, N/2. Each pairs s + j with s + j + m inside blocks of 2m and
  // uses twiddle[j·N/(2m)]. For N = 128 and m = 2, step is 32 and the twiddles are 0 and 32. For m
  // = 64, step is 1 and the twiddles run from 0 to 63, so no index reaches N/2.
  for (std::size_t m = 2; m < N; m *= 2) {
    const std::size_t step = N / (2 * m);
    for (std::size_t s = 0; s < N; s += 2 * m) {
      for (std::size_t j = 0; j < m; ++j) {
        butterflyAt(work[s + j], work[s + j + m], directed<Inverse>(twiddle[j * step]));
      }
    }
  }
  // The result is copied out of scratch only when the work ran there, and the inverse is then
  // scaled over dst.
  finish<Inverse, N>(dst, work, workIsDst);
  return true;
}

// Size 256: the twiddles of spans 2, 4 and 8 are read once per call and their
// j = 0 butterflies make no product; spans 16 to 128 take four butterflies
// per step and multiply by twiddle[0] as well.
template <bool Inverse, class T>
bool dit256(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  constexpr std::size_t n = 256;
  if (viewsShorterThan(n, dst, src, twiddle, scratch)) return false;
  // The permutation here is fixed to the 256-point table, where the 128 and 512 sizes receive
  // theirs from the wrappers.
  const std::span<const std::int64_t> table = permutationTable(bitrevSize256Radix2, n, "bitrevSize256Radix2");
  const bool workIsDst = !sameSlice(dst, src);
  T* const work = workIsDst ? dst.data() : scratch.data();

  // Span m reads twiddle[j·256/(2m)], so span 8 steps by 16, span 4 by 32 and span 2 by 64. These
  // seven multiples of 16 cover every product those three spans make.
  const T w16 = directed<Inverse>(twiddle[16]);
  const T w32 = directed<Inverse>(twiddle[32]);
  const T w48 = directed<Inverse>(twiddle[48]);
  const T w64 = directed<Inverse>(twiddle[64]);
  const T w80 = directed<Inverse>(twiddle[80]);
  const T w96 = directed<Inverse>(twiddle[96]);
  const T w112 = directed<Inverse>(twiddle[112]);

  // Each pass gathers four pairs, and i steps by 8, so the loop covers 0 to 255 exactly.
  for (std::size_t i = 0; i < n; i += 8) {
    gatherSpan1(work, src, table, i);
    gatherSpan1(work, src, table, i + 2);
    gatherSpan1(work, src, table, i + 4);
    gatherSpan1(work, src, table, i + 6);
  }
  // At span 2 the step is 256/4 = 64, so the j = 1 butterfly uses w64 and j = 0 needs no product.
  for (std::size_t s = 0; s < n; s += 4) {
    plainButterflyAt(work[s], work[s + 2]);
    butterflyAt(work[s + 1], work[s + 3], w64);
  }
  // At span 4 the step is 32, so j = 1, 2, 3 use twiddles 32, 64 and 96.
  for (std::size_t s = 0; s < n; s += 8) {
    plainButterflyAt(work[s], work[s + 4]);
    butterflyAt(work[s + 1], work[s + 5], w32);
    butterflyAt(work[s + 2], work[s + 6], w64);
    butterflyAt(work[s + 3], work[s + 7], w96);
  }
  // span8[0] is never read, because j starts at 1 and the j = 0 pair goes through
  // plainButterflyAt.
  const T span8[8] = {T{}, w16, w32, w48, w64, w80, w96, w112};
  for (std::size_t s = 0; s < n; s += 16) {
    plainButterflyAt(work[s], work[s + 8]);
    for (std::size_t j = 1; j < 8; ++j) butterflyAt(work[s + j], work[s + j + 8], span8[j]);
  }
  // m runs 16, 32, 64, 128, always a multiple of 4, so j += 4 never runs past m. For m = 16 the
  // step is 8 and the twiddles are 0, 8, …, 120. For m = 128 the step is 1 and they run up to 127.
  for (std::size_t m = 16; m < n; m *= 2) {
    const std::size_t step = n / (2 * m);
    for (std::size_t s = 0; s < n; s += 2 * m) {
      for (std::size_t j = 0; j < m; j += 4) {
        const T w0 = directed<Inverse>(twiddle[j * step]);
        const T w1 = directed<Inverse>(twiddle[(j + 1) * step]);
        const T w2 = directed<Inverse>(twiddle[(j + 2) * step]);
        const T w3 = directed<Inverse>(twiddle[(j + 3) * step]);
        butterflyAt(work[s + j], work[s + j + m], w0);
        butterflyAt(work[s + j + 1], work[s + j + 1 + m], w1);
        butterflyAt(work[s + j + 2], work[s + j + 2 + m], w2);
        butterflyAt(work[s + j + 3], work[s + j + 3 + m], w3);
      }
    }
  }
  finish<Inverse, n>(dst, work, workIsDst);
  return true;
}

}  // namespace

// The 128-point entry points of both directions and precisions all share ditLooped and the
// 128-point table. Only the direction flag differs among them.
bool forwardDIT128Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                  std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return ditLooped<false, 128>(dst, src, twiddle, scratch, bitrev128Radix2, "bitrev128Radix2");
}
bool inverseDIT128Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                  std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return ditLooped<true, 128>(dst, src, twiddle, scratch, bitrev128Radix2, "bitrev128Radix2");
}
bool forwardDIT128Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                   std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return ditLooped<false, 128>(dst, src, twiddle, scratch, bitrev128Radix2, "bitrev128Radix2");
}
bool inverseDIT128Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                   std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return ditLooped<true, 128>(dst, src, twiddle, scratch, bitrev128Radix2, "bitrev128Radix2");
}

// The 256-point entry points use the hand-staged dit256 and differ only in direction and element
// type.
bool forwardDIT256Complex64(std::span<complex64> dst, std::span<const complex64> src,
                            std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit256<false>(dst, src, twiddle, scratch);
}
bool inverseDIT256Complex64(std::span<complex64> dst, std::span<const complex64> src,
                            std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit256<true>(dst, src, twiddle, scratch);
}
bool forwardDIT256Complex128(std::span<complex128> dst, std::span<const complex128> src,
                             std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit256<false>(dst, src, twiddle, scratch);
}
bool inverseDIT256Complex128(std::span<complex128> dst, std::span<const complex128> src,
                             std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit256<true>(dst, src, twiddle, scratch);
}

// The 512-point entry points go through the same general loop as size 128, with the 512-point
// table.
bool forwardDIT512Complex64(std::span<complex64> dst, std::span<const complex64> src,
                            std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return ditLooped<false, 512>(dst, src, twiddle, scratch, bitrevSize512Radix2, "bitrevSize512Radix2");
}
bool inverseDIT512Complex64(std::span<complex64> dst, std::span<const complex64> src,
                            std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return ditLooped<true, 512>(dst, src, twiddle, scratch, bitrevSize512Radix2, "bitrevSize512Radix2");
}
bool forwardDIT512Complex128(std::span<complex128> dst, std::span<const complex128> src,
                             std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return ditLooped<false, 512>(dst, src, twiddle, scratch, bitrevSize512Radix2, "bitrevSize512Radix2");
}
bool inverseDIT512Complex128(std::span<complex128> dst, std::span<const complex128> src,
                             std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return ditLooped<true, 512>(dst, src, twiddle, scratch, bitrevSize512Radix2, "bitrevSize512Radix2");
}

}  // namespace fft::kernels
