// Metrics, glyphs, drawing and cells over the face cache.
#include <algorithm>
#include <stdexcept>

#include "base/format.h"
#include "base/utf.h"
#include "tovrak-plugins/internal/fontstore/faces.h"
#include "tovrak-plugins/internal/fontstore/fontstore.h"

namespace tovrak_plugins::fontstore {

namespace {

// 26.6 fixed point to whole pixels: (v + bias) / 64 rounded towards minus
// infinity.
int64_t pixels(FT_Pos v, int64_t bias) {
  // The negative branch exists because C++ division truncates towards zero. With bias 63 the
  // result is the ceiling: v = 100 gives 163 / 64 = 2, and v = -100 gives n = -37, then -(100 /
  // 64) = -1. With bias 32 it rounds to nearest: 100 gives 132 / 64 = 2.
  const int64_t n = static_cast<int64_t>(v) + bias;
  return n >= 0 ? n / 64 : -((-n + 63) / 64);
}

void requireMask(std::span<const uint8_t> mask, int64_t stride, int64_t rows) {
  // The test divides the mask size instead of multiplying stride by rows, so huge values cannot
  // overflow. For a 100-byte mask of 10 rows, a stride of 10 passes and 11 throws. With 0 rows any
  // non-negative stride passes.
  if (stride < 0 || rows < 0 || (rows > 0 && static_cast<uint64_t>(stride) > mask.size() / static_cast<uint64_t>(rows))) {
    throw std::out_of_range(base::Sprintf("fontstore: mask of %d bytes cannot hold %d rows of %d", mask.size(), rows,
                                          stride));
  }
}

}  // namespace

FaceMetrics Metrics(double size, bool bold) {
  std::lock_guard lock(faceMutex());
  face f = lockedFace(size, bold);
  const FT_Size_Metrics& m = f.size->metrics;
  // FreeType's descender is negative: the distance below the baseline.
  return {pixels(m.ascender, 63), pixels(-m.descender, 63)};
}

Glyph RenderGlyph(char32_t ch, double size, bool bold) {
  std::lock_guard lock(faceMutex());
  face f = lockedFace(size, bold);
  // The cached size must be activated on each call, because another size of the same face may have
  // been activated since. Its error is carried along and checked with the later steps.
  FT_Error err = FT_Activate_Size(f.size);
  FT_UInt index = FT_Get_Char_Index(f.font, ch);
  // Glyph index 0 means the font has no glyph for the character.
  if (index == 0) index = FT_Get_Char_Index(f.font, '?');
  if (err == 0) err = FT_Load_Glyph(f.font, index, FT_LOAD_DEFAULT);
  FT_GlyphSlot slot = f.font->glyph;
  // Outline glyphs are rasterised with anti-aliasing; a glyph that is already a bitmap is used as
  // loaded.
  if (err == 0 && slot->format != FT_GLYPH_FORMAT_BITMAP) err = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
  if (err != 0) {
    throw std::runtime_error(base::Sprintf("fontstore: glyph U+%04X at size %v does not render (FreeType error %d)",
                                           static_cast<uint32_t>(ch), size, err));
  }
  const FT_Bitmap& bm = slot->bitmap;
  Glyph g;
  // Bias 32 rounds the advance to the nearest pixel: 420 (6.56 px) gives 452 / 64 = 7.
  g.Advance = pixels(slot->advance.x, 32);
  // bitmap_top counts upwards from the baseline, so it is negated for y growing downwards.
  g.Bounds = {slot->bitmap_left, -static_cast<int64_t>(slot->bitmap_top), slot->bitmap_left + int64_t{bm.width},
              -static_cast<int64_t>(slot->bitmap_top) + int64_t{bm.rows}};
  // A glyph with no ink, such as a space, keeps an empty Coverage while still having an advance.
  if (bm.buffer != nullptr && bm.width > 0 && bm.rows > 0) {
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
      throw std::runtime_error("fontstore: FreeType rendered no 8-bit coverage");
    }
    // The rows are packed to exactly width bytes, which drops any padding that the pitch adds.
    g.Coverage.resize(size_t{bm.width} * bm.rows);
    const int pitch = bm.pitch;
    for (unsigned y = 0; y < bm.rows; ++y) {
      // A negative pitch means the rows are stored bottom-up.
      const unsigned char* row =
          pitch >= 0 ? bm.buffer + ptrdiff_t{pitch} * y : bm.buffer + ptrdiff_t{-pitch} * (bm.rows - 1 - y);
      std::copy(row, row + bm.width, g.Coverage.begin() + ptrdiff_t(size_t{y} * bm.width));
    }
  }
  return g;
}

int64_t Draw(std::span<uint8_t> mask, int64_t stride, int64_t rows, int64_t x, int64_t baseline,
             std::string_view text, double size, bool bold) {
  requireMask(mask, stride, rows);
  int64_t pen = x;
  while (!text.empty()) {
    char32_t ch = 0;
    // The view is advanced by the decoded length, so each character is rendered once. Each
    // RenderGlyph call takes the face mutex on its own, so Draw holds no lock between glyphs.
    text.remove_prefix(base::DecodeUtf8(text, ch));
    const Glyph g = RenderGlyph(ch, size, bold);
    if (!g.Coverage.empty()) {
      const int64_t left = pen + g.Bounds.MinX, top = baseline + g.Bounds.MinY;
      // A glyph is clipped against the stride and the row count. A glyph at left = -3 is drawn
      // from column 0, and its coverage is indexed by px - left, which skips its first 3 columns.
      const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min(left + g.Bounds.Dx(), stride);
      const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min(top + g.Bounds.Dy(), rows);
      for (int64_t py = y0; py < y1; ++py) {
        for (int64_t px = x0; px < x1; ++px) {
          uint8_t& m = mask[static_cast<size_t>(py * stride + px)];
          m = std::max(m, g.Coverage[static_cast<size_t>((py - top) * g.Bounds.Dx() + (px - left))]);
        }
      }
    }
    // The pen moves for every glyph, including empty ones and ones clipped away entirely.
    pen += g.Advance;
  }
  return pen - x;
}

std::vector<uint8_t> Cell(std::string_view text, double size, bool bold, int64_t width, int64_t height, int64_t x,
                          int64_t baseline, int channels) {
  if (width < 0 || height < 0 || channels < 0) {
    throw std::invalid_argument(base::Sprintf("fontstore: no cell of %d x %d pixels of %d channels", width, height,
                                              channels));
  }
  // The mask doubles as the Draw target, with stride equal to width. Zero channels yield an empty
  // cell.
  std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
  Draw(mask, width, height, x, baseline, text, size, bold);
  if (channels == 1) return mask;
  std::vector<uint8_t> cell(mask.size() * static_cast<size_t>(channels));
  for (size_t i = 0; i < mask.size(); ++i) {
    std::fill_n(cell.begin() + ptrdiff_t(i * static_cast<size_t>(channels)), channels, mask[i]);
  }
  return cell;
}

int64_t Advance(std::string_view text, double size, bool bold) {
  int64_t sum = 0;
  while (!text.empty()) {
    char32_t ch = 0;
    text.remove_prefix(base::DecodeUtf8(text, ch));
    // Each glyph is rendered in full only to read its advance.
    sum += RenderGlyph(ch, size, bold).Advance;
  }
  return sum;
}

std::vector<uint8_t> Tint(std::span<const uint8_t> mask, std::array<uint8_t, 3> background,
                          std::array<uint8_t, 3> ink) {
  std::vector<uint8_t> out(mask.size() * 3);
  for (size_t i = 0; i < mask.size(); ++i) {
    const int m = mask[i];
    // Adding 127 before dividing rounds to nearest. With m = 128, background 0 and ink 255, the
    // sum is 32640 + 127 = 32767, and 32767 / 255 gives 128. The largest sum, 255 * 255 + 127,
    // fits in an int.
    for (size_t k = 0; k < 3; ++k) out[3 * i + k] = static_cast<uint8_t>((background[k] * (255 - m) + ink[k] * m + 127) / 255);
  }
  return out;
}

std::string Latin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The cast to unsigned char keeps bytes 128 to 255 from turning negative: 0xE9 becomes U+00E9,
  // written as two bytes. For this reason the reserve is only a lower bound.
  for (char c : text) base::AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace tovrak_plugins::fontstore
