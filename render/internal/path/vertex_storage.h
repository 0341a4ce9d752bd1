// The vertex list under a path: coordinates with one command byte each.
#pragma once

#include <cstdint>
#include <vector>

#include "render/internal/basics/path_commands.h"

namespace render::path {

struct VertexD {
  double X = 0;
  double Y = 0;
  // The command's low byte.
  uint8_t Cmd = 0;
};

class VertexStlStorage {
 public:
  VertexStlStorage() = default;

  void AddVertex(double x, double y, basics::PathCommand cmd) {
    vertices_.push_back(VertexD{x, y, static_cast<uint8_t>(cmd)});
  }
  // Keeps the memory for the next path.
  void RemoveAll() { vertices_.clear(); }
  void FreeAll() { std::vector<VertexD>().swap(vertices_); }

  uint64_t TotalVertices() const { return vertices_.size(); }

  // Out-of-range indices read as (0, 0, stop).
  basics::PathVertex Vertex(uint64_t idx) const;
  basics::PathCommand Command(uint64_t idx) const;
  basics::PathVertex LastVertex() const;
  basics::PathVertex PrevVertex() const;
  // 0 for an empty list.
  basics::PathCommand LastCommand() const;
  double LastX() const;
  double LastY() const;

  // Out-of-range indices are ignored.
  void ModifyVertex(uint64_t idx, double x, double y);
  void ModifyVertexAndCommand(uint64_t idx, double x, double y, basics::PathCommand cmd);
  void ModifyCommand(uint64_t idx, basics::PathCommand cmd);
  void SwapVertices(uint64_t v1, uint64_t v2);

 private:
  std::vector<VertexD> vertices_;
};

}  // namespace render::path
