/*
 * Tests the fixed-point weight tables built from every kernel, and the kernels themselves. The
 * table tests build each table with NewImageFilterLUTWithFilter. They check its geometry (a
 * diameter of twice the radius rounded up, and Start = 1 − diameter/2), its mirror symmetry, entry
 * 0 copied from the last entry, and per-offset tap sums near 16384. The kernel tests check the
 * Mitchell coefficients, the Kaiser Bessel series against std::cyl_bessel_i, and landmark values
 * computed independently of the table code.
 */
#include "render/internal/image/filter_lut.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace render::image {
namespace {

constexpr double kPi = 3.141592653589793;

// Sets i0a from the filter's own series, so CalcWeight(0) is 1 up to rounding.
KaiserFilter MakeKaiser() {
  KaiserFilter k;
  k.a = 6.33;
  k.epsilon = 1e-12;
  k.i0a = 1 / k.BesselI0(k.a);
  return k;
}

// The sixteen kernels in the order of their facade codes 1..16, with the
// diameter their tables get.
struct Kernel {
  std::string name;
  std::shared_ptr<FilterFunction> filter;
  // Twice the radius rounded up: Bessel's 3.2383 becomes 4, giving 8.
  int64_t diameter;
};

std::vector<Kernel> AllKernels() {
  return {
      {"bilinear", std::make_shared<BilinearFilter>(), 2},
      {"hanning", std::make_shared<HanningFilter>(), 2},
      {"hermite", std::make_shared<HermiteFilter>(), 2},
      {"quadric", std::make_shared<QuadricFilter>(), 4},
      {"bicubic", std::make_shared<BicubicFilter>(), 4},
      {"catrom", std::make_shared<CatromFilter>(), 4},
      {"spline16", std::make_shared<Spline16Filter>(), 4},
      {"spline36", std::make_shared<Spline36Filter>(), 6},
      {"blackman", std::make_shared<BlackmanFilter>(4), 8},
      {"hamming", std::make_shared<HammingFilter>(), 2},
      {"kaiser", std::make_shared<KaiserFilter>(MakeKaiser()), 2},
      {"gaussian", std::make_shared<GaussianFilter>(), 4},
      {"bessel", std::make_shared<BesselFilter>(), 8},
      {"mitchell", std::make_shared<MitchellFilter>(NewMitchellFilter(0, 0)), 4},
      {"sinc", std::make_shared<SincFilter>(4), 8},
      {"lanczos", std::make_shared<LanczosFilter>(4), 8},
  };
}

// Adds tap j's weight at entry j·256 + offset over every tap; the offset must lie in 0..255.
int64_t TapSum(const ImageFilterLUT& lut, int64_t offset) {
  int64_t sum = 0;
  for (int64_t j = 0; j < lut.Diameter(); ++j) sum += lut.Weights()[static_cast<size_t>(j * 256 + offset)];
  return sum;
}

TEST(ImageFilterLUTTest, BilinearTablePinned) {
  ImageFilterLUT lut = NewImageFilterLUTWithFilter(BilinearFilter(), true);
  ASSERT_EQ(lut.Diameter(), 2);
  EXPECT_EQ(lut.Start(), 0);
  EXPECT_EQ(lut.Radius(), 1);
  auto w = lut.Weights();
  ASSERT_EQ(w.size(), 512u);
  // The centre is entry 256, and entries 256 ± 128 sit at x = 0.5, so both hold 0.5·16384 = 8192.
  EXPECT_EQ(w[128], 8192);
  EXPECT_EQ(w[384], 8192);
  // Entry 0 is a copy of entry 511, which sits at x = 255/256, giving 16384/256 = 64.
  EXPECT_EQ(w[0], 64);
  // Offset 0 scales the pair (64, 16384) down to (64, 16320).
  EXPECT_EQ(w[256], 16320);
  // After the mirror, entry 511 takes entry 1, whose offset already summed to 64 + 16320 = 16384
  // and was left alone.
  EXPECT_EQ(w[511], 64);
  for (int i = 0; i < 256; ++i) {
    // The mirror makes entry 256 + i equal entry 256 − i for every i.
    EXPECT_EQ(w[256 + i], w[256 - i]) << i;
    // Each offset's two taps sum to exactly 16384; for offset 0 the scale 16384/16448 maps 64 and
    // 16384 to 63.75 and 16320.2, which round to 64 and 16320.
    EXPECT_EQ(w[i] + w[256 + i], 16384) << i;
  }
}

TEST(ImageFilterLUTTest, UnnormalisedBilinearIsTheKernel) {
  ImageFilterLUT lut = NewImageFilterLUTWithFilter(BilinearFilter(), false);
  auto w = lut.Weights();
  // Unnormalised, entry 256 + i is 16384·(1 − i/256) = 16384 − 64i exactly; for example, i = 128
  // gives 8192.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(w[256 + i], 16384 - 64 * i) << i;
  EXPECT_EQ(w[0], w[511]);
  EXPECT_EQ(w[0], 64);
}

// Every kernel: geometry, symmetry, the wrapped entry 0 and the tap sums.
// The per-offset correction makes each sum exactly 16384; the mirror step
// that follows moves a sum by at most 2 units for the wider kernels.
TEST(ImageFilterLUTTest, AllKernelsNormalise) {
  for (const Kernel& k : AllKernels()) {
    SCOPED_TRACE(k.name);
    ImageFilterLUT lut = NewImageFilterLUTWithFilter(*k.filter, true);
    ASSERT_EQ(lut.Diameter(), k.diameter);
    // For example, a diameter of 8 starts at tap −3.
    EXPECT_EQ(lut.Start(), 1 - k.diameter / 2);
    auto w = lut.Weights();
    ASSERT_EQ(static_cast<int64_t>(w.size()), k.diameter * 256);
    const int64_t pivot = k.diameter * 128;
    // The final mirror copies each entry below the centre to the same distance above it, so this
    // holds exactly.
    for (int64_t i = 0; i < pivot; ++i) ASSERT_EQ(w[pivot + i], w[pivot - i]) << i;
    // Entry 0 is set from the last entry after the mirror.
    EXPECT_EQ(w[0], w[w.size() - 1]);
    for (int64_t i = 0; i < 256; ++i) {
      int64_t sum = TapSum(lut, i);
      EXPECT_GE(sum, 16382) << "offset " << i;
      EXPECT_LE(sum, 16386) << "offset " << i;
    }
    if (k.diameter == 2) {
      // Two taps: the mirror maps each offset's pair onto another offset's.
      for (int64_t i = 0; i < 256; ++i) EXPECT_EQ(TapSum(lut, i), 16384) << "offset " << i;
    }
  }
}

TEST(ImageFilterLUTTest, LanczosTable) {
  ImageFilterLUT lut = NewImageFilterLUTWithFilter(LanczosFilter(4), true);
  EXPECT_EQ(lut.Diameter(), 8);
  EXPECT_EQ(lut.Start(), -3);
  // The centre entry 8·128 = 1024 sits at x = 0, where Lanczos is 1, so it holds the full 16384.
  EXPECT_EQ(lut.Weights()[1024], 16384);
  bool offByMirror = false;
  for (int64_t i = 0; i < 256; ++i) {
    int64_t sum = TapSum(lut, i);
    EXPECT_TRUE(sum >= 16383 && sum <= 16386) << "offset " << i << " sums to " << sum;
    // Records whether any offset misses 16384 exactly.
    offByMirror |= sum != 16384;
  }
  EXPECT_TRUE(offByMirror) << "the mirror after the correction should leave some sums off 16384";
}

TEST(ImageFilterLUTTest, BesselRadiusRoundsUp) {
  ImageFilterLUT lut = NewImageFilterLUTWithFilter(BesselFilter(), true);
  // The radius is kept unrounded; the diameter is 2·ceil(3.2383) = 8 and Start is 1 − 4 = −3.
  EXPECT_EQ(lut.Radius(), 3.2383);
  EXPECT_EQ(lut.Diameter(), 8);
  EXPECT_EQ(lut.Start(), -3);
}

TEST(ImageFilterLUTTest, StorageOnlyGrows) {
  ImageFilterLUT lut = NewImageFilterLUTWithFilter(LanczosFilter(4), true);
  // 8 taps times 256 positions.
  EXPECT_EQ(lut.WeightArray().Size(), 2048);
  lut.Calculate(BilinearFilter(), true);
  // Bilinear needs 512 entries, but the storage keeps all 2048.
  EXPECT_EQ(lut.WeightArray().Size(), 2048);
  EXPECT_EQ(lut.Diameter(), 2);
  EXPECT_EQ(lut.Start(), 0);
  ImageFilterLUT fresh = NewImageFilterLUTWithFilter(BilinearFilter(), true);
  ASSERT_EQ(lut.Weights().size(), fresh.Weights().size());
  // Weights shows only the first 512 entries, so leftovers from the Lanczos table beyond them
  // cannot make this differ from a fresh table.
  for (size_t i = 0; i < fresh.Weights().size(); ++i) EXPECT_EQ(lut.Weights()[i], fresh.Weights()[i]) << i;
}

TEST(ImageFilterLUTTest, UnusableRadiusIsAFault) {
  ImageFilterLUT lut;
  // NaN fails the radius range check, and so does 1e300, which lies beyond 2^20.
  EXPECT_THROW(lut.Calculate(SincFilter(std::nan("")), true), std::invalid_argument);
  EXPECT_THROW(lut.Calculate(SincFilter(1e300), true), std::invalid_argument);
  // No taps: the wrapped entry lies outside the table.
  EXPECT_THROW(lut.Calculate(SincFilter(0), true), std::out_of_range);
  // Calculate set the diameter to 0 before throwing, so Normalize returns at once.
  lut.Normalize();  // an empty table stays empty instead of looping
  EXPECT_TRUE(lut.Weights().empty());
}

TEST(FilterKernelTest, MitchellCoefficients) {
  MitchellFilter m = NewMitchellFilter(0, 0);
  EXPECT_NEAR(m.p0, 8.0 / 9.0, 1e-15);
  // At b = c = 1/3, p2 = (4 − 18 + 2)/6 = −2.
  EXPECT_NEAR(m.p2, -2.0, 1e-15);
  EXPECT_NEAR(m.p3, 7.0 / 6.0, 1e-15);
  EXPECT_NEAR(m.q0, 16.0 / 9.0, 1e-15);
  EXPECT_NEAR(m.q1, -10.0 / 3.0, 1e-15);
  EXPECT_NEAR(m.q2, 2.0, 1e-15);
  EXPECT_NEAR(m.q3, -7.0 / 18.0, 1e-15);
  MitchellFilter bspline = NewMitchellFilter(1, 0);  // the cubic B-spline
  BicubicFilter bicubic;
  for (double x : {0.0, 0.25, 0.5, 1.0, 1.5, 1.99}) {
    // Mitchell with b = 1, c = 0 must agree with the truncated-power B-spline at each sampled x
    // below 2.
    EXPECT_NEAR(bspline.CalcWeight(x), bicubic.CalcWeight(x), 1e-12) << x;
  }
}

TEST(FilterKernelTest, KaiserBesselSeries) {
  KaiserFilter k = MakeKaiser();
  // At z = 0 the series adds no term, so the result is exactly 1, hence the tolerance of 0.
  EXPECT_NEAR(k.BesselI0(0), 1, 0);
  // Compares the series with the standard library's modified Bessel function.
  EXPECT_NEAR(k.BesselI0(6.33), std::cyl_bessel_i(0.0, 6.33), 1e-9);
  EXPECT_NEAR(k.CalcWeight(0), 1, 1e-12);
  EXPECT_NEAR(k.CalcWeight(0.5), std::cyl_bessel_i(0.0, 6.33 * std::sqrt(0.75)) / std::cyl_bessel_i(0.0, 6.33),
              1e-9);
}

// Values every kernel takes at landmark distances (independent of the
// table code); tolerances are far above the maths library's last bits.
TEST(FilterKernelTest, Landmarks) {
  struct Case {
    std::string name;
    std::function<double(double)> w;
    double x;
    double want;
  };
  // Wraps a kernel, copied into the lambda, as a plain function of x.
  auto of = [](auto f) { return [f](double x) { return f.CalcWeight(x); }; };
  const Case cases[] = {
      {"bilinear", of(BilinearFilter()), 0.25, 0.75},
      {"hanning", of(HanningFilter()), 0.5, 0.5},
      {"hanning", of(HanningFilter()), 1, 0},
      {"hamming", of(HammingFilter()), 1, 0.08},
      {"hermite", of(HermiteFilter()), 0.5, 0.5},
      {"quadric", of(QuadricFilter()), 0, 0.75},
      {"quadric", of(QuadricFilter()), 1, 0.125},
      {"quadric", of(QuadricFilter()), 1.6, 0},
      {"bicubic", of(BicubicFilter()), 0, 2.0 / 3.0},
      {"bicubic", of(BicubicFilter()), 1, 1.0 / 6.0},
      {"bicubic", of(BicubicFilter()), 2, 0},
      {"catrom", of(CatromFilter()), 0, 1},
      {"catrom", of(CatromFilter()), 0.5, 0.5625},
      {"catrom", of(CatromFilter()), 1, 0},
      {"catrom", of(CatromFilter()), 1.5, -0.0625},
      {"catrom", of(CatromFilter()), 2, 0},
      {"spline16", of(Spline16Filter()), 0, 1},
      {"spline16", of(Spline16Filter()), 1, 0},
      {"spline16", of(Spline16Filter()), 2, 0},
      {"spline36", of(Spline36Filter()), 0, 1},
      {"spline36", of(Spline36Filter()), 1, 0},
      {"spline36", of(Spline36Filter()), 2, 0},
      {"spline36", of(Spline36Filter()), 3, 0},
      {"gaussian", of(GaussianFilter()), 0, std::sqrt(2 / kPi)},
      {"gaussian", of(GaussianFilter()), 1, std::sqrt(2 / kPi) * std::exp(-2.0)},
      {"bessel", of(BesselFilter()), 0, kPi / 4},
      {"bessel", of(BesselFilter()), 1.2196698912665045, 0},  // first zero of J1 over pi
      {"mitchell", of(NewMitchellFilter(0, 0)), 2, 0},
      {"sinc", of(SincFilter(4)), 0, 1},
      {"sinc", of(SincFilter(4)), 0.5, 2 / kPi},
      {"sinc", of(SincFilter(4)), 4.5, 2 / (9 * kPi)},  // not cut at the radius
      {"lanczos", of(LanczosFilter(4)), 0, 1},
      {"lanczos", of(LanczosFilter(4)), 2, 0},
      {"lanczos", of(LanczosFilter(4)), 4.5, 0},
      {"lanczos", of(LanczosFilter(4)), 0.5,
       (2 / kPi) * (std::sin(kPi / 8) / (kPi / 8))},
      {"blackman", of(BlackmanFilter(4)), 0, 1},
      {"blackman", of(BlackmanFilter(4)), 4.5, 0},
      {"blackman", of(BlackmanFilter(4)), 0.5,
       (2 / kPi) * (0.42 + 0.5 * std::cos(kPi / 8) + 0.08 * std::cos(kPi / 4))},
  };
  // One tolerance of 1e-9 serves every landmark.
  for (const Case& c : cases) EXPECT_NEAR(c.w(c.x), c.want, 1e-9) << c.name << " at " << c.x;
}

}  // namespace
}  // namespace render::image
