/*
 * Computes the outline points at stroke ends and corners and hands them to a VertexConsumer, which
 * Cap and Join clear first. Join decides whether a corner is inner or outer. It then calls
 * CalcMiter, which may fall back to a bevel, an arc from CalcArc or a clipped miter, or it emits
 * the points itself. Join offsets points by the half width as (x + dx, y - dy), where dx comes
 * from the y difference and dy from the x difference. Sign, magnitude and tolerance all come from
 * what SetWidth stored.
 */
#include "render/internal/basics/math_stroke.h"

#include <cmath>

#include "render/internal/basics/math.h"

namespace render::basics {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The number of intermediate arc points from a step quotient. A width so
// large (or so odd) that the angular step underflows to zero or turns into
// NaN gets no intermediate points rather than an unbounded or undefined
// count.
int64_t ArcSteps(double v) {
  if (!(v >= 0) || !(v < 9007199254740992.0)) return 0;  // NaN, negative, >= 2^53
  return static_cast<int64_t>(v);
}

double Distance(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1;
  double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

double Cross(double px, double py, double qx, double qy, double rx, double ry) {
  // The sign tells which side of the line p -> q r lies on; the result is zero when the three
  // points are collinear.
  return (rx - qx) * (qy - py) - (ry - qy) * (qx - px);
}

}  // namespace

void MathStroke::SetWidth(double w) {
  width_ = w / 2;
  if (width_ < 0) {
    widthAbs_ = -width_;
    widthSign_ = -1;
  } else {
    widthAbs_ = width_;
    widthSign_ = 1;
  }
  // Keeps the width's sign, so a negative width gives a negative tolerance.
  widthEps_ = width_ / 1024;
}

void MathStroke::Cap(VertexConsumer& vc, double x0, double y0, double x1, double y1,
                     double len) const {
  vc.RemoveAll();
  double dx1 = (y1 - y0) / len * width_;
  double dy1 = (x1 - x0) / len * width_;
  if (lineCap_ != RoundCap) {
    double dx2 = 0;
    double dy2 = 0;
    if (lineCap_ == SquareCap) {
      dx2 = dy1 * widthSign_;
      dy2 = dx1 * widthSign_;
    }
    vc.Add(x0 - dx1 - dx2, y0 + dy1 - dy2);
    vc.Add(x0 + dx1 - dx2, y0 - dy1 - dy2);
    return;
  }
  // Half width 0.5 gives da = 2 acos(0.8). pi over that is about 2.44, so n = 2, and the step is
  // reset to pi / 3.
  double da = 2 * std::acos(widthAbs_ / (widthAbs_ + 0.125 / approxScale_));
  int64_t n = ArcSteps(kPi / da);
  da = kPi / static_cast<double>(n + 1);
  vc.Add(x0 - dx1, y0 + dy1);
  if (widthSign_ > 0) {
    // With dx1 = 0 and dy1 = 0.5 this starts at pi/2 + pi/3; the negative branch runs the half
    // turn the other way.
    double a = std::atan2(dy1, -dx1) + da;
    for (int64_t i = 0; i < n; ++i) {
      vc.Add(x0 + std::cos(a) * width_, y0 + std::sin(a) * width_);
      a += da;
    }
  } else {
    double a = std::atan2(-dy1, dx1) - da;
    for (int64_t i = 0; i < n; ++i) {
      vc.Add(x0 + std::cos(a) * width_, y0 + std::sin(a) * width_);
      a -= da;
    }
  }
  vc.Add(x0 + dx1, y0 - dy1);
}

void MathStroke::CalcArc(VertexConsumer& vc, double x, double y, double dx1, double dy1,
                         double dx2, double dy2) const {
  // Taking the angles of the offsets times the sign means that multiplying cos and sin by the
  // signed width_ lands back on the offsets.
  double a1 = std::atan2(dy1 * widthSign_, dx1 * widthSign_);
  double a2 = std::atan2(dy2 * widthSign_, dx2 * widthSign_);
  double da = 2 * std::acos(widthAbs_ / (widthAbs_ + 0.125 / approxScale_));
  vc.Add(x + dx1, y + dy1);
  if (widthSign_ > 0) {
    // Wrapping a2 makes the sweep counterclockwise (clockwise below) and shorter than a full turn.
    if (a1 > a2) a2 += 2 * kPi;
    int64_t n = ArcSteps((a2 - a1) / da);
    da = (a2 - a1) / static_cast<double>(n + 1);
    a1 += da;
    for (int64_t i = 0; i < n; ++i) {
      vc.Add(x + std::cos(a1) * width_, y + std::sin(a1) * width_);
      a1 += da;
    }
  } else {
    if (a1 < a2) a2 -= 2 * kPi;
    int64_t n = ArcSteps((a1 - a2) / da);
    da = (a1 - a2) / static_cast<double>(n + 1);
    a1 -= da;
    for (int64_t i = 0; i < n; ++i) {
      vc.Add(x + std::cos(a1) * width_, y + std::sin(a1) * width_);
      a1 -= da;
    }
  }
  vc.Add(x + dx2, y + dy2);
}

void MathStroke::CalcMiter(VertexConsumer& vc, Pt v0, Pt v1, Pt v2, double dx1, double dy1,
                           double dx2, double dy2, LineJoin lj, double mlimit,
                           double dbevel) const {
  double xi = v1.X;
  double yi = v1.Y;
  double di = 1;
  // lim is the largest distance of the miter point from the corner that is still emitted as one
  // point.
  double lim = widthAbs_ * mlimit;
  bool limitExceeded = true;
  bool intersectionFailed = true;
  Intersection is = CalcIntersection(v0.X + dx1, v0.Y - dy1, v1.X + dx1, v1.Y - dy1, v1.X + dx2,
                                     v1.Y - dy2, v2.X + dx2, v2.Y - dy2);
  if (is.OK) {
    xi = is.X;
    yi = is.Y;
    di = Distance(v1.X, v1.Y, xi, yi);
    if (di <= lim) {
      vc.Add(xi, yi);
      limitExceeded = false;
    }
    intersectionFailed = false;
  } else {
    // Parallel offset lines: the segments continue straight on (b is then
    // on the same side of both) or turn back on themselves.
    double bx = v1.X + dx1;
    double by = v1.Y - dy1;
    // Different signs mean the path turns back, as in (0,0) -> (10,0) -> (0,0), and no single
    // point fits.
    if ((Cross(v0.X, v0.Y, v1.X, v1.Y, bx, by) < 0) == (Cross(v1.X, v1.Y, v2.X, v2.Y, bx, by) < 0)) {
      vc.Add(bx, by);
      limitExceeded = false;
    }
  }
  if (!limitExceeded) return;

  switch (lj) {
    case MiterJoinRevert:
      vc.Add(v1.X + dx1, v1.Y - dy1);
      vc.Add(v1.X + dx2, v1.Y - dy2);
      break;
    case MiterJoinRound:
      CalcArc(vc, v1.X, v1.Y, dx1, -dy1, dx2, -dy2);
      break;
    default:
      if (intersectionFailed) {
        double m = mlimit * widthSign_;
        // Both points are pushed mlimit half widths along the segments: for that turn-back, with
        // half width 0.5 and limit 4, they are (12, -0.5) and (12, 0.5).
        vc.Add(v1.X + dx1 + dy1 * m, v1.Y - dy1 + dx1 * m);
        vc.Add(v1.X + dx2 - dy2 * m, v1.Y - dy2 - dx2 * m);
      } else {
        double x1 = v1.X + dx1;
        double y1 = v1.Y - dy1;
        double x2 = v1.X + dx2;
        double y2 = v1.Y - dy2;
        // k runs from the bevel, at distance dbevel from the corner, toward the tip at di, so that
        // the cut lies at distance lim.
        double k = (lim - dbevel) / (di - dbevel);
        vc.Add(x1 + (xi - x1) * k, y1 + (yi - y1) * k);
        vc.Add(x2 + (xi - x2) * k, y2 + (yi - y2) * k);
      }
      break;
  }
}

void MathStroke::Join(VertexConsumer& vc, Pt v0, Pt v1, Pt v2, double len1, double len2) const {
  double dx1 = width_ * (v1.Y - v0.Y) / len1;
  double dy1 = width_ * (v1.X - v0.X) / len1;
  double dx2 = width_ * (v2.Y - v1.Y) / len2;
  double dy2 = width_ * (v2.X - v1.X) / len2;

  vc.RemoveAll();
  double cp = Cross(v0.X, v0.Y, v1.X, v1.Y, v2.X, v2.Y);
  // A corner is inner when the turn goes to the offset's side (cp > 0 for a positive width); a
  // zero cross product always counts as outer.
  if (cp != 0 && (cp > 0) == (width_ > 0)) {
    // Inner join: the offset lines cross inside the turn.
    double limit = (len1 < len2 ? len1 : len2) / widthAbs_;
    if (limit < innerMiterLimit_) limit = innerMiterLimit_;
    switch (innerJoin_) {
      case InnerMiter:
        CalcMiter(vc, v0, v1, v2, dx1, dy1, dx2, dy2, MiterJoinRevert, limit, 0);
        break;
      case InnerJag:
      case InnerRound: {
        // e is the squared gap between the two offset points. Only when it is below both segments'
        // squared lengths do jag and round use the miter; otherwise they route the outline through
        // v1.
        double e = (dx1 - dx2) * (dx1 - dx2) + (dy1 - dy2) * (dy1 - dy2);
        if (e < len1 * len1 && e < len2 * len2) {
          CalcMiter(vc, v0, v1, v2, dx1, dy1, dx2, dy2, MiterJoinRevert, limit, 0);
        } else if (innerJoin_ == InnerJag) {
          vc.Add(v1.X + dx1, v1.Y - dy1);
          vc.Add(v1.X, v1.Y);
          vc.Add(v1.X + dx2, v1.Y - dy2);
        } else {
          vc.Add(v1.X + dx1, v1.Y - dy1);
          vc.Add(v1.X, v1.Y);
          CalcArc(vc, v1.X, v1.Y, dx2, -dy2, dx1, -dy1);
          vc.Add(v1.X, v1.Y);
          vc.Add(v1.X + dx2, v1.Y - dy2);
        }
        break;
      }
      default:
        vc.Add(v1.X + dx1, v1.Y - dy1);
        vc.Add(v1.X + dx2, v1.Y - dy2);
        break;
    }
    return;
  }

  // Outer join.
  double mx = (dx1 + dx2) / 2;
  double my = (dy1 + dy2) / 2;
  // The distance from the corner to the bevel's midpoint; it equals the half width when the path
  // runs straight on.
  double dbevel = std::sqrt(mx * mx + my * my);
  if (lineJoin_ == RoundJoin || lineJoin_ == BevelJoin) {
    // So flat a turn that the bevel lies within the width's tolerance: one
    // point does.
    if (approxScale_ * (widthAbs_ - dbevel) < widthEps_) {
      Intersection is = CalcIntersection(v0.X + dx1, v0.Y - dy1, v1.X + dx1, v1.Y - dy1,
                                         v1.X + dx2, v1.Y - dy2, v2.X + dx2, v2.Y - dy2);
      if (is.OK) {
        vc.Add(is.X, is.Y);
      } else {
        vc.Add(v1.X + dx1, v1.Y - dy1);
      }
      return;
    }
  }
  switch (lineJoin_) {
    case MiterJoin:
    case MiterJoinRevert:
    case MiterJoinRound:
      CalcMiter(vc, v0, v1, v2, dx1, dy1, dx2, dy2, lineJoin_, miterLimit_, dbevel);
      break;
    case RoundJoin:
      CalcArc(vc, v1.X, v1.Y, dx1, -dy1, dx2, -dy2);
      break;
    default:
      vc.Add(v1.X + dx1, v1.Y - dy1);
      vc.Add(v1.X + dx2, v1.Y - dy2);
      break;
  }
}

}  // namespace render::basics
