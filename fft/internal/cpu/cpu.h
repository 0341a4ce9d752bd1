// Which instruction sets the processor offers, detected on first demand and
// cached for the life of the process, and the time-stamp-counter calibration
// that runs once at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace fft::cpu {

struct Features {
  bool HasSSE = false;     // always true on x86-64
  bool HasSSE2 = false;
  bool HasSSE3 = false;
  bool HasSSSE3 = false;
  bool HasSSE41 = false;
  bool HasAVX = false;     // with the operating system saving the YMM state
  bool HasAVX2 = false;    // with the operating system saving the YMM state
  bool HasFMA = false;
  bool HasAVX512 = false;  // Foundation, with opmask and ZMM state saved
  bool HasNEON = false;    // false on x86-64
  // Registry lookups return generic codelets only and the engine's scaling
  // takes its portable path; detection never sets it.
  bool ForceGeneric = false;
  // Both texts fit the short-string buffer (at most 12 characters), so copying
  // a record allocates nothing.
  std::string Architecture;
  std::string CPUVendor;  // 12 characters, empty without a standard leaf
  std::uint32_t CPUFamily = 0;  // display family
  std::uint32_t CPUModel = 0;   // display model

  friend bool operator==(const Features&, const Features&) = default;
};

// The record in force, as a copy: a forced record when one is installed, else
// the cached detection, else a first detection (which is then cached). Safe
// from any thread; after the first detection it takes no lock and allocates
// nothing.
Features DetectFeatures();

// Installs a record that DetectFeatures returns instead of the detected one,
// until ClearForcedFeatures. For tests that exercise the generic and every
// SIMD path on one machine; the module never installs one.
void SetForcedFeatures(const Features& features);
void ClearForcedFeatures();

// LFENCE then RDTSC: the 64-bit time-stamp counter.
std::uint64_t ReadCycleCounter();

// Package start-up: sets the counter frequency to 0 and calibrates the cycle
// counter, a busy wait of at least 10 ms. Runs once; later calls return at once.
void Init();

}  // namespace fft::cpu
