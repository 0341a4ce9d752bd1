// The unrolled radix-2 codelets of 8, 16, 32 and 64 points. Each stage is
// expanded at compile time into straight-line butterflies with constant
// indices; no stage multiplies by twiddle[0], so only entries 1 … n/2 − 1 of
// the table are read.
#include <algorithm>
#include <utility>

#include "fft/internal/kernels/radix2.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {
namespace {

// i with its log2 n low bits in reverse order.
constexpr std::size_t reversedIndex(std::size_t i, std::size_t n) {
  std::size_t r = 0;
  for (std::size_t bit = 1; bit < n; bit <<= 1) r = (r << 1) | ((i & bit) != 0 ? 1 : 0);
  return r;
}

// Butterfly B of the stage of span M over N values, from y into out: block
// B / M, offset j = B mod M, lower value at k = 2M·(B / M) + j. The j = 0 pair
// is a plain sum and difference; the others multiply the upper value by
// w[j·N/(2M)]. Scaled: both operands are multiplied by s after the product
// and before the sum (the size-16 inverse's last stage).
template <std::size_t N, std::size_t M, std::size_t B, bool Scaled, class T>
[[gnu::always_inline]] inline void butterfly(const T* y, T* out, const T* w, math::RealOf<T> s) {
  constexpr std::size_t j = B % M;
  constexpr std::size_t k = (B / M) * 2 * M + j;
  T a = y[k];
  T t = y[k + M];
  if constexpr (j != 0) t = math::Mul(w[j * N / (2 * M)], t);
  if constexpr (Scaled) {
    a = math::Scale(s, a);
    t = math::Scale(s, t);
  }
  out[k] = math::Add(a, t);
  out[k + M] = math::Sub(a, t);
}

template <std::size_t N, std::size_t M, bool Scaled, class T, std::size_t... B>
[[gnu::always_inline]] inline void stageOf(const T* y, T* out, const T* w, math::RealOf<T> s,
                                           std::index_sequence<B...>) {
  (butterfly<N, M, B, Scaled>(y, out, w, s), ...);
}

// The N/2 butterflies of the stage of span M (M ≥ 2).
template <std::size_t N, std::size_t M, class T>
[[gnu::always_inline]] inline void stage(const T* y, T* out, const T* w) {
  stageOf<N, M, false>(y, out, w, math::RealOf<T>(1), std::make_index_sequence<N / 2>{});
}

template <std::size_t N, std::size_t M, class T>
[[gnu::always_inline]] inline void scaledStage(const T* y, T* out, const T* w, math::RealOf<T> s) {
  stageOf<N, M, true>(y, out, w, s, std::make_index_sequence<N / 2>{});
}

// The span-1 stage: pair p from the inputs at order[2p] and order[2p + 1].
template <class T>
[[gnu::always_inline]] inline void firstPair(T x0, T x1, T* out) {
  out[0] = math::Add(x0, x1);
  out[1] = math::Sub(x0, x1);
}

template <std::size_t N, class T, std::size_t... P>
[[gnu::always_inline]] inline void firstStageFixedOf(std::span<const T> src, T* out, std::index_sequence<P...>) {
  (firstPair(src[reversedIndex(2 * P, N)], src[reversedIndex(2 * P + 1, N)], out + 2 * P), ...);
}

// Input in bit-reversed order, the order written into the code.
template <std::size_t N, class T>
[[gnu::always_inline]] inline void firstStageFixed(std::span<const T> src, T* out) {
  firstStageFixedOf<N>(src, out, std::make_index_sequence<N / 2>{});
}

template <class T, std::size_t... P>
[[gnu::always_inline]] inline void firstStageTableOf(std::span<const T> src, std::span<const std::int64_t> table,
                                                     T* out, std::index_sequence<P...>) {
  (firstPair(src[static_cast<std::size_t>(table[2 * P])], src[static_cast<std::size_t>(table[2 * P + 1])],
             out + 2 * P),
   ...);
}

// Input in the order of the package table, read entry by entry; the table is
// trusted: N entries below N.
template <std::size_t N, class T>
[[gnu::always_inline]] inline void firstStageTable(std::span<const T> src, std::span<const std::int64_t> table,
                                                   T* out) {
  firstStageTableOf(src, table, out, std::make_index_sequence<N / 2>{});
}

template <bool Inverse, class T, std::size_t... K>
[[gnu::always_inline]] inline void readTwiddlesOf(std::span<const T> twiddle, T* w, std::index_sequence<K...>) {
  ((w[K + 1] = directed<Inverse>(twiddle[K + 1])), ...);
}

// w[k] = twiddle[k], conjugated for the inverse, for k = 1 … N/2 − 1; w[0]
// is never used.
template <bool Inverse, std::size_t N, class T>
[[gnu::always_inline]] inline void readTwiddles(std::span<const T> twiddle, T* w) {
  w[0] = T{};
  readTwiddlesOf<Inverse>(twiddle, w, std::make_index_sequence<N / 2 - 1>{});
}

template <std::size_t N, class T>
void scaleBy(T* v, math::RealOf<T> s) {
  for (std::size_t i = 0; i < N; ++i) v[i] = math::Scale(s, v[i]);
}

template <std::size_t N, class T>
constexpr math::RealOf<T> inverseScale() {
  return math::RealOf<T>(1) / math::RealOf<T>(N);
}

// The last stage of sizes 8 and 32, from the locals y straight into the work
// buffer: scratch when dst begins at src's first element (lengths are not
// compared), else dst. Then the copy and the inverse's 1/N over dst, so in
// place scratch keeps the unscaled result.
template <bool Inverse, std::size_t N, class T>
[[gnu::always_inline]] inline void lastStageByFirstElement(const T* y, const T* w, std::span<T> dst,
                                                           std::span<const T> src, std::span<T> scratch) {
  T* const work = dst.data() == src.data() ? scratch.data() : dst.data();
  stage<N, N / 2>(y, work, w);
  if (work != dst.data()) std::copy(work, work + N, dst.data());
  if constexpr (Inverse) scaleBy<N>(dst.data(), inverseScale<N, T>());
}

// Size 8: every value in locals, all of src read before dst is written.
template <bool Inverse, class T>
bool dit8(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  constexpr std::size_t n = 8;
  if (viewsShorterThan(n, dst, src, twiddle, scratch)) return false;
  T w[n / 2], a[n], b[n];
  readTwiddles<Inverse, n>(twiddle, w);
  firstStageFixed<n>(src, a);
  stage<n, 2>(a, b, w);
  lastStageByFirstElement<Inverse, n>(b, w, dst, src, scratch);
  return true;
}

// Size 16: the stages alternate between scratch and dst, so the result lands
// in dst without a copy; stage 1 reads all of src before dst is written, which
// makes any in-place call safe without a test. The inverse scales inside the
// last stage.
template <bool Inverse, class T>
bool dit16(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  constexpr std::size_t n = 16;
  if (viewsShorterThan(n, dst, src, twiddle, scratch)) return false;
  T w[n / 2];
  readTwiddles<Inverse, n>(twiddle, w);
  firstStageFixed<n>(src, scratch.data());
  stage<n, 2>(scratch.data(), dst.data(), w);
  stage<n, 4>(dst.data(), scratch.data(), w);
  if constexpr (Inverse) {
    scaledStage<n, 8>(scratch.data(), dst.data(), w, inverseScale<n, T>());
  } else {
    stage<n, 8>(scratch.data(), dst.data(), w);
  }
  return true;
}

// Size 32: locals throughout, all of src read before dst is written.
template <bool Inverse, class T>
bool dit32(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  constexpr std::size_t n = 32;
  if (viewsShorterThan(n, dst, src, twiddle, scratch)) return false;
  const std::span<const std::int64_t> table = permutationTable(bitrev32Radix2, n, "bitrev32Radix2");
  T w[n / 2], a[n], b[n], c[n], d[n];
  readTwiddles<Inverse, n>(twiddle, w);
  firstStageTable<n>(src, table, a);
  stage<n, 2>(a, b, w);
  stage<n, 4>(b, c, w);
  stage<n, 8>(c, d, w);
  lastStageByFirstElement<Inverse, n>(d, w, dst, src, scratch);
  return true;
}

// Size 64: locals throughout; in place by sameSlice; the inverse scales the
// work buffer before the copy, so in place scratch holds the scaled result.
template <bool Inverse, class T>
bool dit64(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  constexpr std::size_t n = 64;
  if (viewsShorterThan(n, dst, src, twiddle, scratch)) return false;
  const std::span<const std::int64_t> table = permutationTable(bitrev64Radix2, n, "bitrev64Radix2");
  const bool workIsDst = !sameSlice(dst, src);
  T* const work = workIsDst ? dst.data() : scratch.data();
  T w[n / 2], a[n], b[n], c[n], d[n], e[n];
  readTwiddles<Inverse, n>(twiddle, w);
  firstStageTable<n>(src, table, a);
  stage<n, 2>(a, b, w);
  stage<n, 4>(b, c, w);
  stage<n, 8>(c, d, w);
  stage<n, 16>(d, e, w);
  stage<n, 32>(e, work, w);
  if constexpr (Inverse) scaleBy<n>(work, inverseScale<n, T>());
  if (!workIsDst) std::copy(work, work + n, dst.data());
  return true;
}

}  // namespace

bool forwardDIT8Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit8<false>(dst, src, twiddle, scratch);
}
bool inverseDIT8Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit8<true>(dst, src, twiddle, scratch);
}
bool forwardDIT8Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                 std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit8<false>(dst, src, twiddle, scratch);
}
bool inverseDIT8Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                 std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit8<true>(dst, src, twiddle, scratch);
}

bool forwardDIT16Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                 std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit16<false>(dst, src, twiddle, scratch);
}
bool inverseDIT16Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                 std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit16<true>(dst, src, twiddle, scratch);
}
bool forwardDIT16Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                  std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit16<false>(dst, src, twiddle, scratch);
}
bool inverseDIT16Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                  std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit16<true>(dst, src, twiddle, scratch);
}

bool forwardDIT32Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                 std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit32<false>(dst, src, twiddle, scratch);
}
bool inverseDIT32Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                 std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit32<true>(dst, src, twiddle, scratch);
}
bool forwardDIT32Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                  std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit32<false>(dst, src, twiddle, scratch);
}
bool inverseDIT32Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                  std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit32<true>(dst, src, twiddle, scratch);
}

bool forwardDIT64Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                 std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit64<false>(dst, src, twiddle, scratch);
}
bool inverseDIT64Radix2Complex64(std::span<complex64> dst, std::span<const complex64> src,
                                 std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return dit64<true>(dst, src, twiddle, scratch);
}
bool forwardDIT64Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                  std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit64<false>(dst, src, twiddle, scratch);
}
bool inverseDIT64Radix2Complex128(std::span<complex128> dst, std::span<const complex128> src,
                                  std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return dit64<true>(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
