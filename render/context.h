// A drawing context: a facade attached to an RGBA surface that the context
// allocates and owns, and an image over the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "render/canvas2d.h"
#include "render/constants.h"
#include "render/image.h"

namespace render {

class Context {
 public:
  // Moving keeps the surface where it is, so the canvas and the image stay
  // attached to it.
  Context(Context&&) = default;
  Context& operator=(Context&&) = default;

  Image& GetImage() { return image_; }
  Canvas2D& GetCanvas2D() { return canvas2d_; }
  int64_t Width() const { return width_; }
  int64_t Height() const { return height_; }
  double LineWidth() const { return lineWidth_; }

  // The canvas's image filter, by code.
  void SetImageFilter(int code);
  // Fill and line colour.
  void SetColor(Color c);

 private:
  friend Context NewContext(int64_t width, int64_t height);
  Context(std::vector<uint8_t> pixels, Canvas2D canvas, int64_t width, int64_t height);

  std::vector<uint8_t> pixels_;  // declared first: the others point into it
  Canvas2D canvas2d_;
  Image image_;
  int64_t width_;
  int64_t height_;
  double lineWidth_ = 1;
};

// A context over a new surface of width by height transparent black pixels
// (rows of 4 * width bytes), drawing in opaque black with line width 1.
// Refuses (std::invalid_argument) a negative size or one whose bytes cannot
// be counted.
Context NewContext(int64_t width, int64_t height);

}  // namespace render
