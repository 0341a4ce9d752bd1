// What the decoder and the encoder share around libpng: the structures of one
// read or write, with libpng's error handling turned into a message instead
// of a write to standard error.
#pragma once

#include <png.h>

namespace tovrak_plugins::pngcodec {

// libpng reports an error by calling the session's error function, which
// keeps the reason in message and jumps back to the setjmp of the function
// that drives libpng; that function then returns false.
class session {
 public:
  enum direction { reading, writing };

  explicit session(direction d);
  ~session();
  // libpng holds the session's address.
  session(const session&) = delete;
  session& operator=(const session&) = delete;

  // False when libpng could not allocate its structures.
  bool ok() const { return info != nullptr; }

  const direction dir;
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[200] = {};
};

}  // namespace tovrak_plugins::pngcodec
