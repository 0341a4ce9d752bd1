// The picture path: frames converted to the parent's visual and uploaded in
// bands that fit the server's request size.
#include <algorithm>
#include <cstdlib>

#include "base/format.h"
#include "tovrak/pkg/ui/native/x11.h"

namespace tovrak::native {

// Converts the image into the frame buffer in the parent's visual, then either sends the rows
// straight to the window or, in passive mode, redraws the whole frame through a background pixmap;
// frameOK records whether the buffer holds a complete converted frame.
base::Error x11Window::present(const RGBA& image, Rectangle rect) {
  if (dead) return ErrParentGone();
  int64_t stride = d->visual.Stride(width);
  // In passive mode a row wider than maxRows is refused, because put sends at least one whole row
  // in each request.
  if (passive && stride > d->maxRows) return base::Error::New("native: X11 frame row exceeds request size");
  size_t length = static_cast<size_t>(stride * height);
  // A size change zeroes the buffer and clears frameOK, so the next conversion must cover every
  // row.
  if (frame.size() != length) {
    frame.assign(length, 0);
    frameOK = false;
  }
  int32_t first = 0;
  int32_t end = height;
  Rectangle bounds = image.Bounds();
  // Only the rows of rect are converted, and only when the image is window-sized, rect is smaller
  // than the bounds and the buffer already holds a full frame; for example, bounds starting at
  // Y=10 and rect spanning Y 30 to 50 give rows 20 to 40.
  if (bounds.Dx() == width && bounds.Dy() == height && rect != bounds && frameOK) {
    first = rect.Min.Y - bounds.Min.Y;
    end = rect.Max.Y - bounds.Min.Y;
  }
  if (base::Error err = d->visual.Convert(frame, image, width, height, first, end)) return err;
  if (!passive) {
    frameOK = true;
    return put(id, first, end);
  }
  // The passive path uploads all rows, so the rows that were not converted come from the previous
  // frame in the buffer.
  base::Error err = presentBackground();
  frameOK = !err;
  return err;
}

base::Error x11Window::put(xcb_drawable_t drawable, int32_t first, int32_t end) {
  int64_t stride = d->visual.Stride(width);
  // Rows per request, at least one; for example, maxRows 262144 and stride 4096 give bands of 64
  // rows.
  int64_t band = std::max<int64_t>(1, d->maxRows / stride);
  std::vector<xcb_void_cookie_t> cookies;
  for (int64_t row = first; row < end;) {
    int64_t n = std::min<int64_t>(band, end - row);
    const uint8_t* data = frame.data() + row * stride;
    auto len = static_cast<uint32_t>(n * stride);
    auto h = static_cast<uint16_t>(n);
    auto w16 = static_cast<uint16_t>(width);
    auto y = static_cast<int16_t>(row);
    // Passive uploads are checked requests whose cookies are checked after every band is sent; the
    // other path sends unchecked requests and flushes once.
    if (passive) {
      cookies.push_back(xcb_put_image_checked(d->conn, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, w16, h, 0, y, 0,
                                              d->depth, len, data));
    } else {
      xcb_put_image(d->conn, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, w16, h, 0, y, 0, d->depth, len, data);
    }
    row += n;
  }
  if (!passive) {
    xcb_flush(d->conn);
    return {};
  }
  // Every cookie is checked, but only the first error is returned.
  base::Error firstErr;
  for (xcb_void_cookie_t c : cookies) {
    base::Error err = check(d->conn, c);
    if (err && !firstErr) firstErr = err;
  }
  return firstErr;
}

// Builds a window-sized pixmap, fills it with the whole frame and makes it the window background.
// The pixmap is freed whether or not this succeeds, and the result of freeing it is ignored.
base::Error x11Window::presentBackground() {
  auto [pixmap, idErr] = newID(d->conn);
  if (idErr) return idErr;
  if (base::Error err = check(d->conn, xcb_create_pixmap_checked(d->conn, d->depth, pixmap, id,
                                                                static_cast<uint16_t>(width),
                                                                static_cast<uint16_t>(height)))) {
    return childError(err);
  }
  base::Error err = put(pixmap, 0, height);
  if (!err) err = showBackground(pixmap);
  (void)check(d->conn, xcb_free_pixmap_checked(d->conn, pixmap));
  return err;
}

base::Error x11Window::showBackground(xcb_pixmap_t pixmap) {
  xcb_connection_t* c = d->conn;
  uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  // The background is set before the window is resized and mapped, so the window first appears
  // with the new picture.
  base::Error err = check(c, xcb_change_window_attributes_checked(c, id, XCB_CW_BACK_PIXMAP, &pixmap));
  if (!err) err = check(c, xcb_configure_window_checked(c, id, x11SizeMask, size));
  if (!err) err = check(c, xcb_map_window_checked(c, id));
  // Exposures off: the server repaints from the new background.
  if (!err) err = check(c, xcb_clear_area_checked(c, 0, id, 0, 0, 0, 0));
  return childError(err);
}

}  // namespace tovrak::native
