/*
 * Implements TransAffine's composition, inversion and point mapping. ParlToParl builds the map
 * from the unit square to the source corners, inverts it, then composes the destination corner map
 * after it.
 */
#include "render/internal/transform/trans_affine.h"

namespace render::transform {

TransAffine& TransAffine::ParlToParl(const std::array<double, 6>& src, const std::array<double, 6>& dst) {
  SX = src[2] - src[0];
  SHY = src[3] - src[1];
  SHX = src[4] - src[0];
  SY = src[5] - src[1];
  TX = src[0];
  TY = src[1];
  Invert();
  return Multiply(TransAffine(dst[2] - dst[0], dst[3] - dst[1], dst[4] - dst[0], dst[5] - dst[1], dst[0], dst[1]));
}

TransAffine& TransAffine::Multiply(const TransAffine& m) {
  // The new SX, SHX and TX go to temporaries because they read SHY, SY and TY, which are
  // overwritten below before the temporaries are stored.
  double t0 = SX * m.SX + SHY * m.SHX;
  double t2 = SHX * m.SX + SY * m.SHX;
  double t4 = (TX * m.SX + TY * m.SHX) + m.TX;
  SHY = SX * m.SHY + SHY * m.SY;
  SY = SHX * m.SHY + SY * m.SY;
  TY = (TX * m.SHY + TY * m.SY) + m.TY;
  SX = t0;
  SHX = t2;
  TX = t4;
  return *this;
}

TransAffine& TransAffine::Invert() {
  double d = 1.0 / (SX * SY - SHY * SHX);
  double t0 = SY * d;
  SY = SX * d;
  SHY = -SHY * d;
  SHX = -SHX * d;
  SX = t0;
  // The translation uses the already inverted linear part, so it must come after those fields.
  double t4 = -TX * SX - TY * SHX;
  TY = -TX * SHY - TY * SY;
  TX = t4;
  return *this;
}

void TransAffine::Transform(double& x, double& y) const {
  // The original x is kept because the new y needs it after x is overwritten.
  double tmp = x;
  x = (SX * tmp + SHX * y) + TX;
  y = (SHY * tmp + SY * y) + TY;
}

TransAffine NewTransAffineParlToParl(const std::array<double, 6>& src, const std::array<double, 6>& dst) {
  TransAffine t;
  t.ParlToParl(src, dst);
  return t;
}

}  // namespace render::transform
