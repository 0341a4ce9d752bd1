/*
 * Tests the font store's public calls: the embedded fonts, metrics, glyph rendering, advances,
 * drawing into masks, cells, tinting, Latin-1 conversion, the fallback warning, manifest parsing
 * and the face cache. Many tests check one call against another, such as Advance against summed
 * glyph advances, Draw against glyph coverage and Cell against Draw, so a change to one call shows
 * up as a mismatch with the others. Fallback remembers the products it has warned for, so each
 * test that reads its output uses a product name that no earlier call in that test has passed.
 */
#include "tovrak-plugins/internal/fontstore/fontstore.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tovrak-plugins/internal/fontstore/faces.h"

namespace tovrak_plugins::fontstore {
namespace {

// Uses EXPECT rather than ASSERT, so a mismatch in every field is reported, not just the first.
void expectSameGlyph(const Glyph& a, const Glyph& b) {
  EXPECT_EQ(a.Advance, b.Advance);
  EXPECT_EQ(a.Bounds, b.Bounds);
  EXPECT_EQ(a.Coverage, b.Coverage);
}

TEST(FontStoreTest, BuiltInFontsAreDebiansLiberationSans215) {
  // Exact byte counts fail if the embedded files change; 410712 is also the Size that the built-in
  // manifest gives for the regular file.
  EXPECT_EQ(LiberationSansRegular().size(), 410712u);
  EXPECT_EQ(LiberationSansBold().size(), 414456u);
  // A TrueType file starts with the version 1.0 tag.
  const uint8_t sfnt[] = {0, 1, 0, 0};
  EXPECT_TRUE(std::equal(sfnt, sfnt + 4, LiberationSansRegular().begin()));
  EXPECT_TRUE(std::equal(sfnt, sfnt + 4, LiberationSansBold().begin()));
}

TEST(FontStoreTest, MetricsAreWholePixelsAroundTheEm) {
  // 53.333333333333336 is 40 points at 96/72 pixels per point, a size that is not a whole pixel
  // count.
  for (double size : {25.0, 53.333333333333336, 64.0, 75.0}) {
    for (bool bold : {false, true}) {
      FaceMetrics m = Metrics(size, bold);
      // Liberation Sans: ascent 0.905 em, descent 0.212 em, rounded up.
      EXPECT_NEAR(m.Ascent, 0.905 * size, 1.01) << size;
      EXPECT_NEAR(m.Descent, 0.212 * size, 1.01) << size;
    }
  }
  // Worked through at 64 pixels: 0.905 * 64 = 57.92 rounds up to 58, and 0.212 * 64 = 13.568
  // rounds up to 14.
  EXPECT_EQ(Metrics(64, false).Ascent, 58);
  EXPECT_EQ(Metrics(64, false).Descent, 14);
}

TEST(FontStoreTest, GlyphsHaveCoverageOverTheirBounds) {
  Glyph a = RenderGlyph('A', 64, false);
  // 1366 * 64 / 2048 = 42.69, so the advance is whole pixels, here 43.
  EXPECT_EQ(a.Advance, 43);  // 1366 / 2048 em
  EXPECT_GT(a.Bounds.Dx(), 30);
  EXPECT_LT(a.Bounds.MinY, -40);  // above the baseline
  EXPECT_EQ(a.Bounds.MaxY, 0);    // sits on it
  // Coverage is one byte per pixel, row by row over the bounds, so its length is Dx times Dy.
  ASSERT_EQ(a.Coverage.size(), static_cast<size_t>(a.Bounds.Dx() * a.Bounds.Dy()));
  // A solid letter reaches full ink inside and leaves some pixels of its box empty.
  EXPECT_EQ(*std::max_element(a.Coverage.begin(), a.Coverage.end()), 255);
  EXPECT_EQ(*std::min_element(a.Coverage.begin(), a.Coverage.end()), 0);

  Glyph bold = RenderGlyph('A', 64, true);
  EXPECT_NE(bold.Coverage, a.Coverage);

  // No ink: empty coverage, the pen still advances.
  Glyph space = RenderGlyph(' ', 64, false);
  EXPECT_TRUE(space.Coverage.empty());
  EXPECT_EQ(space.Advance, 18);
}

TEST(FontStoreTest, UnmappedCharactersRenderAsQuestionMark) {
  Glyph question = RenderGlyph('?', 40, false);
  // The ideograph 0x4E00 and the last code point 0x10FFFF are both absent from the font and give
  // exactly the '?' glyph.
  expectSameGlyph(RenderGlyph(0x4E00, 40, false), question);
  expectSameGlyph(RenderGlyph(0x10FFFF, 40, false), question);
  // A malformed UTF-8 byte is U+FFFD, whatever the font makes of that.
  EXPECT_EQ(Advance("\xff", 40, false), RenderGlyph(0xFFFD, 40, false).Advance);
}

TEST(FontStoreTest, AdvanceIsTheSumOfTheGlyphAdvances) {
  int64_t sum = 0;
  // "0.62 Hz" is ASCII, so each byte is one code point. The exact equality shows that Advance adds
  // nothing between pairs of glyphs.
  for (char c : std::string_view("0.62 Hz")) sum += RenderGlyph(static_cast<char32_t>(c), 64, false).Advance;
  EXPECT_EQ(Advance("0.62 Hz", 64, false), sum);
  EXPECT_EQ(Advance("", 64, false), 0);
  // "\xc2\xb5" is the UTF-8 form of U+00B5, so two bytes give one glyph's advance.
  EXPECT_EQ(Advance("\xc2\xb5", 64, false), RenderGlyph(0xB5, 64, false).Advance);
}

TEST(FontStoreTest, DrawPlacesGlyphsAtThePenAndMergesByMaximum) {
  const int64_t w = 120, h = 40, baseline = 30;
  Glyph m = RenderGlyph('M', 30, false);
  std::vector<uint8_t> mask(w * h);
  // Draw returns the pen advance. Glyph pixel (gx, gy) lands at x = 10 + MinX + gx and y =
  // baseline + MinY + gy, which the loop below inverts.
  EXPECT_EQ(Draw(mask, w, h, 10, baseline, "M", 30, false), m.Advance);
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      const int64_t gx = x - 10 - m.Bounds.MinX, gy = y - baseline - m.Bounds.MinY;
      uint8_t want = 0;
      if (gx >= 0 && gx < m.Bounds.Dx() && gy >= 0 && gy < m.Bounds.Dy()) {
        want = m.Coverage[static_cast<size_t>(gy * m.Bounds.Dx() + gx)];
      }
      ASSERT_EQ(mask[static_cast<size_t>(y * w + x)], want) << x << "," << y;
    }
  }
  // Drawing again changes nothing; weaker ink under strong ink stays strong.
  std::vector<uint8_t> again = mask;
  Draw(again, w, h, 10, baseline, "M", 30, false);
  EXPECT_EQ(again, mask);
  // Every pixel starts at 100, so the result shows merging by maximum: pixels where M's coverage
  // is below 100 stay at 100.
  std::vector<uint8_t> grey(w * h, 100);
  Draw(grey, w, h, 10, baseline, "M", 30, false);
  for (size_t i = 0; i < grey.size(); ++i) ASSERT_EQ(grey[i], std::max<uint8_t>(mask[i], 100));
}

TEST(FontStoreTest, DrawClipsToTheMask) {
  const int64_t w = 50, h = 30;
  // Wholly outside: nothing changes, the advance is still the text's.
  std::vector<uint8_t> mask(w * h, 7);
  const std::vector<uint8_t> before = mask;
  // x = 50 starts exactly at the right edge (the width), 1000 is far right and -1000 leaves even
  // the end of the text left of column 0.
  for (int64_t x : {int64_t{50}, int64_t{1000}, int64_t{-1000}}) {
    EXPECT_EQ(Draw(mask, w, h, x, 25, "Depth", 30, false), Advance("Depth", 30, false));
    EXPECT_EQ(mask, before);
  }
  // Baseline 500 is far below the 30-row mask, so every row is clipped.
  EXPECT_EQ(Draw(mask, w, h, 0, 500, "Mix", 30, false), Advance("Mix", 30, false));
  EXPECT_EQ(mask, before);

  // Cut at the left edge: the visible part equals the same columns of an
  // uncut drawing.
  std::vector<uint8_t> cut(w * h), whole((w + 20) * h);
  Draw(cut, w, h, -20, 25, "W", 30, false);
  Draw(whole, w + 20, h, 0, 25, "W", 30, false);
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) ASSERT_EQ(cut[y * w + x], whole[y * (w + 20) + x + 20]);
  }

  // A mask smaller than rows x stride is a fault, not a write out of bounds.
  std::vector<uint8_t> small(10);
  EXPECT_THROW(Draw(small, 5, 3, 0, 2, "A", 10, false), std::out_of_range);
}

TEST(FontStoreTest, CellRepeatsCoveragePerChannel) {
  // The arguments match the Draw below: a 110 x 40 cell, pen 8, baseline 30, then the channel
  // count.
  std::vector<uint8_t> one = Cell("Speed", 30, false, 110, 40, 8, 30, 1);
  std::vector<uint8_t> three = Cell("Speed", 30, false, 110, 40, 8, 30, 3);
  ASSERT_EQ(one.size(), 110u * 40);
  ASSERT_EQ(three.size(), 3 * one.size());
  EXPECT_GT(*std::max_element(one.begin(), one.end()), 0);
  for (size_t i = 0; i < one.size(); ++i) {
    // Channels are interleaved: pixel i's bytes at 3i, 3i+1 and 3i+2 each equal the one-channel
    // value.
    for (size_t c = 0; c < 3; ++c) ASSERT_EQ(three[3 * i + c], one[i]);
  }
  std::vector<uint8_t> drawn(110 * 40);
  Draw(drawn, 110, 40, 8, 30, "Speed", 30, false);
  EXPECT_EQ(one, drawn);
}

TEST(FontStoreTest, TintBlendsBackgroundAndInk) {
  const uint8_t mask[] = {0, 255, 128};
  // Coverage 0 gives the first colour and 255 the second. For 128: 10 + 207 * 128 / 255 = 113.9
  // gives 114, 20 + 199 * 128 / 255 = 119.9 gives 120, and 30 + 192 * 128 / 255 = 126.4 gives 126.
  std::vector<uint8_t> t = Tint(mask, {10, 20, 30}, {217, 219, 222});
  EXPECT_EQ(t, (std::vector<uint8_t>{10, 20, 30, 217, 219, 222, 114, 120, 126}));
  // 222 * 128 / 255 = 111.4 gives 111; the subspan passes only the coverage byte 128.
  EXPECT_EQ(Tint(std::span(mask).subspan(2), {0, 0, 0}, {222, 222, 222})[0], 111);
}

TEST(FontStoreTest, Latin1ReadsEveryByteAsACharacter) {
  EXPECT_EQ(Latin1("FFT Size:"), "FFT Size:");
  // Byte 0xB5 becomes code point U+00B5, which is two UTF-8 bytes, C2 B5.
  EXPECT_EQ(Latin1(" \xb5s"), " \xc2\xb5s");
  // A NUL byte is kept as a character, and 0xFF becomes C3 BF.
  EXPECT_EQ(Latin1(std::string_view("\0\xff", 2)), std::string("\0\xc3\xbf", 3));
}

TEST(FontStoreTest, FallbackWarnsOncePerProduct) {
  testing::internal::CaptureStderr();
  Fallback("Flanger");
  const std::string first = testing::internal::GetCapturedStderr();
  // "2006/01/02 15:04:05 " and the message.
  const std::string stamp = first.substr(0, 20);
  // Checks only the stamp's characters and its separator counts, so the wall-clock time is never
  // compared.
  EXPECT_EQ(stamp.find_first_not_of("0123456789/: "), std::string::npos) << first;
  EXPECT_EQ(std::count(stamp.begin(), stamp.end(), '/'), 2) << first;
  EXPECT_EQ(std::count(stamp.begin(), stamp.end(), ':'), 2) << first;
  EXPECT_EQ(first.substr(20),
            "Flanger: built without the tovrak_fonts tag; captions use the Liberation Sans fallback (see FONTS.md)\n");

  testing::internal::CaptureStderr();
  // Later calls for a product that has already warned write nothing.
  Fallback("Flanger");
  Fallback("Flanger");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  testing::internal::CaptureStderr();
  // A product not yet seen still warns once, although Flanger already has, so the once is tracked
  // per product name.
  Fallback("Orvel panel");
  Fallback("Orvel panel");
  std::string other = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(other.begin(), other.end(), '\n'), 1);
  // The leading space checks that the message follows the time stamp directly.
  EXPECT_NE(other.find(" Orvel panel: built without the tovrak_fonts tag"), std::string::npos) << other;
}

TEST(FontStoreTest, ParseManifest) {
  // 64 characters is the length of a SHA-256 hex digest; the case with digest.substr(1) shows that
  // 63 characters are rejected.
  const std::string digest(64, 'a');
  struct Case {
    std::string text;
    std::string err;
    std::vector<Entry> want;
  } cases[] = {
      {"# only\n#comments\n", "", {}},
      {"", "", {}},
      {"  \n\t# indented comment\n" + digest + " 12 store/a.ttf staged/a.ttf\n\n" + digest +
           "\t-3   b.ttf\tc.ttf  \r\n",
       "",
       {{digest, 12, "store/a.ttf", "staged/a.ttf"}, {digest, -3, "b.ttf", "c.ttf"}}},
      {"# c\n" + digest + " 12 a.ttf", "fontstore: manifest line 2: want SHA-256, size, store path and staged path", {}},
      {digest + " 12 a.ttf b.ttf extra", "fontstore: manifest line 1: want SHA-256, size, store path and staged path", {}},
      {"\n\n" + digest.substr(1) + " 12 a.ttf b.ttf",
       "fontstore: manifest line 3: want SHA-256, size, store path and staged path",
       {}},
      {"#\n" + digest + " 12a a.ttf b.ttf", "fontstore: manifest line 2: parsing \"12a\": invalid syntax", {}},
      {digest + " 99999999999999999999 a b", "fontstore: manifest line 1: parsing \"99999999999999999999\": value out of range", {}},
  };
  // The cases show the parser's rules. Fields may be split by any run of spaces or tabs. A
  // trailing \r is dropped. Blank and # lines are skipped but still counted in the line numbers. A
  // negative size is accepted. Any error leaves entries empty.
  for (const Case& c : cases) {
    ParseManifestResult r = ParseManifest(c.text);
    // An empty message means no error.
    EXPECT_EQ(r.err.Message(), c.err) << c.text;
    EXPECT_EQ(r.entries, c.want) << c.text;
  }
}

TEST(FontStoreTest, BuiltInManifestParses) {
  const std::vector<Entry>& m = Manifest();
  // The same address on each call shows that Manifest parses once and returns the kept result.
  EXPECT_EQ(&Manifest(), &m);
  ASSERT_EQ(m.size(), 12u);
  auto regular = std::find_if(m.begin(), m.end(), [](const Entry& e) {
    return e.Store == "liberation2/LiberationSans-Regular.ttf";
  });
  ASSERT_NE(regular, m.end());
  // Matches the byte size of LiberationSansRegular checked above.
  EXPECT_EQ(regular->Size, 410712);
}

TEST(FontStoreTest, FacesAreCachedPerSizeAndWeight) {
  // Holds faceMutex for the whole test, since lockedFace is called directly here.
  std::lock_guard lock(faceMutex());
  face a = lockedFace(33, false);
  // The same size and weight give a face with the same size value, while a change of weight or of
  // size by half a pixel does not.
  EXPECT_EQ(lockedFace(33, false).size, a.size);
  EXPECT_NE(lockedFace(33, true).size, a.size);
  EXPECT_NE(lockedFace(33.5, false).size, a.size);
  // Faces of one weight share the font at every size.
  EXPECT_EQ(lockedFace(33, true).font, lockedFace(12, true).font);
  // Zero, negative, NaN, infinite and very large (1e9) sizes each throw invalid_argument.
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL, 1e9}) EXPECT_THROW(lockedFace(bad, false), std::invalid_argument);
}

}  // namespace
}  // namespace tovrak_plugins::fontstore
