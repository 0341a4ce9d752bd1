// What the decoder and the encoder share around libpng: its error handling
// turned into a message instead of a write to standard error.
#pragma once

#include <png.h>

namespace tovrak_plugins::pngcodec {

// libpng's error pointer. libpng reports an error by calling onError, which
// keeps the reason here and jumps back to the setjmp of the function that
// drives libpng; that function then returns false.
struct session {
  char message[200] = {};
};

[[noreturn]] void onError(png_structp png, png_const_charp message);
void onWarning(png_structp png, png_const_charp message);

}  // namespace tovrak_plugins::pngcodec
