/*
 * Tests the engine's array kernels: in-place complex multiplication, scaling by a real factor, and
 * the column tail of the radix-3, 5, 7 and 11 stage. Each is checked on the path the CPU features
 * choose. ForcedFeatures edits the detected features for the lifetime of one object, so a test can
 * compare the portable loop, SSE2, and AVX2 with and without FMA against bit-exact or
 * error-bounded references. Lengths straddle the vector widths (4 values in single precision, 2 in
 * double) so that both whole-vector bodies and leftovers run.
 */
#include "fft/internal/fft/array_kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "fft/internal/asm/amd64/array_kernels.h"
#include "fft/internal/cpu/cpu.h"
#include "fft/internal/fft/tests/engine_testing.h"
#include "fft/internal/math/complex.h"

namespace fft::fft {
namespace {

using namespace enginetest;

// Forces every dispatch onto its portable path.
void ForceGeneric(cpu::Features& f) { f.ForceGeneric = true; }

void NoAVX2(cpu::Features& f) { f.HasAVX2 = false; }

// Without AVX2 the portable loop writes the products out.
TEST(ComplexMulArrayTest, WrittenOutProductsOverTheLengthOfDst) {
  const ForcedFeatures forced(NoAVX2);
  // Lengths 0 to 17 cover the empty array and leftovers. The complex64 source is two values
  // longer, and the result must still cover only dst's n values.
  for (std::size_t n : {0u, 1u, 3u, 4u, 5u, 17u}) {
    const std::vector<complex64> a = ct::MakeSignal<complex64>(ct::Signal::Random, n, 1);
    const std::vector<complex64> b = ct::MakeSignal<complex64>(ct::Signal::Random, n + 2, 2);
    std::vector<complex64> got = a;
    ComplexMulArrayInPlaceComplex64(got, b);
    std::vector<complex64> want(n);
    for (std::size_t i = 0; i < n; ++i) want[i] = math::MulComplex64(a[i], b[i]);
    ct::ExpectSameBits<complex64>(got, want, "complex64, n = " + std::to_string(n));

    const std::vector<complex128> c = ct::MakeSignal<complex128>(ct::Signal::Random, n, 3);
    const std::vector<complex128> d = ct::MakeSignal<complex128>(ct::Signal::Random, n, 4);
    std::vector<complex128> got128 = c;
    ComplexMulArrayInPlaceComplex128(got128, d);
    std::vector<complex128> want128(n);
    for (std::size_t i = 0; i < n; ++i) want128[i] = math::MulComplex128(c[i], d[i]);
    ct::ExpectSameBits<complex128>(got128, want128, "complex128, n = " + std::to_string(n));
  }
}

// With AVX2 and FMA the fused kernel takes 4 values (2 in double precision)
// and more; shorter arrays, and AVX2 without FMA, run the portable loop.
template <class T>
void checkComplexMulDispatch(void (*engine)(std::span<T>, std::span<const T>),
                             void (*avx2)(std::span<T>, std::span<const T>), std::size_t width) {
  // Each length runs with FMA on and off, since the fused kernel needs both AVX2 and FMA.
  for (bool fma : {true, false}) {
    const ForcedFeatures forced([fma](cpu::Features& f) { f.HasFMA = fma; });
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 17u}) {
      const std::vector<T> a = ct::MakeSignal<T>(ct::Signal::Random, n, 1);
      const std::vector<T> b = ct::MakeSignal<T>(ct::Signal::Random, n, 2);
      std::vector<T> got = a;
      engine(got, b);
      std::vector<T> want = a;
      // When the assembly kernel should be chosen, it is its own reference, so the check is
      // bitwise. For example, complex64 with n = 5 must match the kernel, while n = 3 must match
      // the portable Mul.
      if (fma && n >= width) {
        avx2(want, b);
      } else {
        for (std::size_t i = 0; i < n; ++i) want[i] = math::Mul(a[i], b[i]);
      }
      ct::ExpectSameBits<T>(got, want, std::string(ct::ElementName<T>()) + (fma ? "" : " without FMA") +
                                           ", n = " + std::to_string(n));
    }
  }
}

// Fused widths are 4 values in single precision and 2 in double.
TEST(ComplexMulArrayTest, AVX2WithFMAFromFourValues) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  checkComplexMulDispatch<complex64>(ComplexMulArrayInPlaceComplex64, amd64::ComplexMulArrayInPlaceComplex64AVX2Asm,
                                     4);
  checkComplexMulDispatch<complex128>(ComplexMulArrayInPlaceComplex128,
                                      amd64::ComplexMulArrayInPlaceComplex128AVX2Asm, 2);
}

// Four source values for five destination values: the length check throws rather than reading past
// src.
TEST(ComplexMulArrayTest, ShortSourceIsARangeFault) {
  std::vector<complex128> dst(5, complex128{1, 1});
  const std::vector<complex128> src(4, complex128{2, 0});
  EXPECT_THROW(ComplexMulArrayInPlaceComplex128(dst, src), std::out_of_range);
}

TEST(ScaleTest, MultipliesEveryValue) {
  // Runs the detected and the forced-generic paths with the same expectations, so both must scale
  // each part alone.
  for (bool generic : {false, true}) {
    std::optional<ForcedFeatures> forced;
    if (generic) forced.emplace(ForceGeneric);
    std::vector<complex64> a = ct::MakeSignal<complex64>(ct::Signal::Random, 7, 1);
    const std::vector<complex64> a0 = a;
    ScaleComplex64InPlace(a, 0.125f);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], (complex64{a0[i].re * 0.125f, a0[i].im * 0.125f}));
    std::vector<complex128> b = ct::MakeSignal<complex128>(ct::Signal::Random, 7, 2);
    const std::vector<complex128> b0 = b;
    ScaleComplex128InPlace(b, 3.0);
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i], (complex128{b0[i].re * 3.0, b0[i].im * 3.0}));
  }
}

// A scale of 1 must reproduce every input bit, including NaN payloads, signs and infinities; an
// empty array is accepted.
TEST(ScaleTest, ScaleOfOneLeavesEvenNaNs) {
  const float fnan = std::bit_cast<float>(0x7FC01234u);
  std::vector<complex64> a{{fnan, 1.0f}, {2.0f, -fnan}};
  const std::vector<complex64> a0 = a;
  ScaleComplex64InPlace(a, 1.0f);
  ct::ExpectSameBits<complex64>(a, a0, "scale 1, complex64");
  const double dnan = std::bit_cast<double>(0x7FF8000000001234ull);
  std::vector<complex128> b{{dnan, 1.0}, {std::numeric_limits<double>::infinity(), 2.0}};
  const std::vector<complex128> b0 = b;
  ScaleComplex128InPlace(b, 1.0);
  ct::ExpectSameBits<complex128>(b, b0, "scale 1, complex128");
  std::vector<complex128> empty;
  ScaleComplex128InPlace(empty, 2.0);
  EXPECT_TRUE(empty.empty());
}

// The portable double-precision loop multiplies by (scale, 0) in full; the
// single-precision one scales each part alone.
TEST(ScaleTest, PortableLoopsAndInfinities) {
  const ForcedFeatures forced(ForceGeneric);
  // The full complex product by (0.5, 0) turns (inf + 1i) into re = inf*0.5 - 1*0 = inf and im =
  // inf*0 + 1*0.5 = NaN, so the NaN marks the portable double loop. Single precision gives {inf,
  // 0.5}.
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<complex128> b{{inf, 1.0}, {1.0, -inf}};
  ScaleComplex128InPlace(b, 0.5);
  EXPECT_EQ(b[0].re, inf);
  EXPECT_TRUE(std::isnan(b[0].im));
  EXPECT_TRUE(std::isnan(b[1].re));
  EXPECT_EQ(b[1].im, -inf);
  const float finf = std::numeric_limits<float>::infinity();
  std::vector<complex64> a{{finf, 1.0f}};
  ScaleComplex64InPlace(a, 0.5f);
  EXPECT_EQ(a[0], (complex64{finf, 0.5f}));
}

// The SIMD scaling multiplies each part alone, so an infinite part leaves the
// other one finite; which kernel runs depends on the features and the length.
TEST(ScaleTest, SIMDPathsScaleEachPartAlone) {
  const double inf = std::numeric_limits<double>::infinity();
  // Only with neither AVX2 nor SSE2 does the portable double loop run and turn the imaginary part
  // into NaN. Lengths 1 to 5 reach both whole-vector and leftover code.
  const struct {
    const char* what;
    void (*edit)(cpu::Features&);
    bool simd;
  } profiles[] = {
      {"detected", [](cpu::Features&) {}, true},
      {"SSE2 only", [](cpu::Features& f) { f.HasAVX2 = false; }, true},
      {"neither", [](cpu::Features& f) { f.HasAVX2 = f.HasSSE2 = false; }, false},
  };
  for (const auto& p : profiles) {
    const ForcedFeatures forced(p.edit);
    for (std::size_t n : {1u, 2u, 3u, 5u}) {
      std::vector<complex128> b(n, complex128{inf, 1.0});
      ScaleComplex128InPlace(b, 0.5);
      for (const complex128& v : b) {
        EXPECT_EQ(v.re, inf) << p.what << ", n = " << n;
        if (p.simd) {
          EXPECT_EQ(v.im, 0.5) << p.what << ", n = " << n;
        } else {
          EXPECT_TRUE(std::isnan(v.im)) << p.what << ", n = " << n;
        }
      }
    }
  }
}

template <class T>
class StageTailTest : public EngineFixture {};

TYPED_TEST_SUITE(StageTailTest, ElementTypes);

// The tail over every column is the table-driven stage without its in-place
// multiplication; from a later column on it leaves the earlier ones alone.
TYPED_TEST(StageTailTest, MatchesTheTableDrivenStage) {
  using T = TypeParam;
  // Span 7 is a multiple of neither vector width, so leftovers are always present.
  constexpr std::int64_t span = 7;
  for (std::int64_t radix : {3, 5, 7, 11}) {
    const std::int64_t n = radix * span;
    const std::vector<T> input = ct::MakeSignal<T>(ct::Signal::Random, n, 6);
    const std::vector<T> table = ct::MakeSignal<T>(ct::Signal::Random, n, 7);
    for (bool inverse : {false, true}) {
      std::vector<T> clobbered = input;
      std::vector<T> want(input.size());
      std::vector<T> got(input.size());
      std::vector<T> partial(input.size(), T{-7, -7});
      // Expects the assembly stage to decline a span of 3.
      EXPECT_FALSE(Routines<T>::stageAsm(got, input, table, n, 3, radix, inverse));  // span 3: declined
      {
        // The portable stage, whose products are written out like the tail's.
        const ForcedFeatures forced(NoAVX2);
        // The stage multiplies its input in place, so it gets a throwaway copy.
        Routines<T>::stage(want, clobbered, table, n, span, radix, inverse);
      }
      Routines<T>::stageTail(got, input, table, span, radix, inverse, 0);
      // Starting at column 4 must leave columns 0 to 3 of every row at the -7 sentinel.
      Routines<T>::stageTail(partial, input, table, span, radix, inverse, 4);
      const std::string what = "radix " + std::to_string(radix) + (inverse ? " inverse" : " forward");
      ct::ExpectSameBits<T>(got, want, what);
      for (std::int64_t j = 0; j < radix; ++j) {
        for (std::int64_t k = 0; k < span; ++k) {
          // Value k of row j sits at k + j*span.
          const auto at = static_cast<std::size_t>(k + j * span);
          EXPECT_EQ(partial[at], (k < 4 ? T{-7, -7} : want[at])) << what << " column " << k;
        }
      }
    }
  }
}

// With AVX2 and FMA the stage runs the fused kernel over whole vectors and
// the tail over the rest: the columns the kernel leaves (span 4 to 7, and 5 in
// double precision) carry the tail's bits, and the whole stage is the
// portable one to within rounding. Without FMA it declines.
TYPED_TEST(StageTailTest, AVX2StageAndItsTail) {
  using T = TypeParam;
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  constexpr std::int64_t width = std::is_same_v<T, complex64> ? 4 : 2;
  for (std::int64_t span : {4, 5, 6, 7}) {
    for (std::int64_t radix : {3, 5, 7, 11}) {
      const std::int64_t n = radix * span;
      const std::vector<T> input = ct::MakeSignal<T>(ct::Signal::Random, n, 8);
      const std::vector<T> table = ct::MakeSignal<T>(ct::Signal::Random, n, 9);
      for (bool inverse : {false, true}) {
        const std::string what = "span " + std::to_string(span) + ", radix " + std::to_string(radix) +
                                 (inverse ? " inverse" : " forward");
        std::vector<T> got(input.size());
        ASSERT_TRUE(Routines<T>::stageAsm(got, input, table, n, span, radix, inverse)) << what;
        std::vector<T> tail(input.size());
        Routines<T>::stageTail(tail, input, table, span, radix, inverse, 0);
        long double err = 0, norm = 0;
        for (std::int64_t j = 0; j < radix; ++j) {
          for (std::int64_t k = 0; k < span; ++k) {
            const auto at = static_cast<std::size_t>(k + j * span);
            // span & ~(width-1) rounds down to whole vectors. Span 7 with width 4 gives 4, so
            // columns 4 to 6 come from the tail and must match bitwise; span 5 with width 2 leaves
            // only column 4.
            if (k >= (span & ~(width - 1))) {
              EXPECT_EQ(got[at], tail[at]) << what << " column " << k;
            }
            const long double dr = got[at].re - tail[at].re, di = got[at].im - tail[at].im;
            err += dr * dr + di * di;
            norm += static_cast<long double>(tail[at].re) * tail[at].re +
                    static_cast<long double>(tail[at].im) * tail[at].im;
          }
        }
        // The remaining columns need only agree to within 8 unit roundoffs per radix, relative to
        // the tail's norm, because fused multiply-adds round differently.
        EXPECT_LE(std::sqrt(err / norm), 8 * ct::UnitRoundoff<T>() * radix) << what;
        // With FMA off for the rest of the iteration, the same call must decline.
        const ForcedFeatures noFMA([](cpu::Features& f) { f.HasFMA = false; });
        EXPECT_FALSE(Routines<T>::stageAsm(got, input, table, n, span, radix, inverse)) << what;
      }
    }
  }
}

TYPED_TEST(StageTailTest, OtherRadicesDoNothing) {
  using T = TypeParam;
  // Radices 2, 4, 8 and 6 have no tail, so dst must keep its sentinel.
  for (std::int64_t radix : {2, 4, 8, 6}) {
    const std::vector<T> input(static_cast<std::size_t>(radix * 4), T{1, 2});
    std::vector<T> dst(input.size(), T{-7, -7});
    Routines<T>::stageTail(dst, input, input, 4, radix, false, 0);
    for (const T& v : dst) EXPECT_EQ(v, (T{-7, -7})) << "radix " << radix;
  }
}

}  // namespace
}  // namespace fft::fft
