// IAudioProcessor and the block data the host passes to process: bus
// buffers, parameter-change queues, event lists and the transport.
#pragma once

#include "tovrak/bridge/abi/funknown.h"

namespace tovrak::abi {

// These are the values of symbolicSampleSize in ProcessSetup and ProcessData. They decide which
// member of AudioBusBuffers' pointer union is valid.
inline constexpr int32_t kSample32 = 0;
inline constexpr int32_t kSample64 = 1;
// These are the values of the processMode field in ProcessSetup and ProcessData.
inline constexpr int32_t kRealtime = 0;
inline constexpr int32_t kPrefetch = 1;
inline constexpr int32_t kOffline = 2;

// Speaker bits are ORed into a 64-bit arrangement: stereo is 0x1 | 0x2 = 0x3. Mono uses its own
// single bit rather than kSpeakerL.
inline constexpr uint64_t kSpeakerL = 0x1;
inline constexpr uint64_t kSpeakerR = 0x2;
inline constexpr uint64_t kSpeakerM = 0x80000;
inline constexpr uint64_t kArrangementEmpty = 0;
inline constexpr uint64_t kArrangementMono = kSpeakerM;
inline constexpr uint64_t kArrangementStereo = kSpeakerL | kSpeakerR;

// These are the return values for getTailSamples. kInfiniteTail has all 32 bits set.
inline constexpr uint32_t kNoTail = 0;
inline constexpr uint32_t kInfiniteTail = 0xFFFFFFFF;

// ProcessContext state bits.
inline constexpr uint32_t kPlaying = 0x2;
// These state bits say which ProcessContext fields hold data. For example, state 0x402 is kPlaying
// | kTempoValid: the transport is playing and only tempo among the flagged fields may be read.
inline constexpr uint32_t kCycleActive = 0x4;
inline constexpr uint32_t kRecording = 0x8;
inline constexpr uint32_t kSystemTimeValid = 0x100;
inline constexpr uint32_t kProjectTimeMusicValid = 0x200;
inline constexpr uint32_t kTempoValid = 0x400;
inline constexpr uint32_t kBarPositionValid = 0x800;
inline constexpr uint32_t kCycleValid = 0x1000;
inline constexpr uint32_t kTimeSigValid = 0x2000;
inline constexpr uint32_t kSmpteValid = 0x4000;
inline constexpr uint32_t kClockValid = 0x8000;
inline constexpr uint32_t kContTimeValid = 0x20000;
inline constexpr uint32_t kChordValid = 0x40000;

// Event types and flags.
inline constexpr uint16_t kNoteOnEvent = 0;
// Event::type selects the union member to read. Only note-on and note-off have typed members here,
// so other types go through payload. kLegacyMIDICCOutEvent is the uint16 maximum.
inline constexpr uint16_t kNoteOffEvent = 1;
inline constexpr uint16_t kDataEvent = 2;
inline constexpr uint16_t kPolyPressureEvent = 3;
inline constexpr uint16_t kNoteExpressionValueEvent = 4;
inline constexpr uint16_t kNoteExpressionTextEvent = 5;
inline constexpr uint16_t kChordEvent = 6;
inline constexpr uint16_t kScaleEvent = 7;
inline constexpr uint16_t kLegacyMIDICCOutEvent = 65535;
// A bit tested in Event::flags, separate from the type values above.
inline constexpr uint16_t kIsLive = 1;

// sampleRate needs 8-byte alignment, so 4 padding bytes follow the three int32 fields: 12 + 4 puts
// it at 16, for 24 bytes in all.
struct ProcessSetup {
  int32_t processMode;
  int32_t symbolicSampleSize;
  int32_t maxSamplesPerBlock;
  double sampleRate;
};

// numChannels is followed by 4 padding bytes, so silenceFlags sits at 8. Both pointer members
// share offset 16, and the process's sample size decides which one may be read.
struct AudioBusBuffers {
  int32_t numChannels;
  uint64_t silenceFlags;
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};

// Four bytes in all, which fit at offset 88 of ProcessContext before smpteOffsetSubframes at 92.
struct Chord {
  uint8_t keyNote;
  uint8_t rootNote;
  int16_t chordMask;
};

struct FrameRate {
  uint32_t framesPerSecond;
  uint32_t flags;
};

// After the 4-byte state there are 4 padding bytes, so sampleRate is at 8. The doubles and int64s
// then run to tempo at 72, and the last int32 at 104 is padded to 112 for 8-byte alignment.
struct ProcessContext {
  uint32_t state;
  double sampleRate;
  int64_t projectTimeSamples;
  int64_t systemTime;
  int64_t continousTimeSamples;  // the SDK's spelling
  double projectTimeMusic;
  double barPositionMusic;
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo;
  int32_t timeSigNumerator;
  int32_t timeSigDenominator;
  Chord chord;
  int32_t smpteOffsetSubframes;
  FrameRate frameRate;
  int32_t samplesToNextClock;
};

// 2 + 2 + 4 + 4 + 4 + 4 = 20 bytes, with tuning at 4 and velocity at 8.
struct NoteOnEvent {
  int16_t channel;
  int16_t pitch;
  float tuning;
  float velocity;
  int32_t length;
  int32_t noteId;
};

// The field order differs from NoteOnEvent: velocity is at 4 and tuning is last at 12. Reading a
// note-off through noteOn would therefore pick up the wrong fields.
struct NoteOffEvent {
  int16_t channel;
  int16_t pitch;
  float velocity;
  int32_t noteId;
  float tuning;
};

// The host's getEvent writes a whole Event: copies must be the full 48 bytes,
// which the 8-byte member of the union guarantees.
struct Event {
  // The header is 4 + 4 + 8 + 2 + 2 = 20 bytes, with ppqPosition aligned at 8. The union follows
  // at 24 and spans 24 bytes, making 48.
  int32_t busIndex;
  int32_t sampleOffset;
  double ppqPosition;
  uint16_t flags;
  uint16_t type;
  union {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    uint8_t payload[24];
    // Gives the union 8-byte alignment. This places it at offset 24 rather than 20 after the
    // header, as the noteOn offset assertion checks.
    uint64_t align8;
  };
};

// These forward declarations let ProcessData hold pointers before the tables are defined further
// down.
struct IParameterChanges;
struct IEventList;

// Five int32 fields take 20 bytes and 4 padding bytes follow. The seven pointers then sit at 24,
// 32, …, 72, for 80 bytes.
struct ProcessData {
  int32_t processMode;
  int32_t symbolicSampleSize;
  int32_t numSamples;
  int32_t numInputs;
  int32_t numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, continousTimeSamples) == 32 &&
              offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, chord) == 88 && offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);
static_assert(sizeof(NoteOnEvent) == 20 && sizeof(NoteOffEvent) == 16);
static_assert(offsetof(NoteOffEvent, noteId) == 8 && offsetof(NoteOffEvent, tuning) == 12);
static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
static_assert(offsetof(Event, sampleOffset) == 4 && offsetof(Event, ppqPosition) == 8 &&
              offsetof(Event, flags) == 16 && offsetof(Event, type) == 18 && offsetof(Event, noteOn) == 24);
static_assert(sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, inputs) == 24 && offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, inputEvents) == 56 && offsetof(ProcessData, processContext) == 72);

// Eight own slots after FUnknown's three, 11 in all. process is the ninth slot, at 72.
struct IAudioProcessorVtbl {
  FUnknownVtbl unknown;
  tresult (*setBusArrangements)(void* self, uint64_t* inputs, int32_t numIns, uint64_t* outputs, int32_t numOuts);
  tresult (*getBusArrangement)(void* self, int32_t dir, int32_t index, uint64_t* arr);
  tresult (*canProcessSampleSize)(void* self, int32_t symbolicSampleSize);
  uint32_t (*getLatencySamples)(void* self);
  tresult (*setupProcessing)(void* self, ProcessSetup* setup);
  tresult (*setProcessing)(void* self, TBool state);
  tresult (*process)(void* self, ProcessData* data);
  uint32_t (*getTailSamples)(void* self);
};

struct IAudioProcessor {
  const IAudioProcessorVtbl* lpVtbl;
};

static_assert(offsetof(IAudioProcessorVtbl, setBusArrangements) == 8 * 3);
static_assert(offsetof(IAudioProcessorVtbl, process) == 8 * 9);
static_assert(sizeof(IAudioProcessorVtbl) == 8 * 11);

// Four own slots make 7 in all. getPoint reports its results through two out-pointers, and
// addPoint reports the new point's position through index.
struct IParamValueQueueVtbl {
  FUnknownVtbl unknown;
  uint32_t (*getParameterId)(void* self);
  int32_t (*getPointCount)(void* self);
  tresult (*getPoint)(void* self, int32_t index, int32_t* sampleOffset, double* value);
  tresult (*addPoint)(void* self, int32_t sampleOffset, double value, int32_t* index);
};

struct IParamValueQueue {
  const IParamValueQueueVtbl* lpVtbl;
};

// Three own slots make 6. Both data getters return a queue face, and addParameterData also reports
// its index through an out-pointer.
struct IParameterChangesVtbl {
  FUnknownVtbl unknown;
  int32_t (*getParameterCount)(void* self);
  IParamValueQueue* (*getParameterData)(void* self, int32_t index);
  // The id is passed by pointer.
  IParamValueQueue* (*addParameterData)(void* self, const uint32_t* id, int32_t* index);
};

struct IParameterChanges {
  const IParameterChangesVtbl* lpVtbl;
};

// getEvent fills a caller-supplied Event of 48 bytes. addEvent takes the event by pointer.
struct IEventListVtbl {
  FUnknownVtbl unknown;
  int32_t (*getEventCount)(void* self);
  tresult (*getEvent)(void* self, int32_t index, Event* e);
  tresult (*addEvent)(void* self, Event* e);
};

struct IEventList {
  const IEventListVtbl* lpVtbl;
};

// These size checks catch a slot added or dropped by mistake. Any shift would make the host call
// the wrong function.
static_assert(sizeof(IParamValueQueueVtbl) == 8 * 7);
static_assert(sizeof(IParameterChangesVtbl) == 8 * 6);
static_assert(sizeof(IEventListVtbl) == 8 * 6);

}  // namespace tovrak::abi
