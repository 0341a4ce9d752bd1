// What the package side of the binding shares about VST3: constants, the
// records in which the component describes itself, and the interface IDs.
#pragma once

#include <cstdint>
#include <string>

namespace tovrak::vst3 {

inline constexpr int64_t MaxStreamSize = 268435456;  // 256 MiB: largest stream ReadAll accepts
// Request size for each Read when ReadAll reads in pieces; the stream test expects 4096-byte
// requests on that path.
inline constexpr int32_t readChunkSize = 4096;
inline constexpr int64_t MaxArraySize = 1073741824;
inline constexpr int64_t MaxStringLength = 16777216;

inline constexpr int32_t SeekSet = 0;
inline constexpr int32_t SeekCur = 1;
inline constexpr int32_t SeekEnd = 2;

// ResultOK, ResultOk and ResultTrue are all 0. StreamWrapper treats any nonzero tresult as a
// failure, ResultFalse included, as the stream test's write with tresult 1 shows.
inline constexpr int32_t ResultOK = 0;
inline constexpr int32_t ResultOk = 0;
inline constexpr int32_t ResultTrue = 0;
inline constexpr int32_t ResultFalse = 1;

inline constexpr int32_t MediaTypeAudio = 0;
inline constexpr int32_t MediaTypeEvent = 1;
inline constexpr int32_t BusDirectionInput = 0;
inline constexpr int32_t BusDirectionOutput = 1;
inline constexpr int32_t BusTypeMain = 0;
inline constexpr int32_t BusTypeAux = 1;

// Single-bit flags that combine with OR in ParameterInfo::Flags; ParameterIsBypass is bit 16, well
// above the others.
inline constexpr int32_t ParameterCanAutomate = 1;
inline constexpr int32_t ParameterIsReadOnly = 2;
inline constexpr int32_t ParameterIsWrapAround = 4;
inline constexpr int32_t ParameterIsList = 8;
inline constexpr int32_t ParameterIsHidden = 16;
inline constexpr int32_t ParameterIsBypass = 65536;

// Single-bit flags; testing one means masking it, e.g. flags & ProcessContextFlagTempoValid.
inline constexpr uint32_t ProcessContextFlagPlaying = 2;
inline constexpr uint32_t ProcessContextFlagCycleActive = 4;
inline constexpr uint32_t ProcessContextFlagRecording = 8;
inline constexpr uint32_t ProcessContextFlagSystemTimeValid = 256;
inline constexpr uint32_t ProcessContextFlagProjectTimeValid = 512;
inline constexpr uint32_t ProcessContextFlagTempoValid = 1024;
inline constexpr uint32_t ProcessContextFlagBarPositionValid = 2048;
inline constexpr uint32_t ProcessContextFlagCycleValid = 4096;
inline constexpr uint32_t ProcessContextFlagTimeSigValid = 8192;
inline constexpr uint32_t ProcessContextFlagSmpteValid = 16384;
inline constexpr uint32_t ProcessContextFlagClockValid = 32768;
inline constexpr uint32_t ProcessContextFlagContTimeValid = 131072;
inline constexpr uint32_t ProcessContextFlagChordValid = 262144;

// Flags holds an OR of the Parameter* bits, e.g. CanAutomate | IsList = 1 | 8 = 9.
struct ParameterInfo {
  uint32_t ID = 0;
  std::string Title;
  std::string ShortTitle;
  std::string Units;
  int32_t StepCount = 0;
  double DefaultValue = 0;
  int32_t UnitID = 0;
  int32_t Flags = 0;
};

// MediaType, Direction and BusType take the MediaType*, BusDirection* and BusType* constants; the
// zero defaults mean an audio input main bus.
struct BusInfo {
  int32_t MediaType = 0;
  int32_t Direction = 0;
  int32_t ChannelCount = 0;
  std::string Name;
  int32_t BusType = 0;
  uint32_t Flags = 0;
};

struct ProcessSetup {
  int32_t ProcessMode = 0;
  int32_t SymbolicSampleSize = 0;
  int32_t MaxSamplesPerBlock = 0;
  double SampleRate = 0;
};

// Interface IDs, copied from the native layer's constants by Init().
extern uint8_t IIDFUnknown[16];
extern uint8_t IIDIPluginFactory[16];
extern uint8_t IIDIComponent[16];
extern uint8_t IIDIAudioProcessor[16];
extern uint8_t IIDIEditController[16];
extern uint8_t IIDIBStream[16];

// Package initialisation: fills the interface IDs. Idempotent.
void Init();

}  // namespace tovrak::vst3
