// Inner loops over runs of RGBA8 pixels (4 bytes per pixel, R, G, B, A).
//
// The first call reads the processor's features and picks one complete set of
// kernels for the life of the process; the entry points clamp their counts to
// the destination and call the chosen kernel. Every set gives the same bytes:
// the instruction-set kernels exist only for speed.
//
// A cover list is absent when its data pointer is null (pass {}); a list with
// storage counts as present even when it is empty.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace render::simd {

struct Features {
  bool HasSSE = false;
  bool HasSSE2 = false;
  bool HasSSE3 = false;
  bool HasSSSE3 = false;
  bool HasSSE41 = false;
  bool HasAVX = false;
  bool HasAVX2 = false;
  bool HasAVX512 = false;
  bool HasNEON = false;
  bool ForceGeneric = false;
  std::string Architecture;
};

// The forced features when set (tests only), else the processor's.
Features DetectFeatures();

void FillRGBA(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int64_t count);
void BlendSolidHspanRGBA(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                         uint8_t b, uint8_t a, bool premulSrc);
void BlendHlineRGBA(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                    int64_t count, bool premulSrc);
// src holds at least 4*count bytes and covers, when present, count entries;
// shorter lists are the caller's fault (std::out_of_range).
void BlendColorHspanRGBA(std::span<uint8_t> dst, std::span<const uint8_t> src, std::span<const uint8_t> covers,
                         int64_t count, bool premulSrc);

// Source-over of a premultiplied source s with factors f (4 doubles each, in
// channel order with alpha at 3) into straight pixels, by the vector routines.
// False when no vector routine may run: the caller then blends per pixel.
bool CompSrcOverPlainStraightHspanRGBA(std::span<uint8_t> dst, const std::array<double, 4>& s,
                                       const std::array<double, 4>& f, int64_t count);

// Test hook: features that DetectFeatures reports instead of the processor's
// (nullptr clears). The kernel set is chosen once, at the first entry-point
// call, so this must run before that to change the choice. Never force a
// feature the processor lacks.
void SetForcedFeaturesForTesting(const Features* features);

}  // namespace render::simd
