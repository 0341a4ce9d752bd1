#include "base/md5.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace base {

std::array<uint8_t, 16> Md5(std::span<const uint8_t> data) {
  std::array<uint8_t, 16> out{};
  unsigned int len = 0;
  // EVP_Digest with MD5 cannot fail for in-memory input short of allocation
  // failure, in which case the digest stays all zero.
  EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_md5(), nullptr);
  return out;
}

std::array<uint8_t, 16> Md5(std::string_view text) {
  return Md5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void Md5ReleaseThreadState() { OPENSSL_thread_stop(); }

}  // namespace base
