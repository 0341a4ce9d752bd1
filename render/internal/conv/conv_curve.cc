/*
 * Pulls vertices from the source; on a curve command it reads the curve's remaining points,
 * flattens the curve from the last vertex returned and hands its points out as lines, one per
 * call. Points still queued in either curve are returned before the source is read again.
 */
#include "render/internal/conv/conv_curve.h"

namespace render::conv {

using basics::PathCmdLineTo;
using basics::PathCmdMoveTo;
using basics::PathVertex;

// Drops any half-drained curve; a curve that comes before any vertex then starts at (0, 0).
void ConvCurve::Rewind(uint64_t pathID) {
  source_->Rewind(pathID);
  lastX_ = 0;
  lastY_ = 0;
  curve3_.Reset();
  curve4_.Reset();
}

PathVertex ConvCurve::Vertex() {
  auto drained = [this](PathVertex v) {
    lastX_ = v.X;
    lastY_ = v.Y;
    return PathVertex{v.X, v.Y, v.Cmd == PathCmdMoveTo ? PathCmdMoveTo : PathCmdLineTo};
  };
  PathVertex v = curve3_.Vertex();
  if (!basics::IsStop(v.Cmd)) return drained(v);
  v = curve4_.Vertex();
  if (!basics::IsStop(v.Cmd)) return drained(v);

  v = source_->Vertex();
  if (v.Cmd == basics::PathCmdCurve3) {
    PathVertex end = source_->Vertex();
    curve3_.Init(lastX_, lastY_, v.X, v.Y, end.X, end.Y);
    curve3_.Vertex();  // the start point, already handed out
    PathVertex p = curve3_.Vertex();
    lastX_ = p.X;
    lastY_ = p.Y;
    return {p.X, p.Y, PathCmdLineTo};
  }
  if (v.Cmd == basics::PathCmdCurve4) {
    PathVertex ctrl2 = source_->Vertex();
    PathVertex end = source_->Vertex();
    curve4_.Init(lastX_, lastY_, v.X, v.Y, ctrl2.X, ctrl2.Y, end.X, end.Y);
    curve4_.Vertex();
    PathVertex p = curve4_.Vertex();
    lastX_ = p.X;
    lastY_ = p.Y;
    return {p.X, p.Y, PathCmdLineTo};
  }
  // End-of-polygon and stop do not move the start of the next curve.
  if (basics::IsVertex(v.Cmd)) {
    lastX_ = v.X;
    lastY_ = v.Y;
  }
  return v;
}

}  // namespace render::conv
