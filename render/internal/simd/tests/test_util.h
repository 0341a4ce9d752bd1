// Helpers shared by the span-kernel tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/simd/implementation.h"

namespace render::simd::testing {

// Bytes biased towards the values the kernels treat specially (0, 255).
inline uint8_t Biased(std::mt19937& rng) {
  uint32_t v = rng();
  switch (v % 8) {
    case 0: return 0;
    case 1: return 255;
    default: return static_cast<uint8_t>(v >> 8);
  }
}

inline std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t n) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = Biased(rng);
  return v;
}

// A destination of `bytes` bytes starting `offset` bytes into a buffer, with
// canary bytes before and after it.
class Guarded {
 public:
  static constexpr size_t kCanary = 64;
  Guarded(size_t offset, std::span<const uint8_t> init)
      : offset_(offset), size_(init.size()), mem_(kCanary + offset + init.size() + kCanary, 0xA5) {
    if (!init.empty()) std::memcpy(data(), init.data(), init.size());
  }
  uint8_t* data() { return mem_.data() + kCanary + offset_; }
  std::span<uint8_t> span() { return {data(), size_}; }
  std::vector<uint8_t> bytes() const {
    return {mem_.begin() + static_cast<ptrdiff_t>(kCanary + offset_),
            mem_.begin() + static_cast<ptrdiff_t>(kCanary + offset_ + size_)};
  }
  bool CanariesIntact() const {
    for (size_t i = 0; i < kCanary + offset_; ++i) {
      if (mem_[i] != 0xA5) return false;
    }
    for (size_t i = kCanary + offset_ + size_; i < mem_.size(); ++i) {
      if (mem_[i] != 0xA5) return false;
    }
    return true;
  }

 private:
  size_t offset_;
  size_t size_;
  std::vector<uint8_t> mem_;
};

// Kernel sets of this processor, with the reason why one is not testable.
struct IsaSet {
  const implementation* impl;
  const char* missing;  // null when the processor runs it
};

inline std::vector<IsaSet> InstructionSets() {
  Features f = detectFeaturesImpl();
  return {
      {&sse2Implementation(), f.HasSSE2 ? nullptr : "processor lacks SSE2"},
      {&sse41Implementation(), f.HasSSE2 && f.HasSSSE3 && f.HasSSE41 ? nullptr : "processor lacks SSSE3/SSE4.1"},
      {&avx2Implementation(), f.HasAVX2 && f.HasSSSE3 && f.HasSSE41 ? nullptr : "processor lacks AVX2"},
  };
}

inline const std::vector<int64_t>& Lengths() {
  static const std::vector<int64_t> lengths = [] {
    std::vector<int64_t> v;
    for (int64_t i = 0; i <= 40; ++i) v.push_back(i);
    v.push_back(1560);
    return v;
  }();
  return lengths;
}

}  // namespace render::simd::testing
