// Text between the framework and the host's fixed UTF-16 buffers.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tovrak::plugin {

// Units in the host's text buffers (String128).
inline constexpr size_t maxTCharScan = 128;

// Writes the text as UTF-16 at the start of dst and a terminating 0 after it,
// cut to dst.size() - 1 units without splitting a surrogate pair; the units
// after the terminator are left as they were. dst must not be empty.
void putUTF16(std::span<char16_t> dst, std::string_view text);

// The units up to the first 0 (all of them when there is none), decoded.
std::string takeUTF16(std::span<const char16_t> src);

}  // namespace tovrak::plugin
