/*
 * Keeps a path's vertices with the distance from each to the next, merging coincident neighbours.
 * Add settles a vertex's distance only when a newer point arrives, and Close settles the tail, so
 * distances are complete only after Close. ShortenPath relies on those stored distances to cut
 * length off the end.
 */
#include "render/internal/array/vertex_dist.h"

#include <cmath>

namespace render::array {

namespace {

double Distance(const VertexDist& a, const VertexDist& b) {
  double dx = b.X - a.X;
  double dy = b.Y - a.Y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Only the two vertices already stored are compared; if they coincide the earlier is kept, so of
// (3,4) then (3,4+1e-15) it is (3,4) that stays.
void VertexDistSequence::Add(const VertexDist& val) {
  int64_t n = storage_.Size();
  if (n > 1) {
    VertexDist& prev = storage_.At(n - 2);
    double d = Distance(prev, storage_.At(n - 1));
    if (d > VertexDistEpsilon) {
      prev.Dist = d;
    } else {
      storage_.RemoveLast();
    }
  }
  storage_.Add(val);
}

void VertexDistSequence::Close(bool closed) {
  while (storage_.Size() > 1) {
    int64_t n = storage_.Size();
    VertexDist& prev = storage_.At(n - 2);
    double d = Distance(prev, storage_.At(n - 1));
    if (d > VertexDistEpsilon) {
      prev.Dist = d;
      break;
    }
    // Removing both and re-adding the later one reruns Add's check on the pair that is now last.
    VertexDist kept = storage_.At(n - 1);
    storage_.RemoveLast();
    storage_.RemoveLast();
    Add(kept);
  }
  if (!closed) return;
  while (storage_.Size() > 1) {
    VertexDist& last = storage_.At(storage_.Size() - 1);
    double d = Distance(last, storage_.At(0));
    if (d > VertexDistEpsilon) {
      last.Dist = d;
      break;
    }
    storage_.RemoveLast();
  }
}

void ShortenPath(VertexDistSequence& vs, double s, bool closed) {
  if (!(s > 0) || vs.Size() < 2) return;
  PodBVector<VertexDist>& st = vs.storage_;
  int64_t n = st.Size() - 2;
  // Walks back, dropping whole end segments no longer than s; n > 0 keeps the first segment.
  while (n > 0) {
    double d = st.At(n).Dist;
    if (d > s) break;
    st.RemoveLast();
    s -= d;
    --n;
  }
  if (st.Size() < 2) {
    st.RemoveAll();
    return;
  }
  VertexDist last = st.At(st.Size() - 1);
  st.RemoveLast();
  VertexDist& prev = st.At(st.Size() - 1);
  // The fraction of prev -> last that is kept; s beyond prev.Dist makes t negative, e.g. s = 15 on
  // a segment of 10 gives t = -0.5.
  double t = (prev.Dist - s) / prev.Dist;
  VertexDist cut{prev.X + (last.X - prev.X) * t, prev.Y + (last.Y - prev.Y) * t, 0};
  double d = Distance(prev, cut);
  if (d > VertexDistEpsilon) {
    prev.Dist = d;
    st.Add(cut);
  }
  vs.Close(closed);
}

}  // namespace render::array
