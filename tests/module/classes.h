// The test module's classes, in registration order, as the tests expect them.
#pragma once

#include <cstdint>

namespace tests::module {

inline constexpr char ClassPlain[] = "org.tovrak.test.plain";
inline constexpr char ClassPrograms[] = "org.tovrak.test.programs";
inline constexpr char ClassMIDI[] = "org.tovrak.test.midi";
inline constexpr char ClassLatency[] = "org.tovrak.test.latency";
inline constexpr char ClassFaulty[] = "org.tovrak.test.faulty";
inline constexpr char ClassNoCreate[] = "org.tovrak.test.nocreate";

inline constexpr uint32_t ProgramParameterID = 100;

void Init();

}  // namespace tests::module
