#include "tovrak-plugins/internal/pngcodec/libpng_session.h"

#include <cstdio>

namespace tovrak_plugins::pngcodec {

namespace {

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* s = static_cast<session*>(png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings (an unknown ancillary chunk, a bad CRC in one) change nothing in
// the pixels.
void onWarning(png_structp, png_const_charp) {}

}  // namespace

session::session(direction d) : dir(d) {
  png = d == reading ? png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning)
                     : png_create_write_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
  if (png != nullptr) info = png_create_info_struct(png);
}

session::~session() {
  if (dir == reading) {
    png_destroy_read_struct(&png, &info, nullptr);
  } else {
    png_destroy_write_struct(&png, &info);
  }
}

}  // namespace tovrak_plugins::pngcodec
