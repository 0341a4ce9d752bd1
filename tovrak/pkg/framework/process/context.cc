/*
 * Implements the per-block context: transport arithmetic, construction of a Context with all its
 * scratch allocated up front, and the fixed-capacity parameter-change list with its coalescing,
 * stable sort and application to the registry. It also implements channel pass-through and the
 * multi-bus views. NewContext builds every Context. The later calls shown work within what it
 * reserved: fixed arrays, a fixed mapping, and vectors held within their reserved capacity. If an
 * allocation fails, NewContext returns null, and the destructor unmaps whatever mapping a partly
 * built context already holds.
 */
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "tovrak/pkg/framework/process/process.h"

namespace tovrak::process {

// ---- TransportInfo ----

double TransportInfo::GetSamplesPerBeat(double sampleRate) const {
  // The negated comparison also rejects a NaN tempo. At 120 beats per minute and 48000 Hz a beat
  // lasts half a second, which is 24000 samples.
  if (!HasTempo || !(Tempo > 0)) return 0;
  return 60 / Tempo * sampleRate;
}

double TransportInfo::GetBeatPosition() const { return HasMusicalTime ? ProjectTimeMusic : 0; }

bool TransportInfo::IsOnBeat(double sampleRate, int64_t numSamples) const {
  double perBeat = GetSamplesPerBeat(sampleRate);
  if (!HasMusicalTime || !(perBeat > 0) || numSamples <= 0) return false;
  double pos = ProjectTimeMusic;
  // The next beat is the next whole quarter note. At position 3.75 with 24000 samples per beat it
  // is 6000 samples away, so a 512-sample block is not on a beat while an 8192-sample one is. A
  // position exactly on a beat has distance 0 and counts as on a beat for any positive count.
  double next = std::ceil(pos);
  return (next - pos) * perBeat < double(numSamples);
}

// ---- Context ----

Context::~Context() {
  if (mapping != nullptr) munmap(mapping, mappingBytes);
}

std::unique_ptr<Context> NewContext(int32_t maxBlockSize, const param::Registry* registry) {
  // Each failure below returns null. Dropping ctx then runs the destructor, which unmaps any
  // mapping already made.
  std::unique_ptr<Context> ctx(new (std::nothrow) Context());
  if (!ctx) return nullptr;
  size_t samples = size_t(std::max(maxBlockSize, 0));
  if (samples > 0) {
    // Both buffers share one mapping: 512 samples take 2 × 512 × 4 = 4096 bytes, and the temp
    // buffer starts 512 floats in.
    size_t bytes = 2 * samples * sizeof(float);
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    ctx->mapping = m;
    ctx->mappingBytes = bytes;
    ctx->workBuffer = static_cast<float*>(m);
    ctx->tempBuffer = ctx->workBuffer + samples;
  }
  ctx->bufferSamples = samples;
  // The slot count follows the block size within 128..16384: a block of 64 gets 128 slots, 512
  // gets 512, 100000 gets 16384, and a negative size gets 128.
  int32_t slots = std::max(minParameterChanges, std::min(maxBlockSize, maxParameterChanges));
  ctx->paramChanges.reset(new (std::nothrow) ParameterChange[size_t(slots)]);
  // The sort's scratch has as many slots as the change list, so sorting needs no further memory.
  ctx->sortScratch.reset(new (std::nothrow) ParameterChange[size_t(slots)]);
  if (!ctx->paramChanges || !ctx->sortScratch) return nullptr;
  ctx->paramSlots = slots;
  ctx->params = registry;
  // The lists are reserved here, so later use within these capacities does not allocate; any
  // bad_alloc gives null.
  try {
    ctx->sampleIn.reserve(maxScratchChannels);
    ctx->sampleOut.reserve(maxScratchChannels);
    ctx->Transport = std::make_unique<TransportInfo>();
    ctx->eventBuffer = midi::NewEventBuffer();
    ctx->eventScratch.reserve(eventScratchCapacity);
    ctx->dispatchScratch.reserve(eventScratchCapacity);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return ctx;
}

void Context::SetNumSamples(int64_t n) {
  // A negative count stores 0 but still marks the count as set, so NumSamples no longer falls back
  // to channel lengths.
  numSamples = std::max<int64_t>(n, 0);
  hasNumSamples = true;
}

int64_t Context::NumSamples() const {
  if (hasNumSamples) return numSamples;
  // An empty first input channel is passed over, but the first output channel counts even when it
  // is empty.
  if (!Input.empty() && !Input[0].empty()) return int64_t(Input[0].size());
  if (!Output.empty()) return int64_t(Output[0].size());
  return 0;
}

// Counts beyond INT32_MAX saturate. NumSamples is never negative, so only the upper bound needs
// clamping.
int32_t Context::numSamplesInt32() const { return int32_t(std::min<int64_t>(NumSamples(), INT32_MAX)); }

void Context::Clear() {
  // Whole channels are cleared, whatever the sample count.
  for (Channel ch : Output) std::fill(ch.begin(), ch.end(), 0.0f);
}

void Context::AddParameterChange(uint32_t id, double value, int64_t offset) {
  // While slots remain, every point is kept, including repeats for the same parameter.
  if (changeCount < paramSlots) {
    paramChanges[size_t(changeCount)] = {id, value, offset};
    ++changeCount;
    return;
  }
  // Keep the latest value of a parameter already present, at its latest offset.
  for (int64_t i = changeCount - 1; i >= 0; --i) {
    ParameterChange& c = paramChanges[size_t(i)];
    if (c.ParamID == id) {
      c.Value = value;
      c.SampleOffset = offset;
      ++coalescedCount;
      return;
    }
  }
  // When the list is full and holds no point with this ID, the new point is lost. The counters
  // record how many points were merged or lost since the last reset.
  ++droppedCount;
}

void Context::ResetParameterChanges() {
  changeCount = 0;
  coalescedCount = 0;
  droppedCount = 0;
}

void Context::SortParameterChanges() {
  size_t n = size_t(changeCount);
  // Zero or one change is already sorted.
  if (n < 2) return;
  ParameterChange* a = paramChanges.get();
  ParameterChange* tmp = sortScratch.get();
  auto before = [](const ParameterChange& x, const ParameterChange& y) { return x.SampleOffset < y.SampleOffset; };
  // Insertion sort of short runs, then bottom-up merges through the scratch;
  // both keep equal offsets in their collected order.
  constexpr size_t run = 16;
  // Runs of 16 are sorted in place. The strict comparison stops at an equal offset, so equal
  // points stay in their order.
  for (size_t lo = 0; lo < n; lo += run) {
    size_t hi = std::min(lo + run, n);
    for (size_t i = lo + 1; i < hi; ++i) {
      ParameterChange v = a[i];
      size_t j = i;
      while (j > lo && before(v, a[j - 1])) {
        a[j] = a[j - 1];
        --j;
      }
      a[j] = v;
    }
  }
  // Each pass merges neighbouring runs of the current width into tmp, copies them back and doubles
  // the width. With 40 changes, width 16 merges 0..16 with 16..32 and passes 32..40 through alone,
  // width 32 merges 0..32 with 32..40, and width 64 ends the loop. std::merge takes from the left
  // run on ties, which keeps the sort stable.
  for (size_t width = run; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = std::min(lo + width, n);
      size_t hi = std::min(lo + 2 * width, n);
      std::merge(a + lo, a + mid, a + mid, a + hi, tmp + lo, before);
    }
    // A lone trailing run is still written to tmp by a merge with an empty right side, so copying
    // all n entries back loses nothing.
    std::copy(tmp, tmp + n, a);
  }
}

void Context::ApplyParameterChange(const ParameterChange& change) {
  // The change is ignored when there is no registry or the ID is unknown.
  if (params == nullptr) return;
  if (param::Parameter* p = params->Find(change.ParamID)) p->SetNormalized(change.Value);
}

void Context::CopyInputToOutput() {
  // Copying stops at the sample count as well as at each channel's length. With 256 samples, a
  // 512-sample output and a 128-sample input, 128 samples are copied, samples 128 to 256 are
  // zeroed, and the rest are left as they were.
  size_t n = size_t(NumSamples());
  for (size_t i = 0; i < Output.size(); ++i) {
    Channel out = Output[i];
    size_t m = std::min(n, out.size());
    if (i < Input.size()) {
      Channel in = Input[i];
      size_t k = std::min(m, in.size());
      // When input and output share memory the copy is skipped, since the samples are already in
      // place.
      if (in.data() != out.data()) std::copy(in.begin(), in.begin() + std::ptrdiff_t(k), out.begin());
      std::fill(out.begin() + std::ptrdiff_t(k), out.begin() + std::ptrdiff_t(m), 0.0f);
    } else {
      std::fill(out.begin(), out.begin() + std::ptrdiff_t(m), 0.0f);
    }
  }
}

int32_t Context::GetNumChannels() const { return int32_t(std::max(Input.size(), Output.size())); }

// No registry and an unknown ID both read as 0, which cannot be told apart from a parameter whose
// value is 0.
double Context::Param(uint32_t id) const {
  if (params == nullptr) return 0;
  const param::Parameter* p = params->Find(id);
  return p != nullptr ? p->GetNormalized() : 0;
}

double Context::ParamPlain(uint32_t id) const {
  if (params == nullptr) return 0;
  const param::Parameter* p = params->Find(id);
  return p != nullptr ? p->GetPlain() : 0;
}

void Context::ensureSampleScratch(size_t n) {
  // The count is capped at the 32 entries reserved by NewContext, so assign stays within capacity
  // and does not reallocate.
  n = std::min(n, maxScratchChannels);
  sampleIn.assign(n, 0.0f);
  sampleOut.assign(n, 0.0f);
}

// ---- MultiBusContext ----

std::unique_ptr<MultiBusContext> NewMultiBusContext(Context* ctx, const bus::Configuration* config) {
  return std::make_unique<MultiBusContext>(ctx, config);
}

void MultiBusContext::ClearAllOutputs() {
  for (BusBuffers& b : OutputBuses) {
    for (Channel ch : b.Channels) std::fill(ch.begin(), ch.end(), 0.0f);
  }
}

void MultiBusContext::PassThroughAll() {
  // Unlike CopyInputToOutput, this ignores the sample count and works on whole channels. An output
  // bus with no input bus at its position is zeroed.
  for (size_t b = 0; b < OutputBuses.size(); ++b) {
    std::vector<Channel>& outs = OutputBuses[b].Channels;
    const std::vector<Channel>* ins = b < InputBuses.size() ? &InputBuses[b].Channels : nullptr;
    for (size_t c = 0; c < outs.size(); ++c) {
      Channel out = outs[c];
      if (ins != nullptr && c < ins->size()) {
        Channel in = (*ins)[c];
        size_t k = std::min(in.size(), out.size());
        if (in.data() != out.data()) std::copy(in.begin(), in.begin() + std::ptrdiff_t(k), out.begin());
        std::fill(out.begin() + std::ptrdiff_t(k), out.end(), 0.0f);
      } else {
        std::fill(out.begin(), out.end(), 0.0f);
      }
    }
  }
}

}  // namespace tovrak::process
