// 2D affine transform. The order of the floating-point operations is part of
// the results (drawn images are compared bit for bit), so keep the grouping.
#pragma once

#include <array>

namespace render::transform {

struct TransAffine {
  // Maps (x, y) to (SX*x + SHX*y + TX, SHY*x + SY*y + TY).
  double SX = 1;
  double SHY = 0;
  double SHX = 0;
  double SY = 1;
  double TX = 0;
  double TY = 0;

  constexpr TransAffine() = default;
  constexpr TransAffine(double sx, double shy, double shx, double sy, double tx, double ty)
      : SX(sx), SHY(shy), SHX(shx), SY(sy), TX(tx), TY(ty) {}

  // The map that takes the source parallelogram's corners (x0, y0, x1, y1,
  // x2, y2) to the destination's; (1, 0) and (0, 1) from the first corner go
  // to the second and third.
  TransAffine& ParlToParl(const std::array<double, 6>& src, const std::array<double, 6>& dst);
  // This transform followed by m.
  TransAffine& Multiply(const TransAffine& m);
  // The determinant is not tested: a singular transform turns into
  // non-finite fields that callers carry along.
  TransAffine& Invert();
  void Transform(double& x, double& y) const;
};

TransAffine NewTransAffineParlToParl(const std::array<double, 6>& src, const std::array<double, 6>& dst);

}  // namespace render::transform
