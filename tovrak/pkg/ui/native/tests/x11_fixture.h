// What the display tests share: a host connection that makes the parent,
// and a child window opened through the package.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tovrak/pkg/ui/native/nativetest/nativetest.h"
#include "tovrak/pkg/ui/native/window.h"
#include "tovrak/pkg/ui/native/x11.h"

namespace tovrak::native {

inline constexpr Platform kX11 = "X11EmbedWindowID";

// The sequence number of a round trip on conn: two readings differ by the
// number of requests sent in between, plus one.
inline uint32_t sequence(xcb_connection_t* conn) {
  xcb_get_input_focus_cookie_t c = xcb_get_input_focus(conn);
  std::free(xcb_get_input_focus_reply(conn, c, nullptr));
  return c.sequence;
}

template <class T>
replyPtr<T> owned(T* reply) {
  return replyPtr<T>(reply, &std::free);
}

// Pixel (x, y) is (x, y, x >> 8 | y >> 8 << 4, 0x80) in the low bits: each
// position of a window up to 4096 pixels wide reads back distinctly.
inline std::vector<uint8_t> patternBytes(int32_t w, int32_t h, uint8_t salt = 0) {
  std::vector<uint8_t> b(static_cast<size_t>(4 * w * h));
  for (int32_t y = 0; y < h; y++) {
    for (int32_t x = 0; x < w; x++) {
      uint8_t* p = &b[static_cast<size_t>(4 * (y * w + x))];
      p[0] = static_cast<uint8_t>(x + salt);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>((x >> 8) | (y >> 8) << 4);
      p[3] = 0x80;
    }
  }
  return b;
}

inline RGBA imageOf(const std::vector<uint8_t>& bytes, int32_t w, int32_t h) {
  return RGBA{bytes, 4 * w, Rectangle{{0, 0}, {w, h}}};
}

class X11Test : public ::testing::Test {
 protected:
  std::unique_ptr<Window> open(xcb_window_t parent, Options o) {
    auto [w, err] = Open(kX11, parent, o);
    EXPECT_FALSE(err) << err.Message();
    return std::move(w);
  }
  std::unique_ptr<Window> open(xcb_window_t parent, int32_t width = 195, int32_t height = 89) {
    Options o;
    o.Size = {width, height};
    return open(parent, o);
  }

  // Waits until the server has handled what the window's connection sent, so
  // that the host's connection sees it.
  static void settle(Window& w) { roundTrip(x11Window::of(w).d->conn); }

  nativetest::Client host;
};

}  // namespace tovrak::native
