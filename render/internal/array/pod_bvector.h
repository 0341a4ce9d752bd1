// A vector stored in fixed-size blocks: elements never move once stored, so a
// reference to a slot stays valid for the life of the vector.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "render/internal/array/pod_array.h"
#include "render/internal/basics/vertex_consumer.h"

namespace render::array {

template <class T>
class PodBVector {
 public:
  PodBVector() : PodBVector(DefaultBlockScale) {}
  explicit PodBVector(BlockScale scale) : scale_(scale), blockPtrInc_(scale.Size) {
    if (scale.Shift < 0 || scale.Shift > 30 || scale.Size != (1 << scale.Shift) ||
        scale.Mask != scale.Size - 1) {
      throw std::invalid_argument("PodBVector: inconsistent block scale");
    }
  }

  void Add(const T& val) {
    Slot() = val;
    ++size_;
  }

  T& At(int64_t i) { Check(i); return blocks_[Block(i)][Offset(i)]; }
  const T& At(int64_t i) const { Check(i); return blocks_[Block(i)][Offset(i)]; }
  void Set(int64_t i, const T& v) { At(i) = v; }

  // Keeps the blocks for reuse.
  void RemoveAll() { size_ = 0; }
  void RemoveLast() {
    if (size_ > 0) --size_;
  }
  int64_t Size() const { return size_; }

 private:
  void Check(int64_t i) const {
    if (i < 0 || i >= size_) ThrowIndexOutOfBounds(i, size_);
  }
  size_t Block(int64_t i) const { return static_cast<size_t>(i >> scale_.Shift); }
  size_t Offset(int64_t i) const { return static_cast<size_t>(i & scale_.Mask); }

  // The slot of index size_, allocating its block when needed. Only the
  // block table is ever copied, never the elements.
  T& Slot() {
    size_t b = Block(size_);
    if (b >= numBlocks_) {
      if (b >= blocks_.size()) blocks_.resize(blocks_.size() + static_cast<size_t>(blockPtrInc_));
      blocks_[b] = std::make_unique<T[]>(static_cast<size_t>(scale_.Size));
      ++numBlocks_;
    }
    return blocks_[b][Offset(size_)];
  }

  BlockScale scale_;
  int64_t size_ = 0;
  size_t numBlocks_ = 0;
  // The block table; its length is the number of block slots (maxBlocks).
  std::vector<std::unique_ptr<T[]>> blocks_;
  int blockPtrInc_;
};

template <class T>
PodBVector<T> NewPodBVector() {
  return PodBVector<T>();
}

template <class T>
PodBVector<T> NewPodBVectorWithScale(BlockScale scale) {
  return PodBVector<T>(scale);
}

struct Point {
  double X = 0;
  double Y = 0;
};

// Appends generated points to a block vector (the stroke generator's output).
class PodBVectorConsumer final : public basics::VertexConsumer {
 public:
  explicit PodBVectorConsumer(PodBVector<Point>& vector) : vector_(&vector) {}
  void Add(double x, double y) override { vector_->Add(Point{x, y}); }
  void RemoveAll() override { vector_->RemoveAll(); }

 private:
  PodBVector<Point>* vector_;
};

inline PodBVectorConsumer NewPodBVectorConsumer(PodBVector<Point>& vector) {
  return PodBVectorConsumer(vector);
}

}  // namespace render::array
