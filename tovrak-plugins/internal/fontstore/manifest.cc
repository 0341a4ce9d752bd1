/*
 * Parses a font manifest into entries and supplies the built-in manifest. ParseManifest cuts the
 * text at each newline and splits every line into fields with fields. That function decodes UTF-8,
 * so Unicode spaces separate fields as well as ASCII ones. It then checks the field count, the
 * digest length and the size, and stops at the first bad line with an error and no entries.
 * Manifest runs that parse once on the built-in text and turns an error there into
 * std::runtime_error.
 */
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/once.h"
#include "base/parse.h"
#include "base/utf.h"
#include "tovrak-plugins/internal/fontstore/fontstore.h"

namespace tovrak_plugins::fontstore {

namespace {

// The collection's font manifest: the Liberation 2.1.5 family as Debian's
// fonts-liberation2 ships it.
constexpr std::string_view manifestText = R"(# Font files that products of the collection can ship in place of the built-in fallback.
# Store paths lie under the directory named by TOVRAK_FONT_DIR; staged paths stay out of the source tree.
# Fields: SHA-256 digest, size in bytes, store path, staged path.
29534b0aad22fa386843365da6f04102df8d6a076e06a2a5ce270f83dd1bf351 307996 liberation2/LiberationMono-Bold.ttf staging/fonts/LiberationMono-Bold.ttf
f9f61b3d7f06f2f3f79faa961d77395cf35ade72cdec8521d7e60397194774da 284068 liberation2/LiberationMono-BoldItalic.ttf staging/fonts/LiberationMono-BoldItalic.ttf
b35c3fc2f2d607782bcac01367f419a4a36d0fc48b2115ce6d17498343c3086e 281536 liberation2/LiberationMono-Italic.ttf staging/fonts/LiberationMono-Italic.ttf
6b3809450cf6253b36d157198dc15004a5fbade9abad5543c377feb7bb29139c 319508 liberation2/LiberationMono-Regular.ttf staging/fonts/LiberationMono-Regular.ttf
ba0e0dc3f7aca5b0afbc31e800531ee43be3aa79ae35b2ef1f6470a9547765c4 414456 liberation2/LiberationSans-Bold.ttf staging/fonts/LiberationSans-Bold.ttf
15c1068175252e4adee6d3721bf74064ffe437f679d9dbaeacd03fa7711a041b 408996 liberation2/LiberationSans-BoldItalic.ttf staging/fonts/LiberationSans-BoldItalic.ttf
01f559e5c501d3d5777647c6a92b3ff37a4523bcf4f3b6e97ae052af567618b1 415816 liberation2/LiberationSans-Italic.ttf staging/fonts/LiberationSans-Italic.ttf
8d91388f1d3604b3b8ae0e3ee2d140e50cd6122f9214514f4aca772540a4076d 410712 liberation2/LiberationSans-Regular.ttf staging/fonts/LiberationSans-Regular.ttf
446a4421f297698427170fd7db20e59169a4188baaaf940e9bea58af6341a723 370096 liberation2/LiberationSerif-Bold.ttf staging/fonts/LiberationSerif-Bold.ttf
36dd6965be8915f6d7efb259757f1f7546a7c6f72c53a20bbe4ae7092f2cd558 376772 liberation2/LiberationSerif-BoldItalic.ttf staging/fonts/LiberationSerif-BoldItalic.ttf
c1830c433ab41379f1139fac388989d37c9f08c81e1bd643efdcc7946db30753 375632 liberation2/LiberationSerif-Italic.ttf staging/fonts/LiberationSerif-Italic.ttf
29d12439831b7f59194efec85872f24f54eff05738933f9a860220d2abff88ba 393576 liberation2/LiberationSerif-Regular.ttf staging/fonts/LiberationSerif-Regular.ttf
)";

// White space as the manifest format counts it: ASCII and Unicode spaces.
bool isSpace(char32_t c) {
  switch (c) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // Besides the cases above, every code point from U+2000 to U+200A counts as a space.
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Splits at runs of white space; leading and trailing white space give no
// empty fields.
std::vector<std::string_view> fields(std::string_view line) {
  // start holds npos while outside a field and the byte offset of the field's first character
  // inside one. For example, " a  b " gives "a" and "b".
  std::vector<std::string_view> out;
  size_t start = std::string_view::npos;
  for (size_t i = 0; i < line.size();) {
    char32_t c = 0;
    const size_t n = base::DecodeUtf8(line.substr(i), c);
    if (isSpace(c)) {
      if (start != std::string_view::npos) out.push_back(line.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
    i += n;
  }
  // A field that runs to the end of the line has no space after it and is added here.
  if (start != std::string_view::npos) out.push_back(line.substr(start));
  return out;
}

}  // namespace

ParseManifestResult ParseManifest(std::string_view text) {
  ParseManifestResult r;
  int64_t number = 0;
  // The test is <= so that a last line without a newline is still parsed. Text ending in "\n" adds
  // one empty line, which is skipped, and empty text gives no entries and no error. After the last
  // line pos passes the size, which ends the loop.
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Skipped and comment lines are counted too, so the number in an error is the line's position
    // in the text.
    ++number;
    const std::vector<std::string_view> f = fields(line);
    // Only the first field is tested, so "  # note" is a comment, but a "#" after a digest is just
    // part of a field.
    if (f.empty() || f[0].starts_with('#')) continue;
    // The digest is checked only for a length of 64 bytes; its characters are not checked.
    if (f.size() != 4 || f[0].size() != 64) {
      return {{}, base::Errorf("fontstore: manifest line %d: want SHA-256, size, store path and staged path", number)};
    }
    base::ParseIntResult size = base::ParseInt(f[1]);
    if (size.err) return {{}, base::Errorf("fontstore: manifest line %d: %v", number, size.err)};
    // The views are copied into strings, so the entries do not depend on the parsed text staying
    // alive.
    r.entries.push_back({std::string(f[0]), size.value, std::string(f[2]), std::string(f[3])});
  }
  return r;
}

const std::vector<Entry>& Manifest() {
  static base::OnceValue<std::vector<Entry>> once;
  return once.Get([] {
    ParseManifestResult r = ParseManifest(manifestText);
    // A parse error in the built-in text becomes an exception, since Manifest has no error result
    // to return.
    if (r.err) throw std::runtime_error(r.err.Message());
    return std::move(r.entries);
  });
}

}  // namespace tovrak_plugins::fontstore
