// The variable-size AVX2 radix-8 codelets: every size through the shared
// harness with the ladder's prepared tables, bit for bit against a scalar
// model of the kernel's operation order, the size rule and the kernel checks.
#include "fft/internal/kernels/radix8_avx2_amd64.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/avx2.h"
#include "fft/internal/kernels/codelettest/harness.h"

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using fftypes::complex128;
using fftypes::complex64;

// Sizes the table with twiddleSizeRadix8 and fills it through the prepare routine of the element
// type. The inverse flag picks the table's direction, so the kernel and the model must be given
// the same table for a bit-for-bit match.
template <class T>
std::vector<T> preparedTable(std::int64_t n, bool inverse) {
  std::vector<T> t(static_cast<std::size_t>(twiddleSizeRadix8(n)));
  if constexpr (std::is_same_v<T, complex64>) {
    prepareTwiddleRadix8Complex64(n, inverse, t);
  } else {
    prepareTwiddleRadix8Complex128(n, inverse, t);
  }
  return t;
}

template <class T>
ct::CodeletCase<T> radix8Case(std::int64_t n) {
  ct::CodeletCase<T> c;
  c.name = "Size" + std::to_string(n);
  if constexpr (std::is_same_v<T, complex64>) {
    c.forward = forwardRadix8AVX2Complex64;
    c.inverse = inverseRadix8AVX2Complex64;
    c.twiddles = ct::PreparedTwiddles<T>(twiddleSizeRadix8, prepareTwiddleRadix8Complex64);
  } else {
    c.forward = forwardRadix8AVX2Complex128;
    c.inverse = inverseRadix8AVX2Complex128;
    c.twiddles = ct::PreparedTwiddles<T>(twiddleSizeRadix8, prepareTwiddleRadix8Complex128);
  }
  c.n = n;
  c.sizeFromSource = true;
  // In place the passes run in scratch, the inverse's 1/n already in pass 1.
  c.scratchInPlace = ct::ScratchAfter::HoldsResult;
  c.longerAliasedDst = ct::LongerAliasedDst::InPlace;
  // For n = 64 the table holds n + 8 = 72 entries and the harness expects entries 56 through 71
  // never to be read.
  c.unreadTwiddle = ct::TwiddlesReadOnly(0, n - 8);  // the last 16 entries
  c.exact = ct::kExactImpulse | ct::kExactConstant;
  c.level = fftypes::SIMDAVX2;
  return c;
}

template <class T>
std::vector<ct::CodeletCase<T>> allCases() {
  std::vector<ct::CodeletCase<T>> cases;
  // Doubling from the minimum to the maximum size registers every power of two the size rule
  // accepts.
  for (std::int64_t n = radix8AVX2MinSize; n <= radix8MaxSize; n *= 2) cases.push_back(radix8Case<T>(n));
  return cases;
}

const bool registered64 = ct::RegisterCodeletTests<complex64>("Radix8AVX2Complex64", allCases<complex64>());
const bool registered128 = ct::RegisterCodeletTests<complex128>("Radix8AVX2Complex128", allCases<complex128>());

// ---- The scalar model ----

template <class T>
T add(T a, T b) {
  return {a.re + b.re, a.im + b.im};
}
template <class T>
T sub(T a, T b) {
  return {a.re - b.re, a.im - b.im};
}
template <class T>
T times(T a, ct::RealOf<T> s) {
  return {a.re * s, a.im * s};
}
// −i·z forward, +i·z inverse, exact.
template <class T>
T turn(T z, bool inverse) {
  // Only swaps and negates parts, so no rounding happens and the kernel's ±i steps are matched
  // exactly.
  return inverse ? T{-z.im, z.re} : T{z.im, -z.re};
}
// x·w: p = (x.im·w.im, x.re·w.im) rounded, then w.re·x.re − p.re and
// w.re·x.im + p.im, each fused.
template <class T>
T product(T x, T w) {
  // Both cross products are rounded on their own before the fused multiply-adds. The kernel rounds
  // in this order, so any other grouping would break the bit-for-bit comparison.
  const auto pRe = x.im * w.im, pIm = x.re * w.im;
  return {std::fma(w.re, x.re, -pRe), std::fma(w.re, x.im, pIm)};
}

template <class T>
void butterfly8(T (&x)[8], bool inverse) {
  using R = ct::RealOf<T>;
  // 1/√2 rounded to the element type, used for the odd multiples of the eighth root.
  const R c = std::is_same_v<T, complex64> ? R(0.70710677f) : R(0.7071067811865476);
  // Radix-2 on the pairs (0,4), (2,6), (1,5), (3,7), then a radix-4 over the even inputs and
  // another over the odd ones.
  const T a04 = add(x[0], x[4]), b04 = sub(x[0], x[4]), a26 = add(x[2], x[6]), b26 = sub(x[2], x[6]);
  const T a15 = add(x[1], x[5]), b15 = sub(x[1], x[5]), a37 = add(x[3], x[7]), b37 = sub(x[3], x[7]);
  const T e0 = add(a04, a26), e2 = sub(a04, a26), e1 = add(b04, turn(b26, inverse)),
          e3 = sub(b04, turn(b26, inverse));
  const T o0 = add(a15, a37), o2 = sub(a15, a37), o1 = add(b15, turn(b37, inverse)),
          o3 = sub(b15, turn(b37, inverse));
  // Applies W8^1, W8^2 and W8^3 to the odd results. Forward, (o1 + (−i)·o1)·c = o1·(1 − i)/√2.
  const T r1 = times(add(o1, turn(o1, inverse)), c), r2 = turn(o2, inverse);
  const T r3 = times(sub(turn(o3, inverse), o3), c);
  const T y[8] = {add(e0, o0), add(e1, r1), add(e2, r2), add(e3, r3),
                  sub(e0, o0), sub(e1, r1), sub(e2, r2), sub(e3, r3)};
  for (int j = 0; j < 8; ++j) x[j] = y[j];
}

// The kernel's steps one value at a time: the scaled first pass over the
// octets of the group starts, the twiddled radix-8 passes, the closing pass.
template <class T>
std::vector<T> model(const std::vector<T>& src, const std::vector<T>& tw, bool inverse) {
  using R = ct::RealOf<T>;
  const std::int64_t n = std::ssize(src);
  const std::int64_t limit = radix8Limit(n).limit;
  const std::span<const std::int32_t> groups = radix8GroupIndices(n);
  // The inverse's 1/n is applied in the first pass. Forward multiplies by 1, which changes no bit.
  const R scale = inverse ? R(1) / static_cast<R>(n) : R(1);
  std::vector<T> w(static_cast<std::size_t>(n));
  for (std::int64_t g = 0; g < n / 8; ++g) {
    T x[8];
    // Each octet starts at a group index and steps by n/8, so the first pass also carries out the
    // input reordering.
    for (int j = 0; j < 8; ++j) x[j] = src[groups[g] + j * n / 8];
    butterfly8(x, inverse);
    for (int j = 0; j < 8; ++j) w[8 * g + j] = times(x[j], scale);
  }
  std::int64_t off = 0;
  // Each pass reads 7 twiddle blocks of s entries, so off advances by 7·s. Passes continue while
  // 8·s ≤ limit. For n = 65536 (limit 32768), s runs 8, 64, 512, 4096 and off ends at 32760.
  for (std::int64_t s = 8; 8 * s <= limit; off += 7 * s, s *= 8) {
    for (std::int64_t b = 0; b < n; b += 8 * s) {
      for (std::int64_t k = 0; k < s; ++k) {
        T x[8];
        x[0] = w[b + k];
        for (int d = 1; d < 8; ++d) x[d] = product(w[b + d * s + k], tw[off + (d - 1) * s + k]);
        butterfly8(x, inverse);
        for (int d = 0; d < 8; ++d) w[b + d * s + k] = x[d];
      }
    }
  }
  // When the limit is n/2, one radix-2 closing pass follows. For n = 65536 it reads tw[32760 …
  // 65527], which ends just below n − 8.
  if (2 * limit == n) {
    for (std::int64_t k = 0; k < n / 2; ++k) {
      const T a = w[k], b = product(w[k + n / 2], tw[off + k]);
      w[k] = add(a, b);
      w[k + n / 2] = sub(a, b);
    }
  } else if (4 * limit == n) {
    const std::int64_t q = n / 4;
    for (std::int64_t k = 0; k < q; ++k) {
      const T a0 = w[k];
      const T a1 = product(w[k + q], tw[off + k]), a2 = product(w[k + 2 * q], tw[off + q + k]);
      const T a3 = product(w[k + 3 * q], tw[off + 2 * q + k]);
      const T s02 = add(a0, a2), d02 = sub(a0, a2), s13 = add(a1, a3), t = turn(sub(a1, a3), inverse);
      w[k] = add(s02, s13);
      w[k + q] = add(d02, t);
      w[k + 2 * q] = sub(s02, s13);
      w[k + 3 * q] = sub(d02, t);
    }
  }
  return w;
}

// Every ladder shape: 32 (radix-4 close only), 64 (one pass), 128 (radix-2
// close), 256, 512 and 4096 (two and three passes), 65536 (four passes).
template <class T>
void checkAgainstModel() {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  for (const std::int64_t n : {32, 64, 128, 256, 512, 4096, 65536}) {
    // The seed depends on n, so each size gets its own random input.
    const std::vector<T> src = ct::MakeSignal<T>(ct::Signal::Random, n, 11 + static_cast<std::uint64_t>(n));
    for (const bool inverse : {false, true}) {
      // The table is rebuilt for each direction because prepare bakes the direction into the
      // entries.
      const std::vector<T> tw = preparedTable<T>(n, inverse);
      std::vector<T> dst(static_cast<std::size_t>(n)), scratch(static_cast<std::size_t>(n));
      const auto run = inverse ? radix8Case<T>(n).inverse : radix8Case<T>(n).forward;
      ASSERT_TRUE(run(dst, src, tw, scratch));
      ct::ExpectSameBits<T>(dst, model(src, tw, inverse),
                            std::string(inverse ? "inverse " : "forward ") + std::to_string(n));
    }
  }
}

TEST(Radix8AVX2Model, Complex64BitForBit) { checkAgainstModel<complex64>(); }
TEST(Radix8AVX2Model, Complex128BitForBit) { checkAgainstModel<complex128>(); }

TEST(Radix8AVX2, SizeRule) {
  EXPECT_FALSE(radix8AVX2Limit(16).ok);
  EXPECT_FALSE(radix8AVX2Limit(48).ok);
  EXPECT_FALSE(radix8AVX2Limit(131072).ok);
  // The limit is the largest power of 8 not above n. For example, 65536 = 2^16 gives 8^5 = 32768,
  // and 32 gives 8.
  EXPECT_EQ(radix8AVX2Limit(32).limit, 8);
  EXPECT_EQ(radix8AVX2Limit(64).limit, 64);
  EXPECT_EQ(radix8AVX2Limit(128).limit, 64);
  EXPECT_EQ(radix8AVX2Limit(65536).limit, 32768);
}

// Sizes outside the rule are refused before anything is read or written.
TEST(Radix8AVX2, RefusesOtherSizes) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  for (const std::int64_t n : {8, 16, 48, 131072}) {
    // Runs each refused size for both element types and checks that neither direction writes
    // anything.
    ct::CheckRefusedUntouched<complex64>(forwardRadix8AVX2Complex64, inverseRadix8AVX2Complex64, n);
    ct::CheckRefusedUntouched<complex128>(forwardRadix8AVX2Complex128, inverseRadix8AVX2Complex128, n);
  }
}

// The kernel refuses a twiddle table of n + 7, a dst or scratch of n − 1 and
// a group table of n/8 − 1 with nothing written; the full lengths pass.
template <class T>
void checkKernelLengths() {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  constexpr std::int64_t n = 64;
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, n, 4);
  const std::vector<T> tw = preparedTable<T>(n, false);
  const std::span<const std::int32_t> groups = radix8GroupIndices(n);
  const T mark{7, 7};
  // Appends the trailing scale argument in the element type's precision (1.0f or 1.0), so one call
  // site serves both kernels.
  const auto kernel = [](auto... args) {
    if constexpr (std::is_same_v<T, complex64>) {
      return amd64::radix8Complex64(args..., 1.0f);
    } else {
      return amd64::radix8Complex128(args..., 1.0);
    }
  };
  const struct {
    std::int64_t dst, twiddle, scratch, groups;
    bool accepted;
  } cases[] = {
      {n, n + 8, n, n / 8, true},      {n - 1, n + 8, n, n / 8, false}, {n, n + 7, n, n / 8, false},
      {n, n + 8, n - 1, n / 8, false}, {n, n + 8, n, n / 8 - 1, false},
  };
  for (const auto& c : cases) {
    std::vector<T> dst(n, mark), scratch(n, mark);
    EXPECT_EQ(kernel(dst.data(), c.dst, x.data(), n, tw.data(), c.twiddle, scratch.data(), c.scratch, groups.data(),
                     c.groups, n, false),
              c.accepted);
    // Only refusals are checked for an untouched dst, because the accepted row writes its output
    // there.
    if (!c.accepted) ct::ExpectSameBits<T>(dst, std::vector<T>(n, mark), "dst after a refusal");
  }
}

TEST(Radix8AVX2Kernel, Complex64Lengths) { checkKernelLengths<complex64>(); }
TEST(Radix8AVX2Kernel, Complex128Lengths) { checkKernelLengths<complex128>(); }

}  // namespace
}  // namespace fft::kernels
