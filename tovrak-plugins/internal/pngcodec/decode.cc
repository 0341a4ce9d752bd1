/*
 * Decodes a PNG held in memory into an Image of RGBA samples. Decode rejects data without the
 * 8-byte signature, opens a reading session, and hands readImage a readState whose cursor readData
 * advances through the input span. readImage sets libpng's transforms so that every colour type
 * becomes 4 samples per pixel at 8 or 16 bits, then reads every row straight into Image.Samples.
 * When libpng fails, the session's error handler jumps back to the setjmp in readImage, which
 * returns false; Decode then empties the image and reports the session's message.
 */
#include <csetjmp>
#include <cstring>
#include <string>

#include "base/format.h"
#include "tovrak-plugins/internal/pngcodec/libpng_session.h"
#include "tovrak-plugins/internal/pngcodec/pngcodec.h"

namespace tovrak_plugins::pngcodec {

namespace {

// Lives in Decode's frame so that libpng's jump back leaves it intact; rows holds one pointer per
// row into image->Samples.
struct readState {
  std::span<const uint8_t> data;
  size_t pos = 0;
  Image* image = nullptr;
  std::vector<png_bytep> rows;
};

void readData(png_structp png, png_bytep out, size_t n) {
  auto* st = static_cast<readState*>(png_get_io_ptr(png));
  // Comparing against size minus pos cannot overflow because pos never exceeds size; with 10
  // bytes, pos 8 and n 4, 4 > 2 fails.
  if (n > st->data.size() - st->pos) png_error(png, "unexpected end of data");
  std::memcpy(out, st->data.data() + st->pos, n);
  st->pos += n;
}

// Everything between setjmp and libpng's possible jump back changes only
// *st, never a local of this frame, and this frame holds no object with a
// destructor: the conditions under which longjmp is defined in C++.
bool readImage(png_structp png, png_infop info, readState* st) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, st, readData);
  png_read_info(png, info);
  Image& img = *st->image;
  // The depth is read before expansion: 16-bit input stays 16, and 1-, 2-, 4- and 8-bit input all
  // become 8.
  img.Depth = png_get_bit_depth(png, info) == 16 ? 16 : 8;
  png_set_expand(png);  // palettes, low bit depths and tRNS
  png_set_gray_to_rgb(png);
  // Adds an opaque alpha after the colour only when the image has none, so every pixel ends up
  // with 4 samples.
  png_set_add_alpha(png, img.Depth == 16 ? 0xffff : 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Recomputes the info so that the row size and dimensions reflect the transforms above.
  png_read_update_info(png, info);
  img.Width = png_get_image_width(png, info);
  img.Height = png_get_image_height(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // A width of 13 must give 52 bytes per row at depth 8 and 104 at depth 16; anything else fails.
  if (rowBytes != static_cast<size_t>(img.Width) * 4 * static_cast<size_t>(img.Depth / 8)) {
    png_error(png, "unexpected row layout");
  }
  img.Samples.resize(rowBytes * static_cast<size_t>(img.Height));
  st->rows.resize(static_cast<size_t>(img.Height));
  for (size_t y = 0; y < st->rows.size(); ++y) st->rows[y] = img.Samples.data() + y * rowBytes;
  png_read_image(png, st->rows.data());
  // Also reads the chunks after the image data, so damage there fails the decode too.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

DecodeResult Decode(std::span<const uint8_t> data) {
  DecodeResult r;
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
    r.err = base::Error::New("png: not a PNG image");
    return r;
  }
  session s(session::reading);
  if (!s.ok()) {
    r.err = base::Error::New("png: out of memory");
    return r;
  }
  readState st;
  st.data = data;
  st.image = &r.image;
  if (!readImage(s.png, s.info, &st)) {
    // Drops any partly filled samples, so a failed decode returns an empty image.
    r.image = Image();
    r.err = base::Errorf("png: %s", std::string(s.message));
  }
  return r;
}

}  // namespace tovrak_plugins::pngcodec
