// An image source over RGBA bytes for the generator tests: clamps into the
// image like the facade's source, or answers no bytes outside it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/internal/order/order.h"

namespace render::span::testing {

class TestSource {
 public:
  TestSource(int64_t w, int64_t h, std::vector<uint8_t> bytes, bool clamp = true)
      : w_(w), h_(h), bytes_(std::move(bytes)), clamp_(clamp) {}

  std::span<const uint8_t> Span(int64_t x, int64_t y, int64_t) {
    x_ = x0_ = x;
    y_ = y;
    return At(x_, y_);
  }
  std::span<const uint8_t> NextX() { return At(++x_, y_); }
  std::span<const uint8_t> NextY() {
    x_ = x0_;
    return At(x_, ++y_);
  }
  order::RGBA OrderType() const { return {}; }

  int64_t calls = 0;

 private:
  std::span<const uint8_t> At(int64_t x, int64_t y) {
    ++calls;
    if (clamp_) {
      x = std::clamp<int64_t>(x, 0, w_ - 1);
      y = std::clamp<int64_t>(y, 0, h_ - 1);
    } else if (x < 0 || x >= w_ || y < 0 || y >= h_) {
      return {};
    }
    const uint8_t* p = bytes_.data() + 4 * (y * w_ + x);
    std::copy(p, p + 4, buf_.begin());
    return buf_;
  }

  int64_t w_, h_;
  std::vector<uint8_t> bytes_;
  bool clamp_;
  int64_t x_ = 0, x0_ = 0, y_ = 0;
  std::array<uint8_t, 4> buf_{};
};

}  // namespace render::span::testing
