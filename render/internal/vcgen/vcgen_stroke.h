// The stroke generator: turns a polyline or polygon into the outline of its
// stroke, a polygon (two for a closed path) that the rasterizer can fill.
#pragma once

#include <cstdint>

#include "render/internal/array/pod_bvector.h"
#include "render/internal/array/vertex_dist.h"
#include "render/internal/basics/constants.h"
#include "render/internal/basics/math_stroke.h"
#include "render/internal/basics/path_commands.h"

namespace render::vcgen {

enum Status : uint32_t {
  Initial = 0,
  Ready = 1,
  Cap1 = 2,
  Cap2 = 3,
  Outline1 = 4,
  CloseFirst = 5,
  Outline2 = 6,
  OutVertices = 7,
  EndPoly1 = 8,
  EndPoly2 = 9,
  Stop = 10,
};

class VCGenStroke {
 public:
  VCGenStroke() = default;

  void SetWidth(double w) { stroker_.SetWidth(w); }
  void SetLineCap(basics::LineCap lc) { stroker_.SetLineCap(lc); }
  void SetLineJoin(basics::LineJoin lj) { stroker_.SetLineJoin(lj); }
  double Width() const { return stroker_.Width(); }
  const basics::MathStroke& Stroker() const { return stroker_; }

  // Vertex intake: a move starts (or restarts) the sequence, further vertex
  // commands extend it, and an end-of-polygon sets the closed flag from its
  // close flag.
  void RemoveAll();
  void AddVertex(double x, double y, basics::PathCommand cmd);

  // Settles the source sequence once per filling; both rewind the output.
  void PrepareSrc();
  void Rewind(uint64_t) { PrepareSrc(); }
  // The next vertex of the stroke outline.
  basics::PathVertex Vertex();

 private:
  const array::VertexDist& Prev(int64_t i) const;
  const array::VertexDist& Next(int64_t i) const;

  basics::MathStroke stroker_;
  array::VertexDistSequence srcVertices_;
  array::PodBVector<array::Point> outVertices_;
  double shorten_ = 0;
  bool closed_ = false;
  Status status_ = Initial;
  Status prevStatus_ = Initial;
  int64_t srcVertex_ = 0;
  int64_t outVertex_ = 0;
};

inline VCGenStroke NewVCGenStroke() { return VCGenStroke(); }

}  // namespace render::vcgen
