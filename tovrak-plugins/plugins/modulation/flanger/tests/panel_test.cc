#include "tovrak-plugins/plugins/modulation/flanger/panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tovrak-plugins/internal/fontstore/fontstore.h"
#include "tovrak-plugins/internal/pngcodec/pngcodec.h"
#include "tovrak-plugins/plugins/modulation/flanger/art/dial_art.h"

namespace tovrak_plugins::flanger {
namespace {

struct rgb {
  int r, g, b;
  friend bool operator==(const rgb&, const rgb&) = default;
};

rgb pixelAt(render::Context& ctx, int x, int y) {
  const size_t i = static_cast<size_t>((y * flangerWidth + x) * 4);
  std::span<uint8_t> d = ctx.GetImage().Data;
  EXPECT_EQ(d[i + 3], 255) << x << "," << y;
  return {d[i], d[i + 1], d[i + 2]};
}

struct box {
  int left, top, width, height;
  bool contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

box dialBox(int i) { return {dialLeft[i], dialTop, dialSize, dialSize}; }
box headingBox(int i) { return {headingLeft[i], headingTop, headingWidth, headingHeight}; }
box readoutBox(int i) { return {readoutLeft[i], readoutTop, readoutWidth, readoutHeight}; }

// Where a heading may draw: its box, and for "Speed", wider than its box,
// the margin on either side up to the Depth heading.
box headingArea(int i) {
  return i == speedID ? box{0, headingTop, headingLeft[depthID], headingHeight} : headingBox(i);
}

bool inCaption(int x, int y) {
  for (int i = 0; i < 3; ++i) {
    if (headingArea(i).contains(x, y) || readoutBox(i).contains(x, y)) return true;
  }
  return false;
}

int dialAt(int x, int y) {
  for (int i = 0; i < 3; ++i) {
    if (dialBox(i).contains(x, y)) return i;
  }
  return -1;
}

flangerFrame frameOf(std::array<int, 3> glyphs, const char* depth, const char* speed, const char* mix) {
  return {glyphs, {depth, speed, mix}};
}

const flangerFrame defaults = frameOf({3, 21, 32}, "5 %", "0.2 Hz", "50 %");

TEST(FlangerPanelTest, CommittedStripIsWhatItsGeneratorDraws) {
  pngcodec::DecodeResult png = pngcodec::Decode(chorusKnobPNG());
  ASSERT_FALSE(png.err) << png.err.Message();
  ASSERT_EQ(png.image.Width, 2340);
  ASSERT_EQ(png.image.Height, 36);
  const std::vector<uint8_t> drawn = drawDialStrip();
  ASSERT_EQ(png.image.Depth, 8);
  EXPECT_TRUE(png.image.Samples == drawn);
  // Transparent outside the dial, opaque at its centre.
  EXPECT_EQ(png.image.At(0, 0, 3), 0);
  EXPECT_EQ(png.image.At(35 * 36 + 18, 18, 3), 0xffff);
}

TEST(FlangerPanelTest, StripFramesAreTheColourOverBlack) {
  pngcodec::DecodeResult png = pngcodec::Decode(chorusKnobPNG());
  ASSERT_FALSE(png.err);
  const std::vector<dialImage>& strip = flangerDialStrip();
  ASSERT_EQ(strip.size(), 65u);
  int partial = 0;
  for (int f = 0; f < 65; f += 8) {
    for (int y = 0; y < 36; ++y) {
      for (int x = 0; x < 36; ++x) {
        const int sx = 36 * f + x;
        const uint32_t a = png.image.At(sx, y, 3) >> 8;
        const uint32_t w = strip[f][y * 36 + x];
        if (a == 0) {
          ASSERT_EQ(w, 0u);
        } else if (a == 255) {
          ASSERT_EQ(w, uint32_t{png.image.At(sx, y, 0)} >> 8 << 16 | (png.image.At(sx, y, 1) & 0xff00) |
                           png.image.At(sx, y, 2) >> 8);
        }
        if (a > 0 && a < 255) {
          ++partial;
          for (int c = 0; c < 3; ++c) {
            const uint32_t stored = png.image.At(sx, y, c) >> 8;
            const uint32_t got = w >> (16 - 8 * c) & 0xff;
            ASSERT_EQ(got, stored * 257 * (a * 257) / 0xffff >> 8);
          }
        }
      }
    }
  }
  EXPECT_GT(partial, 0);  // the dial's edge is anti-aliased
}

TEST(FlangerPanelTest, BrokenStripsAreFaults) {
  const uint8_t junk[] = {1, 2, 3};
  std::vector<uint8_t> small(36 * 36 * 4, 255);
  pngcodec::EncodeResult wrongSize = pngcodec::Encode(small, 36, 36, 4);
  ASSERT_FALSE(wrongSize.err);
  for (std::span<const uint8_t> data : {std::span<const uint8_t>(junk), std::span<const uint8_t>(wrongSize.data)}) {
    try {
      decodeDialStrip(data);
      FAIL() << "no fault";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "invalid embedded Flanger dial strip");
    }
  }
}

TEST(FlangerPanelTest, DialsAreTheirStripImagesOnBlack) {
  for (bool legacy : {false, true}) {
    for (std::array<int, 3> glyphs : {std::array<int, 3>{0, 0, 0}, std::array<int, 3>{64, 17, 40}}) {
      render::Context ctx = flangerPanel(legacy, frameOf(glyphs, "100 %", "0.62 Hz", "99.5 %"));
      const std::vector<dialImage>& strip = flangerDialStrip();
      for (int y = 0; y < flangerHeight; ++y) {
        for (int x = 0; x < flangerWidth; ++x) {
          const rgb p = pixelAt(ctx, x, y);
          if (int d = dialAt(x, y); d >= 0) {
            const uint32_t w = strip[glyphs[d]][(y - dialTop) * dialSize + x - dialLeft[d]];
            ASSERT_EQ(p, (rgb{int(w >> 16), int(w >> 8 & 0xff), int(w & 0xff)})) << x << "," << y;
          } else if (!inCaption(x, y)) {
            ASSERT_EQ(p, (rgb{0, 0, 0})) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(FlangerPanelTest, CaptionsFollowTheColourLawOfEachFace) {
  for (bool legacy : {false, true}) {
    render::Context ctx = flangerPanel(legacy, defaults);
    int full = 0, inked = 0;
    for (int y = 0; y < flangerHeight; ++y) {
      for (int x = 0; x < flangerWidth; ++x) {
        if (!inCaption(x, y) || dialAt(x, y) >= 0) continue;
        const rgb p = pixelAt(ctx, x, y);
        if (p == rgb{0, 0, 0}) continue;
        ++inked;
        if (!legacy) {
          // One coverage a for all three channels.
          bool found = false;
          for (int a = 0; a <= 255 && !found; ++a) found = p == rgb{a * 222 / 256, a * 219 / 256, a * 217 / 256};
          ASSERT_TRUE(found) << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
          full += p == rgb{221, 218, 216};
        } else {
          ASSERT_LE(p.r, 222);
          ASSERT_LE(p.g, 219);
          ASSERT_LE(p.b, 217);
          ASSERT_LE(p.g, p.r);
          ASSERT_LE(p.b, p.g);
          full += p == rgb{222, 219, 217};
        }
      }
    }
    EXPECT_GT(inked, 200) << legacy;
    EXPECT_GT(full, 20) << legacy;
  }
}

// A made-up glyph, 10 panel rows high, inked evenly over its advance of
// `columns` panel pixels and `overhang` supersampled columns beyond each end.
captionGlyph evenInk(int channels, int64_t columns, int64_t overhang, uint8_t coverage) {
  const int64_t advance = 4 * columns, width = advance + 16, rows = 4 * 10;
  std::vector<uint8_t> mask(size_t(width * rows));
  for (int64_t y = 0; y < rows; ++y) {
    for (int64_t x = 8 - overhang; x < 8 + advance + overhang; ++x) mask[size_t(y * width + x)] = coverage;
  }
  return {advance, channels == 1 ? mask : fontstore::Tint(mask, {0, 0, 0}, {217, 219, 222})};
}

// A glyph painted over grey in a box of 10 rows at row 10.
panelPixels onGrey(int channels, const captionGlyph& glyph, int left, int width) {
  captionFace face;
  face.channels = channels;
  panelPixels pixels;
  pixels.fill(0x404040);
  const captionGlyph* list[] = {&glyph};
  face.paint(pixels, left, 10, width, 10, list);
  return pixels;
}

TEST(FlangerPanelTest, EvenCoverageGivesEachFacesCaptionColour) {
  // A glyph whose ink covers its whole advance evenly, painted in a 40 x 10
  // box.
  struct Case {
    int channels;
    uint8_t coverage;
    uint32_t want;
  } cases[] = {
      {1, 255, 221u << 16 | 218u << 8 | 216u},
      {3, 255, 222u << 16 | 219u << 8 | 217u},
      {1, 128, 111u << 16 | 109u << 8 | 108u},
      {3, 128, 111u << 16 | 110u << 8 | 109u},
  };
  for (const Case& c : cases) {
    const panelPixels pixels = onGrey(c.channels, evenInk(c.channels, 20, 0, c.coverage), 10, 40);
    for (int y = 0; y < flangerHeight; ++y) {
      for (int x = 0; x < flangerWidth; ++x) {
        // Centred: the 20 inked columns are 20 to 39 of the box at 10.
        const bool inked = y >= 10 && y < 20 && x >= 20 && x < 40;
        ASSERT_EQ(pixels[y * flangerWidth + x], inked ? c.want : 0x404040u) << c.channels << ": " << x << "," << y;
      }
    }
  }
}

// A text that fits is cropped to its box; a wider one is drawn whole,
// centred on the box's centre.
TEST(FlangerPanelTest, AWiderTextIsDrawnWholeAroundTheBoxCentre) {
  struct Case {
    const char* why;
    int channels;
    int64_t columns;   // of the text's advance
    int64_t overhang;  // supersampled ink columns beyond each end of the advance
    int first, last;   // the inked panel columns, painted in a 20-pixel box at column 30
  } cases[] = {
      {"fits exactly", 1, 20, 0, 30, 49},
      {"fits, its overhang cropped to the box", 1, 20, 4, 30, 49},
      {"fits, the classic face", 3, 20, 4, 30, 49},
      {"four pixels wider", 1, 24, 0, 28, 51},
      {"four pixels wider, the classic face", 3, 24, 0, 28, 51},
      {"five pixels wider: half a pixel right of centre", 1, 25, 0, 28, 52},
      {"wider, its overhang drawn too", 1, 24, 4, 27, 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const panelPixels pixels = onGrey(c.channels, evenInk(c.channels, c.columns, c.overhang, 255), 30, 20);
    const uint32_t full = c.channels == 1 ? 221u << 16 | 218u << 8 | 216u : 222u << 16 | 219u << 8 | 217u;
    for (int y = 0; y < flangerHeight; ++y) {
      for (int x = 0; x < flangerWidth; ++x) {
        const uint32_t p = pixels[y * flangerWidth + x];
        if (y < 10 || y >= 20 || x < c.first || x > c.last) {
          ASSERT_EQ(p, 0x404040u) << x << "," << y;
        } else if (x == c.first || x == c.last) {
          ASSERT_NE(p, 0x404040u) << x << "," << y;  // partly inked, by an overhang
        } else {
          ASSERT_EQ(p, full) << x << "," << y;
        }
      }
    }
  }
}

// The "Speed" heading is wider than its 50-pixel box: it is drawn whole,
// exactly as where it has room, centred on the box and clear of the Depth
// heading.
TEST(FlangerPanelTest, TheSpeedHeadingIsDrawnWhole) {
  // The first and last inked columns of the heading rows, and the words of
  // those rows from the one to the other.
  struct ink {
    int first = -1, last = -1;
    std::vector<uint32_t> words;
  };
  auto inkOf = [](const panelPixels& p) {
    ink k;
    for (int x = 0; x < flangerWidth; ++x) {
      for (int y = headingTop; y < headingTop + headingHeight; ++y) {
        if (p[y * flangerWidth + x] == 0) continue;
        if (k.first < 0) k.first = x;
        k.last = x;
      }
    }
    for (int y = headingTop; y < headingTop + headingHeight && k.first >= 0; ++y) {
      for (int x = k.first; x <= k.last; ++x) k.words.push_back(p[y * flangerWidth + x]);
    }
    return k;
  };
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "classic" : "standard");
    const captionFace& face = captionFaces()[legacy ? 1 : 0];
    EXPECT_GT(face.headings[speedID].advance, captionScale * headingWidth);
    const captionGlyph* speed[] = {&face.headings[speedID]};
    const captionGlyph* depth[] = {&face.headings[depthID]};
    panelPixels roomy{}, boxed{}, depthAlone{};
    face.paint(roomy, 100, headingTop, captionMaxW, headingHeight, speed);
    face.paint(boxed, headingLeft[speedID], headingTop, headingWidth, headingHeight, speed);
    face.paint(depthAlone, headingLeft[depthID], headingTop, headingWidth, headingHeight, depth);
    const ink whole = inkOf(roomy), drawn = inkOf(boxed);
    // Where it has room nothing is cropped...
    ASSERT_GT(whole.first, 100);
    ASSERT_LT(whole.last, 100 + captionMaxW - 1);
    // ...and in its box it is drawn just the same, beyond both box edges,
    // centred on the box to within a pixel.
    EXPECT_EQ(drawn.last - drawn.first, whole.last - whole.first);
    EXPECT_EQ(drawn.words, whole.words);
    EXPECT_LT(drawn.first, headingLeft[speedID]);
    EXPECT_GE(drawn.last, headingLeft[speedID] + headingWidth);
    EXPECT_LE(std::abs(drawn.first + drawn.last + 1 - (2 * headingLeft[speedID] + headingWidth)), 2);
    EXPECT_LT(drawn.last + 1, inkOf(depthAlone).first);

    // The panel shows just that left of the Depth heading, above the dials.
    render::Context ctx = flangerPanel(legacy, defaults);
    for (int y = headingTop; y < dialTop; ++y) {
      for (int x = 0; x < headingLeft[depthID]; ++x) {
        const uint32_t w = boxed[y * flangerWidth + x];
        ASSERT_EQ(pixelAt(ctx, x, y), (rgb{int(w >> 16), int(w >> 8 & 0xff), int(w & 0xff)})) << x << "," << y;
      }
    }
  }
}

TEST(FlangerPanelTest, AReadoutChangesOnlyItsOwnBox) {
  const char* other[3] = {"99.5 %", "0.01 Hz", "7 %"};
  for (bool legacy : {false, true}) {
    render::Context before = flangerPanel(legacy, defaults);
    for (int i = 0; i < 3; ++i) {
      flangerFrame changed = defaults;
      changed.readouts[i] = other[i];
      render::Context after = flangerPanel(legacy, changed);
      int differing = 0;
      for (int y = 0; y < flangerHeight; ++y) {
        for (int x = 0; x < flangerWidth; ++x) {
          if (pixelAt(before, x, y) == pixelAt(after, x, y)) continue;
          ++differing;
          ASSERT_TRUE(readoutBox(i).contains(x, y)) << legacy << " readout " << i << ": " << x << "," << y;
        }
      }
      EXPECT_GT(differing, 0) << legacy << " readout " << i;
    }
  }
}

TEST(FlangerPanelTest, ReadoutsBeyondSixteenGlyphsAreFaults) {
  flangerFrame f = defaults;
  f.readouts[speedID] = "111111111111111 Hz";  // 15 digits and the unit: 16 glyphs
  EXPECT_NO_THROW(flangerPanel(false, f));
  f.readouts[speedID] = "1111111111111111 Hz";
  EXPECT_THROW(flangerPanel(false, f), std::out_of_range);
  f = defaults;
  f.readouts[mixID] = "12345678901234 %";
  EXPECT_NO_THROW(flangerPanel(true, f));
  f.readouts[mixID] = "123456789012345 %";
  EXPECT_THROW(flangerPanel(true, f), std::out_of_range);
  f = defaults;
  f.glyphs[1] = 65;
  EXPECT_THROW(flangerPanel(false, f), std::out_of_range);
  // Characters without a cell take no room.
  f = defaults;
  f.readouts[depthID] = "5 %";
  render::Context plain = flangerPanel(false, f);
  f.readouts[depthID] = "5x\x01 %";
  render::Context skipped = flangerPanel(false, f);
  EXPECT_TRUE(std::equal(plain.GetImage().Data.begin(), plain.GetImage().Data.end(), skipped.GetImage().Data.begin()));
}

TEST(FlangerPanelTest, WritesOnePanelOfEachEdition) {
  const std::filesystem::path dir = FLANGER_PANEL_DIR;
  std::filesystem::create_directories(dir);
  for (bool legacy : {false, true}) {
    render::Context ctx = flangerPanel(legacy, defaults);
    // The context is RGBA; drop the (opaque) alpha for the file.
    std::vector<uint8_t> rgbBytes;
    for (size_t k = 0; k < ctx.GetImage().Data.size(); k += 4) {
      rgbBytes.insert(rgbBytes.end(), ctx.GetImage().Data.begin() + ptrdiff_t(k),
                      ctx.GetImage().Data.begin() + ptrdiff_t(k + 3));
    }
    const std::filesystem::path file = dir / (legacy ? "flanger-classic.png" : "flanger-standard.png");
    pngcodec::EncodeResult png = pngcodec::WriteFile(file, rgbBytes, flangerWidth, flangerHeight, 3);
    EXPECT_FALSE(png.err) << png.err.Message();
  }
}

}  // namespace
}  // namespace tovrak_plugins::flanger
