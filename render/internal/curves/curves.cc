/*
 * Implements both ways of flattening. An incremental curve picks a step count from the length of
 * its control polygon and walks the curve with forward differences: Init sets the start point and
 * the differences and saves them for Rewind, and Vertex hands out the start as a move, then each
 * inner point by adding differences, then the exact end, then stop. A subdividing curve splits at
 * t = 0.5 recursively and adds a point wherever a piece is flat enough by distance, and also by
 * angle when an angle tolerance is set; Vertex then hands out that list between the exact start
 * and end.
 */
#include "render/internal/curves/curves.h"

#include <cmath>
#include <initializer_list>

namespace render::curves {

using basics::PathCmdLineTo;
using basics::PathCmdMoveTo;
using basics::PathCmdStop;
using basics::PathVertex;

namespace {

constexpr double kPi = 3.14159265358979323846;

double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double SqDistance(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1;
  double dy = y2 - y1;
  return dx * dx + dy * dy;
}

// |a - b| folded into 0..pi.
double AngleBetween(double a, double b) {
  double da = std::fabs(a - b);
  // Folding keeps angles on either side of ±pi close: a = 3, b = -3 gives 6, which folds to about
  // 0.28.
  if (da >= kPi) da = 2 * kPi - da;
  return da;
}

// 0.25 * len * scale rounded half up to an unsigned 32-bit count (NaN and
// negative values give 0, huge ones saturate), at least 4.
int64_t StepCount(double len, double scale) {
  // A len of 100 at scale 1 gives 25.5, so 25 steps; a len of 4 gives 1.5, so 1, which is raised
  // to 4.
  double v = len * 0.25 * scale + 0.5;
  int64_t n = 0;
  if (v >= 4294967295.0) {
    n = 4294967295LL;
  } else if (v >= 1) {
    n = static_cast<int64_t>(v);
  }
  return n < 4 ? 4 : n;
}

bool AllFinite(std::initializer_list<double> vs) {
  for (double v : vs) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

// The end points are kept so that the first and last vertex come out exact, whatever rounding the
// differences build up.
void curveIncSteps::beginSteps(double x1, double y1, double xn, double yn, double len) {
  startX_ = x1;
  startY_ = y1;
  endX_ = xn;
  endY_ = yn;
  numSteps_ = StepCount(len, scale_);
}

bool curveIncSteps::rewindSteps() {
  // Only a curve that was Reset or never initialised has no steps, since StepCount gives at least
  // 4.
  if (numSteps_ == 0) {
    step_ = -1;
    return false;
  }
  step_ = numSteps_;
  fx_ = savedFx_;
  fy_ = savedFy_;
  dfx_ = savedDfx_;
  dfy_ = savedDfy_;
  return true;
}

// step_ counts down: at numSteps_ comes the move, from numSteps_ - 1 down to 1 the inner points
// from stepVertex, at 0 the end, and below 0 stop. So 4 steps give 5 vertices, 3 of them inner.
bool curveIncSteps::endVertex(PathVertex* v) {
  if (step_ < 0) {
    *v = {0, 0, PathCmdStop};
    return true;
  }
  if (step_ == numSteps_) {
    --step_;
    *v = {startX_, startY_, PathCmdMoveTo};
    return true;
  }
  if (step_ == 0) {
    --step_;
    *v = {endX_, endY_, PathCmdLineTo};
    return true;
  }
  return false;
}

PathVertex curveIncSteps::stepVertex() {
  // The position moves first and the first difference after it, so each point uses the difference
  // from before this step.
  fx_ += dfx_;
  fy_ += dfy_;
  dfx_ += ddfx_;
  dfy_ += ddfy_;
  --step_;
  return {fx_, fy_, PathCmdLineTo};
}

void Curve3Inc::Init(double x1, double y1, double x2, double y2, double x3, double y3) {
  beginSteps(x1, y1, x3, y3, Length(x2 - x1, y2 - y1) + Length(x3 - x2, y3 - y2));

  // With s = 1/N, dfx is B(s) - B(0) and ddfx = 2 s² (p1 - 2 p2 + p3), which is constant for a
  // quadratic, so N additions reach B(1); N = 4 gives s = 0.25.
  double s = 1.0 / static_cast<double>(numSteps_);
  double s2 = s * s;
  double tmpx = (x1 - x2 * 2.0 + x3) * s2;
  double tmpy = (y1 - y2 * 2.0 + y3) * s2;

  savedFx_ = fx_ = x1;
  savedFy_ = fy_ = y1;
  savedDfx_ = dfx_ = tmpx + (x2 - x1) * (2.0 * s);
  savedDfy_ = dfy_ = tmpy + (y2 - y1) * (2.0 * s);
  ddfx_ = tmpx * 2.0;
  ddfy_ = tmpy * 2.0;
  // Setting step_ here lets Vertex hand out the move without a Rewind.
  step_ = numSteps_;
}

void Curve3Inc::Rewind(uint64_t) { rewindSteps(); }

PathVertex Curve3Inc::Vertex() {
  PathVertex v;
  return endVertex(&v) ? v : stepVertex();
}

void Curve4Inc::Init(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4) {
  beginSteps(x1, y1, x4, y4, Length(x2 - x1, y2 - y1) + Length(x3 - x2, y3 - y2) + Length(x4 - x3, y4 - y3));

  double s = 1.0 / static_cast<double>(numSteps_);
  double s2 = s * s;
  double s3 = s * s * s;
  double pre1 = 3.0 * s;
  double pre2 = 3.0 * s2;
  double pre4 = 6.0 * s2;
  double pre5 = 6.0 * s3;

  double tmp1x = x1 - x2 * 2.0 + x3;
  double tmp1y = y1 - y2 * 2.0 + y3;
  double tmp2x = (x2 - x3) * 3.0 - x1 + x4;
  double tmp2y = (y2 - y3) * 3.0 - y1 + y4;

  savedFx_ = fx_ = x1;
  savedFy_ = fy_ = y1;
  // dfx is B(s) - B(0), ddfx is the second difference at the start, and dddfx = 6 s³ (p4 - 3 p3 +
  // 3 p2 - p1), with tmp2 being that bracket, is the constant third difference.
  savedDfx_ = dfx_ = (x2 - x1) * pre1 + tmp1x * pre2 + tmp2x * s3;
  savedDfy_ = dfy_ = (y2 - y1) * pre1 + tmp1y * pre2 + tmp2y * s3;
  savedDdfx_ = ddfx_ = tmp1x * pre4 + tmp2x * pre5;
  savedDdfy_ = ddfy_ = tmp1y * pre4 + tmp2y * pre5;
  dddfx_ = tmp2x * pre5;
  dddfy_ = tmp2y * pre5;
  step_ = numSteps_;
}

void Curve4Inc::Rewind(uint64_t) {
  // The second difference changes on every step of a cubic, so it is restored too; the third is
  // constant. A curve with no steps has nothing to restore.
  if (!rewindSteps()) return;
  ddfx_ = savedDdfx_;
  ddfy_ = savedDdfy_;
}

PathVertex Curve4Inc::Vertex() {
  PathVertex v;
  if (endVertex(&v)) return v;
  v = stepVertex();  // with the second difference it had before this step
  // The constant third difference moves the second difference for the next step.
  ddfx_ += dddfx_;
  ddfy_ += dddfy_;
  return v;
}

void curveDivPoints::beginPoints(double x1, double y1) {
  points_.RemoveAll();
  // Scale 1 gives a tolerance of 0.5 units, 0.25 squared; scale 2 gives 0.0625 squared.
  double t = 0.5 / approximationScale_;
  distanceToleranceSquare_ = t * t;
  points_.Add({x1, y1});
}

void curveDivPoints::endPoints(double xn, double yn) {
  points_.Add({xn, yn});
  count_ = 0;
}

PathVertex curveDivPoints::Vertex() {
  if (count_ >= points_.Size()) return {0, 0, PathCmdStop};
  const array::Point& p = points_.At(count_++);
  // count_ is already incremented here, so a value of 1 marks the first point.
  return {p.X, p.Y, count_ == 1 ? PathCmdMoveTo : PathCmdLineTo};
}

void Curve3Div::Init(double x1, double y1, double x2, double y2, double x3, double y3) {
  // The start and end are added whatever happens below, so the list always holds at least two
  // points.
  beginPoints(x1, y1);
  // A curve with a non-finite point never gets flat enough; subdividing it
  // would run the full 2^33 recursions for nothing.
  if (AllFinite({x1, y1, x2, y2, x3, y3})) Bezier(x1, y1, x2, y2, x3, y3, 0);
  endPoints(x3, y3);
}

void Curve3Div::Bezier(double x1, double y1, double x2, double y2, double x3, double y3,
                       int level) {
  // A piece past 32 levels adds no point.
  if (level > CurveRecursionLimit) return;

  // This is the de Casteljau split at t = 0.5: (x123, y123) is the curve's midpoint, and the
  // halves are (p1, p12, p123) and (p123, p23, p3).
  double x12 = (x1 + x2) * 0.5;
  double y12 = (y1 + y2) * 0.5;
  double x23 = (x2 + x3) * 0.5;
  double y23 = (y2 + y3) * 0.5;
  double x123 = (x12 + x23) * 0.5;
  double y123 = (y12 + y23) * 0.5;

  double dx = x3 - x1;
  double dy = y3 - y1;
  // d is p2's distance from the line p1-p3 times the chord length, so d² <= tolerance² · chord²
  // tests the distance itself. For example, chord (0,0)-(10,0) with p2 at (5, 0.4) gives d = 4,
  // and 16 <= 0.25 · 100 at scale 1, so the midpoint is added.
  double d = std::fabs((x2 - x3) * dy - (y2 - y3) * dx);

  if (d > CurveCollinearityEpsilon) {
    if (d * d <= distanceToleranceSquare_ * (dx * dx + dy * dy)) {
      // With an angle tolerance of 0, as created, being flat by distance is enough.
      if (angleTolerance_ < CurveAngleToleranceEpsilon) {
        points_.Add({x123, y123});
        return;
      }
      // This is the turn between the two legs; when it reaches the tolerance, the piece is split
      // further.
      double da = AngleBetween(std::atan2(y3 - y2, x3 - x2), std::atan2(y2 - y1, x2 - x1));
      if (da < angleTolerance_) {
        points_.Add({x123, y123});
        return;
      }
    }
  } else {
    // Collinear: the control point matters only when it lies outside the
    // chord.
    double e;
    // t is p2's projection on the chord; when p1 == p3 (k is 0), the distance to p1 is used
    // instead.
    double k = dx * dx + dy * dy;
    if (k == 0) {
      e = SqDistance(x1, y1, x2, y2);
    } else {
      double t = ((x2 - x1) * dx + (y2 - y1) * dy) / k;
      // When p2 lies between the ends, the straight chord already covers the piece, so nothing is
      // added.
      if (t > 0 && t < 1) return;
      if (t <= 0) {
        e = SqDistance(x2, y2, x1, y1);
      } else {
        e = SqDistance(x2, y2, x3, y3);
      }
    }
    // A control point just beyond an end is added as it is; one farther out causes a split.
    if (e < distanceToleranceSquare_) {
      points_.Add({x2, y2});
      return;
    }
  }

  // The left half comes first, so points are added in curve order.
  Bezier(x1, y1, x12, y12, x123, y123, level + 1);
  Bezier(x123, y123, x23, y23, x3, y3, level + 1);
}

void Curve4Div::Init(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4) {
  beginPoints(x1, y1);
  // With a non-finite point, subdivision is skipped and only the start and end are added.
  if (AllFinite({x1, y1, x2, y2, x3, y3, x4, y4})) Bezier(x1, y1, x2, y2, x3, y3, x4, y4, 0);
  endPoints(x4, y4);
}

void Curve4Div::Bezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4, int level) {
  if (level > CurveRecursionLimit) return;

  // Split at t = 0.5: x1234 is the curve's midpoint, and the halves are (p1, p12, p123, p1234) and
  // (p1234, p234, p34, p4).
  double x12 = (x1 + x2) * 0.5;
  double y12 = (y1 + y2) * 0.5;
  double x23 = (x2 + x3) * 0.5;
  double y23 = (y2 + y3) * 0.5;
  double x34 = (x3 + x4) * 0.5;
  double y34 = (y3 + y4) * 0.5;
  double x123 = (x12 + x23) * 0.5;
  double y123 = (y12 + y23) * 0.5;
  double x234 = (x23 + x34) * 0.5;
  double y234 = (y23 + y34) * 0.5;
  double x1234 = (x123 + x234) * 0.5;
  double y1234 = (y123 + y234) * 0.5;

  double dx = x4 - x1;
  double dy = y4 - y1;
  // l is the squared chord length, so d² <= tolerance² · l tests the true distance.
  double l = dx * dx + dy * dy;
  // Distances of the control points from the chord, times its length.
  double d2 = std::fabs((x2 - x4) * dy - (y2 - y4) * dx);
  double d3 = std::fabs((x3 - x4) * dy - (y3 - y4) * dx);
  bool off2 = d2 > CurveCollinearityEpsilon;
  bool off3 = d3 > CurveCollinearityEpsilon;

  if (!off2 && !off3) {
    // All four points on one line, or p1 == p4.
    double e2, e3;
    // When p1 == p4, each control point is measured to its own end.
    if (l == 0) {
      e2 = SqDistance(x1, y1, x2, y2);
      e3 = SqDistance(x4, y4, x3, y3);
    } else {
      double t2 = ((x2 - x1) * dx + (y2 - y1) * dy) / l;
      double t3 = ((x3 - x1) * dx + (y3 - y1) * dy) / l;
      // When both control points lie inside the chord, the straight line covers the piece.
      if (t2 > 0 && t2 < 1 && t3 > 0 && t3 < 1) return;
      if (t2 <= 0) {
        e2 = SqDistance(x2, y2, x1, y1);
      } else if (t2 >= 1) {
        e2 = SqDistance(x2, y2, x4, y4);
      } else {
        e2 = SqDistance(x2, y2, x1 + t2 * dx, y1 + t2 * dy);
      }
      if (t3 <= 0) {
        e3 = SqDistance(x3, y3, x1, y1);
      } else if (t3 >= 1) {
        e3 = SqDistance(x3, y3, x4, y4);
      } else {
        e3 = SqDistance(x3, y3, x1 + t3 * dx, y1 + t3 * dy);
      }
    }
    // The control point farther off decides: within tolerance it is added alone, and otherwise the
    // piece is split.
    if (e2 > e3) {
      if (e2 < distanceToleranceSquare_) {
        points_.Add({x2, y2});
        return;
      }
    } else if (e3 < distanceToleranceSquare_) {
      points_.Add({x3, y3});
      return;
    }
  } else if (off2 && !off3) {
    // p2 off the chord, p3 on it.
    if (d2 * d2 <= distanceToleranceSquare_ * l) {
      if (angleTolerance_ < CurveAngleToleranceEpsilon) {
        // With no angle tolerance, the midpoint of p2 and p3 stands for the piece.
        points_.Add({x23, y23});
        return;
      }
      double da = AngleBetween(std::atan2(y3 - y2, x3 - x2), std::atan2(y2 - y1, x2 - x1));
      // A small turn at p2 adds both control points.
      if (da < angleTolerance_) {
        points_.Add({x2, y2});
        points_.Add({x3, y3});
        return;
      }
      // A cuspLimit_ of 0 turns the cusp check off; when it is set, a sharper turn adds p2 alone.
      if (cuspLimit_ != 0 && da > cuspLimit_) {
        points_.Add({x2, y2});
        return;
      }
    }
  } else if (!off2 && off3) {
    // p3 off the chord, p2 on it.
    if (d3 * d3 <= distanceToleranceSquare_ * l) {
      if (angleTolerance_ < CurveAngleToleranceEpsilon) {
        points_.Add({x23, y23});
        return;
      }
      double da = AngleBetween(std::atan2(y4 - y3, x4 - x3), std::atan2(y3 - y2, x3 - x2));
      if (da < angleTolerance_) {
        points_.Add({x2, y2});
        points_.Add({x3, y3});
        return;
      }
      if (cuspLimit_ != 0 && da > cuspLimit_) {
        points_.Add({x3, y3});
        return;
      }
    }
  } else {
    // When both control points are off the chord, their summed distances must be within tolerance.
    if ((d2 + d3) * (d2 + d3) <= distanceToleranceSquare_ * l) {
      if (angleTolerance_ < CurveAngleToleranceEpsilon) {
        points_.Add({x23, y23});
        return;
      }
      double k = std::atan2(y3 - y2, x3 - x2);
      double da1 = AngleBetween(k, std::atan2(y2 - y1, x2 - x1));
      double da2 = AngleBetween(std::atan2(y4 - y3, x4 - x3), k);
      // The total turn at p2 and p3 is compared with the tolerance.
      if (da1 + da2 < angleTolerance_) {
        points_.Add({x23, y23});
        return;
      }
      if (cuspLimit_ != 0) {
        // A sharp turn at either control point adds that point alone.
        if (da1 > cuspLimit_) {
          points_.Add({x2, y2});
          return;
        }
        if (da2 > cuspLimit_) {
          points_.Add({x3, y3});
          return;
        }
      }
    }
  }

  Bezier(x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1);
  Bezier(x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1);
}

}  // namespace render::curves
