/*
 * Tests the caption atlas and the embedded window-choices menu. The 1-channel atlas turns glyph
 * coverage into 0 or 1, while the 3-channel one turns it into colour triples. captionFonts and
 * colorFonts are each built once, with a single warning printed for both. Each table covers two
 * densities and three sizes; for each it holds a chunk bitmap for every caption text and single
 * glyphs at size 1 only. The menu checks confirm that the embedded image decodes to the expected
 * size with ink in every row, and that bad image data makes DecodeMenu throw.
 */
#include "tovrak-plugins/internal/orvelpanel/captions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tovrak-plugins/internal/fontstore/fontstore.h"

namespace tovrak_plugins::orvelpanel {
namespace {

TEST(CaptionAtlasTest, PixelThresholdsAndColour) {
  const uint8_t coverage[] = {0, 127, 128, 255};
  // Coverage 127 maps to 0 and 128 maps to 1, so the 1-channel threshold sits between those two
  // values.
  EXPECT_EQ(atlasPixels(coverage, 1), (std::vector<uint8_t>{0, 0, 1, 1}));
  // With 3 channels each coverage byte becomes a triple; full coverage 255 gives 222, 219, 217,
  // which is the top value the table test expects in colour chunks.
  EXPECT_EQ(atlasPixels(coverage, 3),
            (std::vector<uint8_t>{0, 0, 0, 110, 109, 108, 111, 109, 108, 222, 219, 217}));
}

TEST(CaptionAtlasTest, TablesHoldEveryTextAtEverySize) {
  testing::internal::CaptureStderr();
  const captionTable& mono = captionFonts();
  const captionTable& color = colorFonts();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);  // one warning for both tables
  EXPECT_NE(log.find("Orvel panel: built without the tovrak_fonts tag"), std::string::npos) << log;
  // The second call returns the same object, so each table is built only once.
  EXPECT_EQ(&captionFonts(), &mono);
  EXPECT_EQ(&colorFonts(), &color);

  for (const captionTable* table : {&mono, &color}) {
    const int64_t channels = table == &mono ? 1 : 3;
    for (int d = 0; d < 2; ++d) {
      for (size_t i = 0; i < 3; ++i) {
        const captionFont& font = (*table)[d][i];
        SCOPED_TRACE("density " + std::to_string(d) + " size " + std::to_string(i));
        EXPECT_EQ(font.channels, channels);
        // 53.33, 64, 69.33 pixels at density 0, twice that at density 1.
        const double size = captionPoints[i] * (d + 1) * 4 * 96.0 / 72.0;
        const fontstore::FaceMetrics m = fontstore::Metrics(size, false);
        EXPECT_EQ(font.height, m.Ascent + m.Descent);
        // The height stays within 2 pixels of 1.117 times the pixel size, so at size 64 it lies
        // between about 69.5 and 73.5.
        EXPECT_NEAR(static_cast<double>(font.height), 1.117 * size, 2.0);
        ASSERT_EQ(font.chunks.size(), captionChunks[i].size());
        for (std::string_view text : captionChunks[i]) {
          const captionGlyph& g = font.chunks.at(std::string(text));
          EXPECT_EQ(g.advance, fontstore::Advance(fontstore::Latin1(text), size, false)) << text;
          EXPECT_EQ(g.drawAdvance, g.advance);
          // Each chunk bitmap is 16 pixels wider than its advance; for example, advance 100 at
          // height 60 in colour needs 116 * 60 * 3 = 20880 bytes.
          EXPECT_EQ(g.pixels.size(), static_cast<size_t>((g.advance + 16) * font.height * channels)) << text;
          const uint8_t top = channels == 1 ? 1 : 222;
          EXPECT_EQ(*std::max_element(g.pixels.begin(), g.pixels.end()), top) << text;
        }
        for (int b = 0; b < 256; ++b) {
          // Single glyphs exist only at size index 1, and only for bytes that appear in
          // captionCharset; every other slot must be empty.
          const bool inSet = i == 1 && captionCharset.find(static_cast<char>(b)) != std::string_view::npos;
          const captionGlyph& g = font.glyphs[b];
          EXPECT_EQ(g.pixels.empty(), !inSet) << b;
          if (inSet) {
            EXPECT_EQ(g.advance, fontstore::RenderGlyph(static_cast<char32_t>(b), size, false).Advance) << b;
          }
        }
      }
    }
    // Only the byte values 0 and 1 in the 1-channel atlas.
    for (const auto& [text, g] : mono[0][2].chunks) {
      EXPECT_TRUE(std::all_of(g.pixels.begin(), g.pixels.end(), [](uint8_t p) { return p <= 1; })) << text;
    }
  }
  // The character set holds 75 distinct bytes.
  EXPECT_EQ(captionCharset.size(), 75u);
  EXPECT_FALSE(mono[0][1].glyphs[0xB5].pixels.empty());  // the micro sign
  // Chunk keys are raw byte strings, so a text containing a byte above 0x7F is looked up by that
  // byte.
  EXPECT_TRUE(mono[1][1].chunks.contains(" \xb5s"));
}

TEST(MenuImageTest, EmbeddedMenuDecodes) {
  const Menu& m = WindowChoicesMenu();
  EXPECT_EQ(&WindowChoicesMenu(), &m);
  EXPECT_EQ(m.Width, 165);
  EXPECT_EQ(m.Width, menuMaxWidth);
  // The RGB buffer is 144 pixels wide and 357 rows high, three bytes per pixel.
  ASSERT_EQ(m.RGB.size(), 144u * 357 * 3);
  EXPECT_EQ(357, menuMaxItems * menuRowHeight);
  // Dark text on a light background: the top-left corner is background, and
  // every row of names holds ink.
  EXPECT_GT(m.RGB[0], 200);
  for (int row = 0; row < menuMaxItems; ++row) {
    int darkest = 255;
    for (int y = row * menuRowHeight; y < (row + 1) * menuRowHeight; ++y) {
      // Only the first (red) byte of each pixel is compared.
      for (int x = 0; x < 144; ++x) darkest = std::min<int>(darkest, m.RGB[size_t((y * 144 + x) * 3)]);
    }
    EXPECT_LT(darkest, 80) << row;
  }
}

TEST(MenuImageTest, UndecodableDataIsAFault) {
  // Four bytes are not a decodable image, and DecodeMenu reports this by throwing.
  const uint8_t junk[] = {0x89, 'P', 'N', 'G'};
  EXPECT_THROW(DecodeMenu(junk), std::runtime_error);
}

}  // namespace
}  // namespace tovrak_plugins::orvelpanel
