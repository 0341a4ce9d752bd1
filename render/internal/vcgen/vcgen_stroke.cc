/*
 * Collects a path's vertices and then, through a state machine in Vertex, returns its stroke
 * outline one vertex at a time. An open path yields one polygon: the start cap, then the joins
 * going forward, the end cap, then the joins coming back. A closed path yields two polygons: the
 * forward joins, ended counter-clockwise, and the backward joins, ended clockwise. Each cap or
 * join is computed by stroker_ into outVertices_, and the OutVertices state returns those points
 * before going back to prevStatus_.
 */
#include "render/internal/vcgen/vcgen_stroke.h"

namespace render::vcgen {

using basics::PathCmdEndPoly;
using basics::PathCmdLineTo;
using basics::PathCmdMoveTo;
using basics::PathCmdStop;
using basics::PathCommand;
using basics::PathVertex;

void VCGenStroke::RemoveAll() {
  srcVertices_.RemoveAll();
  closed_ = false;
  status_ = Initial;
}

void VCGenStroke::AddVertex(double x, double y, PathCommand cmd) {
  // Any new vertex forces PrepareSrc to run again on the next Vertex call.
  status_ = Initial;
  if (basics::IsMoveTo(cmd)) {
    srcVertices_.ModifyLast(array::VertexDist{x, y, 0});
  } else if (basics::IsVertex(cmd)) {
    srcVertices_.Add(array::VertexDist{x, y, 0});
  } else {
    // Only an end-of-polygon reaches here, so the close flag of the last end-of-polygon decides
    // whether the path is closed.
    closed_ = basics::HasCloseFlag(cmd);
  }
}

void VCGenStroke::PrepareSrc() {
  if (status_ == Initial) {
    srcVertices_.Close(closed_);
    array::ShortenPath(srcVertices_, shorten_, closed_);
    // Fewer than three vertices cannot enclose an area, so such a path is stroked as open.
    if (srcVertices_.Size() < 3) closed_ = false;
  }
  status_ = Ready;
  srcVertex_ = 0;
  outVertex_ = 0;
}

const array::VertexDist& VCGenStroke::Prev(int64_t i) const {
  // For a closed path, index 0 wraps to the last vertex; for an open path it returns vertex 0
  // itself.
  if (i == 0) return srcVertices_.At(closed_ && srcVertices_.Size() >= 2 ? srcVertices_.Size() - 1 : 0);
  return srcVertices_.At(i - 1);
}

const array::VertexDist& VCGenStroke::Next(int64_t i) const {
  int64_t last = srcVertices_.Size() - 1;
  // The last index wraps to vertex 0 only when the path is closed.
  if (i >= last) return srcVertices_.At(closed_ ? 0 : last);
  return srcVertices_.At(i + 1);
}

PathVertex VCGenStroke::Vertex() {
  PathCommand cmd = PathCmdLineTo;
  array::PodBVectorConsumer out(outVertices_);
  for (;;) {
    switch (status_) {
      case Initial:
        PrepareSrc();
        [[fallthrough]];
      case Ready:
        // With too few vertices the status stays Ready, so every later call also returns Stop.
        if (srcVertices_.Size() < (closed_ ? 3 : 2)) return {0, 0, PathCmdStop};
        status_ = closed_ ? Outline1 : Cap1;
        // cmd is local to this call, so only the first point returned in this call is a MoveTo;
        // later calls start again from LineTo.
        cmd = PathCmdMoveTo;
        srcVertex_ = 0;
        outVertex_ = 0;
        break;
      case Cap1:
        stroker_.CalcCap(out, srcVertices_.At(0), srcVertices_.At(1), srcVertices_.At(0).Dist);
        srcVertex_ = 1;
        prevStatus_ = Outline1;
        status_ = OutVertices;
        outVertex_ = 0;
        break;
      case Cap2: {
        int64_t n = srcVertices_.Size();
        stroker_.CalcCap(out, srcVertices_.At(n - 1), srcVertices_.At(n - 2), srcVertices_.At(n - 2).Dist);
        prevStatus_ = Outline2;
        status_ = OutVertices;
        outVertex_ = 0;
        break;
      }
      case Outline1:
        if (closed_) {
          if (srcVertex_ >= srcVertices_.Size()) {
            prevStatus_ = CloseFirst;
            status_ = EndPoly1;
            break;
          }
        } else if (srcVertex_ >= srcVertices_.Size() - 1) {
          status_ = Cap2;
          break;
        }
        stroker_.CalcJoin(out, Prev(srcVertex_), srcVertices_.At(srcVertex_), Next(srcVertex_),
                          Prev(srcVertex_).Dist, srcVertices_.At(srcVertex_).Dist);
        ++srcVertex_;
        prevStatus_ = Outline1;
        status_ = OutVertices;
        outVertex_ = 0;
        break;
      case CloseFirst:
        status_ = Outline2;
        cmd = PathCmdMoveTo;
        [[fallthrough]];
      case Outline2:
        // Example, an open path of three vertices: the forward pass joins at 1 and then reaches
        // Cap2 with srcVertex_ at 2. This pass takes it to 1 and joins there. Then 1 <= 1 ends the
        // polygon.
        if (srcVertex_ <= (closed_ ? 0 : 1)) {
          status_ = EndPoly2;
          prevStatus_ = Stop;
          break;
        }
        --srcVertex_;
        stroker_.CalcJoin(out, Next(srcVertex_), srcVertices_.At(srcVertex_), Prev(srcVertex_),
                          srcVertices_.At(srcVertex_).Dist, Prev(srcVertex_).Dist);
        prevStatus_ = Outline2;
        status_ = OutVertices;
        outVertex_ = 0;
        break;
      case OutVertices:
        if (outVertex_ >= outVertices_.Size()) {
          status_ = prevStatus_;
        } else {
          const array::Point& p = outVertices_.At(outVertex_++);
          return {p.X, p.Y, cmd};
        }
        break;
      case EndPoly1:
        status_ = prevStatus_;
        return {0, 0, PathCmdEndPoly | basics::PathFlagsClose | basics::PathFlagsCCW};
      case EndPoly2:
        status_ = prevStatus_;
        return {0, 0, PathCmdEndPoly | basics::PathFlagsClose | basics::PathFlagsCW};
      case Stop:
      default:
        return {0, 0, PathCmdStop};
    }
  }
}

}  // namespace render::vcgen
