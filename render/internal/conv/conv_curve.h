// Flattens the curve commands of a vertex source into line segments.
#pragma once

#include <cstdint>

#include "render/internal/basics/path_commands.h"
#include "render/internal/conv/vertex_source.h"
#include "render/internal/curves/curves.h"

namespace render::conv {

// A quadratic curve command is followed by its end point, a cubic one by
// its second control point and end point, each with the same command; the
// curve starts at the last vertex handed out. Commands 5 to 7 pass through
// unchanged.
class ConvCurve final : public VertexSource {
 public:
  // The source must outlive the converter.
  explicit ConvCurve(VertexSource& source) : source_(&source) {}

  void Rewind(uint64_t pathID) override;
  basics::PathVertex Vertex() override;

 private:
  VertexSource* source_;
  double lastX_ = 0;
  double lastY_ = 0;
  curves::Curve3 curve3_;
  curves::Curve4 curve4_;
};

inline ConvCurve NewConvCurve(VertexSource& source) { return ConvCurve(source); }

}  // namespace render::conv
