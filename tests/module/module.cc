// The test module's entry package: small processors that switch on the
// optional capabilities the flanger lacks (MIDI mapping, latency changes, a
// terminate hook, faults on demand) next to a plain one and one with factory
// programs. Built with TOVRAK_TEST_BROKEN it registers a repeated class ID,
// which must leave the module without a factory instead of killing the host.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/format.h"
#include "base/io.h"
#include "tests/module/classes.h"
#include "tovrak/pkg/framework/plugin/base_processor.h"
#include "tovrak/pkg/framework/process/process.h"
#include "tovrak/pkg/plugin/cbridge/cbridge.h"
#include "tovrak/pkg/plugin/handles.h"
#include "tovrak/pkg/plugin/registry.h"

namespace tests::module {

namespace plugin = tovrak::plugin;
namespace bus = tovrak::bus;
namespace param = tovrak::param;

namespace {

// Keeps the index of the last factory program it was told to apply, out of three programs selected
// through ProgramParameterID.
class programsProcessor : public plugin::BaseProcessor, public plugin::FactoryProgramProvider {
 public:
  // One parameter, id 1, ranging over 0..1.
  programsProcessor() { params->Add({param::New(1, "Gain").Range(0, 1).Build()}); }
  void ApplyFactoryProgram(int32_t index) override { current = index; }
  plugin::FactoryProgramList FactoryPrograms() override {
    return {0, "Tests", ProgramParameterID, {"First", "Second", "Third"}, 0};
  }
  int32_t current = 0;
};

// Stereo main audio in and out, plus a single 16-channel event input. The event bus is what gives
// the MIDI class somewhere for mapped controllers to arrive.
std::shared_ptr<bus::Configuration> withEventInput() {
  std::vector<bus::Info> audio = {
      bus::newInfo(bus::MediaTypeAudio, bus::DirectionInput, 2, "Stereo In", bus::TypeMain, true),
      bus::newInfo(bus::MediaTypeAudio, bus::DirectionOutput, 2, "Stereo Out", bus::TypeMain, true),
  };
  std::vector<bus::Info> events = {
      bus::newInfo(bus::MediaTypeEvent, bus::DirectionInput, 16, "MIDI In", bus::TypeMain, true),
  };
  return std::make_shared<bus::Configuration>(std::move(audio), std::move(events));
}

class midiProcessor : public plugin::BaseProcessor, public plugin::MIDIControllerMapper {
 public:
  midiProcessor() : BaseProcessor(withEventInput()) { params->Add({param::New(2, "Mod").Build()}); }
  // Controllers 1 and 129 drive Mod; 7 names no parameter, 8 an unknown one.
  std::pair<uint32_t, bool> MIDIControllerAssignment(int32_t busIndex, int16_t channel, int16_t controller) override {
    switch (controller) {
      case 1:
      case 129:
        return {2, true};
      case 7:
        return {0xFFFFFFFF, true};
      case 8:
        return {77, true};
    }
    // Any other controller answers false. Its first field is still 2, so a caller must check the
    // flag before using the id.
    return {2, false};
  }
};

// Reports its latency as samples and saves it as its whole custom state. Loading a section
// therefore changes what GetLatencySamples returns. For example, the four bytes 80 00 00 00 give
// 128.
class latencyProcessor : public plugin::BaseProcessor,
                         public plugin::LatencyChangeProcessor,
                         public plugin::StatefulProcessor {
 public:
  int32_t GetLatencySamples() override { return int32_t(latency); }
  void SetLatencyChangeNotifier(std::function<void()> n) override { notify = std::move(n); }
  ::base::Error SaveCustomState(::base::Writer& w) override { return ::base::WriteU32LE(w, latency); }
  ::base::Error LoadCustomState(::base::Reader& r) override { return ::base::ReadU32LE(r, latency); }
  std::function<void()> notify;
  uint32_t latency = InitialLatency;
};

// Writes the line in one call and flushes at once. The text is then on standard error before any
// later fault or exit, and tests read it from there.
void say(const std::string& line) {
  std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// Logs every call it receives before acting on it. Tests can therefore read the call order from
// standard error, including calls it refuses.
class recorderProcessor : public plugin::BaseProcessor,
                          public plugin::ControllerParameterProcessor,
                          public plugin::StatefulProcessor,
                          public plugin::ProcessingStateProcessor,
                          public plugin::TerminatingProcessor,
                          public plugin::HostCallObserver {
 public:
  recorderProcessor() {
    params->Add({
        param::New(RecorderGain, "Gain").Range(-60, 12).Unit("dB").Default(0).Build(),
        param::New(RecorderCutoff, "Cutoff").Range(20, 20000).Unit("Hz").Default(1000).Logarithmic(9).Build(),
        param::New(RecorderVoices, "Voices").Range(1, 8).Steps(7).Default(4).Build(),
        param::Choice(RecorderMode, "Mode", {{0, "Clean", {"c"}}, {1, "Warm", {}}, {2, "Hot", {"h"}}}).Build(),
        param::New(RecorderLabel, "Label")
            .Formatter(
                [](double plain) {
                  // U+1F600 is one surrogate pair: units 126 and 127.
                  return plain < 0.5 ? std::string(200, 'a') : std::string(126, 'b') + "\xF0\x9F\x98\x80";
                },
                nullptr)
            .Build(),
    });
  }

  ::base::Error Initialize(double rate, int32_t maxBlockSize) override {
    say(::base::Sprintf("processor: Initialize %v %d", rate, maxBlockSize));
    // The negated comparison also refuses NaN, because NaN > 0 is false. A rate of 0 or -1 is
    // refused the same way.
    if (!(rate > 0)) return ::base::Errorf("sample rate %v refused", rate);
    return BaseProcessor::Initialize(rate, maxBlockSize);
  }
  ::base::Error SetActive(bool on) override {
    say(::base::Sprintf("processor: SetActive %d", on ? 1 : 0));
    // active follows the requested state before the base call, whatever that call returns.
    active = on;
    return BaseProcessor::SetActive(on);
  }
  ::base::Error SetProcessing(bool on) override {
    say(::base::Sprintf("processor: SetProcessing %d", on ? 1 : 0));
    // Switching on before SetActive(true) fails. Switching off is always accepted, and the base
    // class is not called here.
    if (on && !active) return ::base::Error::New("processing needs activation");
    return {};
  }
  ::base::Error Terminate() override {
    say("processor: Terminate");
    return {};
  }
  void ControllerParameterChanged(uint32_t id, double value) override {
    say(::base::Sprintf("processor: ControllerParameterChanged %d %v", id, value));
    // The number of controller changes seen is what the custom state section stores.
    ++edits;
  }
  ::base::Error SaveCustomState(::base::Writer& w) override {
    say("processor: SaveCustomState");
    // The section is 8 bytes: the four magic bytes, then edits as a little-endian u32. With 3
    // edits it reads 'R', 'E', 'C', 1, 3, 0, 0, 0.
    if (::base::Error e = ::base::WriteFull(w, std::span<const uint8_t>(
                                                   reinterpret_cast<const uint8_t*>(RecorderCustomMagic), 4))) {
      return e;
    }
    return ::base::WriteU32LE(w, edits);
  }
  // Reads the whole section before it changes anything.
  ::base::Error LoadCustomState(::base::Reader& r) override {
    say("processor: LoadCustomState");
    uint8_t magic[4];
    uint32_t count = 0;
    if (::base::Error e = ::base::ReadFull(r, magic)) return e;
    // A section with the wrong magic fails here, leaving edits as it was.
    if (std::memcmp(magic, RecorderCustomMagic, 4) != 0) return ::base::Error::New("not a recorder section");
    if (::base::Error e = ::base::ReadU32LE(r, count)) return e;
    // edits is only replaced once both the magic and the count have been read successfully.
    edits = count;
    return {};
  }
  // Logs each traced host call with its method name, its three integers and its float, in that
  // order.
  void ObserveHostCall(const plugin::HostCall& call) override {
    say(::base::Sprintf("host: %s %d %d %d %v", std::string(call.Method), call.Int[0], call.Int[1], call.Int[2],
                        call.Float));
  }

 private:
  bool active = false;
  uint32_t edits = 0;
};

// The edit controller's state is its own here, apart from the component's.
class editorStateProcessor : public plugin::BaseProcessor, public plugin::EditorStateProvider {
 public:
  // The editor state is held apart from the parameters and starts as the four bytes 'E', 'D', 'I',
  // 'T'.
  editorStateProcessor() { params->Add({param::New(1, "Level").Default(0.25).Build()}); }
  ::base::Error SaveEditorState(::base::Writer& w) override {
    // The bytes are written with no length prefix, so loading has to consume everything the reader
    // holds.
    return ::base::WriteFull(w, std::span<const uint8_t>(editor.data(), editor.size()));
  }
  ::base::Error LoadEditorState(::base::Reader& r) override {
    std::vector<uint8_t> bytes;
    // Reads the reader to its end. An empty result is rejected and the previous bytes are kept.
    if (::base::Error e = ::base::ReadAllFrom(r, bytes)) return e;
    if (bytes.empty()) return ::base::Error::New("empty editor state");
    editor = std::move(bytes);
    return {};
  }
  std::vector<uint8_t> editor = {'E', 'D', 'I', 'T'};
};

// Faults on demand: each operation below faults or fails whenever called.
class faultyProcessor : public plugin::BaseProcessor, public plugin::TerminatingProcessor {
 public:
  ::base::Error Initialize(double, int32_t) override { throw std::logic_error("initialize fault"); }
  // Throws a different exception type from Initialize and ProcessAudio.
  int32_t GetLatencySamples() override { throw std::out_of_range("latency fault"); }
  void ProcessAudio(tovrak::process::Context*) override { throw std::logic_error("process fault"); }
  ::base::Error Terminate() override { return ::base::Error::New("terminate refused"); }
};

// Stereo main audio in and out, plus one event input and one event output, each with 16 channels.
// The echoed and burst notes need the event output to leave the processor.
std::shared_ptr<bus::Configuration> blockBuses() {
  std::vector<bus::Info> audio = {
      bus::newInfo(bus::MediaTypeAudio, bus::DirectionInput, 2, "Stereo In", bus::TypeMain, true),
      bus::newInfo(bus::MediaTypeAudio, bus::DirectionOutput, 2, "Stereo Out", bus::TypeMain, true),
  };
  std::vector<bus::Info> events = {
      bus::newInfo(bus::MediaTypeEvent, bus::DirectionInput, 16, "Notes In", bus::TypeMain, true),
      bus::newInfo(bus::MediaTypeEvent, bus::DirectionOutput, 16, "Notes Out", bus::TypeMain, true),
  };
  return std::make_shared<bus::Configuration>(std::move(audio), std::move(events));
}

// Allocates nothing in ProcessAudio, ApplyFactoryProgram or
// AutomationParameterChanged unless it logs.
template <bool Log>
class blockProcessor : public plugin::BaseProcessor,
                       public plugin::FactoryProgramProvider,
                       public plugin::AutomationParameterProcessor,
                       public plugin::StatefulProcessor,
                       public plugin::HostCallObserver {
 public:
  // Reserving 1024 events lets the clear-and-append in ProcessAudio reuse capacity, because clear
  // keeps it. No allocation is needed while a block carries at most 1024 input events.
  blockProcessor() : BaseProcessor(blockBuses()) {
    params->Add({
        param::New(BlocksLevel, "Level").Build(),
        param::New(BlocksTone, "Tone").Default(0.5).Build(),
        param::New(BlocksPreset, "Preset").Range(0, 3).Steps(3).Build(),
    });
    inputEvents.reserve(1024);
  }

  void ProcessAudio(tovrak::process::Context* ctx) override {
    namespace midi = tovrak::midi;
    // Each output sample becomes input + Level, up to n samples or the span's size, whichever is
    // smaller. An output channel with no matching input gets Level alone. For example, Level 0.25
    // over an input of 0.5 writes 0.75.
    const int64_t n = ctx->NumSamples();
    const float level = float(ctx->Param(BlocksLevel));
    for (size_t c = 0; c < ctx->Output.size(); ++c) {
      std::span<float> out = ctx->Output[c];
      std::span<const float> in = c < ctx->Input.size() ? ctx->Input[c] : std::span<const float>();
      for (size_t i = 0; i < out.size() && int64_t(i) < n; ++i) out[i] = (i < in.size() ? in[i] : 0.0f) + level;
    }
    // Emptied before each block so only this block's events are echoed. Its capacity survives the
    // clear.
    inputEvents.clear();
    ctx->Events().Input().AppendAllEvents(inputEvents);
    midi::EventQueue& output = ctx->Events().Output();
    for (const midi::Event& e : inputEvents) {
      midi::Event echo = e;
      // The note is moved up one semitone in a uint8_t, so 120 becomes 121 and 255 wraps to 0.
      echo.Data1 = uint8_t(e.Data1 + 1);
      output.Add(echo);
      // Only note 120 adds the burst, and it is queued right after that note's echo.
      if (e.Data1 != BlocksBurstNote) continue;
      // The burst holds notes 1 to 5 in order: a valid note-off, then velocity 200, channel 16, an
      // offset of n, and a control change. The last four are the ones classes.h says must never
      // reach the host.
      midi::Event off = midi::NewNoteOn(0, 1, 64, 0);
      off.Type = midi::EventTypeNoteOff;
      output.Add(off);
      output.Add(midi::NewNoteOn(0, 2, 200, 0));
      output.Add(midi::NewNoteOn(16, 3, 64, 0));
      // An offset of n is one past the last valid offset, since the valid ones run from 0 to n-1.
      output.Add(midi::NewNoteOn(0, 4, 64, int32_t(n)));
      midi::Event cc = midi::NewNoteOn(0, 5, 64, 0);
      cc.Type = midi::EventTypeControlChange;
      output.Add(cc);
    }
    // Only the blocks class compiles this branch. It dereferences Transport, so logging needs one
    // to be set.
    if constexpr (Log) {
      const tovrak::process::TransportInfo& t = *ctx->Transport;
      std::string events;
      for (const midi::Event& e : inputEvents) {
        // Input events are joined as note@offset with commas, for example "60@0,64@12".
        events += ::base::Sprintf("%s%d@%d", events.empty() ? "" : ",", e.Data1, e.Offset);
      }
      say(::base::Sprintf("processor: ProcessAudio n=%d in=%d out=%d level=%v play=%d pts=%d ptm=%v cts=%d ev=%s work=%d",
                          n, ctx->Input.size(), ctx->Output.size(), ctx->Param(BlocksLevel), t.IsPlaying ? 1 : 0,
                          t.ProjectTimeSamples, t.ProjectTimeMusic, t.ContinuousTimeSamples, events,
                          ctx->WorkBuffer().size()));
    }
  }

  void ApplyFactoryProgram(int32_t index) override {
    // The program index becomes Preset's plain value, so "Two" sets Preset to 2. If Preset is
    // missing, that step is skipped but the count still rises.
    if (auto* p = params->Find(BlocksPreset)) p->SetPlain(double(index));
    // The count is atomic so a save can read it while programs are applied elsewhere. Relaxed
    // order is enough because nothing else is published along with it.
    applied.fetch_add(1, std::memory_order_relaxed);
    if constexpr (Log) say(::base::Sprintf("processor: ApplyFactoryProgram %d", index));
  }
  plugin::FactoryProgramList FactoryPrograms() override {
    return {0, "Blocks", ProgramParameterID, {"Zero", "One", "Two", "Three"}, 0};
  }
  void AutomationParameterChanged(uint32_t id, double value) override {
    if constexpr (Log) say(::base::Sprintf("processor: AutomationParameterChanged %d %v", id, value));
  }
  ::base::Error SaveCustomState(::base::Writer& w) override {
    // The custom section is just the applied count as 4 little-endian bytes.
    return ::base::WriteU32LE(w, applied.load(std::memory_order_relaxed));
  }
  ::base::Error LoadCustomState(::base::Reader& r) override {
    uint32_t count = 0;
    if (::base::Error e = ::base::ReadU32LE(r, count)) return e;
    // The count is overwritten only after the read has succeeded.
    applied.store(count, std::memory_order_relaxed);
    return {};
  }
  void ObserveHostCall(const plugin::HostCall& call) override {
    if constexpr (Log) {
      say(::base::Sprintf("host: %s %d %d %d %v", std::string(call.Method), call.Int[0], call.Int[1], call.Int[2],
                          call.Float));
    }
  }

 private:
  std::vector<tovrak::midi::Event> inputEvents;
  std::atomic<uint32_t> applied{0};
};

// Turns a result into "ok" or the error's message for the log lines.
std::string resultOf(const ::base::Error& err) { return err ? err.Message() : "ok"; }

// The editor of the editor classes; see classes.h for what it writes and the
// commands it takes.
class testEditor : public plugin::EditorView {
 public:
  // base_ keeps the starting size, which scaling is measured from. size_ follows every accepted
  // Resize.
  testEditor(const plugin::EditorContext& ctx, plugin::EditorSize size) : ctx_(ctx), size_(size), base_(size) {}
  // Logging the live handle count here shows tests when the editor was freed relative to the
  // bridge's handles.
  ~testEditor() override { say(::base::Sprintf("editor: destroyed handles=%d", plugin::liveHandles())); }

  ::base::Error Attach(plugin::EditorPlatform platform, uintptr_t parent) override {
    // attached_ and the 40 ms timer are set before the parent is examined. The fail and fault
    // parents therefore return with a timer already started.
    say(::base::Sprintf("editor: Attach %s %d", std::string(platform), parent));
    attached_ = true;
    startTimer(std::chrono::milliseconds(40));
    switch (parent) {
      case EditorParentFail:
        attached_ = false;
        return ::base::Error::New("attach refused");
      case EditorParentFault:
        attached_ = false;
        throw std::runtime_error("attach fault");
      case EditorParentResize:
        say("editor: RequestResize in Attach: " +
            resultOf(ctx_.RequestResize({size_.Width * 2, size_.Height * 2})));
        break;
    }
    return {};
  }
  plugin::EditorSize InitialSize() override { return size_; }
  void Remove() override {
    say("editor: Remove");
    attached_ = false;
    // Only after an 'R' command. This tests a resize request made during Remove, after attached_
    // has been cleared.
    if (resizeInRemove_) say("editor: RequestResize in Remove: " + resultOf(ctx_.RequestResize(size_)));
    // Already stopped by the framework: harmless.
    for (auto& stop : stops_) stop();
    stops_.clear();
  }
  ::base::Error Resize(plugin::EditorSize size) override {
    say(::base::Sprintf("editor: Resize %dx%d", size.Width, size.Height));
    // A width of 13 is refused and size_ is left unchanged.
    if (size.Width == EditorRefusedWidth) return ::base::Error::New("size refused");
    size_ = size;
    return {};
  }
  bool SupportsPlatform(plugin::EditorPlatform platform) override {
    // A "cmd:" prefix runs the rest as a command and then answers false, so the host sees no such
    // platform. Only X11EmbedWindowID is reported as supported.
    if (platform.rfind("cmd:", 0) == 0) {
      command(std::string(platform.substr(4)));
      return false;
    }
    return platform == "X11EmbedWindowID";
  }

 protected:
  plugin::EditorContext ctx_;
  plugin::EditorSize size_;
  plugin::EditorSize base_;
  bool attached_ = false;

 private:
  void startTimer(std::chrono::nanoseconds interval) {
    // The tick captures this, and only successful starts keep their stop function. Remove runs
    // every kept stop, and the close-in-tick path runs one.
    auto [stop, err] = ctx_.StartTimer(interval, [this] { tick(); });
    say(::base::Sprintf("editor: StartTimer %d: %s", interval.count(), resultOf(err)));
    if (!err) stops_.push_back(std::move(stop));
  }

  void tick() {
    say(::base::Sprintf("editor: tick %d", ++ticks_));
    if (gestureInTick_) {
      const plugin::EditorParameters& p = ctx_.Parameters;
      std::string begin = resultOf(p.BeginEdit(EditorLevel));
      std::string perform = resultOf(p.PerformEdit(EditorLevel, 0.5));
      std::string end = resultOf(p.EndEdit(EditorLevel));
      say("editor: tick gesture: " + begin + " " + perform + " " + end);
    }
    // Runs once per 'c' command. It stops the newest timer twice from inside a tick, which is
    // possibly this very tick.
    if (closeInTick_ && !stops_.empty()) {
      closeInTick_ = false;
      // The stop is copied out before pop_back destroys the stored element it would otherwise be
      // called through.
      plugin::EditorTimerStop stop = stops_.back();
      stops_.pop_back();
      stop();
      stop();
      say("editor: closed in tick");
    }
  }

  void command(const std::string& text) {
    char op = 0;
    char arg[64] = {0};
    long long a = 0, b = 0;
    // n counts the matched fields. For example, "p 1 nan" gives n = 3, a = 1 and arg "nan", while
    // "s" gives n = 1. Missing fields keep their zero starting values.
    int n = std::sscanf(text.c_str(), "%c %lld %63s", &op, &a, arg);
    const plugin::EditorParameters& p = ctx_.Parameters;
    switch (op) {
      case 'b':
        say(::base::Sprintf("editor: BeginEdit %d: %s", a, resultOf(p.BeginEdit(uint32_t(a)))));
        break;
      case 'p': {
        // Without a third field the value defaults to 0.
        double v = n >= 3 ? (std::string(arg) == "nan" ? std::nan("") : std::strtod(arg, nullptr)) : 0;
        say(::base::Sprintf("editor: PerformEdit %d %v: %s", a, v, resultOf(p.PerformEdit(uint32_t(a), v))));
        break;
      }
      case 'e':
        say(::base::Sprintf("editor: EndEdit %d: %s", a, resultOf(p.EndEdit(uint32_t(a)))));
        break;
      case 't':
        startTimer(std::chrono::nanoseconds(a));
        break;
      case 's':
        if (!stops_.empty()) {
          // The newest stop is called twice, then dropped. "stopped" is written even when no timer
          // was left.
          stops_.back()();
          stops_.back()();
          stops_.pop_back();
        }
        say("editor: stopped");
        break;
      case 'r':
        // The height comes from the third field, read as an integer, or is 0 when the field is
        // absent. "r 400 300" asks for 400x300.
        b = n >= 3 ? std::strtoll(arg, nullptr, 10) : 0;
        say(::base::Sprintf("editor: RequestResize %dx%d: %s", a, b,
                            resultOf(ctx_.RequestResize({int32_t(a), int32_t(b)}))));
        break;
      case 'd':
        say("editor: MarkDirty: " + resultOf(ctx_.MarkDirty()));
        break;
      case 'c':
        closeInTick_ = true;
        break;
      case 'g':
        gestureInTick_ = true;
        break;
      case 'R':
        resizeInRemove_ = true;
        break;
    }
  }

  std::vector<plugin::EditorTimerStop> stops_;
  int ticks_ = 0;
  bool closeInTick_ = false;
  bool gestureInTick_ = false;
  bool resizeInRemove_ = false;
};

// Adds key, wheel and focus input, scaling and size constraints on top of the basic editor. Only
// ClassEditor creates it.
class fullEditor : public testEditor,
                   public plugin::EditorInput,
                   public plugin::ScalableEditor,
                   public plugin::ResizableEditor {
 public:
  using testEditor::testEditor;

  void OnFocus(bool focused) override { say(::base::Sprintf("editor: OnFocus %d", focused ? 1 : 0)); }
  bool OnKey(plugin::EditorKey key, bool down) override {
    say(::base::Sprintf("editor: OnKey %d %d %d %d", key.Character, key.Code, key.Modifiers, down ? 1 : 0));
    // A key counts as handled only when it goes down, and a wheel move only when its distance is
    // positive.
    return down;
  }
  bool OnWheel(float distance) override {
    say(::base::Sprintf("editor: OnWheel %v", distance));
    return distance > 0;
  }
  ::base::Error SetScaleFactor(float factor) override {
    say(::base::Sprintf("editor: SetScaleFactor %v", factor));
    // Factors above 4 are refused, while exactly 4 is accepted. The target is measured from base_,
    // not the current size: factor 1.5 on 200x100 gives 300x150.
    if (factor > 4) return ::base::Error::New("scale refused");
    plugin::EditorSize target{int32_t(std::lround(base_.Width * double(factor))),
                              int32_t(std::lround(base_.Height * double(factor)))};
    // A resize is asked for only while attached and only when the size would actually change.
    // Otherwise the call succeeds without asking.
    if (attached_ && target != size_) return ctx_.RequestResize(target);
    return {};
  }
  plugin::EditorSize ConstrainSize(plugin::EditorSize size) override {
    say(::base::Sprintf("editor: ConstrainSize %dx%d", size.Width, size.Height));
    // A width of 7 yields 0x0. Anything else is clamped, so 50x600 becomes 100x500.
    if (size.Width == EditorNoSizeWidth) return {0, 0};
    return {std::clamp(size.Width, 100, 1000), std::clamp(size.Height, 50, 500)};
  }
};

enum class editorKind { none, flat, basic, full };

template <editorKind Kind>
class editorProcessor : public plugin::BaseProcessor,
                        public plugin::FactoryProgramProvider,
                        public plugin::ControllerParameterProcessor,
                        public plugin::TerminatingProcessor,
                        public plugin::HostCallObserver,
                        public plugin::EditorProvider {
 public:
  editorProcessor() {
    params->Add({
        param::New(EditorLevel, "Level").Default(0.25).Build(),
        param::New(EditorPan, "Pan").Default(0.5).Build(),
    });
  }
  // The line is logged before the kind is chosen, so even the "none" class writes CreateEditor.
  std::shared_ptr<plugin::EditorView> CreateEditor(const plugin::EditorContext& ctx) override {
    say(::base::Sprintf("editor: CreateEditor handles=%d", plugin::liveHandles()));
    switch (Kind) {
      case editorKind::none:
        return nullptr;
      case editorKind::flat:
        // A zero width with a real height.
        return std::make_shared<testEditor>(ctx, plugin::EditorSize{0, 89});
      case editorKind::basic:
        return std::make_shared<testEditor>(ctx, plugin::EditorSize{EditorWidth, EditorHeight});
      case editorKind::full:
        return std::make_shared<fullEditor>(ctx, plugin::EditorSize{EditorWidth, EditorHeight});
    }
    return nullptr;
  }
  void ApplyFactoryProgram(int32_t index) override { say(::base::Sprintf("processor: ApplyFactoryProgram %d", index)); }
  plugin::FactoryProgramList FactoryPrograms() override {
    return {0, "Editor", ProgramParameterID, {"Init", "Bright"}, 0};
  }
  void ControllerParameterChanged(uint32_t id, double value) override {
    say(::base::Sprintf("processor: ControllerParameterChanged %d %v", id, value));
  }
  ::base::Error Terminate() override {
    say("processor: Terminate");
    return {};
  }
  void ObserveHostCall(const plugin::HostCall& call) override {
    say(::base::Sprintf("host: %s %d %d %d %v", std::string(call.Method), call.Int[0], call.Int[1], call.Int[2],
                        call.Float));
  }
};

// Wraps a processor type as a registered class. Each CreateProcessor returns a new P, and every
// class shares the same version, vendor and category.
template <class P>
class testClass : public plugin::Plugin {
 public:
  testClass(std::string id, std::string name) : id_(std::move(id)), name_(std::move(name)) {}
  std::shared_ptr<plugin::Processor> CreateProcessor() override { return std::make_shared<P>(); }
  plugin::Info GetInfo() override { return {id_, name_, "1.0.0", "Tovrak Tests", "Fx|Test"}; }

 private:
  std::string id_, name_;
};

// Registers normally, but every attempt to create its processor throws.
class noProcessorClass : public plugin::Plugin {
 public:
  std::shared_ptr<plugin::Processor> CreateProcessor() override {
    throw std::runtime_error("no processor for this class");
  }
  plugin::Info GetInfo() override { return {ClassNoCreate, "Test No Create", "1.0.0", "Tovrak Tests", "Fx|Test"}; }
};

}  // namespace

// Sets the factory's vendor details, then registers the classes. The order of the list below is
// the class index order a host enumerates, and it matches classes.h.
void Init() {
  plugin::SetFactoryInfo({"Tovrak Tests", "https://tovrak.invalid/tests", "tests@tovrak.invalid"});
  std::vector<std::shared_ptr<plugin::Plugin>> classes = {
      std::make_shared<testClass<plugin::BaseProcessor>>(ClassPlain, "Test Plain"),
      std::make_shared<testClass<programsProcessor>>(ClassPrograms, "Test Programs"),
      std::make_shared<testClass<midiProcessor>>(ClassMIDI, "Test MIDI"),
      std::make_shared<testClass<latencyProcessor>>(ClassLatency, "Test Latency"),
      std::make_shared<testClass<faultyProcessor>>(ClassFaulty, "Test Faulty"),
      std::make_shared<noProcessorClass>(),
      std::make_shared<testClass<recorderProcessor>>(ClassRecorder, "Test Recorder"),
      std::make_shared<testClass<editorStateProcessor>>(ClassEditorState, "Test Editor State"),
      std::make_shared<testClass<blockProcessor<true>>>(ClassBlocks, "Test Blocks"),
      std::make_shared<testClass<blockProcessor<false>>>(ClassQuiet, "Test Quiet"),
      std::make_shared<testClass<editorProcessor<editorKind::full>>>(ClassEditor, "Test Editor"),
      std::make_shared<testClass<editorProcessor<editorKind::basic>>>(ClassEditorBasic, "Test Editor Basic"),
      std::make_shared<testClass<editorProcessor<editorKind::none>>>(ClassEditorNone, "Test Editor None"),
      std::make_shared<testClass<editorProcessor<editorKind::flat>>>(ClassEditorFlat, "Test Editor Flat"),
  };
#ifdef TOVRAK_TEST_BROKEN
  // Reuses ClassPlain's ID as a second class, so registration returns an error.
  classes.push_back(std::make_shared<testClass<plugin::BaseProcessor>>(ClassPlain, "Test Plain Again"));
#endif
  // A registration error is thrown as the Error object itself, not returned.
  if (::base::Error err = plugin::RegisterClasses(classes)) throw err;
}

}  // namespace tests::module

namespace tovrak::cbridge {

// The bridge calls these at module start. The static array outlives every call, so the returned
// span stays valid.
std::span<const InitFunc> ModuleInitFunctions() {
  static constexpr InitFunc inits[] = {tests::module::Init};
  return inits;
}

}  // namespace tovrak::cbridge
