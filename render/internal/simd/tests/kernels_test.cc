// Pinned results of the portable kernels and the selection rules of the
// instruction-set kernels.
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "render/internal/simd/implementation.h"
#include "render/internal/simd/tests/test_util.h"

namespace render::simd {
namespace {

using Bytes = std::vector<uint8_t>;

// Pure red, green and blue give 76, 149 and 28, while white still gives 255 and black 0.
TEST(PortableKernelsTest, GrayWeights) {
  Bytes src{255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  Bytes dst(5, 9);
  rgb24ToGrayU8Generic(dst, src, 5);
  EXPECT_EQ(dst, (Bytes{255, 76, 149, 28, 0}));
}

// Colour becomes c*255/a rounded to nearest and capped at 255. Examples: 100 at alpha 200 gives
// 127.5, which rounds to 128; 201 gives 256.3, capped at 255; 199 gives 253.7, which rounds to
// 254. Alpha 0 zeroes the pixel and alpha 255 leaves it unchanged.
TEST(PortableKernelsTest, DemultiplyRoundsToNearest) {
  Bytes px{100, 0, 0, 200, 200, 201, 199, 200, 5, 6, 7, 0, 5, 6, 7, 255};
  demultiplyRGBAGeneric(px, 4);
  EXPECT_EQ(px, (Bytes{128, 0, 0, 200, 255, 255, 254, 200, 0, 0, 0, 0, 5, 6, 7, 255}));
}

// Colour becomes c*a/255 rounded. Examples at alpha 128: 200 gives 100.4, which is 100; 100 gives
// 50.2, which is 50; 50 gives 25.1, which is 25. Alpha 0 zeroes the colour.
TEST(PortableKernelsTest, Premultiply) {
  Bytes px{200, 100, 50, 128, 9, 9, 9, 0, 9, 8, 7, 255};
  premultiplyRGBAGeneric(px, 3);
  EXPECT_EQ(px, (Bytes{100, 50, 25, 128, 0, 0, 0, 0, 9, 8, 7, 255}));
}

TEST(PortableKernelsTest, FillDoublesUpToTheCount) {
  Bytes d(24, 0);
  // A count of 5 in room for 6 pixels writes exactly 5, leaving the sixth zero.
  fillRGBAGeneric(d, 1, 2, 3, 4, 5);
  EXPECT_EQ(d, (Bytes{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 0, 0}));
  Bytes one(8, 0);
  fillRGBAGeneric(one, 7, 7, 7, 7, 0);  // the first pixel even for a count of 0
  EXPECT_EQ(one, (Bytes{7, 7, 7, 7, 0, 0, 0, 0}));
  Bytes none;
  EXPECT_THROW(fillRGBAGeneric(none, 1, 2, 3, 4, 0), std::out_of_range);
}

TEST(PortableKernelsTest, PremultipliedColourSpan) {
  // Opaque white at cover 128 over transparent black; a zero-alpha source
  // with colour is skipped; cover 0 is skipped.
  Bytes src{255, 255, 255, 255, 90, 90, 90, 0, 255, 0, 0, 255};
  Bytes covers{128, 255, 0};
  Bytes dst{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  // At cover 128, opaque white lands at half strength, 128 in all four channels; the other two
  // pixels are untouched.
  blendColorHspanRGBAGeneric(dst, src, covers, 3, true);
  EXPECT_EQ(dst, (Bytes{128, 128, 128, 128, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Without covers every pixel takes full cover: an opaque source replaces.
  Bytes d2{9, 9, 9, 9};
  blendColorHspanRGBAGeneric(d2, Bytes{10, 20, 30, 255}, {}, 1, true);
  EXPECT_EQ(d2, (Bytes{10, 20, 30, 255}));
}

TEST(PortableKernelsTest, StraightSolidAndHline) {
  Bytes d{255, 0, 0, 128};
  // Opaque blue at cover 128 over red at alpha 128: red 255 drops to 127, blue rises to 128, and
  // alpha becomes 128 + 127*128/255 ≈ 191.75, which is 192.
  blendSolidHspanRGBAGeneric(d, Bytes{128}, 0, 0, 255, 255, false);
  EXPECT_EQ(d, (Bytes{127, 0, 128, 192}));
  Bytes h{255, 0, 0, 128, 255, 0, 0, 128};
  blendHlineRGBAGeneric(h, 0, 0, 255, 255, 128, 2, false);
  EXPECT_EQ(h, (Bytes{127, 0, 128, 192, 127, 0, 128, 192}));
  Bytes p{0, 0, 0, 0};
  // A premultiplied opaque white hline at cover 128 over zeros gives 128 in every channel.
  blendHlineRGBAGeneric(p, 255, 255, 255, 255, 128, 1, true);
  EXPECT_EQ(p, (Bytes{128, 128, 128, 128}));
}

TEST(PortableKernelsTest, SourceOverScalesTheStraightColour) {
  Bytes d{0, 0, 255, 255, 0, 0, 255, 255};
  // Red at alpha 128 with cover 255 over opaque blue gives 128, 0, 127, 255; the cover-0 pixel
  // keeps its bytes.
  compSrcOverHspanRGBAGeneric(d, Bytes{255, 0}, 255, 0, 0, 128, 2);
  EXPECT_EQ(d, (Bytes{128, 0, 127, 255, 0, 0, 255, 255}));
  Bytes e{1, 2, 3, 4};
  // A zero-alpha source leaves the destination as it was.
  compSrcOverHspanRGBAGeneric(e, {}, 255, 255, 255, 0, 1);
  EXPECT_EQ(e, (Bytes{1, 2, 3, 4}));
}

TEST(PortableKernelsTest, CopyMaskHandlesOverlapAndSameBytes) {
  Bytes m{1, 2, 3, 4, 5, 6};
  // The destination starts one byte past its overlapping source and still receives the original
  // bytes, shifted as by a move.
  copyMask1U8Generic(std::span(m).subspan(1), std::span<const uint8_t>(m).first(5), 5);
  EXPECT_EQ(m, (Bytes{1, 1, 2, 3, 4, 5}));
  copyMask1U8Generic(m, m, 6);
  EXPECT_EQ(m, (Bytes{1, 1, 2, 3, 4, 5}));
}

TEST(PortableKernelsTest, ShortBuffersAreRefused) {
  Bytes dst(8), src(7), covers(1);
  // A source of 7 bytes is short of the 8 needed for 2 pixels.
  EXPECT_THROW(blendColorHspanRGBAGeneric(dst, src, {}, 2, true), std::out_of_range);
  // One cover entry is short of the 2 pixels.
  EXPECT_THROW(blendColorHspanRGBAGeneric(dst, Bytes(8), covers, 2, true), std::out_of_range);
  // The raw kernels do not clamp: 3 pixels do not fit an 8-byte destination.
  EXPECT_THROW(blendColorHspanRGBAGeneric(dst, Bytes(12), {}, 3, true), std::out_of_range);
  // Three covers set a run of 3, which the 2-pixel destination cannot hold.
  EXPECT_THROW(blendSolidHspanRGBAGeneric(dst, Bytes(3, 255), 1, 2, 3, 4, true), std::out_of_range);
  // Eight gray pixels need 24 source bytes.
  EXPECT_THROW(rgb24ToGrayU8Generic(dst, Bytes(23), 8), std::out_of_range);
  EXPECT_THROW(copyMask1U8Generic(dst, src, 8), std::out_of_range);
  EXPECT_THROW(premultiplyRGBAGeneric(dst, 3), std::out_of_range);
  EXPECT_THROW(blendHlineRGBASSE2(dst, 1, 2, 3, 255, 255, 3, false), std::out_of_range);
  EXPECT_THROW(fillRGBASSE2(dst, 1, 2, 3, 255, 3), std::out_of_range);
  // Empty runs touch nothing and need no buffer.
  EXPECT_NO_THROW(blendColorHspanRGBAGeneric({}, {}, {}, 0, true));
  // A negative count counts as an empty run.
  EXPECT_NO_THROW(blendHlineRGBAGeneric({}, 1, 2, 3, 4, 5, -1, false));
}

TEST(SelectionTest, SSE2RunFillFillsFullCoverRunsAndBlendsTheRest) {
  // The lambda has no captures, so it reaches test state through these static locals.
  static std::vector<std::pair<size_t, int64_t>>* fills;
  std::vector<std::pair<size_t, int64_t>> got;
  fills = &got;
  Bytes dst(16, 0);
  const uint8_t* base = dst.data();
  static const uint8_t* fillBase;
  fillBase = base;
  auto recordingFill = [](uint8_t* d, uint32_t pattern, int64_t count) {
    fills->push_back({static_cast<size_t>(d - fillBase) / 4, count});
    for (int64_t i = 0; i < count; ++i) std::memcpy(d + 4 * i, &pattern, 4);
  };
  // With an opaque colour, cover-255 runs go to the fill callback (pixels 0 and 1, then pixel 3),
  // and cover 128 is blended: 10, 20, 30 become 5, 10, 15 at alpha 128.
  blendSolidHspanRGBAWithRunFill(dst, Bytes{255, 255, 128, 255}, 10, 20, 30, 255, false, recordingFill);
  EXPECT_EQ(got, (std::vector<std::pair<size_t, int64_t>>{{0, 2}, {3, 1}}));
  EXPECT_EQ(dst, (Bytes{10, 20, 30, 255, 10, 20, 30, 255, 5, 10, 15, 128, 10, 20, 30, 255}));
  // A translucent colour goes to the portable kernel: no fill.
  got.clear();
  Bytes d2(4, 0);
  // Alpha 254 sends the whole span to the portable path, so the callback never runs.
  blendSolidHspanRGBAWithRunFill(d2, Bytes{255}, 10, 20, 30, 254, false, recordingFill);
  EXPECT_TRUE(got.empty());
}

TEST(SelectionTest, SSE2HlineFillsOnlyAtFullAlphaAndCover) {
  Bytes d{0, 0, 0, 0, 0, 0, 0, 0};
  blendHlineRGBASSE2(d, 10, 20, 30, 255, 255, 2, false);
  EXPECT_EQ(d, (Bytes{10, 20, 30, 255, 10, 20, 30, 255}));
  Bytes e{0, 0, 0, 0};
  Bytes want = e;
  blendHlineRGBAGeneric(want, 10, 20, 30, 255, 254, 1, false);
  blendHlineRGBASSE2(e, 10, 20, 30, 255, 254, 1, false);  // multiply(255, 254) = 254
  EXPECT_EQ(e, want);
  EXPECT_EQ(e, (Bytes{10, 20, 30, 254}));
}

// Five gray pixels from exactly 15 bytes leave too little for one vector block; the vector kernels
// must still match the portable result.
TEST(SelectionTest, ShortGraySourceRunsNoVectorBlock) {
  Features f = detectFeaturesImpl();
  if (!(f.HasSSSE3 && f.HasSSE41)) GTEST_SKIP() << "processor lacks SSSE3/SSE4.1";
  Bytes src{255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3};  // 15 bytes
  Bytes dst(5), want(5);
  rgb24ToGrayU8SSE41(dst, src, 5);
  rgb24ToGrayU8Generic(want, src, 5);
  EXPECT_EQ(dst, want);
  if (f.HasAVX2) {
    Bytes d2(5);
    rgb24ToGrayU8AVX2(d2, src, 5);
    EXPECT_EQ(d2, want);
  }
}

TEST(SelectionTest, VectorCopyLeavesPartlyOverlappingRangesIntact) {
  Features f = detectFeaturesImpl();
  if (!(f.HasSSSE3 && f.HasSSE41)) GTEST_SKIP() << "processor lacks SSSE3/SSE4.1";
  Bytes ref(64);
  for (size_t i = 0; i < ref.size(); ++i) ref[i] = static_cast<uint8_t>(i);
  Bytes want = ref;
  // The destination starts 3 bytes past the source within the same 40-byte range, and the vector
  // copies must give the same bytes as the portable one.
  copyMask1U8Generic(std::span(want).subspan(3), std::span<const uint8_t>(want).first(40), 40);
  Bytes a = ref;
  copyMask1U8SSE41(std::span(a).subspan(3), std::span<const uint8_t>(a).first(40), 40);
  EXPECT_EQ(a, want);
  if (f.HasAVX2) {
    Bytes b = ref;
    copyMask1U8AVX2(std::span(b).subspan(3), std::span<const uint8_t>(b).first(40), 40);
    EXPECT_EQ(b, want);
  }
}

}  // namespace
}  // namespace render::simd
