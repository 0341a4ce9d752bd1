// Writes the menu image of window functions that the panel layer embeds:
//   orvelpanel_menu tovrak-plugins/internal/orvelpanel/window_choices_menu.png
// The names in the built-in fonts, one per menu row, each with its access
// key (the first letter that no name above it uses) underlined.
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tovrak-plugins/internal/fontstore/fontstore.h"
#include "tovrak-plugins/internal/orvelpanel/captions.h"
#include "tovrak-plugins/internal/pngcodec/pngcodec.h"

namespace fontstore = tovrak_plugins::fontstore;
namespace orvelpanel = tovrak_plugins::orvelpanel;

namespace {

constexpr int width = 144;
// 21 rows of 17 pixels each is 357 pixels.
constexpr int height = orvelpanel::menuMaxItems * orvelpanel::menuRowHeight;
constexpr double size = 11;
constexpr int textLeft = 2;
// Tint maps coverage 0 to its first colour, so unmarked pixels become this background.
constexpr std::array<uint8_t, 3> background = {236, 236, 236};
constexpr std::array<uint8_t, 3> ink = {24, 24, 28};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output.png\n", argv[0]);
    return 2;
  }
  std::vector<uint8_t> mask(width * height);
  // The baseline of row r is r * 17 + 3 + this ascent of the 11-pixel regular face.
  const int64_t ascent = fontstore::Metrics(size, false).Ascent;
  std::set<char> keys;
  for (int row = 0; row < orvelpanel::menuMaxItems; ++row) {
    const std::string_view name = orvelpanel::captionChunks10[row];
    const int64_t baseline = int64_t{row} * orvelpanel::menuRowHeight + orvelpanel::menuTextTop + ascent;
    const int64_t advance = fontstore::Draw(mask, width, height, textLeft, baseline, name, size, false);
    // Draw clips silently, so a name wider than the image would be cut off without this check.
    if (textLeft + advance > width) {
      std::fprintf(stderr, "%.*s is %lld pixels wide\n", int(name.size()), name.data(), (long long)advance);
      return 1;
    }
    for (size_t i = 0; i < name.size(); ++i) {
      // Keys are compared in lower case. Rectangle takes 'r', Triangle 't', Hanning 'h', and
      // Hamming, finding 'h' taken, gets 'a'.
      const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
      if (!std::isalnum(static_cast<unsigned char>(key)) || !keys.insert(key).second) continue;
      // x0 is where the key character starts: the left margin plus the advance of the text before
      // it.
      const int64_t x0 = textLeft + fontstore::Advance(name.substr(0, i), size, false);
      const int64_t x1 = x0 + fontstore::Advance(name.substr(i, 1), size, false);
      // Draws the underline two rows below the baseline. Stopping at x1 - 1 leaves the character's
      // last column blank.
      for (int64_t x = x0; x < x1 - 1; ++x) mask[size_t((baseline + 2) * width + x)] = 255;
      // Only one key per name; a name whose characters are all taken gets no underline.
      break;
    }
  }
  const tovrak_plugins::pngcodec::EncodeResult png =
      tovrak_plugins::pngcodec::WriteFile(argv[1], fontstore::Tint(mask, background, ink), width, height, 3);
  if (png.err) {
    std::fprintf(stderr, "%s\n", png.err.Message().c_str());
    return 1;
  }
  std::printf("%s: %zu bytes\n", argv[1], png.data.size());
  return 0;
}
