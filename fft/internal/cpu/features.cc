#include <cpuid.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "fft/internal/cpu/cpu_internal.h"

namespace fft::cpu {
namespace {

// Published records are never changed and never freed: a reader may still be
// copying an older one after a test reset or a new forced record, so every
// record ever published stays owned here for the life of the process.
std::vector<std::unique_ptr<const Features>>& retainedRecords() {
  static auto* records = new std::vector<std::unique_ptr<const Features>>();
  return *records;
}

constinit std::atomic<const Features*> detectedFeatures{nullptr};
constinit std::atomic<const Features*> forcedFeatures{nullptr};
constinit std::mutex detectMutex;             // serialises the first detection
constinit std::mutex retainMutex;             // guards retainedRecords()
constinit std::atomic<std::int64_t> detectionCount{0};

const Features* retain(const Features& f) {
  auto owned = std::make_unique<const Features>(f);
  const Features* p = owned.get();
  std::lock_guard<std::mutex> lock(retainMutex);
  retainedRecords().push_back(std::move(owned));
  return p;
}

constexpr bool bit(std::uint32_t reg, int n) { return ((reg >> n) & 1u) != 0; }

void appendLittleEndian(std::string& s, std::uint32_t reg) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((reg >> (8 * i)) & 0xFFu));
}

}  // namespace

CPUIDResult cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
  CPUIDResult r;
  __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

std::uint32_t xgetbv0() {
  std::uint32_t eax = 0, edx = 0;
  // Encoded directly: the intrinsic would need -mxsave on this baseline file.
  __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
  return eax;
}

RawCPUID readRawCPUID() {
  RawCPUID raw;
  raw.leaf0 = cpuid(0, 0);
  if (raw.leaf0.eax >= 1) raw.leaf1 = cpuid(1, 0);
  if (raw.leaf0.eax >= 7) raw.leaf7 = cpuid(7, 0);
  // XGETBV faults unless the operating system has enabled it (OSXSAVE).
  if (raw.leaf0.eax >= 1 && bit(raw.leaf1.ecx, 27)) raw.xcr0 = xgetbv0();
  return raw;
}

Identity decodeX86Identity(const CPUIDResult& leaf0, const CPUIDResult& leaf1) {
  Identity id;
  if (leaf0.eax == 0) return id;
  appendLittleEndian(id.vendor, leaf0.ebx);
  appendLittleEndian(id.vendor, leaf0.edx);
  appendLittleEndian(id.vendor, leaf0.ecx);
  const std::uint32_t baseFamily = (leaf1.eax >> 8) & 0xFu;
  const std::uint32_t baseModel = (leaf1.eax >> 4) & 0xFu;
  const std::uint32_t extModel = (leaf1.eax >> 16) & 0xFu;
  const std::uint32_t extFamily = (leaf1.eax >> 20) & 0xFFu;
  id.family = baseFamily == 15 ? 15 + extFamily : baseFamily;
  id.model = baseModel;
  if (baseFamily == 6 || baseFamily == 15) id.model |= extModel << 4;
  return id;
}

Identity detectX86Identity() {
  const CPUIDResult leaf0 = cpuid(0, 0);
  if (leaf0.eax == 0) return {};
  return decodeX86Identity(leaf0, cpuid(1, 0));
}

Features decodeFeatures(const RawCPUID& raw) {
  Features f;
  f.HasSSE = true;
  f.Architecture = "amd64";
  const std::uint32_t maxLeaf = raw.leaf0.eax;
  if (maxLeaf >= 1) {
    const std::uint32_t ecx = raw.leaf1.ecx;
    const bool osxsave = bit(ecx, 27);
    // XCR0 bits 1 and 2: XMM and YMM state; bits 5 to 7: opmask and ZMM state.
    const bool ymmState = osxsave && (raw.xcr0 & 0x6u) == 0x6u;
    const bool zmmState = ymmState && (raw.xcr0 & 0xE0u) == 0xE0u;
    f.HasSSE2 = bit(raw.leaf1.edx, 26);
    f.HasSSE3 = bit(ecx, 0);
    f.HasSSSE3 = bit(ecx, 9);
    f.HasSSE41 = bit(ecx, 19);
    // FMA3 is VEX-encoded and faults without the YMM state, like AVX.
    f.HasFMA = bit(ecx, 12) && ymmState;
    f.HasAVX = bit(ecx, 28) && ymmState;
    if (maxLeaf >= 7) {
      f.HasAVX2 = bit(raw.leaf7.ebx, 5) && ymmState;
      f.HasAVX512 = bit(raw.leaf7.ebx, 16) && zmmState;
    }
  }
  const Identity id = decodeX86Identity(raw.leaf0, raw.leaf1);
  f.CPUVendor = id.vendor;
  f.CPUFamily = id.family;
  f.CPUModel = id.model;
  return f;
}

Features detectFeaturesImpl() { return decodeFeatures(readRawCPUID()); }

Features detectFeaturesSlow() {
  std::lock_guard<std::mutex> lock(detectMutex);
  // Another thread may have detected while this one waited for the lock.
  if (const Features* cached = detectedFeatures.load(std::memory_order_acquire)) return *cached;
  detectionCount.fetch_add(1, std::memory_order_relaxed);
  const Features* record = retain(detectFeaturesImpl());
  detectedFeatures.store(record, std::memory_order_release);
  return *record;
}

Features DetectFeatures() {
  if (const Features* forced = forcedFeatures.load(std::memory_order_acquire)) return *forced;
  if (const Features* cached = detectedFeatures.load(std::memory_order_acquire)) return *cached;
  return detectFeaturesSlow();
}

void SetForcedFeatures(const Features& features) {
  forcedFeatures.store(retain(features), std::memory_order_release);
}

void ClearForcedFeatures() { forcedFeatures.store(nullptr, std::memory_order_release); }

void resetDetectedFeaturesForTest() {
  std::lock_guard<std::mutex> lock(detectMutex);
  detectedFeatures.store(nullptr, std::memory_order_release);
  detectionCount.store(0, std::memory_order_relaxed);
}

std::int64_t detectionCountForTest() { return detectionCount.load(std::memory_order_relaxed); }

}  // namespace fft::cpu
