// The AVX-512 codelets through the shared harness, the exact values their
// constant tables pin, the 128-point complex128 codelet against two 64-point
// ones, and the radix-2 kernel's own size rules.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/avx512.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/math/permutation.h"
#include "fft/internal/math/twiddle.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;
using ct::LongerAliasedDst;
using ct::ScratchAfter;

constexpr fftypes::SIMDLevel kAVX512 = fftypes::SIMDAVX512;

// Twiddle entries outside the list are never read.
std::function<bool(std::int64_t)> readsOnly(std::vector<std::int64_t> entries) {
  // The list is copied into the lambda and searched linearly on each call; readsOnly({8, 24}) is
  // true for every index except 8 and 24.
  return [entries](std::int64_t k) { return std::find(entries.begin(), entries.end(), k) == entries.end(); };
}

// A codelet that reads all of src into registers before it writes dst, and
// never touches scratch.
template <class T>
ct::CodeletCase<T> registerCase(std::string name, fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> inverse,
                                std::int64_t n, std::function<bool(std::int64_t)> unreadTwiddle) {
  // Designated initializers must follow CodeletCase's declaration order, and any field not named
  // takes its default.
  return {.name = std::move(name),
          .forward = forward,
          .inverse = inverse,
          .n = n,
          .scratchOutOfPlace = ScratchAfter::Untouched,
          .scratchInPlace = ScratchAfter::Untouched,
          .longerAliasedDst = LongerAliasedDst::OutOfPlace,
          .toleratesOverlap = true,
          .exactSource = true,
          .unreadTwiddle = std::move(unreadTwiddle),
          .exact = ct::kExactImpulse | ct::kExactConstant,
          .level = kAVX512};
}

// A codelet with a work buffer: dst, or scratch (left clobbered) in place.
template <class T>
ct::CodeletCase<T> workBufferCase(std::string name, fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> inverse,
                                  std::int64_t n, std::function<bool(std::int64_t)> unreadTwiddle) {
  // Starts from the register expectations and changes only in-place behaviour and overlap;
  // scratchOutOfPlace stays Untouched, so out of place the work is expected to happen in dst.
  ct::CodeletCase<T> c = registerCase<T>(std::move(name), forward, inverse, n, std::move(unreadTwiddle));
  c.scratchInPlace = ScratchAfter::Clobbered;
  c.longerAliasedDst = LongerAliasedDst::InPlace;
  c.toleratesOverlap = false;
  return c;
}

const auto none = ct::TwiddlesReadOnly(0, 0);

// Built by a function so that registration and the same-bits pairing each get their own case; both
// 64-point members name the same entries, 8 and 24, so the pairing compares codelets with the same
// twiddle reads.
ct::CodeletCase<complex64> size64Radix2() {
  return registerCase<complex64>("Size64Radix2", ForwardAVX512Size64Radix2Complex64Asm,
                                 InverseAVX512Size64Radix2Complex64Asm, 64, readsOnly({8, 24}));
}
ct::CodeletCase<complex64> size64Radix4() {
  return registerCase<complex64>("Size64Radix4", ForwardAVX512Size64Radix4Complex64Asm,
                                 InverseAVX512Size64Radix4Complex64Asm, 64, readsOnly({8, 24}));
}

// Size16Radix4 may read 0 to 4, 6 and 9; Size32Radix4Then2 may read 0 to 15 and 18, since its
// predicate marks 16 and up as unread except 18.
const bool registered128 = ct::RegisterCodeletTests<complex128>(
    "AVX512Complex128",
    {
        registerCase<complex128>("Size4Radix4", ForwardAVX512Size4Radix4Complex128Asm,
                                 InverseAVX512Size4Radix4Complex128Asm, 4, none),
        registerCase<complex128>("Size8Radix8", ForwardAVX512Size8Radix8Complex128Asm,
                                 InverseAVX512Size8Radix8Complex128Asm, 8, none),
        registerCase<complex128>("Size16Radix4", ForwardAVX512Size16Radix4Complex128Asm,
                                 InverseAVX512Size16Radix4Complex128Asm, 16, readsOnly({0, 1, 2, 3, 4, 6, 9})),
        registerCase<complex128>("Size32Radix4Then2", ForwardAVX512Size32Radix4Then2Complex128Asm,
                                 InverseAVX512Size32Radix4Then2Complex128Asm, 32,
                                 [](std::int64_t k) { return k >= 16 && k != 18; }),
        registerCase<complex128>("Size64Radix4", ForwardAVX512Size64Radix4Complex128Asm,
                                 InverseAVX512Size64Radix4Complex128Asm, 64, none),
        workBufferCase<complex128>("Size128Radix4Then2", ForwardAVX512Size128Radix4Then2Complex128Asm,
                                   InverseAVX512Size128Radix4Then2Complex128Asm, 128, none),
    });

// The 128- and 256-point Then2 members pass half their size, 64 and 128, as the predicate bound,
// and only the 256-point one gets work-buffer expectations.
const bool registered64 = ct::RegisterCodeletTests<complex64>(
    "AVX512Complex64",
    {
        registerCase<complex64>("Size8Radix8", ForwardAVX512Size8Radix8Complex64Asm,
                                InverseAVX512Size8Radix8Complex64Asm, 8, none),
        registerCase<complex64>("Size16Radix16", ForwardAVX512Size16Radix16Complex64Asm,
                                InverseAVX512Size16Radix16Complex64Asm, 16, none),
        registerCase<complex64>("Size32Radix4Then2", ForwardAVX512Size32Radix4Then2Complex64Asm,
                                InverseAVX512Size32Radix4Then2Complex64Asm, 32,
                                [](std::int64_t k) { return k >= 16 && k != 18; }),
        size64Radix2(),
        size64Radix4(),
        registerCase<complex64>("Size128Radix8Then2", ForwardAVX512Size128Radix8Then2Complex64Asm,
                                InverseAVX512Size128Radix8Then2Complex64Asm, 128, ct::TwiddlesReadOnly(0, 64)),
        workBufferCase<complex64>("Size256Radix8Then2", ForwardAVX512Size256Radix8Then2Complex64Asm,
                                  InverseAVX512Size256Radix8Then2Complex64Asm, 256, ct::TwiddlesReadOnly(0, 128)),
    });

// The two 64-point members run the same operations on the same values.
const bool registeredSame = ct::RegisterSameBitsTests<complex64>(
    "AVX512SameBits",
    {{.name = "Size64Radix2AgainstRadix4", .a = size64Radix2(), .b = size64Radix4()},
     {.name = "Size64Radix2AgainstRadix4AnyTwiddles",
      .a = size64Radix2(),
      .b = size64Radix4(),
      .twiddles = ct::SharedTwiddles::Arbitrary}});

// ---- Exact values of the constant tables ----

template <class T>
std::vector<T> forwardOfImpulseAt1(fftypes::CodeletFunc<T> forward, std::int64_t n) {
  // For an impulse, every output entry comes from the codelet's own constants, which is what the
  // callers check.
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::ImpulseAt1, n);
  const std::vector<T> tw(static_cast<std::size_t>(n), T{0, 0});  // never read
  std::vector<T> dst(static_cast<std::size_t>(n)), scratch(static_cast<std::size_t>(n));
  // EXPECT_TRUE rather than ASSERT_TRUE, since gtest's fatal assertions can only stand in
  // functions returning void.
  EXPECT_TRUE(forward(dst, x, tw, scratch));
  return dst;
}

// For an impulse at index 1 the forward output at k is W8^k = e^(−2πik/8), so the list runs
// clockwise from (1, 0); EXPECT_EQ compares exactly, so every entry must round to these values.
TEST(AVX512Size8, ImpulseAtOneGivesTheExactEighthRoots) {
  FFT_SKIP_UNLESS_SUPPORTED(kAVX512);
  {
    // c is the single magnitude that the four diagonal roots share.
    const double c = 0.7071067811865476;
    const std::vector<complex128> want = {{1, 0}, {c, -c}, {0, -1}, {-c, -c}, {-1, 0}, {-c, c}, {0, 1}, {c, c}};
    EXPECT_EQ(forwardOfImpulseAt1<complex128>(ForwardAVX512Size8Radix8Complex128Asm, 8), want) << "complex128";
  }
  {
    const float c = 0.70710677f;
    const std::vector<complex64> want = {{1, 0}, {c, -c}, {0, -1}, {-c, -c}, {-1, 0}, {-c, c}, {0, 1}, {c, c}};
    EXPECT_EQ(forwardOfImpulseAt1<complex64>(ForwardAVX512Size8Radix8Complex64Asm, 8), want) << "complex64";
  }
}

// W16^4 comes from the stored table, (6.123234e-17, −1), not (0, −1).
TEST(AVX512Size16Complex64, QuarterTurnIsTheStoredTableValue) {
  FFT_SKIP_UNLESS_SUPPORTED(kAVX512);
  const std::vector<complex64> out = forwardOfImpulseAt1<complex64>(ForwardAVX512Size16Radix16Complex64Asm, 16);
  // The expected real part is the double cosine narrowed to float, so it matches only if the table
  // keeps that rounding residue; the EXPECT_NE below rules out an exact zero passing.
  EXPECT_EQ(out[4].re, static_cast<float>(std::cos(-2 * 3.141592653589793 * 4 / 16)));
  EXPECT_NE(out[4].re, 0.0f);
  EXPECT_EQ(out[4].im, -1.0f);
}

// ---- 128 points of complex128 as two 64-point transforms ----

// X[k] = E[k] + W128^k·O[k], X[k + 64] = E[k] − W128^k·O[k], the product in
// the fused two-step form.
TEST(AVX512Size128Complex128, EqualsTwo64PointTransformsCombined) {
  FFT_SKIP_UNLESS_SUPPORTED(kAVX512);
  // w is used only by the model; the codelets get zero-filled twiddle vectors, so the expected
  // result is built from w alone.
  const std::vector<complex128> w = math::ComputeTwiddleFactors<complex128>(128);
  for (std::uint64_t seed : {1, 2, 3}) {
    const std::vector<complex128> x = ct::MakeSignal<complex128>(ct::Signal::Random, 128, seed);
    std::vector<complex128> even(64), odd(64);
    // Even samples feed E and odd samples feed O: even[r] = x[2r] and odd[r] = x[2r + 1].
    for (std::size_t r = 0; r < 64; ++r) {
      even[r] = x[2 * r];
      odd[r] = x[2 * r + 1];
    }
    const std::vector<complex128> tw64(64), scratch64(64);
    std::vector<complex128> e(64), o(64), s(64);
    ASSERT_TRUE(ForwardAVX512Size64Radix4Complex128Asm(e, even, tw64, s));
    ASSERT_TRUE(ForwardAVX512Size64Radix4Complex128Asm(o, odd, tw64, s));
    std::vector<complex128> want(128);
    for (std::size_t k = 0; k < 64; ++k) {
      // The same fused form as the AVX2 model, in double and forward only: cross terms rounded
      // first, then one fma per part.
      const double pRe = o[k].im * w[k].im, pIm = o[k].re * w[k].im;
      const complex128 t{std::fma(o[k].re, w[k].re, -pRe), std::fma(o[k].im, w[k].re, pIm)};
      want[k] = {e[k].re + t.re, e[k].im + t.im};
      want[k + 64] = {e[k].re - t.re, e[k].im - t.im};
    }
    std::vector<complex128> got(128), tw128(128), scratch(128);
    ASSERT_TRUE(ForwardAVX512Size128Radix4Then2Complex128Asm(got, x, tw128, scratch));
    // Every bit must match, so the 128-point codelet has to combine in exactly this order.
    ct::ExpectSameBits<complex128>(got, want, "seed " + std::to_string(seed));
  }
}

// ---- The radix-2 kernel ----

// The kernel with the bit-reversal table of N, its size taken from src.
template <std::int64_t N, bool Inverse>
bool radix2WithTable(std::span<complex64> dst, std::span<const complex64> src, std::span<const complex64> tw,
                     std::span<complex64> scratch) {
  // A function-local static is built on the first call of each instantiation, so the forward and
  // inverse functions for one N each hold their own table of N entries, while dst and src lengths
  // come from the spans.
  static const std::vector<std::int64_t> table = math::ComputePermutationIndices(N, 2);
  const auto kernel = Inverse ? inverseAVX512Complex64 : forwardAVX512Complex64;
  // The raw kernel takes a pointer and a signed length for each of the five vectors; std::ssize
  // supplies those lengths.
  return kernel(dst.data(), std::ssize(dst), src.data(), std::ssize(src), tw.data(), std::ssize(tw), scratch.data(),
                std::ssize(scratch), table.data(), std::ssize(table));
}

template <std::int64_t N>
ct::CodeletCase<complex64> radix2Case() {
  // sizeFromSource is set because the transform length comes from src, and the predicate bound N /
  // 2 follows the AVX2 radix-2 cases.
  return {.name = "Size" + std::to_string(N),
          .forward = radix2WithTable<N, false>,
          .inverse = radix2WithTable<N, true>,
          .n = N,
          .scratchOutOfPlace = ScratchAfter::Untouched,
          .scratchInPlace = ScratchAfter::HoldsUnscaledResult,
          .longerAliasedDst = LongerAliasedDst::InPlace,
          .sizeFromSource = true,
          .unreadTwiddle = ct::TwiddlesReadOnly(0, N / 2),
          .exact = ct::kExactImpulse | ct::kExactConstant,
          .level = kAVX512};
}

// Sizes the front-ends never pass: the kernel serves any power of two from 16.
const bool registeredRadix2 =
    ct::RegisterCodeletTests<complex64>("AVX512Radix2Kernel", {radix2Case<16>(), radix2Case<32>(), radix2Case<2048>()});

TEST(AVX512Radix2Kernel, TrivialAndRefusedSizes) {
  FFT_SKIP_UNLESS_SUPPORTED(kAVX512);
  // Sentinel value: a buffer still equal to it shows the kernel did not write there.
  const complex64 mark{-3, 3};
  for (auto kernel : {forwardAVX512Complex64, inverseAVX512Complex64}) {
    // n = 0: true at once, whatever the other vectors are.
    EXPECT_TRUE(kernel(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
    // n = 1: the value copied, unscaled, when every vector holds one entry.
    const complex64 one{0.25f, -2.5f};
    const std::int64_t zero = 0;
    complex64 tw{1, 0}, dst = mark, scratch = mark;
    // A zero-length table is refused even though every other vector has one entry.
    EXPECT_FALSE(kernel(&dst, 1, &one, 1, &tw, 1, &scratch, 1, &zero, 0));
    // A zero-length twiddle vector is refused too, and dst must still hold the mark after both
    // refusals.
    EXPECT_FALSE(kernel(&dst, 1, &one, 1, &tw, 0, &scratch, 1, &zero, 1));
    EXPECT_EQ(dst, mark);
    // With all five lengths 1 the call succeeds in both directions, the inverse included, copying
    // src without a 1/n factor and leaving scratch unwritten.
    EXPECT_TRUE(kernel(&dst, 1, &one, 1, &tw, 1, &scratch, 1, &zero, 1));
    EXPECT_EQ(dst, one);
    EXPECT_EQ(scratch, mark);
    // Not a power of two, or below 16.
    for (std::int64_t n : {2, 4, 8, 12, 24}) {
      std::vector<complex64> d(n, mark), s(n, mark), w(n, complex64{1, 0});
      const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, n);
      std::vector<std::int64_t> table(n);
      for (std::int64_t i = 0; i < n; ++i) table[i] = i;
      EXPECT_FALSE(kernel(d.data(), n, x.data(), n, w.data(), n, s.data(), n, table.data(), n)) << n;
      // A refusal must leave dst exactly as it was filled.
      EXPECT_EQ(d, std::vector<complex64>(n, mark)) << n;
    }
  }
}

// A table one entry short is refused before anything is touched.
TEST(AVX512Radix2Kernel, RefusesAShortTable) {
  FFT_SKIP_UNLESS_SUPPORTED(kAVX512);
  constexpr std::int64_t n = 64;
  // The table is built for n but passed with length n − 1; every other vector has the right size.
  const std::vector<std::int64_t> table = math::ComputePermutationIndices(n, 2);
  const std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(n);
  const std::vector<complex64> x = ct::MakeSignal<complex64>(ct::Signal::Random, n, 4);
  const complex64 mark{7, -7};
  for (auto kernel : {forwardAVX512Complex64, inverseAVX512Complex64}) {
    std::vector<complex64> dst(n, mark), scratch(n, mark);
    EXPECT_FALSE(kernel(dst.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, table.data(), n - 1));
    // Both buffers are compared bit for bit against the sentinel fill, so even a partial write
    // fails.
    ct::ExpectSameBits<complex64>(dst, std::vector<complex64>(n, mark), "dst after a refusal");
    ct::ExpectSameBits<complex64>(scratch, std::vector<complex64>(n, mark), "scratch after a refusal");
  }
}

}  // namespace
}  // namespace fft::amd64
