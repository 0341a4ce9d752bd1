/*
 * Tests the class ID derived from a plug-in ID and the check that the ID is present.
 */
#include "tovrak/pkg/framework/plugin/info.h"

#include <gtest/gtest.h>

namespace tovrak::plugin {
namespace {

Info infoWithID(std::string id) {
  Info info;
  info.ID = std::move(id);
  return info;
}

TEST(InfoTest, UIDIsTheDigestWithVersionAndVariantBits) {
  // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72.
  Info info = infoWithID("abc");
  // Only bytes 6 and 8 can differ from the digest. 0x4f keeps its value because its high nibble is
  // already 4, while 0xd6 becomes 0x96 once its top bits are set to 10.
  std::array<uint8_t, 16> want = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                  0x96, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  EXPECT_EQ(info.UID(), want);
}

TEST(InfoTest, UIDSetsHighBitsOfBytes6And8WhateverTheDigest) {
  for (const char* id : {"a", "org.example.one", "org.example.two", "x.y.z"}) {
    auto uid = infoWithID(id).UID();
    // Byte 6's high nibble must read 4, and byte 8's top two bits must read binary 10, that is 2.
    EXPECT_EQ(uid[6] >> 4, 4) << id;
    EXPECT_EQ(uid[8] >> 6, 2) << id;
  }
}

TEST(InfoTest, ValidateUIDRefusesEmptyID) {
  EXPECT_FALSE(infoWithID("a").ValidateUID());
  base::Error err = Info().ValidateUID();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "plugin ID cannot be empty");
}

}  // namespace
}  // namespace tovrak::plugin
