/*
 * Derives a plug-in's 16-byte class ID from its textual ID and checks that the ID is present.
 */
#include "tovrak/pkg/framework/plugin/info.h"

#include "base/md5.h"

namespace tovrak::plugin {

std::array<uint8_t, 16> generateDeterministicUID(const std::string& id) {
  std::array<uint8_t, 16> uid = base::Md5(std::string_view(id));
  // Byte 6 keeps its low four bits and gets 4 in its high four; byte 8 keeps its low six bits and
  // gets binary 10 in its top two.
  uid[6] = uint8_t((uid[6] & uuidVersionMask) | uuidVersion4);
  uid[8] = uint8_t((uid[8] & uuidVariantMask) | uuidVariant);
  return uid;
}

std::array<uint8_t, 16> Info::UID() const { return generateDeterministicUID(ID); }

base::Error Info::ValidateUID() const {
  // Only emptiness is checked.
  if (ID.empty()) return base::Error::New("plugin ID cannot be empty");
  return {};
}

}  // namespace tovrak::plugin
