#include "vectormath/cpu/features.h"

#include <cpuid.h>

#include <cstdint>

namespace vectormath::cpu {
namespace {

uint64_t readXCR0() {
  uint32_t lo = 0;
  uint32_t hi = 0;
  // xgetbv by its encoding, so that this file needs no -mxsave.
  __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(lo), "=d"(hi) : "c"(0));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}

Features detect() {
  Features f;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return f;
  f.SSE2 = (edx & bit_SSE2) != 0;
  const bool osxsave = (ecx & bit_OSXSAVE) != 0;
  const bool avx = (ecx & bit_AVX) != 0;
  const bool fma = (ecx & bit_FMA) != 0;
  // XGETBV faults unless the OS has enabled XSAVE, so OSXSAVE gates it.
  bool ymmState = false;
  if (osxsave) {
    const uint64_t xcr0 = readXCR0();
    ymmState = (xcr0 & 0x6) == 0x6;  // XMM and YMM state
  }
  bool avx2 = false;
  if (__get_cpuid_max(0, nullptr) >= 7) {
    unsigned a7 = 0, b7 = 0, c7 = 0, d7 = 0;
    __cpuid_count(7, 0, a7, b7, c7, d7);
    avx2 = (b7 & bit_AVX2) != 0;
  }
  f.AVX2 = avx && avx2 && ymmState;
  f.FMA = avx && fma && ymmState;
  return f;
}

}  // namespace

const Features& DetectFeatures() {
  static const Features features = detect();
  return features;
}

bool Supports(SIMDLevel level) {
  const Features& f = DetectFeatures();
  switch (level) {
    case SIMDLevel::kGeneric:
      return true;
    case SIMDLevel::kSSE2:
      return f.SSE2;
    case SIMDLevel::kAVX2:
      return f.AVX2;
  }
  return false;
}

}  // namespace vectormath::cpu
