// Block processing: one host block turned into the process context and run
// through the processor, once for the whole block or once for each piece
// between the sample offsets at which parameters change.
//
// Everything here runs on the host's audio thread, takes no lock of the
// component and allocates nothing in steady state: the context, its change
// slots and queues, the channel lists and the scratch cells are made at
// setup (see SetupProcessing).
#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "tovrak/bridge/process.h"
#include "tovrak/pkg/plugin/component.h"
#include "tovrak/pkg/plugin/events.h"

namespace tovrak::plugin {

namespace {

// Built once on first use and returned by reference, so later failing blocks build no error value
// on the audio thread.
const base::Error& errNilProcessData() {
  static const base::Error e = base::Error::New("process: nil process data");
  return e;
}

const base::Error& errNoProcessConfig() {
  static const base::Error e = base::Error::New("process: processing not set up");
  return e;
}

const base::Error& errSampleSize() {
  static const base::Error e = base::Error::New("process: host requested an unsupported sample size");
  return e;
}

// The host's positions are taken as they come; moving them wraps rather
// than overflows.
int64_t advance(int64_t position, int64_t by) { return int64_t(uint64_t(position) + uint64_t(by)); }

// Starts from a default record each block: a field whose validity bit is off keeps its default
// instead of last block's value, and a null context leaves everything default. ProjectTimeSamples
// is copied unconditionally, and SamplesToNextClock is copied without any Has flag.
void fillTransport(process::TransportInfo& t, const abi::ProcessContext* pc) {
  t = process::TransportInfo{};
  if (pc == nullptr) return;
  uint32_t s = pc->state;
  t.IsPlaying = (s & abi::kPlaying) != 0;
  t.IsRecording = (s & abi::kRecording) != 0;
  t.IsCycling = (s & abi::kCycleActive) != 0;
  if ((s & abi::kTempoValid) != 0) {
    t.HasTempo = true;
    t.Tempo = pc->tempo;
  }
  if ((s & abi::kTimeSigValid) != 0) {
    t.HasTimeSignature = true;
    t.TimeSigNumerator = pc->timeSigNumerator;
    t.TimeSigDenominator = pc->timeSigDenominator;
  }
  if ((s & abi::kProjectTimeMusicValid) != 0) {
    t.HasMusicalTime = true;
    t.ProjectTimeMusic = pc->projectTimeMusic;
  }
  if ((s & abi::kBarPositionValid) != 0) {
    t.HasBarPosition = true;
    t.BarPositionMusic = pc->barPositionMusic;
  }
  if ((s & abi::kCycleValid) != 0) {
    t.HasCycle = true;
    t.CycleStartMusic = pc->cycleStartMusic;
    t.CycleEndMusic = pc->cycleEndMusic;
  }
  if ((s & abi::kContTimeValid) != 0) {
    t.HasContinuousTime = true;
    t.ContinuousTimeSamples = pc->continousTimeSamples;
  }
  if ((s & abi::kClockValid) != 0) t.SamplesToNextClock = pc->samplesToNextClock;
  t.ProjectTimeSamples = pc->projectTimeSamples;
}

// The longest piece the processor may be given: its scratch buffers are that
// long, and a host that sends a longer block than it set up gets it in
// several pieces rather than buffers overrun.
int64_t pieceLimit(process::Context* ctx) {
  // An empty work buffer means no limit, so the block is never split for length.
  size_t n = ctx->WorkBuffer().size();
  return n > 0 ? int64_t(n) : INT64_MAX;
}

// Holds the block's context for the duration of one block.
class heldContext {
 public:
  // The context is taken in the constructor and given back in the destructor, so every return from
  // Process releases it; releaseContext runs even when acquireContext returned null.
  explicit heldContext(componentImpl* c) : c_(c), ctx_(c->acquireContext()) {}
  ~heldContext() { c_->releaseContext(); }
  heldContext(const heldContext&) = delete;
  heldContext& operator=(const heldContext&) = delete;
  process::Context* get() const { return ctx_; }

 private:
  componentImpl* c_;
  process::Context* ctx_;
};

}  // namespace

base::Error componentImpl::Process(abi::ProcessData* data) {
  if (data == nullptr) return errNilProcessData();
  // While processing is off the block is answered as a success with nothing done, so the host's
  // buffers are left untouched.
  if (!processing.load(std::memory_order_acquire)) return {};
  heldContext held(this);
  process::Context* ctx = held.get();
  if (ctx == nullptr) return errNoProcessConfig();
  traceHostCall("IAudioProcessor.process", data->numSamples, data->numInputs, data->numOutputs);
  // Only 32-bit samples are handled; the check follows the trace so a refused block is still
  // recorded.
  if (data->symbolicSampleSize != abi::kSample32) return errSampleSize();

  // The sample rate is kept as the bits of a double in an atomic integer and turned back into a
  // double here.
  ctx->SampleRate = std::bit_cast<double>(sampleRateBits.load(std::memory_order_acquire));
  // Everything the previous block left is cleared, including each bus's channel list:
  // mapAudioBuffers fills only the buses that match, so a bus skipped this block would otherwise
  // keep stale views.
  ctx->ResetParameterChanges();
  ctx->ClearAllEvents();
  ctx->Input.clear();
  ctx->Output.clear();
  if (ctx->Buses) {
    for (process::BusBuffers& b : ctx->Buses->InputBuses) b.Channels.clear();
    for (process::BusBuffers& b : ctx->Buses->OutputBuses) b.Channels.clear();
  }
  ctx->SetNumSamples(data->numSamples);
  fillTransport(*ctx->Transport, data->processContext);
  mapAudioBuffers(ctx, *data);
  gatherInputEvents(data->inputEvents);
  gatherParameterChanges(ctx, data->inputParameterChanges);
  // A program chosen by the controller is applied before any piece runs, given the block's own
  // changes so that a block selecting that program takes it at its own offset instead.
  if (programs) programs->applyPending(ctx->GetParameterChanges());

  const int64_t length = ctx->NumSamples();
  // Without changes the block runs whole, unless it is longer than the processor's scratch
  // buffers.
  if (!ctx->HasParameterChanges()) {
    if (length > pieceLimit(ctx)) {
      runPieces(ctx, 0, length, data->outputEvents);
      return {};
    }
    publishInputEvents(ctx, 0, length);
    processor->ProcessAudio(ctx);
    sendOutputNotes(ctx, data->outputEvents, 0);
    return {};
  }

  // Changes are sorted by offset. For a 128-sample block with changes at 0, 64, 64 and 200: the
  // change at 0 is applied before any audio, pieces 0 to 64 and 64 to 128 run around the pair at
  // 64, and the change at 200 clamps to 128, so it is applied after all the block's audio.
  ctx->SortParameterChanges();
  std::span<const process::ParameterChange> changes = ctx->GetParameterChanges();
  int64_t last = 0;
  size_t i = 0;
  while (i < changes.size()) {
    int64_t offset = changes[i].SampleOffset;
    int64_t o = std::min(offset, length);
    if (last < o) {
      runPieces(ctx, last, o, data->outputEvents);
      last = o;
    }
    size_t j = i + 1;
    while (j < changes.size() && changes[j].SampleOffset == offset) ++j;
    for (size_t k = i; k < j; ++k) {
      traceHostCall("IAudioProcessor.process.parameter", changes[k].ParamID, changes[k].SampleOffset, 0,
                    changes[k].Value);
    }
    // The group is applied before the next piece, so audio from this offset on hears the new
    // values.
    applyChangeGroup(ctx, changes.subspan(i, j - i));
    i = j;
  }
  // Runs whatever follows the last change; it is skipped when a change was clamped to the block's
  // end.
  if (last < length) runPieces(ctx, last, length, data->outputEvents);
  return {};
}

// A bus reaches the processor whole or not at all.
void componentImpl::mapAudioBuffers(process::Context* ctx, const abi::ProcessData& data) {
  if (!ctx->Buses) return;
  const size_t samples = size_t(ctx->NumSamples());
  auto side = [&](int32_t count, abi::AudioBusBuffers* buffers, std::vector<process::BusBuffers>& views,
                  std::vector<process::Channel>& list) {
    // A side with no buses or no buffer array maps nothing, and its buses stay empty.
    if (count <= 0 || buffers == nullptr) return;
    // Only buses that both the host and the configuration have are paired, by position.
    size_t pairs = std::min(size_t(count), views.size());
    for (size_t i = 0; i < pairs; ++i) {
      process::BusBuffers& view = views[i];
      if (!view.BusInfo || !view.BusInfo->Active()) continue;
      const abi::AudioBusBuffers& host = buffers[i];
      // The host's channel count must equal the bus's configured count, else the bus is left
      // empty.
      if (host.numChannels != view.BusInfo->ChannelCount) continue;
      size_t before = list.size();
      if (float** table = bridge::getChannelBuffers32(&host)) {
        for (int32_t c = 0; c < host.numChannels; ++c) {
          if (table[c] != nullptr) list.push_back(process::Channel(table[c], samples));
        }
      }
      // Any null channel pointer or missing table leaves fewer channels than configured; the
      // appended ones are cut off again, so a bus is never handed over partly.
      if (list.size() - before == size_t(view.BusInfo->ChannelCount)) {
        view.Channels.assign(list.begin() + std::ptrdiff_t(before), list.end());
      } else {
        list.resize(before);
      }
    }
  };
  side(data.numInputs, data.inputs, ctx->Buses->InputBuses, ctx->Input);
  side(data.numOutputs, data.outputs, ctx->Buses->OutputBuses, ctx->Output);
}

void componentImpl::gatherInputEvents(abi::IEventList* list) {
  // Cleared every block; an event that cannot be read or converted is dropped, and cEvent is
  // reused scratch.
  blockEvents.clear();
  int32_t count = bridge::getEventCount(list);
  for (int32_t i = 0; i < count; ++i) {
    if (bridge::getEvent(list, i, &cEvent) != abi::kResultOk) continue;
    auto [e, ok] = convertEvent(cEvent);
    if (ok) blockEvents.push_back(std::move(e));
  }
}

// Points are read into member scratch and added in queue order; a point that fails to read is
// skipped, and Process sorts the result by offset afterwards.
void componentImpl::gatherParameterChanges(process::Context* ctx, abi::IParameterChanges* changes) {
  int32_t count = bridge::getParameterChangeCount(changes);
  for (int32_t i = 0; i < count; ++i) {
    abi::IParamValueQueue* queue = bridge::getParameterData(changes, i);
    if (queue == nullptr) continue;
    uint32_t id = bridge::getParameterId(queue);
    int32_t points = bridge::getPointCount(queue);
    for (int32_t p = 0; p < points; ++p) {
      if (bridge::getPoint(queue, p, &cSampleOffset, &cValue) != abi::kResultOk) continue;
      ctx->AddParameterChange(id, cValue, cSampleOffset);
    }
  }
}

// Only events inside [start, end) are published, shifted to the piece: an event at 100 in a piece
// starting at 64 arrives at offset 36.
void componentImpl::publishInputEvents(process::Context* ctx, int64_t start, int64_t end) {
  ctx->ClearInputEvents();
  for (const midi::Event& e : blockEvents) {
    if (e.Offset >= start && e.Offset < end) ctx->AddInputEvent(e.ShiftOffset(int32_t(-start)));
  }
}

// Program changes first, then the rest in order, so that a program never
// overrides a value the same offset sets.
void componentImpl::applyChangeGroup(process::Context* ctx, std::span<const process::ParameterChange> group) {
  const bool hasPrograms = programs && programs->parameter;
  const uint32_t programID = hasPrograms ? programs->parameter->ID : 0;
  if (hasPrograms) {
    for (const process::ParameterChange& c : group) {
      if (c.ParamID != programID) continue;
      // A value that names no program, such as NaN, is skipped, and applyIndex does nothing when
      // that program is already current.
      auto [index, ok] = programs->index(c.Value);
      if (ok) programs->applyIndex(index);
    }
  }
  // The capability test and the registry are looked up once per group, not once per change.
  auto* automation = dynamic_cast<AutomationParameterProcessor*>(processor.get());
  const param::Registry* registry = automation != nullptr ? processor->GetParameters() : nullptr;
  for (const process::ParameterChange& c : group) {
    if (hasPrograms && c.ParamID == programID) continue;
    ctx->ApplyParameterChange(c);
    // The context gets the host's raw value, but the processor is only told of finite values for
    // ids in its registry, clamped into [0, 1]; the program parameter is never reported here.
    if (automation != nullptr && std::isfinite(c.Value) && registry != nullptr &&
        registry->Find(c.ParamID) != nullptr) {
      automation->AutomationParameterChanged(c.ParamID, std::fmin(std::fmax(c.Value, 0.0), 1.0));
    }
  }
}

void componentImpl::runPieces(process::Context* ctx, int64_t start, int64_t end, abi::IEventList* out) {
  const int64_t limit = pieceLimit(ctx);
  for (int64_t s = start; s < end;) {
    // With a limit of 256, the range 0 to 600 runs as 0 to 256, 256 to 512 and 512 to 600.
    int64_t e = end - s > limit ? s + limit : end;
    runPiece(ctx, s, e, out);
    s = e;
  }
}

void componentImpl::runPiece(process::Context* ctx, int64_t start, int64_t end, abi::IEventList* out) {
  const size_t from = size_t(start), to = size_t(end);
  auto slice = [&](process::Channel ch, std::vector<process::Channel>* bus, std::vector<process::Channel>& list) {
    // A channel shorter than the piece's start adds nothing, and a piece is cut off at the
    // channel's end.
    if (ch.size() <= from) return;
    process::Channel piece = ch.subspan(from, std::min(ch.size(), to) - from);
    if (bus != nullptr) bus->push_back(piece);
    list.push_back(piece);
  };
  chunkInput.clear();
  chunkOutput.clear();
  // The per-piece bus lists stand in for the block's only when they match
  // it, which setup guarantees.
  const bool busViews = ctx->Buses && ctx->Buses->InputBuses.size() == chunkInputBuses.size() &&
                        ctx->Buses->OutputBuses.size() == chunkOutputBuses.size();
  // On the bus path each piece view goes to both its bus and the flat list; otherwise only the
  // flat lists are cut.
  if (busViews) {
    for (size_t b = 0; b < chunkInputBuses.size(); ++b) {
      chunkInputBuses[b].Channels.clear();
      for (process::Channel ch : ctx->Buses->InputBuses[b].Channels) slice(ch, &chunkInputBuses[b].Channels, chunkInput);
    }
    for (size_t b = 0; b < chunkOutputBuses.size(); ++b) {
      chunkOutputBuses[b].Channels.clear();
      for (process::Channel ch : ctx->Buses->OutputBuses[b].Channels) {
        slice(ch, &chunkOutputBuses[b].Channels, chunkOutput);
      }
    }
  } else {
    for (process::Channel ch : ctx->Input) slice(ch, nullptr, chunkInput);
    for (process::Channel ch : ctx->Output) slice(ch, nullptr, chunkOutput);
  }

  // The piece's views, count and transport stand in for the block's until the
  // piece is done, also when the processor faults.
  struct restore {
    componentImpl* c;
    process::Context* ctx;
    bool busViews;
    int64_t length;
    process::TransportInfo transport;
    bool moved = false;
    // Swapping back returns the block's views to the context and the piece views to the scratch
    // lists; the transport is restored only when this piece moved it.
    ~restore() {
      if (moved) *ctx->Transport = transport;
      if (busViews) {
        ctx->Buses->InputBuses.swap(c->chunkInputBuses);
        ctx->Buses->OutputBuses.swap(c->chunkOutputBuses);
      }
      ctx->Input.swap(c->chunkInput);
      ctx->Output.swap(c->chunkOutput);
      ctx->SetNumSamples(length);
    }
  } undo{this, ctx, busViews, ctx->NumSamples(), *ctx->Transport};

  // Swaps rather than copies, so handing the piece's views to the processor allocates nothing.
  ctx->SetNumSamples(end - start);
  ctx->Input.swap(chunkInput);
  ctx->Output.swap(chunkOutput);
  if (busViews) {
    ctx->Buses->InputBuses.swap(chunkInputBuses);
    ctx->Buses->OutputBuses.swap(chunkOutputBuses);
  }
  publishInputEvents(ctx, start, end);
  process::TransportInfo& t = *ctx->Transport;
  // Only a later piece of a playing transport is moved on by its start: at 64, project time 1000
  // becomes 1064, and at 24000 samples per beat the musical position grows by 64/24000 beats.
  if (start > 0 && t.IsPlaying) {
    undo.moved = true;
    t.ProjectTimeSamples = advance(t.ProjectTimeSamples, start);
    if (t.HasContinuousTime) t.ContinuousTimeSamples = advance(t.ContinuousTimeSamples, start);
    double perBeat = t.GetSamplesPerBeat(ctx->SampleRate);
    if (t.HasMusicalTime && perBeat > 0) t.ProjectTimeMusic += double(start) / perBeat;
  }
  processor->ProcessAudio(ctx);
  // start turns the piece's note offsets back into block offsets.
  sendOutputNotes(ctx, out, start);
}

void componentImpl::sendOutputNotes(process::Context* ctx, abi::IEventList* out, int64_t start) {
  // With no output list, or no active note bus, the processor's output events are not read here.
  if (out == nullptr || !noteOutputBus || !noteOutputBus->Active()) return;
  outputEvents.clear();
  ctx->AppendOutputEvents(outputEvents);
  const int64_t length = ctx->NumSamples();
  for (const midi::Event& e : outputEvents) {
    // A note is kept only if it lies inside the piece, has note and velocity up to 127 and a
    // channel up to 15, and is a note-on or note-off.
    if (e.Offset < 0 || e.Offset >= length) continue;
    if (e.Note() > 127 || e.Velocity() > 127 || e.Channel > 15) continue;
    if (e.Type != midi::EventTypeNoteOn && e.Type != midi::EventTypeNoteOff) continue;
    // start rebases the offset: a note at 10 in a piece starting at 64 goes to the host at 74. The
    // last argument marks a note-on as 1.
    bridge::addOutputNote(out, int32_t(start + e.Offset), e.Channel, e.Note(), e.Velocity(),
                          e.Type == midi::EventTypeNoteOn ? 1 : 0);
  }
  outputEvents.clear();
  // Emptied so the next piece starts with no output events.
  ctx->ClearOutputEvents();
}

}  // namespace tovrak::plugin
