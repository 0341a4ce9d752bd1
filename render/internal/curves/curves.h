// Flattening of quadratic and cubic Bezier curves into points that the
// rasterizer joins with straight lines: incremental stepping with forward
// differences, or adaptive subdivision that stops when the curve is flat
// enough.
#pragma once

#include <cstdint>

#include "render/internal/array/pod_bvector.h"
#include "render/internal/basics/path_commands.h"

namespace render::curves {

enum CurveApproximationMethod : uint32_t {
  CurveInc = 0,
  CurveDiv = 1,
};

inline constexpr int CurveRecursionLimit = 32;
inline constexpr double CurveCollinearityEpsilon = 1e-30;
inline constexpr double CurveAngleToleranceEpsilon = 0.01;

// What both incremental curves share: the step count, the end points and
// the position with its first and second forward differences.
class curveIncSteps {
 public:
  void Reset() {
    numSteps_ = 0;
    step_ = -1;
  }

 protected:
  // Sets the end points and the step count of a curve whose control polygon
  // is len long.
  void beginSteps(double x1, double y1, double xn, double yn, double len);
  // Back to the first point with the saved differences; false (and only the
  // stop to come) for a curve without steps.
  bool rewindSteps();
  // The move to the start, the line to the end and the stop after it; false
  // at an inner point.
  bool endVertex(basics::PathVertex* v);
  // Moves to the next inner point; a cubic then moves its second difference.
  basics::PathVertex stepVertex();

  int64_t numSteps_ = 0;
  // A curve that was never initialised hands out nothing.
  int64_t step_ = -1;
  double scale_ = 1;
  double startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
  double fx_ = 0, fy_ = 0, dfx_ = 0, dfy_ = 0, ddfx_ = 0, ddfy_ = 0;
  double savedFx_ = 0, savedFy_ = 0, savedDfx_ = 0, savedDfy_ = 0;
};

class Curve3Inc : public curveIncSteps {
 public:
  Curve3Inc() = default;
  void Init(double x1, double y1, double x2, double y2, double x3, double y3);
  void Rewind(uint64_t pathID);
  basics::PathVertex Vertex();
};

class Curve4Inc : public curveIncSteps {
 public:
  Curve4Inc() = default;
  void Init(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  void Rewind(uint64_t pathID);
  basics::PathVertex Vertex();

 private:
  double dddfx_ = 0, dddfy_ = 0;
  double savedDdfx_ = 0, savedDdfy_ = 0;
};

// What both subdividing curves share: the tolerances and the points found,
// handed out in order.
class curveDivPoints {
 public:
  void Reset() {
    points_.RemoveAll();
    count_ = 0;
  }
  void Rewind(uint64_t) { count_ = 0; }
  basics::PathVertex Vertex();

 protected:
  // Empties the list, sets the distance tolerance from the approximation
  // scale and adds the first point.
  void beginPoints(double x1, double y1);
  // Adds the last point and starts handing out from the first.
  void endPoints(double xn, double yn);

  double approximationScale_ = 1;
  double angleTolerance_ = 0;
  double distanceToleranceSquare_ = 0;
  int64_t count_ = 0;
  array::PodBVector<array::Point> points_;
};

class Curve3Div : public curveDivPoints {
 public:
  Curve3Div() = default;
  void Init(double x1, double y1, double x2, double y2, double x3, double y3);

 private:
  void Bezier(double x1, double y1, double x2, double y2, double x3, double y3, int level);
};

class Curve4Div : public curveDivPoints {
 public:
  Curve4Div() = default;
  void Init(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

 private:
  void Bezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
              int level);

  double cuspLimit_ = 0;
};

// Every curve object hands out its points through Vertex: the first with a
// move, the others with lines, then stop at (0, 0).

// A curve flattened by its method, subdivision as created: the incremental
// and the subdividing form are both kept, and the method picks one.
template <class Inc, class Div>
class curveByMethod {
 public:
  void Reset() {
    curveInc_.Reset();
    curveDiv_.Reset();
  }
  void Rewind(uint64_t pathID) {
    if (approximationMethod_ == CurveInc) {
      curveInc_.Rewind(pathID);
    } else {
      curveDiv_.Rewind(pathID);
    }
  }
  basics::PathVertex Vertex() { return approximationMethod_ == CurveInc ? curveInc_.Vertex() : curveDiv_.Vertex(); }

 protected:
  CurveApproximationMethod approximationMethod_ = CurveDiv;
  Inc curveInc_;
  Div curveDiv_;
};

// A quadratic curve.
class Curve3 : public curveByMethod<Curve3Inc, Curve3Div> {
 public:
  Curve3() = default;
  void Init(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (approximationMethod_ == CurveInc) {
      curveInc_.Init(x1, y1, x2, y2, x3, y3);
    } else {
      curveDiv_.Init(x1, y1, x2, y2, x3, y3);
    }
  }
};

// A cubic curve.
class Curve4 : public curveByMethod<Curve4Inc, Curve4Div> {
 public:
  Curve4() = default;
  void Init(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    if (approximationMethod_ == CurveInc) {
      curveInc_.Init(x1, y1, x2, y2, x3, y3, x4, y4);
    } else {
      curveDiv_.Init(x1, y1, x2, y2, x3, y3, x4, y4);
    }
  }
};

inline Curve3 NewCurve3() { return Curve3(); }
inline Curve4 NewCurve4() { return Curve4(); }

}  // namespace render::curves
