// The interface through which every stage of a drawing pipeline pulls its
// vertices one at a time.
#pragma once

#include <cstdint>

#include "render/internal/basics/path_commands.h"

namespace render::conv {

class VertexSource {
 public:
  virtual ~VertexSource() = default;
  // Starts over from the given path (a vertex index for a path storage).
  virtual void Rewind(uint64_t pathID) = 0;
  // The next vertex; a stop command ends the sequence.
  virtual basics::PathVertex Vertex() = 0;
};

}  // namespace render::conv
