// The image filter kernels: a weight as a function of the distance from the
// sample point, and the radius beyond which the weight no longer counts.
// The evaluation order of each formula is part of the weight table's bits.
#pragma once

namespace render::image {

class FilterFunction {
 public:
  virtual ~FilterFunction() = default;
  // x >= 0, in pixels.
  virtual double CalcWeight(double x) const = 0;
  virtual double Radius() const = 0;
};

struct BilinearFilter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 1; }
};

struct HanningFilter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 1; }
};

struct HammingFilter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 1; }
};

struct HermiteFilter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 1; }
};

struct QuadricFilter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 1.5; }
};

struct BicubicFilter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 2; }
};

// Kaiser window with parameter a; i0a = 1 / I0(a) is set by whoever makes
// the kernel (the facade uses a = 6.33 and epsilon 1e-12).
struct KaiserFilter final : FilterFunction {
  double a = 0;
  double i0a = 0;
  double epsilon = 0;

  double CalcWeight(double x) const override;
  double Radius() const override { return 1; }
  // The modified Bessel function of order 0, summed until a term no longer
  // exceeds epsilon.
  double BesselI0(double z) const;
};

struct CatromFilter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 2; }
};

struct MitchellFilter final : FilterFunction {
  double p0 = 0, p2 = 0, p3 = 0;
  double q0 = 0, q1 = 0, q2 = 0, q3 = 0;

  double CalcWeight(double x) const override;
  double Radius() const override { return 2; }
};

// b = c = 0 stands for the recommended b = c = 1/3.
MitchellFilter NewMitchellFilter(double b, double c);

struct Spline16Filter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 2; }
};

struct Spline36Filter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 3; }
};

struct GaussianFilter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 2; }
};

struct BesselFilter final : FilterFunction {
  double CalcWeight(double x) const override;
  double Radius() const override { return 3.2383; }
};

// Unwindowed: the table is cut at the radius, the kernel is not.
struct SincFilter final : FilterFunction {
  double radius = 0;

  explicit SincFilter(double r) : radius(r) {}
  double CalcWeight(double x) const override;
  double Radius() const override { return radius; }
};

struct LanczosFilter final : FilterFunction {
  double radius = 0;

  explicit LanczosFilter(double r) : radius(r) {}
  double CalcWeight(double x) const override;
  double Radius() const override { return radius; }
};

struct BlackmanFilter final : FilterFunction {
  double radius = 0;

  explicit BlackmanFilter(double r) : radius(r) {}
  double CalcWeight(double x) const override;
  double Radius() const override { return radius; }
};

}  // namespace render::image
