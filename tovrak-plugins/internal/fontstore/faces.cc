/*
 * Parses the two built-in fonts once into one FreeType library and caches a FreeType size object
 * per exact size and weight on top of them. All sizes of a weight share a single FT_Face, and with
 * it that face's active size and glyph slot. For that reason the cache map has no lock of its own:
 * callers hold faceMutex across lockedFace and their whole later use of the face. The library, the
 * faces and every cached size are created on demand and never released.
 */
#include "tovrak-plugins/internal/fontstore/faces.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include "base/format.h"
#include "base/once.h"
#include "tovrak-plugins/internal/fontstore/fontstore.h"

namespace tovrak_plugins::fontstore {

namespace {

// The parsed built-in fonts: index 0 regular, 1 bold. Never freed.
struct fallbackFonts {
  FT_Library library = nullptr;
  FT_Face fonts[2] = {};
};

// FreeType reads the font from the span's memory in place, so that memory has to stay valid for as
// long as the face exists; face index 0 is the first face in the file.
FT_Face parse(FT_Library library, std::span<const uint8_t> file, const char* name) {
  FT_Face font = nullptr;
  FT_Error err = FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), 0, &font);
  if (err != 0) {
    throw std::runtime_error(base::Sprintf("fontstore: built-in font %s does not parse (FreeType error %d)", name, err));
  }
  return font;
}

// The library is created before either font is parsed, because parse needs it; a failure at any
// step throws std::runtime_error naming the FreeType error.
const fallbackFonts& loadFallbackFonts() {
  static base::OnceValue<fallbackFonts> once;
  return once.Get([] {
    fallbackFonts f;
    if (FT_Error err = FT_Init_FreeType(&f.library); err != 0) {
      throw std::runtime_error(base::Sprintf("fontstore: FreeType does not start (error %d)", err));
    }
    f.fonts[0] = parse(f.library, LiberationSansRegular(), "Liberation Sans Regular");
    f.fonts[1] = parse(f.library, LiberationSansBold(), "Liberation Sans Bold");
    return f;
  });
}

// Sizes in points at 72 dpi, in FreeType's 26.6 fixed point. FreeType takes
// sizes up to 0xFFFF pixels.
constexpr double maxSize = 0xFFFF;

}  // namespace

// Allocated and never deleted, so the mutex stays usable even while static objects are being
// destroyed.
std::mutex& faceMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

face lockedFace(double size, bool bold) {
  // Keyed by the exact size: every distinct size makes one face per weight.
  static auto* faces = new std::map<std::pair<double, bool>, face>;
  // The range test is negated so that NaN, which fails every comparison, is refused along with 0,
  // negative sizes and anything above 0xFFFF.
  if (!(size > 0 && size <= maxSize)) {
    throw std::invalid_argument(base::Sprintf("fontstore: font size %v out of range", size));
  }
  auto key = std::make_pair(size, bold);
  if (auto it = faces->find(key); it != faces->end()) return it->second;

  FT_Face font = loadFallbackFonts().fonts[bold ? 1 : 0];
  face f{font, nullptr};
  // Activating the new size makes FT_Set_Char_Size apply to it and not to the face's previous
  // size. At 72 dpi a size of 12.3 becomes lround(787.2) = 787 in 26.6.
  FT_Error err = FT_New_Size(font, &f.size);
  if (err == 0) err = FT_Activate_Size(f.size);
  if (err == 0) err = FT_Set_Char_Size(font, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72);
  // On failure the half-made size is released and nothing is cached, so a later request for the
  // same key tries again.
  if (err != 0) {
    if (f.size != nullptr) FT_Done_Size(f.size);
    throw std::runtime_error(base::Sprintf("fontstore: no face of size %v (FreeType error %d)", size, err));
  }
  faces->emplace(key, f);
  return f;
}

}  // namespace tovrak_plugins::fontstore
