// MD5 digest (served by the platform's crypto library).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace base {

std::array<uint8_t, 16> Md5(std::span<const uint8_t> data);
std::array<uint8_t, 16> Md5(std::string_view text);

// Frees the digest library's per-thread state of the calling thread. Threads
// that end while the process goes on (the module's start-up thread) call it so
// nothing is left behind.
void Md5ReleaseThreadState();

}  // namespace base
