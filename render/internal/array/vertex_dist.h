// A path's vertices with the distance from each to the next, as the stroker
// needs them. Coincident neighbours are merged as they arrive, so every
// stored segment has a usable direction.
#pragma once

#include <cstdint>

#include "render/internal/array/pod_bvector.h"

namespace render::array {

// Points closer than this count as one.
inline constexpr double VertexDistEpsilon = 1e-14;

struct VertexDist {
  double X = 0;
  double Y = 0;
  // The distance to the following vertex, once that one is known.
  double Dist = 0;
};

class VertexDistSequence {
 public:
  VertexDistSequence() = default;

  // Appends val after merging the last two entries if they coincide.
  void Add(const VertexDist& val);
  // Settles the distances at the end of the sequence; when closed, also the
  // distance from the last vertex back to the first, dropping trailing
  // vertices that coincide with the first.
  void Close(bool closed);
  void RemoveAll() { storage_.RemoveAll(); }
  void RemoveLast() { storage_.RemoveLast(); }
  void ModifyLast(const VertexDist& val) {
    RemoveLast();
    Add(val);
  }

  int64_t Size() const { return storage_.Size(); }
  const VertexDist& Get(int64_t i) const { return storage_.At(i); }
  const VertexDist& At(int64_t i) const { return storage_.At(i); }
  VertexDist& At(int64_t i) { return storage_.At(i); }
  void Set(int64_t i, const VertexDist& val) { storage_.Set(i, val); }

 private:
  friend void ShortenPath(VertexDistSequence& vs, double s, bool closed);

  PodBVector<VertexDist> storage_;
};

inline VertexDistSequence NewVertexDistSequence() { return VertexDistSequence(); }

// Cuts length s off the end of the path (for arrow heads and the like).
void ShortenPath(VertexDistSequence& vs, double s, bool closed);

}  // namespace render::array
