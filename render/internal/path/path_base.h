// A path: vertices with commands, read back one at a time from a cursor.
#pragma once

#include <cstdint>
#include <utility>

#include "render/internal/basics/path_commands.h"
#include "render/internal/conv/vertex_source.h"
#include "render/internal/path/vertex_storage.h"

namespace render::path {

template <class VC>
class PathBase {
 public:
  explicit PathBase(VC vertices) : vertices_(std::move(vertices)) {}

  void RemoveAll() {
    vertices_.RemoveAll();
    iterator_ = 0;
  }
  void MoveTo(double x, double y) { vertices_.AddVertex(x, y, basics::PathCmdMoveTo); }
  void LineTo(double x, double y) { vertices_.AddVertex(x, y, basics::PathCmdLineTo); }

  // Ends the polygon once: only after a vertex command, so an empty path or
  // one that already ends a polygon gets no second end.
  void EndPoly(basics::PathCommand flags) {
    if (basics::IsVertex(vertices_.LastCommand())) {
      vertices_.AddVertex(0, 0, basics::PathCmdEndPoly | flags);
    }
  }
  void ClosePolygon(basics::PathCommand flags) { EndPoly(flags | basics::PathFlagsClose); }

  uint64_t TotalVertices() const { return vertices_.TotalVertices(); }

  // pathID is the index of the vertex to read next.
  void Rewind(uint64_t pathID) { iterator_ = pathID; }
  basics::PathVertex NextVertex() {
    if (iterator_ >= vertices_.TotalVertices()) return {0, 0, basics::PathCmdStop};
    return vertices_.Vertex(iterator_++);
  }

 private:
  VC vertices_;
  uint64_t iterator_ = 0;
};

template <class VC>
PathBase<VC> NewPathBase(VC vertices) {
  return PathBase<VC>(std::move(vertices));
}

using PathStorageStl = PathBase<VertexStlStorage>;

inline PathStorageStl NewPathStorageStl() { return PathStorageStl(VertexStlStorage()); }

// Reads a path as a vertex source. The path must outlive the adapter.
class PathStorageStlVertexSourceAdapter final : public conv::VertexSource {
 public:
  explicit PathStorageStlVertexSourceAdapter(PathStorageStl& path) : pathStorage_(&path) {}
  void Rewind(uint64_t pathID) override { pathStorage_->Rewind(pathID); }
  basics::PathVertex Vertex() override { return pathStorage_->NextVertex(); }

 private:
  PathStorageStl* pathStorage_;
};

}  // namespace render::path
