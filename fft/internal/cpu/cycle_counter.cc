#include <chrono>
#include <mutex>

#include "fft/internal/cpu/cpu_internal.h"

namespace fft::cpu {

constinit std::atomic<std::int64_t> cyclesPerNanosecond{0};
constinit std::atomic<std::int64_t> counterFrequencyHz{0};

namespace {
constinit std::once_flag initOnce;
constexpr std::int64_t kCalibrationNanoseconds = 10'000'000;
}  // namespace

std::uint64_t readCycleCounter() {
  std::uint32_t lo = 0, hi = 0;
  // LFENCE keeps RDTSC from running ahead of earlier instructions.
  __asm__ volatile("lfence\n\trdtsc" : "=a"(lo), "=d"(hi) : : "memory");
  return (static_cast<std::uint64_t>(hi) << 32) | lo;
}

std::uint64_t ReadCycleCounter() { return readCycleCounter(); }

void calibrateCycleCounter() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const std::uint64_t startCycles = readCycleCounter();
  while (std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count() <
         kCalibrationNanoseconds) {
  }
  const std::uint64_t endCycles = readCycleCounter();
  const std::int64_t nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
  // A counter that went backwards (read on two unsynchronised cores) comes out
  // negative here and is rejected with the counter that did not advance.
  const auto cycles = static_cast<std::int64_t>(endCycles - startCycles);
  if (nanoseconds > 0 && cycles > 0) {
    cyclesPerNanosecond.store(cycles / nanoseconds, std::memory_order_relaxed);
  }
}

void initCycleCounter() {
  counterFrequencyHz.store(0, std::memory_order_relaxed);
  calibrateCycleCounter();
}

void Init() { std::call_once(initOnce, initCycleCounter); }

}  // namespace fft::cpu
