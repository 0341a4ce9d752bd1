/*
 * Converts between UTF-8 text and UTF-16 buffers by handing each direction to base's conversion
 * helpers.
 */
#include "tovrak/pkg/plugin/text.h"

#include "base/utf.h"

namespace tovrak::plugin {

void putUTF16(std::span<char16_t> dst, std::string_view text) {
  base::CopyToUtf16Buffer(text, dst.data(), dst.size());
}

std::string takeUTF16(std::span<const char16_t> src) { return base::Utf16BufferToUtf8(src.data(), src.size()); }

}  // namespace tovrak::plugin
