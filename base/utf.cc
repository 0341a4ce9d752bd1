/*
 * Converts between UTF-8 and UTF-16 without ever failing. DecodeUtf8 reads one code point and
 * reports its length, and Utf8ToUtf16 loops over it, splitting code points above U+FFFF into
 * surrogate pairs. Utf16ToUtf8 joins valid pairs and sends each code point through AppendUtf8,
 * which encodes it. The buffer forms wrap these for fixed-size, zero-terminated char16_t arrays.
 */
#include "base/utf.h"

namespace base {

// On invalid input exactly one byte is consumed, which is what makes each bad byte its own U+FFFD.
size_t DecodeUtf8(std::string_view s, char32_t& r) {
  if (s.empty()) {
    r = kReplacementChar;
    return 0;
  }
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c0 = b(0);
  if (c0 < 0x80) {
    r = c0;
    return 1;
  }
  // A continuation byte must exist and have the form 10xxxxxx.
  auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  // Lead bytes 0xC0 and 0xC1 could only encode overlong forms of ASCII, so the two-byte range
  // starts at 0xC2.
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    if (!cont(1)) return r = kReplacementChar, 1;
    r = (char32_t(c0 & 0x1F) << 6) | (b(1) & 0x3F);
    return 2;
  }
  if (c0 >= 0xE0 && c0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return r = kReplacementChar, 1;
    unsigned char c1 = b(1);
    // Overlong forms and surrogates are invalid.
    if ((c0 == 0xE0 && c1 < 0xA0) || (c0 == 0xED && c1 > 0x9F)) return r = kReplacementChar, 1;
    r = (char32_t(c0 & 0x0F) << 12) | (char32_t(c1 & 0x3F) << 6) | (b(2) & 0x3F);
    return 3;
  }
  if (c0 >= 0xF0 && c0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return r = kReplacementChar, 1;
    unsigned char c1 = b(1);
    // With F0, a second byte below 90 is an overlong form; with F4, a second byte above 8F would
    // exceed U+10FFFF.
    if ((c0 == 0xF0 && c1 < 0x90) || (c0 == 0xF4 && c1 > 0x8F)) return r = kReplacementChar, 1;
    r = (char32_t(c0 & 0x07) << 18) | (char32_t(c1 & 0x3F) << 12) | (char32_t(b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    return 4;
  }
  // Stray continuation bytes and the lead bytes F5–FF land here.
  r = kReplacementChar;
  return 1;
}

void AppendUtf8(std::string& out, char32_t r) {
  // Surrogates and out-of-range values cannot be encoded, so they become U+FFFD instead.
  if ((r >= 0xD800 && r <= 0xDFFF) || r > 0x10FFFF) r = kReplacementChar;
  if (r < 0x80) {
    out.push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (r >> 6)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    // For example, U+20AC gives E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (r >> 12)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (r >> 18)));
    out.push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // Each UTF-8 byte yields at most one UTF-16 unit, so the input size is an upper bound.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t r;
    i += DecodeUtf8(s.substr(i), r);
    // For example, U+1F3B8: subtract 0x10000 to get 0xF3B8, whose top ten bits 0x3C give D83C and
    // low ten bits 0x3B8 give DFB8.
    if (r >= 0x10000) {
      r -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (r >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (r & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(r));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    // A high surrogate joins only with an immediately following low surrogate; otherwise it is
    // replaced alone and the next unit is examined on its own.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      char32_t r = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      AppendUtf8(out, r);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacementChar);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

void CopyToUtf16Buffer(std::string_view s, char16_t* dst, size_t capacity) {
  if (dst == nullptr || capacity == 0) return;
  std::u16string u = Utf8ToUtf16(s);
  size_t n = u.size();
  // One unit is kept for the terminator. For "ab" plus a four-byte code point with capacity 4:
  // four units are cut to 3, and the last kept unit is a high surrogate, so the cut moves back to
  // 2, giving "ab".
  if (n > capacity - 1) {
    n = capacity - 1;
    // Do not leave the high half of a surrogate pair at the end.
    if (n > 0 && u[n - 1] >= 0xD800 && u[n - 1] <= 0xDBFF) --n;
  }
  for (size_t i = 0; i < n; ++i) dst[i] = u[i];
  dst[n] = 0;
}

std::string Utf16BufferToUtf8(const char16_t* src, size_t capacity) {
  if (src == nullptr) return std::string();
  // Stops at the first zero or at capacity, whichever comes first, so an unterminated buffer is
  // never read past its end.
  size_t n = 0;
  while (n < capacity && src[n] != 0) ++n;
  return Utf16ToUtf8(std::u16string_view(src, n));
}

}  // namespace base
