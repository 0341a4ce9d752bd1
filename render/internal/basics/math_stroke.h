// The geometry of stroke caps and joins: given the path's vertices around a
// corner or end, it emits the points of the outline there.
#pragma once

#include "render/internal/basics/constants.h"
#include "render/internal/basics/vertex_consumer.h"

namespace render::basics {

struct MathStrokeTestAccess;

class MathStroke {
 public:
  MathStroke() = default;

  // The full stroke width; the stroker keeps half of it.
  double Width() const { return width_ * 2; }
  // A negative width mirrors the outline: caps, arcs and miters follow its
  // sign while the magnitude sets the distance.
  void SetWidth(double w);
  void SetLineCap(LineCap lc) { lineCap_ = lc; }
  void SetLineJoin(LineJoin lj) { lineJoin_ = lj; }
  LineCap GetLineCap() const { return lineCap_; }
  LineJoin GetLineJoin() const { return lineJoin_; }

  // The cap at v0 of the segment v0 -> v1 of the given length. V is any type
  // with X and Y.
  template <class V>
  void CalcCap(VertexConsumer& vc, const V& v0, const V& v1, double length) const {
    Cap(vc, v0.X, v0.Y, v1.X, v1.Y, length);
  }

  // The join at v1 between v0 -> v1 (length len1) and v1 -> v2 (length len2).
  template <class V>
  void CalcJoin(VertexConsumer& vc, const V& v0, const V& v1, const V& v2, double len1,
                double len2) const {
    Join(vc, Pt{v0.X, v0.Y}, Pt{v1.X, v1.Y}, Pt{v2.X, v2.Y}, len1, len2);
  }

 private:
  friend struct MathStrokeTestAccess;

  struct Pt {
    double X;
    double Y;
  };

  void Cap(VertexConsumer& vc, double x0, double y0, double x1, double y1, double len) const;
  void Join(VertexConsumer& vc, Pt v0, Pt v1, Pt v2, double len1, double len2) const;
  void CalcArc(VertexConsumer& vc, double x, double y, double dx1, double dy1, double dx2,
               double dy2) const;
  void CalcMiter(VertexConsumer& vc, Pt v0, Pt v1, Pt v2, double dx1, double dy1, double dx2,
                 double dy2, LineJoin lj, double mlimit, double dbevel) const;

  double width_ = 0.5;
  double widthAbs_ = 0.5;
  double widthEps_ = 0.5 / 1024;
  int widthSign_ = 1;
  double miterLimit_ = 4;
  double innerMiterLimit_ = 1.01;
  double approxScale_ = 1;
  LineCap lineCap_ = ButtCap;
  LineJoin lineJoin_ = MiterJoin;
  InnerJoin innerJoin_ = InnerMiter;
};

inline MathStroke NewMathStroke() { return MathStroke(); }

}  // namespace render::basics
