// The kernel sets behind the entry points of simd.h, and every kernel. Only
// the package and its tests include this.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "render/internal/simd/simd.h"

namespace render::simd {

// One kernel set: a name and one function per operation, with the same signatures in every set, so
// a caller can switch the whole set by reading a different table.
struct implementation {
  std::string_view name;
  // The portable kernel writes the colour to count pixels, and to at least one pixel even for a
  // count of 0.
  void (*fillRGBA)(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int64_t count);
  // Copies count bytes. The portable kernel allows overlap and does nothing when dst and src share
  // a start.
  void (*copyMask1U8)(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count);
  // src holds three bytes per pixel and dst holds one; count is in pixels.
  void (*rgb24ToGrayU8)(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count);
  // There is no count: the number of covers sets the run length, and dst must hold that many
  // pixels.
  void (*blendSolidHspanRGBA)(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                              uint8_t b, uint8_t a, bool premulSrc);
  // One cover applies to all count pixels, so the portable kernel scales the colour once per call.
  void (*blendHlineRGBA)(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                         int64_t count, bool premulSrc);
  // src supplies one colour per pixel, four bytes each. A covers span with null data stands for
  // full cover on every pixel.
  void (*blendColorHspanRGBA)(std::span<uint8_t> dst, std::span<const uint8_t> src,
                              std::span<const uint8_t> covers, int64_t count, bool premulSrc);
  // Both work in place on the first count pixels of buf.
  void (*premultiplyRGBA)(std::span<uint8_t> buf, int64_t count);
  void (*demultiplyRGBA)(std::span<uint8_t> buf, int64_t count);
  // Takes no premulSrc flag, and covers may be absent in the same way as for blendColorHspanRGBA.
  void (*compSrcOverHspanRGBA)(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                               uint8_t b, uint8_t a, int64_t count);
};

const implementation& genericImplementation();
const implementation& sse2Implementation();
const implementation& sse41Implementation();
const implementation& avx2Implementation();

// The features read from the processor, ignoring any forced set.
Features detectFeaturesImpl();
// Returns the set for the given features; detectFeaturesImpl is one source of those features.
const implementation& selectImplementationArch(const Features& f);
// The set chosen at the first call (a copy, taken under the choice's lock).
implementation currentImplementation();

// The entry points' clamping over a given set.
void fillRGBAWith(const implementation& impl, std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                  int64_t count);
// Same clamping as the entry point but against impl, which lets each set be run through the same
// checks.
void blendSolidHspanRGBAWith(const implementation& impl, std::span<uint8_t> dst, std::span<const uint8_t> covers,
                             uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool premulSrc);
void blendHlineRGBAWith(const implementation& impl, std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b,
                        uint8_t a, uint8_t cover, int64_t count, bool premulSrc);
void blendColorHspanRGBAWith(const implementation& impl, std::span<uint8_t> dst, std::span<const uint8_t> src,
                             std::span<const uint8_t> covers, int64_t count, bool premulSrc);

// Portable kernels. Every kernel checks its buffers against its count and
// throws std::out_of_range for a buffer that is too short.
void fillRGBAGeneric(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int64_t count);
// Uses memmove, so dst and src may overlap.
void copyMask1U8Generic(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count);
// Grey is (77 R + 150 G + 29 B) >> 8 for each three-byte source pixel.
void rgb24ToGrayU8Generic(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count);
// Reads covers.size() pixels, and at full cover with an opaque colour writes r, g, b, 255
// directly.
void blendSolidHspanRGBAGeneric(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                                uint8_t b, uint8_t a, bool premulSrc);
void blendHlineRGBAGeneric(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                           int64_t count, bool premulSrc);
// Skips each pixel whose source alpha or cover is 0.
void blendColorHspanRGBAGeneric(std::span<uint8_t> dst, std::span<const uint8_t> src,
                                std::span<const uint8_t> covers, int64_t count, bool premulSrc);
void premultiplyRGBAGeneric(std::span<uint8_t> buf, int64_t count);
void demultiplyRGBAGeneric(std::span<uint8_t> buf, int64_t count);
// Returns at once when a is 0 and covers are absent, before any buffer check.
void compSrcOverHspanRGBAGeneric(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                                 uint8_t b, uint8_t a, int64_t count);

// Instruction-set kernels: the selection layer, which decides per call
// whether the vector routine applies, checks the buffers and calls it.
void fillRGBASSE2(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int64_t count);
// Fill has instruction-set forms for SSE2 and AVX2 only.
void fillRGBAAVX2(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int64_t count);
// Mask copy and grey conversion have forms from SSE4.1 up.
void copyMask1U8SSE41(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count);
void copyMask1U8AVX2(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count);
void rgb24ToGrayU8SSE41(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count);
void rgb24ToGrayU8AVX2(std::span<uint8_t> dst, std::span<const uint8_t> src, int64_t count);
void blendSolidHspanRGBASSE2(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                             uint8_t b, uint8_t a, bool premulSrc);
void blendSolidHspanRGBASSE41(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                              uint8_t b, uint8_t a, bool premulSrc);
void blendSolidHspanRGBAAVX2(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                             uint8_t b, uint8_t a, bool premulSrc);
void blendHlineRGBASSE2(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                        int64_t count, bool premulSrc);
void blendHlineRGBASSE41(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                         int64_t count, bool premulSrc);
void blendHlineRGBAAVX2(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                        int64_t count, bool premulSrc);
void blendColorHspanRGBASSE2(std::span<uint8_t> dst, std::span<const uint8_t> src,
                             std::span<const uint8_t> covers, int64_t count, bool premulSrc);
void blendColorHspanRGBASSE41(std::span<uint8_t> dst, std::span<const uint8_t> src,
                              std::span<const uint8_t> covers, int64_t count, bool premulSrc);
void blendColorHspanRGBAAVX2(std::span<uint8_t> dst, std::span<const uint8_t> src,
                             std::span<const uint8_t> covers, int64_t count, bool premulSrc);
// premultiplyRGBA has a single instruction-set form, at SSE4.1.
void premultiplyRGBASSE41(std::span<uint8_t> buf, int64_t count);
// compSrcOverHspanRGBA has forms from SSE4.1 up.
void compSrcOverHspanRGBASSE41(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                               uint8_t b, uint8_t a, int64_t count);
void compSrcOverHspanRGBAAVX2(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                              uint8_t b, uint8_t a, int64_t count);

// A run fill over raw pixels, for blendSolidHspanRGBAWithRunFill.
using runFillFunc = void (*)(uint8_t* dst, uint32_t pattern, int64_t count);
// Opaque colours: runs of full cover are filled, other runs blended portably.
void blendSolidHspanRGBAWithRunFill(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g,
                                    uint8_t b, uint8_t a, bool premulSrc, runFillFunc fill);

}  // namespace render::simd
