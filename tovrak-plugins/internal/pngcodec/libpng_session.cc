#include "tovrak-plugins/internal/pngcodec/libpng_session.h"

#include <cstdio>

namespace tovrak_plugins::pngcodec {

void onError(png_structp png, png_const_charp message) {
  auto* s = static_cast<session*>(png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings (an unknown ancillary chunk, a bad CRC in one) change nothing in
// the pixels.
void onWarning(png_structp, png_const_charp) {}

}  // namespace tovrak_plugins::pngcodec
