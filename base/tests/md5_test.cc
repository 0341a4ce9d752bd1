/*
 * Checks the Md5 digest of text and bytes. It uses the standard test suite, lengths on each side
 * of the block padding boundaries, and bytes at or above 0x80.
 */
#include "base/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

// Lowercase hex, high nibble first, to compare against the published digest strings.
std::string Hex(const std::array<uint8_t, 16>& d) {
  static const char* k = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d) {
    s.push_back(k[b >> 4]);
    s.push_back(k[b & 15]);
  }
  return s;
}

TEST(Md5, Rfc1321TestSuite) {
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // The streamed message names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(Hex(Md5(c.text)), c.digest) << '"' << c.text << '"';
}

// Lengths around the padding's turns: the length field fits in the last block
// up to 55 bytes of tail and needs a block of its own from 56 on.
TEST(Md5, LengthsAroundBlockBoundaries) {
  struct Case {
    size_t n;
    const char* digest;
  };
  const Case cases[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
      {63, "b06521f39153d618550606be297466d5"},  {64, "014842d480b571495a4a0363793f7367"},
      {65, "c743a45e0d2e6a95cb859adae0248435"},  {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
      {120, "5f61c0ccad4cac44c75ff505e1f1e537"}, {128, "e510683b3f5ffe4093d021808bc6ff70"},
      {1000000, "7707d6ae4e027c70eea2a935c2296f21"},
  };
  // One million repeated 'a' also exercises many full 64-byte blocks.
  for (const Case& c : cases) EXPECT_EQ(Hex(Md5(std::string(c.n, 'a'))), c.digest) << c.n << " bytes";
}

TEST(Md5, BytesAboveAsciiAreUnsigned) {
  // If bytes above 0x7F were sign-extended as char, this digest would differ.
  const std::vector<uint8_t> bytes = {0x00, 0xff, 0x80};
  EXPECT_EQ(Hex(Md5(bytes)), "4fd64cb80c3f86e1e9d0f559af8b370f");
}

}  // namespace
}  // namespace base
