// A plug-in class as its plug-in describes it, and the class ID derived from
// its textual ID.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/error.h"

namespace tovrak::plugin {

inline constexpr uint8_t uuidVersionMask = 15;
inline constexpr uint8_t uuidVersion4 = 64;
inline constexpr uint8_t uuidVariantMask = 63;
inline constexpr uint8_t uuidVariant = 128;

// A plain value. Only ID (through the class ID) and Name reach the host.
struct Info {
  std::string ID;  // reverse-domain plug-in ID; must not be empty
  std::string Name;
  std::string Version;
  std::string Vendor;
  std::string Category;

  // The 16-byte class ID, in the byte order written into VST3 TUIDs.
  std::array<uint8_t, 16> UID() const;
  base::Error ValidateUID() const;
};

// MD5 of the ID with the version-4 and variant bits set. Hosts store class IDs
// in their projects, so this must never change.
std::array<uint8_t, 16> generateDeterministicUID(const std::string& id);

}  // namespace tovrak::plugin
