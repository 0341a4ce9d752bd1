/*
 * Builds a context by sizing a zeroed RGBA surface, attaching a new canvas to it and laying an
 * image over the same bytes. It then sets black fill and line colour and line width 1.
 */
#include "render/context.h"

#include <stdexcept>
#include <utility>

namespace render {

Context::Context(std::vector<uint8_t> pixels, Canvas2D canvas, int64_t width, int64_t height)
    : pixels_(std::move(pixels)), canvas2d_(std::move(canvas)), width_(width), height_(height) {
  // Attach and NewImage take pixels_ after the vector has moved in, so both point into storage the
  // context owns.
  const int64_t stride = 4 * width;
  canvas2d_.Attach(pixels_, width, height, stride);
  image_ = NewImage(pixels_, width, height, stride);
}

Context NewContext(int64_t width, int64_t height) {
  int64_t bytes = 0;
  // Example: 1560 x 712 is 1110720 pixels, or 4442880 bytes; a size whose byte count overflows
  // int64 is refused before anything is allocated.
  if (width < 0 || height < 0 || __builtin_mul_overflow(width, height, &bytes) ||
      __builtin_mul_overflow(bytes, int64_t{4}, &bytes)) {
    throw std::invalid_argument("render: context size out of range");
  }
  Context ctx(std::vector<uint8_t>(static_cast<size_t>(bytes)), NewCanvas2D(), width, height);
  ctx.SetColor(Black);
  ctx.GetCanvas2D().LineWidth(1);
  return ctx;
}

void Context::SetImageFilter(int code) { canvas2d_.ImageFilter(code); }

void Context::SetColor(Color c) {
  canvas2d_.FillColor(c);
  canvas2d_.LineColor(c);
}

}  // namespace render
