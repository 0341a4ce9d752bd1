/*
 * Forwards each root drawing call to the facade in impl_, and records the geometry given to Attach
 * so callers can read it back.
 */
#include "render/canvas2d.h"

namespace render {

Canvas2D NewCanvas2D() { return Canvas2D(canvas2d::NewCanvas2D()); }

void Canvas2D::Attach(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride) {
  impl_->Attach(bytes, width, height, stride);
  // The record is written after the facade's Attach, so if that call throws, the old buffer and
  // sizes stay recorded.
  attachedBuffer_ = bytes;
  attachedWidth_ = width;
  attachedHeight_ = height;
  attachedStride_ = stride;
}

base::Error Canvas2D::TransformImageSimple(Image* image, double dstX1, double dstY1, double dstX2, double dstY2) {
  if (image == nullptr) return impl_->TransformImageSimple(nullptr, dstX1, dstY1, dstX2, dstY2);
  // The facade takes its own image type; the conversion may first give the image a rendering
  // buffer over its bytes.
  canvas2d::Image internal = image->ToInternalImage();
  return impl_->TransformImageSimple(&internal, dstX1, dstY1, dstX2, dstY2);
}

void Canvas2D::ImageFilter(int code) { impl_->ImageFilter(code); }

void Canvas2D::FillColor(Color c) { impl_->FillColor(c); }

void Canvas2D::LineColor(Color c) { impl_->LineColor(c); }

void Canvas2D::LineWidth(double w) { impl_->LineWidth(w); }

}  // namespace render
