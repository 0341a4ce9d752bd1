// Package-internal parts of fft::cpu, visible to its own tests.
#pragma once

#include <atomic>
#include <cstdint>

#include "fft/internal/cpu/cpu.h"

namespace fft::cpu {

struct CPUIDResult {
  std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// Executes CPUID with EAX = leaf and ECX = subleaf.
CPUIDResult cpuid(std::uint32_t leaf, std::uint32_t subleaf);
// XGETBV with ECX = 0: the low 32 bits of XCR0. Only valid when CPUID leaf 1
// reports OSXSAVE; the instruction faults otherwise.
std::uint32_t xgetbv0();
std::uint64_t readCycleCounter();

// What detection reads from the processor; leaf7 and xcr0 are meaningful only
// where the highest leaf and OSXSAVE allow them to be read.
struct RawCPUID {
  CPUIDResult leaf0;  // EAX: highest standard leaf; EBX, EDX, ECX: vendor
  CPUIDResult leaf1;
  CPUIDResult leaf7;  // subleaf 0
  std::uint32_t xcr0 = 0;
};

// Reads the registers that decodeFeatures needs, XGETBV only after OSXSAVE.
RawCPUID readRawCPUID();

struct Identity {
  std::string vendor;
  std::uint32_t family = 0;
  std::uint32_t model = 0;
};

// Vendor, display family and display model from leaves 0 and 1.
Identity decodeX86Identity(const CPUIDResult& leaf0, const CPUIDResult& leaf1);
Identity detectX86Identity();
// The feature record for the given registers, identity included.
Features decodeFeatures(const RawCPUID& raw);
Features detectFeaturesImpl();
Features detectFeaturesSlow();

// Calibrated counter cycles per nanosecond (truncated); 0 until calibrated
// and when calibration fails.
extern std::atomic<std::int64_t> cyclesPerNanosecond;
extern std::atomic<std::int64_t> counterFrequencyHz;

void initCycleCounter();
void calibrateCycleCounter();

// Test hooks: forget the cached detection (the old record stays allocated, so
// copies taken concurrently stay valid) and count the detections run.
void resetDetectedFeaturesForTest();
std::int64_t detectionCountForTest();

}  // namespace fft::cpu
