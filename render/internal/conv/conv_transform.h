// Maps every vertex of a source through a transformer (an affine transform
// in the drawing pipeline); end-of-polygon and stop pass unchanged.
#pragma once

#include <cstdint>

#include "render/internal/basics/path_commands.h"
#include "render/internal/conv/vertex_source.h"
#include "render/internal/transform/trans_affine.h"

namespace render::conv {

template <class Source = VertexSource, class Transformer = transform::TransAffine>
class ConvTransform final : public VertexSource {
 public:
  // Both must outlive the converter; the transformer is read on every
  // vertex, so changes to it apply to the next pass.
  ConvTransform(Source& source, const Transformer& transformer)
      : source_(&source), transformer_(&transformer) {}

  void Rewind(uint64_t pathID) override { source_->Rewind(pathID); }
  basics::PathVertex Vertex() override {
    basics::PathVertex v = source_->Vertex();
    if (basics::IsVertex(v.Cmd)) transformer_->Transform(v.X, v.Y);
    return v;
  }

 private:
  Source* source_;
  const Transformer* transformer_;
};

template <class Source, class Transformer>
ConvTransform<Source, Transformer> NewConvTransform(Source& source, const Transformer& transformer) {
  return ConvTransform<Source, Transformer>(source, transformer);
}

}  // namespace render::conv
