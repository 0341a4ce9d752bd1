/*
 * Builds the ready-made caption text and the window-function menu for the panels. loadFonts
 * renders every text of captionChunks whole for two densities and three point sizes, plus each
 * character of captionCharset at 12 points, through the font store's Cell, and atlasPixels turns
 * the coverage into the atlas format. captionFonts, colorFonts and WindowChoicesMenu each build
 * their value once through a OnceValue on the first call.
 */
#include "tovrak-plugins/internal/orvelpanel/captions.h"

#include <stdexcept>

#include "base/once.h"
#include "tovrak-plugins/internal/fontstore/fontstore.h"
#include "tovrak-plugins/internal/pngcodec/pngcodec.h"

namespace tovrak_plugins::orvelpanel {

namespace {

// Converts the Latin-1 bytes to UTF-8 first, since the font store takes UTF-8. The cell is advance
// + 2 * glyphPadding wide, with the pen at glyphPadding and the baseline at the ascent.
captionGlyph render(std::string_view latin1, double size, const fontstore::FaceMetrics& m, const captionFont& font) {
  const std::string text = fontstore::Latin1(latin1);
  const int64_t advance = fontstore::Advance(text, size, false);
  const std::vector<uint8_t> cell = fontstore::Cell(text, size, false, advance + 2 * glyphPadding, font.height,
                                                    glyphPadding, m.Ascent, 1);
  return {advance, advance, atlasPixels(cell, static_cast<int>(font.channels))};
}

}  // namespace

std::vector<uint8_t> atlasPixels(std::span<const uint8_t> coverage, int channels) {
  std::vector<uint8_t> out;
  out.reserve(coverage.size() * static_cast<size_t>(channels));
  for (uint8_t c : coverage) {
    if (channels == 1) {
      // In one-channel atlases, coverage of 128 or more is 1 and anything less is 0.
      out.push_back(c >= 128 ? 1 : 0);
    } else {
      // Scales each caption-colour channel by coverage with integer division: at coverage 128, 128
      // * 222 / 255 gives 111.
      for (uint8_t ink : captionColor) out.push_back(static_cast<uint8_t>(c * ink / 255));
    }
  }
  return out;
}

captionTable loadFonts(int channels) {
  fontstore::Fallback("Orvel panel");
  captionTable table;
  for (int d = 0; d < 2; ++d) {
    for (size_t i = 0; i < captionPoints.size(); ++i) {
      // Points x density factor x 4 x 96/72. For example, 12 points at density 1 gives 12 * 2 * 4
      // * 4/3 = 128 pixels.
      const double size = static_cast<double>(captionPoints[i] * (d + 1) * captionSamples) * 96.0 / 72.0;
      const fontstore::FaceMetrics m = fontstore::Metrics(size, false);
      captionFont& font = table[d][i];
      font.height = m.Ascent + m.Descent;
      font.channels = channels;
      // Only size index 1, the 12-point atlas, gets per-character glyphs.
      if (i == 1) {
        for (char c : captionCharset) font.glyphs[static_cast<unsigned char>(c)] = render({&c, 1}, size, m, font);
      }
      for (std::string_view text : captionChunks[i]) font.chunks[std::string(text)] = render(text, size, m, font);
    }
  }
  return table;
}

const captionTable& captionFonts() {
  static base::OnceValue<captionTable> once;
  return once.Get([] { return loadFonts(1); });
}

const captionTable& colorFonts() {
  static base::OnceValue<captionTable> once;
  return once.Get([] { return loadFonts(3); });
}

Menu DecodeMenu(std::span<const uint8_t> data) {
  pngcodec::DecodeResult d = pngcodec::Decode(data);
  if (d.err) throw std::runtime_error(d.err.Message());
  Menu m;
  m.Width = d.image.Width + 21;
  m.RGB.reserve(static_cast<size_t>(d.image.Width * d.image.Height * 3));
  for (int64_t y = 0; y < d.image.Height; ++y) {
    for (int64_t x = 0; x < d.image.Width; ++x) {
      // Keeps the high byte of each of the first three channel values; any fourth channel is not
      // copied.
      for (int c = 0; c < 3; ++c) m.RGB.push_back(static_cast<uint8_t>(d.image.Premultiplied(x, y, c) >> 8));
    }
  }
  return m;
}

const Menu& WindowChoicesMenu() {
  static base::OnceValue<Menu> once;
  return once.Get([] { return DecodeMenu(windowChoicesPNG()); });
}

}  // namespace tovrak_plugins::orvelpanel
