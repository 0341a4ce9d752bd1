// MD5 digest (RFC 1321), used for the class IDs the host sees.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace base {

std::array<uint8_t, 16> Md5(std::span<const uint8_t> data);
std::array<uint8_t, 16> Md5(std::string_view text);

}  // namespace base
