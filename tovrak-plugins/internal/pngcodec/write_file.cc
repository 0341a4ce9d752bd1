/*
 * Encodes the pixels as PNG and writes the bytes to the file at path, returning the encoded bytes
 * together with the first error from encoding, opening, writing or closing.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/format.h"
#include "tovrak-plugins/internal/pngcodec/pngcodec.h"

namespace tovrak_plugins::pngcodec {

EncodeResult WriteFile(const std::string& path, std::span<const uint8_t> pixels, int64_t width, int64_t height,
                       int channels) {
  EncodeResult r = Encode(pixels, width, height, channels);
  if (r.err) return r;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    r.err = base::Errorf("png: open %s: %s", path, std::strerror(errno));
    return r;
  }
  const bool written = std::fwrite(r.data.data(), 1, r.data.size(), f) == r.data.size();
  // fclose can overwrite errno, so the write's errno is kept; a failed write reports it, and a
  // failed close alone reports fclose's errno.
  const int saved = errno;
  if (std::fclose(f) != 0 || !written) {
    r.err = base::Errorf("png: write %s: %s", path, std::strerror(written ? errno : saved));
  }
  return r;
}

}  // namespace tovrak_plugins::pngcodec
