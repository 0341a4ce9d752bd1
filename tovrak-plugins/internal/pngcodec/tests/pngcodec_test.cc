/*
 * Tests the PNG codec. They cover round trips of RGB and RGBA through Encode and Decode, and the
 * decoding of layouts Encode never writes, such as 16-bit grey and grey with alpha, produced by
 * libpng's simplified API. They also cover premultiplication, errors for broken input and refused
 * encodes, and WriteFile writing the same bytes that Encode returns.
 */
#include "tovrak-plugins/internal/pngcodec/pngcodec.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

namespace tovrak_plugins::pngcodec {
namespace {

std::vector<uint8_t> rampPixels(int64_t w, int64_t h, int channels) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * channels));
  // Fills the buffer with varied byte values, keeping the low byte of i * 37 + i / 5; i = 7 gives
  // 260, stored as 4.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 37 + i / 5);
  return px;
}

TEST(PngCodecTest, RoundTripKeepsTheStoredSamples) {
  for (int channels : {3, 4}) {
    const int64_t w = 13, h = 7;
    std::vector<uint8_t> px = rampPixels(w, h, channels);
    EncodeResult enc = Encode(px, w, h, channels);
    ASSERT_FALSE(enc.err) << enc.err.Message();
    DecodeResult dec = Decode(enc.data);
    ASSERT_FALSE(dec.err) << dec.err.Message();
    ASSERT_EQ(dec.image.Width, w);
    ASSERT_EQ(dec.image.Height, h);
    ASSERT_EQ(dec.image.Depth, 8);
    ASSERT_EQ(dec.image.Samples.size(), static_cast<size_t>(w * h * 4));
    for (int64_t y = 0; y < h; ++y) {
      for (int64_t x = 0; x < w; ++x) {
        const size_t p = static_cast<size_t>((y * w + x) * channels);
        // An 8-bit sample v reads back as v * 257, so a stored 4 reads as 1028.
        for (int c = 0; c < 3; ++c) ASSERT_EQ(dec.image.At(x, y, c), px[p + c] * 257) << x << "," << y;
        // RGB input gains an opaque alpha of 0xffff.
        ASSERT_EQ(dec.image.At(x, y, 3), channels == 4 ? px[p + 3] * 257 : 0xffff);
      }
    }
  }
}

// A PNG in a layout Encode does not write, through libpng's simplified API.
std::vector<uint8_t> writeSimplified(uint32_t format, const void* pixels, uint32_t w, uint32_t h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.format = format;
  image.width = w;
  image.height = h;
  size_t size = 0;
  // The first call, with no buffer, only reports the size needed; the second call writes into a
  // buffer of that size.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr));
  std::vector<uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr));
  out.resize(size);
  return out;
}

TEST(PngCodecTest, GreySixteenBitAndAlphaLayoutsExpandToRGBA) {
  const uint16_t grey16[] = {0x0000, 0x1234, 0xfedc, 0xffff};
  // Writes 16-bit grey, so the decoder must report Depth 16.
  DecodeResult dec = Decode(writeSimplified(PNG_FORMAT_LINEAR_Y, grey16, 2, 2));
  ASSERT_FALSE(dec.err) << dec.err.Message();
  EXPECT_EQ(dec.image.Depth, 16);
  for (int i = 0; i < 4; ++i) {
    // Each grey value is copied unchanged into red, green and blue.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(dec.image.At(i % 2, i / 2, c), grey16[i]);
    EXPECT_EQ(dec.image.At(i % 2, i / 2, 3), 0xffff);
  }

  const uint8_t greyAlpha[] = {10, 255, 200, 0, 77, 128};
  // Three 8-bit grey-and-alpha pixels, given as value, alpha pairs.
  dec = Decode(writeSimplified(PNG_FORMAT_GA, greyAlpha, 3, 1));
  ASSERT_FALSE(dec.err) << dec.err.Message();
  EXPECT_EQ(dec.image.Depth, 8);
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(dec.image.At(i, 0, c), greyAlpha[2 * i] * 257) << i;
    EXPECT_EQ(dec.image.At(i, 0, 3), greyAlpha[2 * i + 1] * 257) << i;
  }
}

TEST(PngCodecTest, PremultipliedIsTheColourOverBlack) {
  // One pixel of each: opaque, half, transparent with a colour left in it.
  const uint8_t px[] = {200, 100, 50, 255, 200, 100, 50, 128, 200, 100, 50, 0};
  EncodeResult enc = Encode(px, 3, 1, 4);
  ASSERT_FALSE(enc.err);
  DecodeResult dec = Decode(enc.data);
  ASSERT_FALSE(dec.err);
  EXPECT_EQ(dec.image.Premultiplied(0, 0, 0), 200u * 257);
  // 51400 * 32896 / 65535 truncates to 25800.
  EXPECT_EQ(dec.image.Premultiplied(1, 0, 0), 200u * 257 * 128 * 257 / 0xffff);
  // 25800 >> 8 is 100, half of the stored red value 200.
  EXPECT_EQ(dec.image.Premultiplied(1, 0, 0) >> 8, 100u);
  // Alpha 0 gives 0, even though green still stores 100.
  EXPECT_EQ(dec.image.Premultiplied(2, 0, 1), 0u);
}

TEST(PngCodecTest, BrokenDataIsAnError) {
  std::vector<uint8_t> px = rampPixels(4, 4, 4);
  EncodeResult enc = Encode(px, 4, 4, 4);
  ASSERT_FALSE(enc.err);
  // Cuts the last 20 bytes off the encoded stream.
  std::vector<uint8_t> truncated(enc.data.begin(), enc.data.end() - 20);
  std::vector<uint8_t> badCRC = enc.data;
  // 8 signature bytes, 4 length bytes, 4 type bytes and 13 header bytes put the CRC at offset 29.
  badCRC[29] ^= 1;  // the header chunk's CRC
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {
      {"empty", {}},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
      {"truncated", truncated},
      {"header CRC", badCRC},
  };
  for (const Case& c : cases) {
    DecodeResult dec = Decode(c.data);
    ASSERT_TRUE(dec.err) << c.name;
    // Every decode error message starts with "png: ".
    EXPECT_EQ(dec.err.Message().rfind("png: ", 0), 0u) << dec.err.Message();
    // A failed decode must leave no samples behind.
    EXPECT_TRUE(dec.image.Samples.empty()) << c.name;
  }
}

TEST(PngCodecTest, EncodeRefusesAShortBufferOrAnOddLayout) {
  std::vector<uint8_t> px = rampPixels(4, 4, 4);
  // One byte short of 4 * 4 * 4 is refused.
  EXPECT_TRUE(Encode(std::span(px).first(px.size() - 1), 4, 4, 4).err);
  // Only 3 or 4 channels are accepted.
  EXPECT_TRUE(Encode(px, 4, 4, 2).err);
  // A zero width is refused before any encoding starts.
  EXPECT_TRUE(Encode(px, 0, 4, 4).err);
}

TEST(PngCodecTest, WriteFileWritesTheEncodedBytes) {
  std::vector<uint8_t> px = rampPixels(5, 3, 3);
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "pngcodec_test.png";
  EncodeResult written = WriteFile(file, px, 5, 3, 3);
  ASSERT_FALSE(written.err) << written.err.Message();
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, written.data);
  // The file holds exactly the bytes that a plain Encode of the same pixels gives.
  EXPECT_EQ(back, Encode(px, 5, 3, 3).data);
  std::filesystem::remove(file);

  EncodeResult missing = WriteFile("/nonexistent-dir/x.png", px, 5, 3, 3);
  // When the file cannot be opened, the message starts with "png: open", the path and a colon.
  EXPECT_EQ(missing.err.Message().rfind("png: open /nonexistent-dir/x.png: ", 0), 0u) << missing.err.Message();
}

}  // namespace
}  // namespace tovrak_plugins::pngcodec
