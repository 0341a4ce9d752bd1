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
inline constexpr char ClassRecorder[] = "org.tovrak.test.recorder";
inline constexpr char ClassEditorState[] = "org.tovrak.test.editorstate";

inline constexpr uint32_t ProgramParameterID = 100;

// The recorder's parameters, in registration order.
inline constexpr uint32_t RecorderGain = 1;     // -60..12 dB, linear, default 0
inline constexpr uint32_t RecorderCutoff = 2;   // 20..20000 Hz, logarithmic (factor 9), default 1000
inline constexpr uint32_t RecorderVoices = 3;   // 1..8, 7 steps, default 4
inline constexpr uint32_t RecorderMode = 4;     // list "Clean" (alias "c"), "Warm", "Hot" (alias "h")
inline constexpr uint32_t RecorderLabel = 5;    // texts of 200 units below 0.5, else 126 units and a pair

// The recorder writes one line to standard error for every call it receives
// ("processor: ...") and for every traced host call ("host: ..."). Its
// Initialize refuses a sample rate of 0 or below, and SetProcessing refuses
// while it is not active. Its custom state section is "REC" 1 and a
// little-endian count of the controller changes it was told of.
inline constexpr char RecorderCustomMagic[] = {'R', 'E', 'C', 1};

// The latency class keeps its latency (64 at first) as its custom state: a
// little-endian 32-bit count.
inline constexpr uint32_t InitialLatency = 64;

void Init();

}  // namespace tests::module
