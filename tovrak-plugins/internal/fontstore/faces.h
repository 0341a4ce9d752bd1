// The face cache behind the store's operations (faces.cc): FreeType faces
// made from the built-in fonts, one size object per size and weight.
#pragma once

#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

namespace tovrak_plugins::fontstore {

// Guards the cache and every use of a face.
std::mutex& faceMutex();

// A font and one of its sizes; activate the size before using the font.
struct face {
  FT_Face font;
  FT_Size size;
};

// The face for the size and weight, made on the first request and kept.
// Call with faceMutex held. Refuses (std::invalid_argument) a size that is
// not a positive number of points that FreeType's 26.6 format can hold.
face lockedFace(double size, bool bold);

}  // namespace tovrak_plugins::fontstore
