// Case-insensitive comparison with simple case folding, and white-space
// trimming, for matching list-option names typed by users or sent by hosts.
#include <string_view>

#include "base/utf.h"
#include "tovrak/pkg/framework/param/param.h"

namespace tovrak::param {

namespace {

// Maps a code point to the representative of its simple case-folding orbit.
// Covers the scripts a list option name may realistically use: Latin (ASCII,
// Latin-1, Extended-A), Greek and Cyrillic, plus the fold-equivalent signs.
char32_t Fold(char32_t r) {
  if (r < 0x80) {
    if (r >= 'A' && r <= 'Z') return r + 32;
    return r;
  }
  switch (r) {
    case 0x212A: return 'k';      // KELVIN SIGN
    case 0x017F: return 's';      // LATIN SMALL LETTER LONG S
    case 0x212B: return 0xE5;     // ANGSTROM SIGN
    case 0x00B5: return 0x03BC;   // MICRO SIGN -> Greek mu
    case 0x1E9E: return 0xDF;     // CAPITAL SHARP S
    case 0x0178: return 0xFF;     // Y WITH DIAERESIS
    case 0x03C2: return 0x03C3;   // final sigma
    case 0x03F4: return 0x03B8;
    case 0x03D1: return 0x03B8;
    case 0x03D0: return 0x03B2;
    case 0x03D5: return 0x03C6;
    case 0x03D6: return 0x03C0;
    case 0x03F0: return 0x03BA;
    case 0x03F1: return 0x03C1;
    case 0x03F5: return 0x03B5;
    case 0x1FBE: return 0x03B9;
    case 0x0345: return 0x03B9;
    case 0x2126: return 0x03C9;   // OHM SIGN
    default: break;
  }
  if (r >= 0xC0 && r <= 0xDE && r != 0xD7) return r + 32;
  if (r >= 0x0100 && r <= 0x017F) {
    // Extended-A alternates capital/small, with a shift of parity at 0x0139..0x0148 and 0x0179..0x017E.
    if ((r >= 0x0139 && r <= 0x0148) || (r >= 0x0179 && r <= 0x017E)) return (r & 1) ? r + 1 : r;
    if (r == 0x0130 || r == 0x0131 || r == 0x0138 || r == 0x0149) return r;
    return (r & 1) ? r : r + 1;
  }
  if (r >= 0x0391 && r <= 0x03AB && r != 0x03A2) return r + 32;
  if (r == 0x0386) return 0x03AC;
  if (r >= 0x0388 && r <= 0x038A) return r + 37;
  if (r == 0x038C) return 0x03CC;
  if (r == 0x038E || r == 0x038F) return r + 63;
  if (r >= 0x0410 && r <= 0x042F) return r + 32;
  if (r >= 0x0400 && r <= 0x040F) return r + 80;
  if (r >= 0x0460 && r <= 0x04FF) {
    if (r == 0x04C0) return 0x04CF;
    if (r >= 0x04C1 && r <= 0x04CE) return (r & 1) ? r + 1 : r;
    if (r >= 0x0482 && r <= 0x0489) return r;
    return (r & 1) ? r : r + 1;
  }
  return r;
}

bool IsSpace(char32_t r) {
  switch (r) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

}  // namespace

bool EqualFold(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ra, rb;
    size_t na = base::DecodeUtf8(a.substr(i), ra);
    size_t nb = base::DecodeUtf8(b.substr(j), rb);
    i += na;
    j += nb;
    if (ra == rb) continue;
    if (Fold(ra) != Fold(rb)) return false;
  }
  return i == a.size() && j == b.size();
}

std::string_view TrimSpace(std::string_view s) {
  size_t start = 0;
  while (start < s.size()) {
    char32_t r;
    size_t n = base::DecodeUtf8(s.substr(start), r);
    if (!IsSpace(r) || (r == base::kReplacementChar && n == 1)) break;
    start += n;
  }
  size_t end = s.size();
  while (end > start) {
    // Step back to the start of the last code point.
    size_t k = end - 1;
    while (k > start && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) --k;
    char32_t r;
    size_t n = base::DecodeUtf8(s.substr(k, end - k), r);
    if (n != end - k || !IsSpace(r)) break;
    end = k;
  }
  return s.substr(start, end - start);
}

}  // namespace tovrak::param
