// The per-block view that a processor's ProcessAudio receives: channel
// buffers, sample count and rate, bus views, the block's parameter changes,
// the transport and the note-event queues.
//
// The component makes a Context at creation and a new one at every setup,
// sized for the maximum block, so that the audio thread fills and uses it
// without allocating. A Context is used by one thread at a time: the UI
// thread builds it and publishes it; from then on only the audio thread uses
// it (the UI thread empties its changes and queues on deactivation, while
// processing is off).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tovrak/pkg/framework/bus/bus.h"
#include "tovrak/pkg/framework/param/param.h"
#include "tovrak/pkg/midi/midi.h"

namespace tovrak::process {

inline constexpr int32_t minParameterChanges = 128;
inline constexpr int32_t maxParameterChanges = 16384;
inline constexpr size_t eventScratchCapacity = 64;
inline constexpr size_t maxScratchChannels = 32;
inline constexpr int32_t stereoChannelCount = 2;

// A view of one channel's 32-bit samples; the host or a scratch buffer owns them.
using Channel = std::span<float>;

// One point of a host parameter queue, as the host sent it (not clamped).
struct ParameterChange {
  uint32_t ParamID = 0;
  double Value = 0;
  int64_t SampleOffset = 0;
};

// The host's transport for the block; all zero when the host sends none.
struct TransportInfo {
  bool IsPlaying = false;
  bool IsRecording = false;
  bool IsCycling = false;
  double Tempo = 0;  // beats per minute, valid with HasTempo
  int32_t TimeSigNumerator = 0;
  int32_t TimeSigDenominator = 0;
  double ProjectTimeMusic = 0;  // quarter notes
  double BarPositionMusic = 0;
  double CycleStartMusic = 0;
  double CycleEndMusic = 0;
  int64_t ProjectTimeSamples = 0;  // always filled
  int64_t ContinuousTimeSamples = 0;
  int32_t SamplesToNextClock = 0;  // filled when the host marks it valid
  bool HasTempo = false;
  bool HasTimeSignature = false;
  bool HasMusicalTime = false;
  bool HasBarPosition = false;
  bool HasCycle = false;
  bool HasContinuousTime = false;

  // 60 / Tempo × sampleRate with a valid positive tempo, else 0.
  double GetSamplesPerBeat(double sampleRate) const;
  // The project position in beats (quarter notes), 0 without musical time.
  double GetBeatPosition() const;
  // Whether a beat starts within the next numSamples samples at the rate.
  bool IsOnBeat(double sampleRate, int64_t numSamples) const;
};

// One bus's channels for the current block or piece: empty when the bus is
// not mapped. BusInfo is a copy of the bus taken at setup; it shares the
// bus's live activation flag.
struct BusBuffers {
  std::vector<Channel> Channels;
  std::shared_ptr<const bus::Info> BusInfo;
};

class Context;

// Per-bus views of a context, one per audio bus of each direction in
// configuration order.
class MultiBusContext {
 public:
  MultiBusContext(Context* ctx, const bus::Configuration* config) : ctx_(ctx), BusConfig(config) {}

  // The context it belongs to.
  Context& context() const { return *ctx_; }

  // Zeroes every channel of every output bus view.
  void ClearAllOutputs();
  int32_t NumInputBuses() const { return int32_t(InputBuses.size()); }
  int32_t NumOutputBuses() const { return int32_t(OutputBuses.size()); }
  // Copies each input bus into the output bus of the same position, channel
  // by channel as far as both have channels, and zeroes the rest.
  void PassThroughAll();

 private:
  Context* ctx_;

 public:
  std::vector<BusBuffers> InputBuses;
  std::vector<BusBuffers> OutputBuses;
  const bus::Configuration* BusConfig;
};

class Context {
 public:
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context();

  // Input and output channels of the block or piece, bus after bus.
  std::vector<Channel> Input;
  std::vector<Channel> Output;
  double SampleRate = 0;  // of the last setup, copied in at every block
  std::unique_ptr<MultiBusContext> Buses;  // none until the first setup
  std::unique_ptr<TransportInfo> Transport;

  // The count is marked as set; a negative count gives 0.
  void SetNumSamples(int64_t n);
  // The set count; otherwise the length of the first input channel (when it
  // has samples), else of the first output channel, else 0.
  int64_t NumSamples() const;
  // Writes 0.0 into every sample of every output channel.
  void Clear();

  // Fills the next free slot; with every slot in use, overwrites the latest
  // slot of the same parameter (value and offset) or drops the point.
  void AddParameterChange(uint32_t id, double value, int64_t offset);
  // The slots in use, in their current order.
  std::span<ParameterChange> GetParameterChanges() { return {paramChanges.get(), size_t(changeCount)}; }
  std::span<const ParameterChange> GetParameterChanges() const { return {paramChanges.get(), size_t(changeCount)}; }
  bool HasParameterChanges() const { return changeCount > 0; }
  // Counts go to 0; the slots are overwritten later.
  void ResetParameterChanges();
  // Stable by ascending offset: changes of one offset keep their order. Uses
  // the context's own scratch, so it allocates nothing.
  void SortParameterChanges();
  // Sets a registered parameter (non-finite values ignored, the rest clamped).
  void ApplyParameterChange(const ParameterChange& change);
  int64_t CoalescedParameterChanges() const { return coalescedCount; }
  int64_t DroppedParameterChanges() const { return droppedCount; }
  // Number of change slots.
  int32_t ParameterChangeCapacity() const { return paramSlots; }

  void AddInputEvent(const midi::Event& e) { eventBuffer->AddInputEvent(e); }
  void ClearInputEvents() { eventBuffer->ClearInput(); }
  void ClearOutputEvents() { eventBuffer->ClearOutput(); }
  void ClearAllEvents() { eventBuffer->ClearAll(); }
  std::vector<midi::Event>& AppendOutputEvents(std::vector<midi::Event>& list) const {
    return eventBuffer->AppendOutputEvents(list);
  }
  // False when the memory cannot be had.
  bool ReserveOutputEvents(size_t n) { return eventBuffer->ReserveOutputEvents(n); }
  bool HasInputEvents() const { return !eventBuffer->Input().IsEmpty(); }
  // The input (host to processor) and output (processor to host) queues; a
  // processor queues its note events on the output queue.
  midi::EventBuffer& Events() { return *eventBuffer; }

  // Copies input channel i to output channel i for every pair, up to the
  // sample count; output channels without an input are zeroed.
  void CopyInputToOutput();
  void PassThrough() { CopyInputToOutput(); }
  // The larger of the input and output channel counts.
  int32_t GetNumChannels() const;
  // Stereo pairs among those channels.
  int32_t GetNumStereoChannels() const { return GetNumChannels() / stereoChannelCount; }
  int32_t NumInputChannels() const { return int32_t(Input.size()); }
  int32_t NumOutputChannels() const { return int32_t(Output.size()); }
  // A registered parameter's normalised or plain value; 0 for an unknown id.
  double Param(uint32_t id) const;
  double ParamPlain(uint32_t id) const;

  // Scratch for a processor, sized at construction: two buffers of the
  // maximum block size, two sample lists and two event lists with room for
  // maxScratchChannels and eventScratchCapacity entries.
  std::span<float> WorkBuffer() { return {workBuffer, bufferSamples}; }
  std::span<float> TempBuffer() { return {tempBuffer, bufferSamples}; }
  std::vector<float>& SampleIn() { return sampleIn; }
  std::vector<float>& SampleOut() { return sampleOut; }
  std::vector<midi::Event>& EventScratch() { return eventScratch; }
  std::vector<midi::Event>& DispatchScratch() { return dispatchScratch; }

  const param::Registry* Registry() const { return params; }

 private:
  friend std::unique_ptr<Context> NewContext(int32_t maxBlockSize, const param::Registry* registry);
  Context() = default;

  // Makes the sample lists hold n zeroed entries, within their room.
  void ensureSampleScratch(size_t n);
  // The sample count as a signed 32-bit number, saturated.
  int32_t numSamplesInt32() const;

  int64_t numSamples = 0;
  bool hasNumSamples = false;
  // One anonymous mapping holds both buffers: its pages stay untouched until
  // used, so a host's absurd maximum block size costs address space, not
  // memory, and a failed mapping is an answer rather than a fault.
  void* mapping = nullptr;
  size_t mappingBytes = 0;
  size_t bufferSamples = 0;
  float* workBuffer = nullptr;
  float* tempBuffer = nullptr;
  std::vector<float> sampleIn;
  std::vector<float> sampleOut;
  const param::Registry* params = nullptr;
  std::unique_ptr<ParameterChange[]> paramChanges;
  std::unique_ptr<ParameterChange[]> sortScratch;
  int32_t paramSlots = 0;
  int64_t changeCount = 0;
  int64_t coalescedCount = 0;
  int64_t droppedCount = 0;
  std::unique_ptr<midi::EventBuffer> eventBuffer;
  std::vector<midi::Event> eventScratch;
  std::vector<midi::Event> dispatchScratch;
};

// A context over the registry (which must outlive it) with work buffers of
// max(maxBlockSize, 0) samples and max(128, min(maxBlockSize, 16384))
// parameter-change slots. Null when the memory cannot be had.
std::unique_ptr<Context> NewContext(int32_t maxBlockSize, const param::Registry* registry);

// A MultiBusContext with empty bus lists over the configuration; the
// component stores it as the context's Buses and fills the lists.
std::unique_ptr<MultiBusContext> NewMultiBusContext(Context* ctx, const bus::Configuration* config);

}  // namespace tovrak::process
