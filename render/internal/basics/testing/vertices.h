// Test support: the vertices a path source answers up to its stop command.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "render/internal/basics/path_commands.h"

namespace render::basics::testing {

// The vertices next() answers before its first stop. A source that never
// stops is cut off once more than limit vertices have been read.
template <class Next>
std::vector<PathVertex> CollectVertices(Next next, size_t limit = std::numeric_limits<size_t>::max()) {
  std::vector<PathVertex> out;
  for (PathVertex v = next(); v.Cmd != PathCmdStop; v = next()) {
    out.push_back(v);
    if (out.size() > limit) break;
  }
  return out;
}

}  // namespace render::basics::testing
