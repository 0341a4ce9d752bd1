/*
 * Encodes 8-bit RGB or RGBA pixels as a PNG in memory. Encode first refuses bad channel counts,
 * bad sizes or a buffer too short for the layout. It then opens a writing session and points one
 * row pointer at each row of the caller's pixels. writeImage writes a non-interlaced 8-bit header
 * at maximum compression, and libpng's output reaches r.data through writeData. If libpng fails,
 * the error handler jumps back to the setjmp in writeImage, which returns false, and Encode clears
 * the partial output and reports the session's message.
 */
#include <csetjmp>
#include <string>

#include "base/format.h"
#include "tovrak-plugins/internal/pngcodec/libpng_session.h"
#include "tovrak-plugins/internal/pngcodec/pngcodec.h"

namespace tovrak_plugins::pngcodec {

namespace {

struct writeState {
  std::vector<png_bytep> rows;
  // Points at the result's data, which collects the encoded bytes.
  std::vector<uint8_t>* out;
};

void writeData(png_structp png, png_bytep in, size_t n) {
  auto* st = static_cast<writeState*>(png_get_io_ptr(png));
  // Each block libpng produces is appended, so r.data grows in the order libpng writes.
  st->out->insert(st->out->end(), in, in + n);
}

// The output is a vector, so there is nothing to flush.
void flushData(png_structp) {}

// The same conditions on setjmp as readImage in decode.cc.
bool writeImage(png_structp png, png_infop info, writeState* st, int64_t width, int64_t height, int channels) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, st, writeData, flushData);
  // The casts fit because Encode has already limited width and height to PNG_UINT_31_MAX.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // 9 is zlib's strongest compression level.
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, st->rows.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

EncodeResult Encode(std::span<const uint8_t> pixels, int64_t width, int64_t height, int channels) {
  EncodeResult r;
  // Dividing instead of multiplying avoids overflow; for example, 63 bytes at 4 x 4 with 4
  // channels gives 63 / 4 / 4 = 3 < 4, so the buffer is refused.
  if ((channels != 3 && channels != 4) || width <= 0 || height <= 0 || width > PNG_UINT_31_MAX ||
      height > PNG_UINT_31_MAX || pixels.size() / static_cast<uint64_t>(height) / static_cast<uint64_t>(channels) <
                                      static_cast<uint64_t>(width)) {
    r.err = base::Errorf("png: cannot encode %d x %d pixels of %d channels from %d bytes", width, height, channels,
                         pixels.size());
    return r;
  }
  session s(session::writing);
  if (!s.ok()) {
    r.err = base::Error::New("png: out of memory");
    return r;
  }
  writeState st{std::vector<png_bytep>(static_cast<size_t>(height)), &r.data};
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
  // libpng's row type is non-const, so the const is cast away.
  for (size_t y = 0; y < st.rows.size(); ++y) st.rows[y] = const_cast<png_bytep>(pixels.data() + y * stride);
  if (!writeImage(s.png, s.info, &st, width, height, channels)) {
    // Drops the partial output, so a failed encode returns no bytes.
    r.data.clear();
    r.err = base::Errorf("png: %s", std::string(s.message));
  }
  return r;
}

}  // namespace tovrak_plugins::pngcodec
