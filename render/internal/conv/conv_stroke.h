// The stroke converter: the outline of a source path's stroke.
#pragma once

#include "render/internal/basics/constants.h"
#include "render/internal/conv/conv_adaptor_vcgen.h"
#include "render/internal/vcgen/vcgen_stroke.h"

namespace render::conv {

// Every setter and Width forward to the VCGenStroke held by the adaptor; the tests expect a width
// of 1 before any SetWidth.
class ConvStroke final : public ConvAdaptorVCGen<vcgen::VCGenStroke, NullMarkers> {
 public:
  explicit ConvStroke(VertexSource& source) : ConvAdaptorVCGen(source) {}

  void SetWidth(double w) { GetGenerator().SetWidth(w); }
  void SetLineCap(basics::LineCap lc) { GetGenerator().SetLineCap(lc); }
  void SetLineJoin(basics::LineJoin lj) { GetGenerator().SetLineJoin(lj); }
  double Width() const { return GetGenerator().Width(); }
};

// The result keeps a pointer to source, which must outlive it.
inline ConvStroke NewConvStroke(VertexSource& source) { return ConvStroke(source); }

}  // namespace render::conv
