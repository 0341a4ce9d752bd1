#include "tovrak-plugins/plugins/modulation/flanger/panel.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/format.h"
#include "base/once.h"
#include "tovrak-plugins/internal/fontstore/fontstore.h"
#include "tovrak-plugins/internal/pngcodec/pngcodec.h"
#include "tovrak-plugins/plugins/modulation/flanger/flanger.h"

namespace tovrak_plugins::flanger {

namespace {

constexpr int stripWidth = dialFrames * dialSize;  // 2340

constexpr std::array<std::string_view, 3> headingTexts = {"Depth", "Speed", "Mix"};
constexpr std::string_view readoutCharacters = " .0123456789%Hz";
constexpr double headingSize = 75;
constexpr double readoutSize = 64;

// The caption colour (red, green, blue) that full coverage approaches.
constexpr uint32_t captionRed = 222, captionGreen = 219, captionBlue = 217;

// A text's coverage cell for a box of `rows` panel rows: the text's advance
// plus captionPad on each side, 4 x rows high, the pen on a baseline at the
// font's ascent.
captionGlyph renderCaption(std::string_view text, int rows, double size) {
  const int64_t ascent = fontstore::Metrics(size, false).Ascent;
  const int64_t advance = fontstore::Advance(text, size, false);
  return {advance, fontstore::Cell(text, size, false, advance + 2 * captionPad, captionScale * rows, captionPad,
                                   ascent, 1)};
}

// The classic face's cells hold the caption colour over black, blue first.
captionGlyph tinted(const captionGlyph& g) {
  return {g.advance, fontstore::Tint(g.pixels, {0, 0, 0}, {captionBlue, captionGreen, captionRed})};
}

}  // namespace

std::vector<dialImage> decodeDialStrip(std::span<const uint8_t> png) {
  pngcodec::DecodeResult d = pngcodec::Decode(png);
  if (d.err || d.image.Width != stripWidth || d.image.Height != dialSize) {
    throw std::runtime_error("invalid embedded Flanger dial strip");
  }
  std::vector<dialImage> frames(dialFrames);
  for (int f = 0; f < dialFrames; ++f) {
    for (int y = 0; y < dialSize; ++y) {
      for (int x = 0; x < dialSize; ++x) {
        const int64_t sx = int64_t{dialSize} * f + x;
        const uint32_t r = d.image.Premultiplied(sx, y, 0);
        const uint32_t g = d.image.Premultiplied(sx, y, 1);
        const uint32_t b = d.image.Premultiplied(sx, y, 2);
        frames[f][y * dialSize + x] = (r >> 8) << 16 | (g & 0xff00) | (b >> 8);
      }
    }
  }
  return frames;
}

const std::vector<dialImage>& flangerDialStrip() {
  static base::OnceValue<std::vector<dialImage>> once;
  return once.Get([] { return decodeDialStrip(chorusKnobPNG()); });
}

std::array<captionFace, 2> loadCaptionFaces() {
  fontstore::Fallback(productName);
  std::array<captionFace, 2> faces;
  captionFace& plain = faces[0];
  captionFace& legacy = faces[1];
  plain.channels = 1;
  legacy.channels = 3;
  // Both faces hold the same coverage, the classic one tinted: render once.
  for (size_t i = 0; i < headingTexts.size(); ++i) {
    plain.headings[i] = renderCaption(headingTexts[i], headingHeight, headingSize);
    legacy.headings[i] = tinted(plain.headings[i]);
  }
  for (char c : readoutCharacters) {
    const auto b = static_cast<unsigned char>(c);
    plain.values[b] = renderCaption(std::string_view(&c, 1), readoutHeight, readoutSize);
    legacy.values[b] = tinted(plain.values[b]);
  }
  plain.hertz = renderCaption(" Hz", readoutHeight, readoutSize);
  legacy.hertz = tinted(plain.hertz);
  return faces;
}

const std::array<captionFace, 2>& captionFaces() {
  static base::OnceValue<std::array<captionFace, 2>> once;
  return once.Get(loadCaptionFaces);
}

void captionFace::paint(panelPixels& pixels, int left, int top, int width, int height,
                        std::span<const captionGlyph* const> glyphs) const {
  if (width < 0 || height < 0 || width > captionMaxW || height > captionMaxH || (channels != 1 && channels != 3)) {
    throw std::out_of_range(base::Sprintf("flanger: caption box %d x %d of %d channels", width, height, channels));
  }
  const int64_t ch = channels;
  int64_t total = 0;
  for (const captionGlyph* g : glyphs) total += g->advance;
  // Centred; the 1-channel face starts on a whole panel pixel, the 3-channel
  // face may start inside one. Divisions truncate towards zero.
  int64_t x = ch == 1 ? ((width - total / captionScale) / 2) * captionScale : (captionScale * width - total) / 2;
  if (total > int64_t{captionScale} * width) {
    // Wider than its box: drawn whole, the box widened by whole panel pixels
    // to every column of its cells, as far as the work area (centred on the
    // box) and the panel reach; a text wider still is cropped there.
    const int64_t spare = captionMaxW - width;
    const int64_t reachLeft = (std::max<int64_t>(captionPad - x, 0) + captionScale - 1) / captionScale;
    const int64_t reachRight = (x + total + captionPad + captionScale - 1) / captionScale;
    const int64_t from = -std::min({reachLeft, spare / 2, int64_t{left}});
    const int64_t to = std::min({std::max<int64_t>(reachRight, width), width + spare - spare / 2,
                                 int64_t{flangerWidth - left}});
    x -= from * captionScale;
    left += static_cast<int>(from);
    width = static_cast<int>(to - from);
  }

  // The supersampled box, rows of `cols` bytes; neighbouring cells' blank
  // margins merge by maximum. It lives on the stack: no allocation per paint.
  const int64_t rows = int64_t{captionScale} * height;
  const int64_t cols = int64_t{captionScale} * width * ch;
  uint8_t work[captionScale * captionMaxH * captionScale * captionMaxW * 3];
  std::fill_n(work, rows * cols, 0);
  for (const captionGlyph* g : glyphs) {
    if (g->pixels.empty()) continue;
    const int64_t stride = (g->advance + 2 * captionPad) * ch;
    if (stride <= 0 || g->pixels.size() / static_cast<uint64_t>(stride) < static_cast<uint64_t>(rows)) {
      throw std::out_of_range("flanger: caption cell smaller than its box");
    }
    const int64_t offset = (x - captionPad) * ch;  // work column of the cell's first byte
    const int64_t j0 = std::max<int64_t>(offset, 0);
    const int64_t j1 = std::min((x + g->advance + captionPad) * ch, cols);
    for (int64_t y = 0; y < rows; ++y) {
      const uint8_t* cell = g->pixels.data() + y * stride;
      uint8_t* line = work + y * cols;
      for (int64_t j = j0; j < j1; ++j) line[j] = std::max(line[j], cell[j - offset]);
    }
    x += g->advance;
  }

  // Each panel pixel is the mean of its 4 x 4 supersampled pixels.
  for (int y = 0; y < height; ++y) {
    const uint8_t* block = work + int64_t{captionScale} * y * cols;
    for (int i = 0; i < width; ++i) {
      uint32_t sum[3] = {};
      for (int r = 0; r < captionScale; ++r) {
        const uint8_t* p = block + r * cols + int64_t{captionScale} * i * ch;
        for (int k = 0; k < captionScale; ++k) {
          for (int64_t c = 0; c < ch; ++c) sum[c] += p[k * ch + c];
        }
      }
      if (sum[0] == 0 && sum[1] == 0 && sum[2] == 0) continue;
      uint32_t word;
      if (ch == 1) {
        const uint32_t a = sum[0] / 16;
        word = (a * captionRed / 256) << 16 | (a * captionGreen / 256) << 8 | a * captionBlue / 256;
      } else {
        word = (sum[2] / 16) << 16 | (sum[1] / 16) << 8 | sum[0] / 16;
      }
      pixels.at(static_cast<size_t>((top + y) * flangerWidth + left + i)) = word;
    }
  }
}

void paintFlangerDials(panelPixels& pixels, const std::array<int, 3>& glyphs) {
  const std::vector<dialImage>& strip = flangerDialStrip();
  pixels.fill(0);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (glyphs[i] < 0 || glyphs[i] >= dialFrames) {
      throw std::out_of_range(base::Sprintf("flanger: dial frame %d outside 0 to 64", glyphs[i]));
    }
    const dialImage& image = strip[static_cast<size_t>(glyphs[i])];
    for (int y = 0; y < dialSize; ++y) {
      std::copy_n(image.begin() + y * dialSize, dialSize, pixels.begin() + (dialTop + y) * flangerWidth + dialLeft[i]);
    }
  }
}

render::Context flangerPanel(bool legacy, const flangerFrame& frame) {
  auto pixels = std::make_unique<panelPixels>();
  paintFlangerDials(*pixels, frame.glyphs);
  const captionFace& face = captionFaces()[legacy ? 1 : 0];
  for (int i = 0; i < 3; ++i) {
    const captionGlyph* heading = &face.headings[i];
    face.paint(*pixels, headingLeft[i], headingTop, headingWidth, headingHeight, {&heading, 1});

    // Speed's unit is one glyph, so that its blank stays the width the
    // font gives " Hz" as a whole.
    std::string_view text = frame.readouts[i];
    const bool hertz = i == speedID;
    if (hertz) {
      if (text.size() < 3) throw std::out_of_range("flanger: Speed readout without its unit");
      text.remove_suffix(3);
    }
    if (text.size() + (hertz ? 1 : 0) > maxCaptionGlyphs) {
      throw std::out_of_range(base::Sprintf("flanger: readout %q longer than %d glyphs", frame.readouts[i],
                                            maxCaptionGlyphs));
    }
    std::array<const captionGlyph*, maxCaptionGlyphs> list{};
    size_t n = 0;
    for (char c : text) list[n++] = &face.values[static_cast<unsigned char>(c)];
    if (hertz) list[n++] = &face.hertz;
    face.paint(*pixels, readoutLeft[i], readoutTop, readoutWidth, readoutHeight, std::span(list.data(), n));
  }

  render::Context ctx = render::NewContext(flangerWidth, flangerHeight);
  std::span<uint8_t> bytes = ctx.GetImage().Data;
  for (size_t k = 0; k < pixels->size(); ++k) {
    const uint32_t w = (*pixels)[k];
    bytes[4 * k] = static_cast<uint8_t>(w >> 16);
    bytes[4 * k + 1] = static_cast<uint8_t>(w >> 8);
    bytes[4 * k + 2] = static_cast<uint8_t>(w);
    bytes[4 * k + 3] = 255;
  }
  return ctx;
}

}  // namespace tovrak_plugins::flanger
