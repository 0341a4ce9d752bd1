/*
 * Converts an RGBA picture into X11 TrueColor Z-pixmap bytes. Convert checks the format and the
 * destination first, then takes one of three paths: an SSE2 swizzle when the visual is Fast and
 * the widths match, a per-byte swizzle when a Fast visual is scaled, or a general path that packs
 * each pixel with Pixel and Channel in the server's byte order. sampleMap and sourceRow supply the
 * nearest source column and row.
 */
#include "tovrak/pkg/ui/native/internal/pixfmt/pixfmt.h"

#include <emmintrin.h>

#include <stdexcept>
#include <vector>

namespace tovrak::native::pixfmt {

const base::Error& ErrFormat() {
  static const base::Error e = base::Error::New("pixfmt: unsupported pixel format");
  return e;
}

namespace {

const base::Error& errShortDestination() {
  static const base::Error e = base::Error::New("pixfmt: destination too small");
  return e;
}

// The source column of each destination column.
std::vector<int32_t> sampleMap(int32_t srcWidth, int32_t width) {
  std::vector<int32_t> cols(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; x++) {
    cols[static_cast<size_t>(x)] =
        srcWidth == width ? x : static_cast<int32_t>(static_cast<int64_t>(x) * srcWidth / width);
  }
  return cols;
}

// The RGBA bytes of the source row that destination row `row` shows.
std::span<const uint8_t> sourceRow(const RGBA& src, int32_t height, int32_t row) {
  // Rows scale the same way and count from the start of Pix, not from Rect.Min; a row reaching
  // past Pix throws std::out_of_range, which Convert does not catch.
  int32_t srcHeight = src.Rect.Dy();
  int64_t y = srcHeight == height ? row : static_cast<int64_t>(row) * srcHeight / height;
  int64_t start = y * src.Stride;
  int64_t n = 4 * static_cast<int64_t>(src.Rect.Dx());
  if (start < 0 || n < 0 || static_cast<uint64_t>(start + n) > src.Pix.size()) {
    throw std::out_of_range("pixfmt: source row out of range");
  }
  return src.Pix.subspan(static_cast<size_t>(start), static_cast<size_t>(n));
}

// One row of the fast visual at the source's width: each RGBA word becomes
// BGR with the alpha byte given, four pixels at a time (a repaint of a
// scaled editor converts millions of pixels).
void convertRowFast(uint8_t* out, const uint8_t* in, int32_t width, uint8_t alpha) {
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128i green = _mm_set1_epi32(0xFF00);
  const __m128i top = _mm_set1_epi32(static_cast<int32_t>(uint32_t{alpha} << 24));
  int32_t x = 0;
  for (; x + 4 <= width; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
    // As a little-endian word a pixel is R | G<<8 | B<<16 | A<<24; R moves to bits 16-23, G stays,
    // B drops to bits 0-7 and alpha replaces A, so memory reads B, G, R, alpha.
    __m128i w = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, low), 16), _mm_and_si128(v, green));
    w = _mm_or_si128(_mm_or_si128(w, _mm_and_si128(_mm_srli_epi32(v, 16), low)), top);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), w);
  }
  // The last width % 4 pixels, one at a time.
  for (; x < width; x++) {
    const uint8_t* p = in + 4 * x;
    uint8_t* q = out + 4 * x;
    q[0] = p[2];
    q[1] = p[1];
    q[2] = p[0];
    q[3] = alpha;
  }
}

}  // namespace

uint32_t Channel(uint32_t mask, uint8_t value) {
  if (mask == 0) return 0;
  // Lowest set bit of the mask; mask / low is then the channel's top value, so mask 0x1F with
  // value 5 gives (155 + 127) / 255 = 1.
  uint32_t low = mask & (0u - mask);
  uint32_t maximum = mask / low;
  return ((value * maximum + 127) / 255) * low;
}

int64_t Visual::Stride(int32_t width) const {
  int64_t pad = ScanlinePad == 0 ? 32 : ScanlinePad;
  // Row bits are rounded up to the pad: 3 pixels of 24 bits are 72 bits, 96 with a 32-bit pad (12
  // bytes).
  return pad * ((static_cast<int64_t>(width) * BitsPerPixel + pad - 1) / pad) / 8;
}

bool Visual::Fast() const {
  return BitsPerPixel == 32 && !MSBFirst && Red == 0xFF0000 && Green == 0xFF00 && Bl == 0xFF;
}

uint32_t Visual::Opaque() const { return Depth == 32 ? ~(Red | Green | Bl) : 0; }

uint32_t Visual::Pixel(uint8_t red, uint8_t green, uint8_t blue) const {
  return Channel(Red, red) | Channel(Green, green) | Channel(Bl, blue) | Opaque();
}

base::Error Visual::Convert(std::span<uint8_t> dst, const RGBA& src, int32_t width, int32_t height, int32_t first,
                            int32_t end) const {
  if (BitsPerPixel != 8 && BitsPerPixel != 16 && BitsPerPixel != 24 && BitsPerPixel != 32) return ErrFormat();
  int64_t stride = Stride(width);
  // The whole picture's size is checked even when fewer rows are asked, and before anything is
  // written.
  if (static_cast<int64_t>(dst.size()) < static_cast<int64_t>(height) * stride || first < 0 || end > height ||
      end < first) {
    return errShortDestination();
  }
  size_t count = BitsPerPixel / 8;
  bool fast = Fast();
  // 0xFF at depth 32 and 0 at depth 24 on a Fast visual; it becomes the fourth byte of each pixel.
  uint8_t alpha = static_cast<uint8_t>(Opaque() >> 24);
  if (fast && src.Rect.Dx() == width) {
    for (int32_t y = first; y < end; y++) {
      convertRowFast(dst.data() + y * stride, sourceRow(src, height, y).data(), width, alpha);
    }
    return {};
  }
  std::vector<int32_t> cols = sampleMap(src.Rect.Dx(), width);
  for (int32_t y = first; y < end; y++) {
    std::span<const uint8_t> row = sourceRow(src, height, y);
    uint8_t* out = dst.data() + y * stride;
    if (fast) {
      for (int32_t col : cols) {
        const uint8_t* p = row.data() + 4 * col;
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        out[3] = alpha;
        out += 4;
      }
      continue;
    }
    for (int32_t col : cols) {
      const uint8_t* p = row.data() + 4 * col;
      uint32_t v = Pixel(p[0], p[1], p[2]);
      // 565 red, 0xF800, goes out as 00 F8, or as F8 00 when MSBFirst; the row's pad bytes are
      // left untouched.
      for (size_t i = 0; i < count; i++) {
        size_t shift = 8 * (MSBFirst ? count - 1 - i : i);
        out[i] = static_cast<uint8_t>(v >> shift);
      }
      out += count;
    }
  }
  return {};
}

}  // namespace tovrak::native::pixfmt
