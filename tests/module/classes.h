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

inline constexpr char ClassEditor[] = "org.tovrak.test.editor";
inline constexpr char ClassEditorBasic[] = "org.tovrak.test.editor-basic";
inline constexpr char ClassEditorNone[] = "org.tovrak.test.editor-none";
inline constexpr char ClassEditorFlat[] = "org.tovrak.test.editor-flat";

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

// The editor classes share one processor: parameters EditorLevel and
// EditorPan, two factory programs ("Init", "Bright") selected through
// ProgramParameterID, and the lines
//   processor: ControllerParameterChanged <id> <value>
//   processor: ApplyFactoryProgram <index>
//   processor: Terminate
//   host: <traced call> <int> <int> <int> <float>
// Its editor (none for the "none" class; 0 by 89 pixels for the "flat" one;
// EditorView only for the "basic" one; EditorView, EditorInput,
// ScalableEditor and ResizableEditor for ClassEditor) starts at
// EditorWidth by EditorHeight and writes "editor: ..." lines:
//   CreateEditor handles=<live handles>      (the processor, for every class)
//   destroyed handles=<live handles>
//   Attach <platform> <parent>, then StartTimer <ns>: <result> for its 40 ms
//     timer; the parents below change what Attach does after that
//   Remove, tick <n>, Resize <w>x<h> (refused for width EditorRefusedWidth)
//   OnKey <character> <code> <modifiers> <down> (handled when down)
//   OnWheel <distance> (handled when > 0), OnFocus <0|1>
//   SetScaleFactor <f>: asks the host for the base size times f (rounded)
//     while attached; refuses factors above 4
//   ConstrainSize <w>x<h>: clamps to 100..1000 by 50..500; width
//     EditorNoSizeWidth gives 0 by 0
// Results are "ok" or the error's text. The host drives the editor in any
// state through isPlatformTypeSupported("cmd:<letter> <args>"), which runs
// the command, writes "<Command> <args>: <result>" and answers no:
//   b id / p id value / e id: BeginEdit, PerformEdit ("nan" allowed), EndEdit
//   t ns: StartTimer with that interval (ticks write "tick")
//   s: runs the last timer's stop function, twice
//   r w h: RequestResize;  d: MarkDirty
//   c: the next tick stops its own timer from inside the tick
//   g: every tick makes a gesture: begin, perform 0.5, end on EditorLevel
//   R: Remove also asks for a resize and writes "RequestResize in Remove: <result>"
inline constexpr uint32_t EditorLevel = 1;  // default 0.25
inline constexpr uint32_t EditorPan = 2;    // default 0.5
inline constexpr int32_t EditorWidth = 200;
inline constexpr int32_t EditorHeight = 100;
inline constexpr int32_t EditorRefusedWidth = 13;
inline constexpr int32_t EditorNoSizeWidth = 7;
inline constexpr uintptr_t EditorParentFail = 0xBAD;    // Attach fails after starting its timer
inline constexpr uintptr_t EditorParentFault = 0xFA17;  // Attach faults after starting its timer
inline constexpr uintptr_t EditorParentResize = 0x5125;  // Attach asks for twice its size after the timer

void Init();

}  // namespace tests::module
