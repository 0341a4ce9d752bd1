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
inline constexpr char ClassBlocks[] = "org.tovrak.test.blocks";
inline constexpr char ClassQuiet[] = "org.tovrak.test.quiet";

inline constexpr uint32_t ProgramParameterID = 100;

// The MIDI class maps controllers 1 and 129 to its parameter 2, controller 7
// to no parameter (0xFFFFFFFF) and 8 to an unregistered id (77).
inline constexpr uint32_t MIDIModParameter = 2;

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

// The block classes (blocks: logging, quiet: silent) have a stereo input and
// output, an event input and an event output bus, three parameters and four
// factory programs ("Zero" to "Three", selected through ProgramParameterID).
// ProcessAudio writes input + Level into every output sample and echoes each
// input note one semitone up at its offset; a note 120 makes it queue, at the
// piece's start, one valid note-off (note 1) and the events that must never
// reach the host: velocity 200, channel 16, an offset equal to the piece's
// length, and a control change. ApplyFactoryProgram sets Preset to the
// program's index. Only the blocks class writes "processor: ..." lines:
//   ProcessAudio n=<samples> in=<channels> out=<channels> level=<Level>
//     play=<0|1> pts=<project samples> ptm=<quarter notes> cts=<continuous samples> ev=<note@offset,...>
//     work=<samples of the context's work buffer>
//   AutomationParameterChanged <id> <value>
//   ApplyFactoryProgram <index>
// and "host: ..." for every traced call. The quiet class keeps a custom state
// section: the number of programs it has applied, little-endian 32 bits.
inline constexpr uint32_t BlocksLevel = 1;   // 0..1, default 0
inline constexpr uint32_t BlocksTone = 2;    // 0..1, default 0.5
inline constexpr uint32_t BlocksPreset = 3;  // 0..3, 3 steps, default 0
inline constexpr uint8_t BlocksBurstNote = 120;

void Init();

}  // namespace tests::module
