/*
 * Reads and edits the vertices of one path, kept in a single growable list where each entry is a
 * pair of doubles plus a command byte. Every indexed read past the end gives (0, 0, stop), and
 * every indexed write past the end returns without changing anything. Callers can therefore probe
 * beyond the last vertex without checking the size first. LastVertex and PrevVertex are Vertex at
 * size - 1 and size - 2.
 */
#include "render/internal/path/vertex_storage.h"

#include <utility>

namespace render::path {

using basics::PathCmdStop;
using basics::PathCommand;
using basics::PathVertex;

PathVertex VertexStlStorage::Vertex(uint64_t idx) const {
  // An index equal to the size is already out of range, so a read one past the last vertex yields
  // the stop record.
  if (idx >= vertices_.size()) return {0, 0, PathCmdStop};
  const VertexD& v = vertices_[idx];
  return {v.X, v.Y, v.Cmd};
}

PathCommand VertexStlStorage::Command(uint64_t idx) const {
  return idx < vertices_.size() ? vertices_[idx].Cmd : PathCmdStop;
}

PathVertex VertexStlStorage::LastVertex() const {
  if (vertices_.empty()) return {0, 0, PathCmdStop};
  return Vertex(vertices_.size() - 1);
}

PathVertex VertexStlStorage::PrevVertex() const {
  // PrevVertex needs two vertices. With one vertex, size - 2 on an unsigned size would wrap to a
  // huge index, so the short list is answered here.
  if (vertices_.size() < 2) return {0, 0, PathCmdStop};
  return Vertex(vertices_.size() - 2);
}

PathCommand VertexStlStorage::LastCommand() const {
  return vertices_.empty() ? PathCmdStop : vertices_.back().Cmd;
}

double VertexStlStorage::LastX() const { return vertices_.empty() ? 0 : vertices_.back().X; }
double VertexStlStorage::LastY() const { return vertices_.empty() ? 0 : vertices_.back().Y; }

void VertexStlStorage::ModifyVertex(uint64_t idx, double x, double y) {
  if (idx >= vertices_.size()) return;
  vertices_[idx].X = x;
  vertices_[idx].Y = y;
}

void VertexStlStorage::ModifyVertexAndCommand(uint64_t idx, double x, double y, PathCommand cmd) {
  if (idx >= vertices_.size()) return;
  // The whole record is rebuilt, and the command is kept as its low byte, exactly as AddVertex
  // stores it.
  vertices_[idx] = VertexD{x, y, static_cast<uint8_t>(cmd)};
}

void VertexStlStorage::ModifyCommand(uint64_t idx, PathCommand cmd) {
  if (idx >= vertices_.size()) return;
  vertices_[idx].Cmd = static_cast<uint8_t>(cmd);
}

void VertexStlStorage::SwapVertices(uint64_t v1, uint64_t v2) {
  if (v1 >= vertices_.size() || v2 >= vertices_.size()) return;
  // Both indices must be valid; if either is out of range, neither vertex moves.
  std::swap(vertices_[v1], vertices_[v2]);
}

}  // namespace render::path
