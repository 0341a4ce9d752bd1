// The root drawing interface: a thin wrapper over the facade that remembers
// which buffer it was attached to.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/error.h"
#include "render/constants.h"
#include "render/image.h"
#include "render/internal/canvas2d/canvas2d.h"

namespace render {

class Canvas2D {
 public:
  explicit Canvas2D(std::unique_ptr<canvas2d::Canvas2D> impl) : impl_(std::move(impl)) {}

  // Attaches the facade to the bytes (which must outlive the attachment).
  void Attach(std::span<uint8_t> bytes, int64_t width, int64_t height, int64_t stride);
  // Draws the whole image (none: "image is nil") into the destination
  // rectangle.
  base::Error TransformImageSimple(Image* image, double dstX1, double dstY1, double dstX2, double dstY2);
  // The facade's image filter, by code.
  void ImageFilter(int code);
  // A colour also makes the matching gradient solid.
  void FillColor(Color c);
  void LineColor(Color c);
  void LineWidth(double w);

  canvas2d::Canvas2D& Impl() { return *impl_; }
  const canvas2d::Canvas2D& Impl() const { return *impl_; }
  std::span<uint8_t> AttachedBuffer() const { return attachedBuffer_; }
  int64_t AttachedWidth() const { return attachedWidth_; }
  int64_t AttachedHeight() const { return attachedHeight_; }
  int64_t AttachedStride() const { return attachedStride_; }

 private:
  std::unique_ptr<canvas2d::Canvas2D> impl_;
  std::span<uint8_t> attachedBuffer_;
  int64_t attachedWidth_ = 0;
  int64_t attachedHeight_ = 0;
  int64_t attachedStride_ = 0;
};

// A root canvas over a new facade, not yet attached.
Canvas2D NewCanvas2D();

}  // namespace render
