// UTF-8 / UTF-16 conversion. Invalid input never fails: each invalid UTF-8
// byte and each unpaired surrogate becomes one U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the first code point of s into r and returns the bytes it took.
// An invalid or truncated sequence gives U+FFFD and 1; empty input gives 0.
size_t DecodeUtf8(std::string_view s, char32_t& r);

// Appends the UTF-8 encoding of r; surrogates and values beyond U+10FFFF
// append U+FFFD.
void AppendUtf8(std::string& out, char32_t r);

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

// Copies s into a zero-terminated UTF-16 buffer of `capacity` units,
// truncating at a code-unit boundary that leaves no half surrogate pair.
void CopyToUtf16Buffer(std::string_view s, char16_t* dst, size_t capacity);

// Reads a zero-terminated UTF-16 string of at most `capacity` units.
std::string Utf16BufferToUtf8(const char16_t* src, size_t capacity);

}  // namespace base
