#include "tovrak/pkg/plugin/component.h"

#include <algorithm>
#include <bit>
#include <new>

#include "base/format.h"
#include "base/io.h"
#include "tovrak/bridge/abi/component.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {

namespace {

const base::Error& errNilProcessSetup() {
  static const base::Error e = base::Error::New("setup processing: nil process setup");
  return e;
}

const base::Error& errNoProcessor() {
  static const base::Error e = base::Error::New("component has no processor");
  return e;
}

const base::Error& errNoRegistry() {
  static const base::Error e = base::Error::New("processor has no parameter registry");
  return e;
}

const base::Error& errNoContextMemory() {
  static const base::Error e = base::Error::New("not enough memory for the process context");
  return e;
}

// Room for n channel views, where n comes from the processor's buses: the
// non-throwing form is asked first, since GCC's AddressSanitizer aborts on a
// failing throwing allocation instead of throwing.
bool reserveChannels(std::vector<process::Channel>& list, size_t n) {
  if (n <= list.capacity()) return true;
  if (n > list.max_size()) return false;
  void* probe = ::operator new(n * sizeof(process::Channel), std::nothrow);
  if (probe == nullptr) return false;
  ::operator delete(probe);
  list.reserve(n);  // a failure here throws and is answered below
  return true;
}

}  // namespace

uint64_t speakerArrangement(int32_t channels) {
  switch (channels) {
    case 1:
      return 0x80000;  // mono speaker
    case 2:
      return 0x3;
    case 4:
      return 0x33;
    case 5:
      return 0x37;
    case 6:
      return 0x3F;
    case 7:
      return 0x637;
    case 8:
      return 0x63F;
  }
  if (channels < 0) return 0;  // no arrangement names a negative count
  if (channels >= 64) return ~uint64_t(0);
  return (uint64_t(1) << channels) - 1;
}

componentImpl::componentImpl(std::shared_ptr<Processor> p)
    : processor(std::move(p)), hostCallObserver(dynamic_cast<HostCallObserver*>(processor.get())) {}

componentImpl::~componentImpl() = default;

std::unique_ptr<componentImpl> newComponent(std::shared_ptr<Processor> p) {
  auto c = std::make_unique<componentImpl>(std::move(p));
  // Until the first setup a block reaches the processor with no channels.
  std::unique_ptr<process::Context> ctx = process::NewContext(c->maxBlockSize, c->processor->GetParameters());
  if (!ctx) return nullptr;
  c->blockEvents.reserve(midi::defaultQueueCapacity);
  c->contexts.reserve(2);
  c->publishContext(std::move(ctx));
  return c;
}

void componentImpl::traceHostCall(std::string_view method, int64_t i0, int64_t i1, int64_t i2, double f) const {
  if (hostCallObserver == nullptr) return;
  hostCallObserver->ObserveHostCall(HostCall{method, {i0, i1, i2}, f});
}

process::Context* componentImpl::acquireContext() {
  contextUsers.fetch_add(1, std::memory_order_seq_cst);
  return processCtx.load(std::memory_order_seq_cst);
}

void componentImpl::releaseContext() { contextUsers.fetch_sub(1, std::memory_order_release); }

void componentImpl::publishContext(std::unique_ptr<process::Context> ctx) {
  process::Context* current = ctx.get();
  contexts.push_back(std::move(ctx));
  processCtx.store(current, std::memory_order_seq_cst);
  // A block that loaded an older context has announced itself before its
  // load; one that announces itself after this check loads the new one.
  if (contextUsers.load(std::memory_order_seq_cst) == 0) {
    contexts.erase(contexts.begin(), contexts.end() - 1);
  }
}

// The host context is not used. No lock: only setup, activation and
// termination are serialised.
base::Error componentImpl::Initialize(void* hostContext) {
  traceHostCall("IComponent.initialize");
  if (base::Error err = processor->Initialize(defaultSampleRate, maxBlockSize)) return err;
  busConfig = processor->GetBuses();
  return {};
}

// The new rate and block size take effect only when the whole setup
// succeeds: a host's absurd block size or a processor that refuses the setup
// leaves the previous one in force.
base::Error componentImpl::SetupProcessing(const vst3::ProcessSetup* setup) {
  std::lock_guard lock(mu);
  if (setup == nullptr) return errNilProcessSetup();
  traceHostCall("IAudioProcessor.setupProcessing", setup->MaxSamplesPerBlock, setup->ProcessMode,
                setup->SymbolicSampleSize, setup->SampleRate);
  int32_t blockSize = setup->MaxSamplesPerBlock > 0 ? setup->MaxSamplesPerBlock : maxBlockSize;

  // The buffers that scale with the block come first, before the processor
  // is told of a setup that cannot be had.
  std::unique_ptr<process::Context> ctx = process::NewContext(blockSize, processor->GetParameters());
  if (!ctx) return base::Errorf("setup processing: %d samples per block: %w", blockSize, errNoContextMemory());
  if (base::Error err = processor->Initialize(setup->SampleRate, blockSize)) {
    return base::Errorf("setup processing: initialize processor: %w", err);
  }
  if (busConfig == nullptr) busConfig = processor->GetBuses();

  std::vector<process::Channel> newChunkInput, newChunkOutput;
  std::vector<process::BusBuffers> newChunkInputBuses, newChunkOutputBuses;
  std::optional<bus::Info> newNoteOutputBus;
  std::vector<midi::Event> newOutputEvents;
  bool outputEventsChange = false;
  try {
    contexts.reserve(contexts.size() + 1);
    if (busConfig != nullptr) {
      ctx->Buses = process::NewMultiBusContext(ctx.get(), busConfig);
      // One view per audio bus of the direction, each over a copy of the bus
      // that shares its live flag, with room for every channel.
      auto views = [&](bus::Direction dir, std::vector<process::BusBuffers>& block,
                       std::vector<process::BusBuffers>& piece) {
        size_t total = 0;
        for (const bus::Info& b : *busConfig->busesFor(bus::MediaTypeAudio)) {
          if (b.Direction != dir) continue;
          auto info = std::make_shared<const bus::Info>(b);
          size_t n = size_t(std::max(b.ChannelCount, 0));
          block.push_back({{}, info});
          piece.push_back({{}, info});
          if (!reserveChannels(block.back().Channels, n) || !reserveChannels(piece.back().Channels, n)) {
            return std::optional<size_t>();
          }
          total += n;
        }
        return std::optional<size_t>(total);
      };
      std::optional<size_t> inputs = views(bus::DirectionInput, ctx->Buses->InputBuses, newChunkInputBuses);
      std::optional<size_t> outputs = views(bus::DirectionOutput, ctx->Buses->OutputBuses, newChunkOutputBuses);
      if (!inputs || !outputs || !reserveChannels(ctx->Input, *inputs) || !reserveChannels(ctx->Output, *outputs) ||
          !reserveChannels(newChunkInput, *inputs) || !reserveChannels(newChunkOutput, *outputs)) {
        return base::Errorf("setup processing: channel lists: %w", errNoContextMemory());
      }

      if (const bus::Info* events = busConfig->findBus(bus::MediaTypeEvent, bus::DirectionOutput, 0)) {
        newNoteOutputBus = *events;
        int32_t capacity = minOutputEvents;
        bool reserved = true;
        if (auto* p = dynamic_cast<OutputEventCapacityProvider*>(processor.get())) {
          capacity = std::max(p->OutputEventCapacity(blockSize), minOutputEvents);
          reserved = ctx->ReserveOutputEvents(size_t(capacity));
        }
        if (!reserved || !midi::TryReserve(newOutputEvents, size_t(capacity))) {
          return base::Errorf("setup processing: room for %d output events: %w", capacity, errNoContextMemory());
        }
        outputEventsChange = true;
      }
    }
  } catch (const std::bad_alloc&) {
    return base::Errorf("setup processing: %d samples per block: %w", blockSize, errNoContextMemory());
  }

  sampleRateBits.store(std::bit_cast<uint64_t>(setup->SampleRate), std::memory_order_release);
  maxBlockSize = blockSize;
  if (busConfig != nullptr) {
    chunkInput = std::move(newChunkInput);
    chunkOutput = std::move(newChunkOutput);
    chunkInputBuses = std::move(newChunkInputBuses);
    chunkOutputBuses = std::move(newChunkOutputBuses);
    noteOutputBus = std::move(newNoteOutputBus);
    if (outputEventsChange) outputEvents = std::move(newOutputEvents);
  }
  publishContext(std::move(ctx));
  return {};
}

base::Error componentImpl::SetActive(bool on) {
  traceHostCall("IComponent.setActive", on ? 1 : 0);
  std::lock_guard lock(mu);
  active = on;
  if (!on) {
    // Processing is off here: the audio thread does not hold the context.
    if (process::Context* ctx = processCtx.load(std::memory_order_acquire)) {
      ctx->ResetParameterChanges();
      ctx->ClearAllEvents();
    }
  }
  return processor->SetActive(on);
}

base::Error componentImpl::SetProcessing(bool on) {
  traceHostCall("IAudioProcessor.setProcessing", on ? 1 : 0);
  if (auto* p = dynamic_cast<ProcessingStateProcessor*>(processor.get())) {
    if (base::Error err = p->SetProcessing(on)) return err;
  }
  // The running bit is set before the flag goes on and cleared after it goes
  // off, so that a controller selection never applies a program at once while
  // a block may be running; a pending program survives switching off.
  if (on && programs) programs->selection.fetch_or(programsRunning, std::memory_order_acq_rel);
  processing.store(on, std::memory_order_release);
  if (!on && programs) programs->selection.fetch_and(~programsRunning, std::memory_order_acq_rel);
  return {};
}

// Only a processor with a terminate hook is told, until it has once
// succeeded. The instance stays usable until its final release.
base::Error componentImpl::Terminate() {
  traceHostCall("IComponent.terminate");
  auto* t = dynamic_cast<TerminatingProcessor*>(processor.get());
  if (t == nullptr) return {};
  std::lock_guard lock(mu);
  if (terminated) return {};
  if (base::Error err = t->Terminate()) return err;
  terminated = true;
  return {};
}

// ---- State ----

std::pair<std::optional<state::Manager>, base::Error> componentImpl::stateManager() const {
  if (!processor) return {std::nullopt, errNoProcessor()};
  param::Registry* registry = processor->GetParameters();
  if (registry == nullptr) return {std::nullopt, errNoRegistry()};
  state::Manager m(registry);
  if (auto* s = dynamic_cast<StatefulProcessor*>(processor.get())) {
    m.SetCustomSaveFunc([s](base::Writer& w) { return s->SaveCustomState(w); });
    m.SetCustomLoadFunc([s](base::Reader& r) { return s->LoadCustomState(r); });
  }
  return {std::move(m), base::Error()};
}

std::pair<std::vector<uint8_t>, base::Error> componentImpl::GetState() {
  traceHostCall("IComponent.getState");
  auto [m, err] = stateManager();
  if (err) return {{}, base::Errorf("get component state: %w", err)};
  base::Buffer buf;
  if (base::Error e = m->Save(buf)) return {{}, base::Errorf("get component state: %w", e)};
  return {std::move(buf.bytes()), base::Error()};
}

base::Error componentImpl::SetState(std::span<const uint8_t> bytes) {
  traceHostCall("IComponent.setState", int64_t(bytes.size()));
  auto [m, err] = stateManager();
  if (err) return base::Errorf("set component state: %w", err);
  // A loaded state wins over every program chosen before the load began: the
  // one still waiting for the audio thread is withdrawn, and one a block has
  // just taken is waited for, before any value is applied, so no block lays
  // it over the loaded values. A program chosen while the load runs waits in
  // the word and is applied after it.
  const int32_t before = programs ? programs->withdrawPending() : 0;
  base::BytesReader r(bytes);
  if (base::Error e = m->Load(r)) {
    if (programs) programs->restorePending(before);
    return base::Errorf("set component state: %w", e);
  }
  if (afterStateLoad) afterStateLoad();
  return {};
}

// ---- Buses ----

bus::Configuration* componentImpl::buses() const {
  return busConfig != nullptr ? busConfig : processor->GetBuses();
}

int32_t componentImpl::audioBusCount(int32_t direction) const {
  bus::Configuration* b = buses();
  return b != nullptr ? b->GetBusCount(bus::MediaTypeAudio, bus::Direction(direction)) : 0;
}

int32_t componentImpl::GetBusCount(int32_t mediaType, int32_t direction) {
  traceHostCall("IComponent.getBusCount", mediaType, direction);
  bus::Configuration* b = buses();
  return b != nullptr ? b->GetBusCount(bus::MediaType(mediaType), bus::Direction(direction)) : 0;
}

std::pair<vst3::BusInfo, base::Error> componentImpl::GetBusInfo(int32_t mediaType, int32_t direction,
                                                                 int32_t index) {
  traceHostCall("IComponent.getBusInfo", mediaType, direction, index);
  bus::Configuration* b = buses();
  if (b == nullptr) return {{}, vst3::ErrNotImplemented()};
  std::optional<bus::Info> info = b->GetBusInfo(bus::MediaType(mediaType), bus::Direction(direction), index);
  if (!info) return {{}, vst3::ErrNotImplemented()};
  vst3::BusInfo out;
  out.MediaType = info->MediaType;
  out.Direction = info->Direction;
  out.ChannelCount = info->ChannelCount;
  out.Name = info->Name;
  out.BusType = info->BusType;
  out.Flags = info->DefaultActive() ? abi::kDefaultActive : 0;
  return {std::move(out), base::Error()};
}

base::Error componentImpl::ActivateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) {
  traceHostCall("IComponent.activateBus", mediaType, direction, index, state ? 1.0 : 0.0);
  if (busConfig == nullptr) return bus::ErrBusNotFound();
  return busConfig->SetBusActive(bus::MediaType(mediaType), bus::Direction(direction), index, state);
}

std::pair<uint64_t, base::Error> componentImpl::GetBusArrangement(int32_t direction, int32_t index) {
  traceHostCall("IAudioProcessor.getBusArrangement", direction, index);
  bus::Configuration* b = buses();
  const bus::Info* info = b != nullptr ? b->findBus(bus::MediaTypeAudio, bus::Direction(direction), index) : nullptr;
  if (info == nullptr) return {0, bus::ErrBusNotFound()};
  return {speakerArrangement(info->ChannelCount), base::Error()};
}

// Accepts only the arrangements the buses already have; nothing is changed.
base::Error componentImpl::SetBusArrangements(std::span<const uint64_t> inputs, std::span<const uint64_t> outputs) {
  traceHostCall("IAudioProcessor.setBusArrangements", int64_t(inputs.size()), int64_t(outputs.size()));
  bus::Configuration* b = buses();
  auto matches = [&](bus::Direction dir, std::span<const uint64_t> want) {
    int32_t count = b != nullptr ? b->GetBusCount(bus::MediaTypeAudio, dir) : 0;
    if (want.size() != size_t(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
      if (want[size_t(i)] != speakerArrangement(b->findBus(bus::MediaTypeAudio, dir, i)->ChannelCount)) return false;
    }
    return true;
  };
  if (!matches(bus::DirectionInput, inputs) || !matches(bus::DirectionOutput, outputs)) {
    return vst3::ErrInvalidArgument();
  }
  return {};
}

// ---- Other calls ----

uint32_t componentImpl::GetLatencySamples() {
  traceHostCall("IAudioProcessor.getLatencySamples");
  return uint32_t(processor->GetLatencySamples());
}

uint32_t componentImpl::GetTailSamples() {
  traceHostCall("IAudioProcessor.getTailSamples");
  return uint32_t(processor->GetTailSamples());
}

base::Error componentImpl::CanProcessSampleSize(int32_t symbolicSampleSize) {
  traceHostCall("IAudioProcessor.canProcessSampleSize", symbolicSampleSize);
  if (symbolicSampleSize == abi::kSample32) return {};
  return vst3::ErrNotImplemented();
}

base::Error componentImpl::SetIOMode(int32_t mode) {
  traceHostCall("IComponent.setIoMode", mode);
  return {};
}

// There is no separate controller class.
std::array<uint8_t, 16> componentImpl::GetControllerClassID() {
  traceHostCall("IComponent.getControllerClassId");
  return {};
}

// Never reached through this interface: the view is made from the processor,
// routing is answered natively, the handler lives in the wrapper and a
// controller-side component state goes to SetState.
std::pair<std::shared_ptr<EditorView>, base::Error> componentImpl::CreateView(std::string_view name) {
  return {nullptr, vst3::ErrNotImplemented()};
}
base::Error componentImpl::GetRoutingInfo(void* inInfo, void* outInfo) { return vst3::ErrNotImplemented(); }
base::Error componentImpl::SetComponentHandler(void* handler) { return vst3::ErrNotImplemented(); }
base::Error componentImpl::SetComponentState(std::span<const uint8_t> bytes) { return SetState(bytes); }

}  // namespace tovrak::plugin
