// Growable containers of plain values. They only grow and are reused between
// drawings, so repeated rendering allocates nothing once warmed up.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace render::array {

// Elements per block of a PodBVector: 2^Shift = Size, Mask = Size - 1.
struct BlockScale {
  int Shift;
  int Size;
  int Mask;
};

inline constexpr BlockScale DefaultBlockScale{6, 64, 63};

// Below this many cells a row is sorted by insertion instead of quicksort.
inline constexpr int QuickSortThreshold = 9;

// Throws std::out_of_range with "index %d out of bounds [0, %d)".
[[noreturn]] void ThrowIndexOutOfBounds(int64_t i, int64_t size);
// Throws std::length_error for a negative size request.
[[noreturn]] void ThrowNegativeSize(const char* what, int64_t n);

// A resizable array whose storage is exactly its size.
template <class T>
class PodArray {
 public:
  PodArray() = default;

  void Set(int64_t i, const T& v) { Check(i); array_[static_cast<size_t>(i)] = v; }
  T& At(int64_t i) { Check(i); return array_[static_cast<size_t>(i)]; }
  const T& At(int64_t i) const { Check(i); return array_[static_cast<size_t>(i)]; }
  T ValueAt(int64_t i) const { return At(i); }

  // n = 0 drops the storage; otherwise n entries, the first min(size, n)
  // kept and the rest zeroed.
  void Resize(int64_t n) {
    if (n < 0) ThrowNegativeSize("PodArray.Resize", n);
    if (n == 0) {
      std::vector<T>().swap(array_);
    } else {
      array_.resize(static_cast<size_t>(n));
    }
  }

  int64_t Size() const { return static_cast<int64_t>(array_.size()); }
  std::span<T> Data() { return array_; }
  std::span<const T> Data() const { return array_; }

 private:
  void Check(int64_t i) const {
    if (i < 0 || i >= Size()) ThrowIndexOutOfBounds(i, Size());
  }

  std::vector<T> array_;
};

template <class T>
PodArray<T> NewPodArray() {
  return PodArray<T>();
}

// A vector with a separate capacity; Allocate does not keep old entries.
template <class T>
class PodVector {
 public:
  PodVector() = default;

  // Makes room for size + extraTail entries (old entries are not kept when
  // the storage must grow) and sets the size.
  void Allocate(int64_t size, int64_t extraTail) {
    if (size < 0) ThrowNegativeSize("PodVector.Allocate", size);
    if (extraTail < 0) ThrowNegativeSize("PodVector.Allocate extra tail", extraTail);
    size_ = 0;
    if (capacity_ < size + extraTail) {
      capacity_ = size + extraTail;
      std::vector<T>(static_cast<size_t>(capacity_)).swap(array_);
    }
    size_ = size;
  }

  // Grows the storage to exactly n entries when n exceeds the capacity,
  // keeping the current entries; then sets the size.
  void Resize(int64_t n) {
    if (n < 0) ThrowNegativeSize("PodVector.Resize", n);
    if (n > size_ && n > capacity_) {
      std::vector<T> grown(static_cast<size_t>(n));
      for (int64_t i = 0; i < size_; ++i) grown[static_cast<size_t>(i)] = array_[static_cast<size_t>(i)];
      array_.swap(grown);
      capacity_ = n;
    }
    size_ = n;
  }

  void RemoveAll() { size_ = 0; }
  void Set(int64_t i, const T& v) { Check(i); array_[static_cast<size_t>(i)] = v; }
  T& At(int64_t i) { Check(i); return array_[static_cast<size_t>(i)]; }
  const T& At(int64_t i) const { Check(i); return array_[static_cast<size_t>(i)]; }

  int64_t Size() const { return size_; }
  int64_t Capacity() const { return capacity_; }
  // The whole storage (capacity entries).
  std::span<T> Data() { return array_; }
  std::span<const T> Data() const { return array_; }

 private:
  void Check(int64_t i) const {
    if (i < 0 || i >= size_) ThrowIndexOutOfBounds(i, size_);
  }

  std::vector<T> array_;
  int64_t size_ = 0;
  int64_t capacity_ = 0;  // == array_.size(); size_ <= capacity_ always
};

template <class T>
PodVector<T> NewPodVector() {
  return PodVector<T>();
}

}  // namespace render::array
