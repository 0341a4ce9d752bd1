// The AVX2 mixed-radix stage kernels: bit for bit against a scalar model of
// their operation order, within rounding against the reference DFT of each
// twiddled column, the columns left to the caller, aliasing, and the range
// check of the views.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/array_kernels.h"
#include "fft/internal/kernels/codelettest/harness.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;

template <class T>
using StageFn = void (*)(std::span<T>, std::span<const T>, std::span<const T>, std::int64_t, bool);

template <class T>
struct StageCase {
  StageFn<T> kernel;
  int radix;
};

const StageCase<complex64> kStages64[] = {{MixedRadixStage3Complex64AVX2Asm, 3},
                                          {MixedRadixStage5Complex64AVX2Asm, 5},
                                          {MixedRadixStage7Complex64AVX2Asm, 7},
                                          {MixedRadixStage11Complex64AVX2Asm, 11}};
const StageCase<complex128> kStages128[] = {{MixedRadixStage3Complex128AVX2Asm, 3},
                                            {MixedRadixStage5Complex128AVX2Asm, 5},
                                            {MixedRadixStage7Complex128AVX2Asm, 7},
                                            {MixedRadixStage11Complex128AVX2Asm, 11}};

template <class T>
std::span<const StageCase<T>> stages() {
  if constexpr (std::is_same_v<T, complex64>) {
    return kStages64;
  } else {
    return kStages128;
  }
}

template <class T>
constexpr std::int64_t kWidth = std::is_same_v<T, complex64> ? 4 : 2;

// The columns the kernel takes.
template <class T>
std::int64_t kernelColumns(std::int64_t span) {
  return span & ~(kWidth<T> - 1);
}

// The pinned coefficients c_p, s_p (index p, 0 unused). float32: the values
// nearest the exact cosines and sines; float64: these literals, several of
// which are a few units off the nearest value.
template <class T>
std::vector<ct::RealOf<T>> coefficients(int radix, bool sine) {
  static const std::vector<double> c3 = {0, -0.5}, s3 = {0, 0.8660254037844386};
  static const std::vector<double> c5 = {0, 0.30901699437494745, -0.8090169943749475},
                                   s5 = {0, 0.9510565162951535, 0.5877852522924732};
  static const std::vector<double> c7 = {0, 0.6234898018587336, -0.22252093395631434, -0.900968867902419},
                                   s7 = {0, 0.7818314824680298, 0.9749279121818237, 0.43388373911755823};
  static const std::vector<double> c11 = {0,
                                          0.8412535328311812,
                                          0.41541501300188644,
                                          -0.142314838273285,
                                          -0.654860733945285,
                                          -0.9594929736144974},
                                   s11 = {0,
                                          0.5406408174555976,
                                          0.9096319953545183,
                                          0.9898214418809328,
                                          0.7557495743542584,
                                          0.2817325568414296};
  std::vector<ct::RealOf<T>> out;
  const int h = (radix - 1) / 2;
  for (int p = 0; p <= h; ++p) {
    if constexpr (std::is_same_v<T, complex64>) {
      const double angle = 2 * std::numbers::pi * p / radix;
      out.push_back(static_cast<float>(sine ? std::sin(angle) : std::cos(angle)));
    } else {
      const std::vector<double>& table = radix == 3   ? (sine ? s3 : c3)
                                         : radix == 5 ? (sine ? s5 : c5)
                                         : radix == 7 ? (sine ? s7 : c7)
                                                      : (sine ? s11 : c11);
      out.push_back(table[p]);
    }
  }
  return out;
}

// The scalar model of one column: the fused twiddle product, pair sums and
// differences, the fused cosine and sine chains with the folded angles, the
// exact quarter turn, row 0 left to right ((S_1 + S_2) + a_0 for radix 5).
template <class T>
void modelColumn(std::vector<T>& dst, const std::vector<T>& in, const std::vector<T>& table, std::int64_t span,
                 std::int64_t k, int radix, bool inverse) {
  using R = ct::RealOf<T>;
  const int h = (radix - 1) / 2;
  const std::vector<R> c = coefficients<T>(radix, false), s = coefficients<T>(radix, true);
  std::vector<T> a(radix);
  a[0] = in[k];
  for (int j = 1; j < radix; ++j) {
    const T x = in[k + j * span], t = table[k + j * span];
    const R pRe = t.im * x.im, pIm = t.re * x.im;
    a[j] = {std::fma(t.re, x.re, -pRe), std::fma(t.im, x.re, pIm)};
  }
  std::vector<T> sum(h + 1), diff(h + 1);
  for (int j = 1; j <= h; ++j) {
    sum[j] = {a[j].re + a[radix - j].re, a[j].im + a[radix - j].im};
    diff[j] = {a[j].re - a[radix - j].re, a[j].im - a[radix - j].im};
  }
  for (int m = 1; m <= h; ++m) {
    T t = a[0];
    for (int j = 1; j <= h; ++j) {
      const int p = j * m % radix;
      const R cp = c[p <= h ? p : radix - p];
      t = {std::fma(sum[j].re, cp, t.re), std::fma(sum[j].im, cp, t.im)};
    }
    T u = {diff[1].re * s[m], diff[1].im * s[m]};
    for (int j = 2; j <= h; ++j) {
      const int p = j * m % radix;
      const R sp = p <= h ? s[p] : -s[radix - p];
      u = {std::fma(diff[j].re, sp, u.re), std::fma(diff[j].im, sp, u.im)};
    }
    const T q = inverse ? T{-u.im, u.re} : T{u.im, -u.re};
    dst[k + m * span] = {t.re + q.re, t.im + q.im};
    dst[k + (radix - m) * span] = {t.re - q.re, t.im - q.im};
  }
  T y0 = a[0];
  if (radix == 5) {
    y0 = {(sum[1].re + sum[2].re) + a[0].re, (sum[1].im + sum[2].im) + a[0].im};
  } else {
    for (int j = 1; j <= h; ++j) y0 = {y0.re + sum[j].re, y0.im + sum[j].im};
  }
  dst[k] = y0;
}

template <class T>
T marker() {
  return {ct::RealOf<T>(12345), ct::RealOf<T>(-12345)};
}

// Random input and table, row 0 of the table included (the kernels must not
// read it); dst starts as markers.
template <class T>
struct StageData {
  std::vector<T> in, table, dst;
  StageData(int radix, std::int64_t span, std::uint64_t seed)
      : in(ct::MakeSignal<T>(ct::Signal::Random, radix * span, seed)),
        table(ct::MakeSignal<T>(ct::Signal::Random, radix * span, seed + 1000)),
        dst(static_cast<std::size_t>(radix * span), marker<T>()) {}
};

// span 4 and 5 (one group, a column left over), a span with every remainder
// of the vector width, and longer ones.
const std::int64_t kSpans[] = {4, 5, 6, 7, 8, 13, 64};

template <class T>
void checkAgainstModel() {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  for (const StageCase<T>& stage : stages<T>()) {
    for (const bool inverse : {false, true}) {
      for (const std::int64_t span : kSpans) {
        const std::string what = "radix " + std::to_string(stage.radix) + (inverse ? " inverse" : " forward") +
                                 ", span " + std::to_string(span);
        StageData<T> d(stage.radix, span, 7 + static_cast<std::uint64_t>(span));
        std::vector<T> want = d.dst;
        for (std::int64_t k = 0; k < kernelColumns<T>(span); ++k) {
          modelColumn(want, d.in, d.table, span, k, stage.radix, inverse);
        }
        const std::vector<T> in = d.in, table = d.table;
        stage.kernel(d.dst, d.in, d.table, span, inverse);
        // Columns from K on keep their markers: they are the caller's.
        ct::ExpectSameBits<T>(d.dst, want, what);
        ct::ExpectSameBits<T>(d.in, in, what + ": input unchanged");
        ct::ExpectSameBits<T>(d.table, table, what + ": table unchanged");

        // In place: the same values in the kernel's columns, the rest of the
        // input untouched.
        std::vector<T> inPlace = in;
        for (std::int64_t k = kernelColumns<T>(span); k < span; ++k) {
          for (int j = 0; j < stage.radix; ++j) want[k + j * span] = in[k + j * span];
        }
        stage.kernel(inPlace, inPlace, d.table, span, inverse);
        ct::ExpectSameBits<T>(inPlace, want, what + ", in place");
      }
    }
  }
}

TEST(AVX2MixedRadixStage, Complex64MatchesTheModelBitForBit) { checkAgainstModel<complex64>(); }
TEST(AVX2MixedRadixStage, Complex128MatchesTheModelBitForBit) { checkAgainstModel<complex128>(); }

// Each column is the DFT of its twiddled values (products taken exactly), in
// the stage's direction, unscaled.
template <class T>
void checkAgainstReference() {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  for (const StageCase<T>& stage : stages<T>()) {
    for (const bool inverse : {false, true}) {
      const std::int64_t span = 16;
      StageData<T> d(stage.radix, span, 40 + static_cast<std::uint64_t>(stage.radix));
      stage.kernel(d.dst, d.in, d.table, span, inverse);
      for (std::int64_t k = 0; k < span; ++k) {
        std::vector<ct::LongComplex> column(stage.radix);
        std::vector<T> got(stage.radix);
        for (int j = 0; j < stage.radix; ++j) {
          const T x = d.in[k + j * span];
          const T t = j == 0 ? T{1, 0} : d.table[k + j * span];
          column[j] = {static_cast<long double>(x.re) * t.re - static_cast<long double>(x.im) * t.im,
                       static_cast<long double>(x.re) * t.im + static_cast<long double>(x.im) * t.re};
          got[j] = d.dst[k + j * span];
        }
        const std::vector<ct::LongComplex> want = ct::UnscaledReferenceDFT(column, inverse);
        EXPECT_LE(ct::RelativeRMSError<T>(got, want), 4 * ct::ErrorBound<T>(stage.radix))
            << "radix " << stage.radix << (inverse ? " inverse" : " forward") << ", column " << k;
      }
    }
  }
}

TEST(AVX2MixedRadixStage, Complex64ColumnsAreTheirDFT) { checkAgainstReference<complex64>(); }
TEST(AVX2MixedRadixStage, Complex128ColumnsAreTheirDFT) { checkAgainstReference<complex128>(); }

// A column whose only non-zero value is a_0 = 1 gives exactly 1 in every row,
// whatever the table holds.
template <class T>
void checkImpulseColumns() {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  for (const StageCase<T>& stage : stages<T>()) {
    for (const bool inverse : {false, true}) {
      const std::int64_t span = 8;
      StageData<T> d(stage.radix, span, 3);
      for (T& v : d.in) v = {};
      for (std::int64_t k = 0; k < span; ++k) d.in[k] = {1, 0};
      stage.kernel(d.dst, d.in, d.table, span, inverse);
      const std::vector<T> ones(d.dst.size(), T{1, 0});
      ct::ExpectSameBitsUpToZeroSigns<T>(d.dst, ones, "radix " + std::to_string(stage.radix));
    }
  }
}

TEST(AVX2MixedRadixStage, Complex64ImpulseColumnsGiveOnes) { checkImpulseColumns<complex64>(); }
TEST(AVX2MixedRadixStage, Complex128ImpulseColumnsGiveOnes) { checkImpulseColumns<complex128>(); }

// A span below one vector leaves the whole stage to the caller: nothing is
// read or written, so views of any length (empty ones too) are accepted.
// Views shorter than r·span otherwise fault before anything is touched.
template <class T>
void checkViews() {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  for (const StageCase<T>& stage : stages<T>()) {
    for (std::int64_t span = 0; span < kWidth<T>; ++span) {
      std::vector<T> dst(3, marker<T>());
      stage.kernel(dst, {}, {}, span, false);
      ct::ExpectSameBits<T>(dst, std::vector<T>(3, marker<T>()), "span " + std::to_string(span));
    }
    const std::int64_t span = 8;
    for (int shortView = 0; shortView < 3; ++shortView) {
      StageData<T> d(stage.radix, span, 5);
      std::vector<T> dst = d.dst, in = d.in, table = d.table;
      (shortView == 0 ? dst : shortView == 1 ? in : table).pop_back();
      const std::vector<T> before = dst;
      EXPECT_THROW(stage.kernel(dst, in, table, span, false), std::out_of_range)
          << "radix " << stage.radix << ", short view " << shortView;
      ct::ExpectSameBits<T>(dst, before, "dst after the fault");
    }
  }
}

TEST(AVX2MixedRadixStage, Complex64ShortSpansAndViews) { checkViews<complex64>(); }
TEST(AVX2MixedRadixStage, Complex128ShortSpansAndViews) { checkViews<complex128>(); }

}  // namespace
}  // namespace fft::amd64
