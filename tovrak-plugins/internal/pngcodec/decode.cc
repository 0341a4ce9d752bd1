#include <csetjmp>
#include <cstring>
#include <string>

#include "base/format.h"
#include "tovrak-plugins/internal/pngcodec/libpng_session.h"
#include "tovrak-plugins/internal/pngcodec/pngcodec.h"

namespace tovrak_plugins::pngcodec {

namespace {

struct readState {
  std::span<const uint8_t> data;
  size_t pos = 0;
  int64_t width = 0;
  int64_t height = 0;
  std::vector<uint8_t> bytes;  // 8 bytes per pixel, big-endian samples
  std::vector<png_bytep> rows;
};

void readData(png_structp png, png_bytep out, size_t n) {
  auto* st = static_cast<readState*>(png_get_io_ptr(png));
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
  png_set_expand_16(png);  // also expands palettes, low bit depths and tRNS
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xffff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  st->width = png_get_image_width(png, info);
  st->height = png_get_image_height(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  if (rowBytes != static_cast<size_t>(st->width) * 8) png_error(png, "unexpected row layout");
  st->bytes.resize(rowBytes * static_cast<size_t>(st->height));
  st->rows.resize(static_cast<size_t>(st->height));
  for (size_t y = 0; y < st->rows.size(); ++y) st->rows[y] = st->bytes.data() + y * rowBytes;
  png_read_image(png, st->rows.data());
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
  session s;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  struct release {
    png_structp* png;
    png_infop* info;
    ~release() { png_destroy_read_struct(png, info, nullptr); }
  } guard{&png, &info};
  if (info == nullptr) {
    r.err = base::Error::New("png: out of memory");
    return r;
  }
  readState st;
  st.data = data;
  if (!readImage(png, info, &st)) {
    r.err = base::Errorf("png: %s", std::string(s.message));
    return r;
  }
  r.image.Width = st.width;
  r.image.Height = st.height;
  r.image.RGBA.resize(st.bytes.size() / 2);
  for (size_t i = 0; i < r.image.RGBA.size(); ++i) {
    r.image.RGBA[i] = static_cast<uint16_t>(st.bytes[2 * i] << 8 | st.bytes[2 * i + 1]);
  }
  return r;
}

}  // namespace tovrak_plugins::pngcodec
