// Block processing through the C ABI: the test host sends blocks with fake
// parameter changes, event lists and transports to the logging block
// processor and reads what it was given from its lines and its output
// samples; then programs, unit info and MIDI mapping.
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/blocks.h"
#include "tests/module/classes.h"

namespace tests::e2e {
namespace {

// Sample rate for every started instance. At the 120 bpm tempo used below, one beat is
// 60/120*48000 = 24000 samples.
constexpr double kRate = 48000;

// One "ProcessAudio" line's fields.
using Fields = std::map<std::string, std::string>;

// Skips the leading word, then splits each remaining whitespace-separated word at its first '='.
// Words without '=' are dropped, and a repeated key keeps its last value. For "ProcessAudio n=64
// level=0.5 ev=61@6,120@16" the map is n→"64", level→"0.5", ev→"61@6,120@16". Values stay text, so
// tests compare strings or convert them with stod or stoll.
Fields fieldsOf(const std::string& line) {
  Fields f;
  std::istringstream in(line);
  std::string word;
  in >> word;  // ProcessAudio
  while (in >> word) {
    size_t eq = word.find('=');
    if (eq != std::string::npos) f[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return f;
}

// The processor's lines, without the prefix, and the pieces among them.
struct Log {
  // Every line the processor wrote, in order, with the prefix removed.
  std::vector<std::string> lines;
  // Only the ProcessAudio lines, parsed, in the order they came.
  std::vector<Fields> pieces;
};

Log logOf(const std::string& text) {
  Log log;
  log.lines = LinesOf(text, "processor: ");
  for (const std::string& l : log.lines) {
    // rfind with start position 0 can only match at index 0, so this is a prefix test. The
    // trailing space keeps a longer word that begins with ProcessAudio from counting.
    if (l.rfind("ProcessAudio ", 0) == 0) log.pieces.push_back(fieldsOf(l));
  }
  return log;
}

// The processor's lines and the traced block calls, in the order they came.
std::vector<std::string> callsOf(const std::string& text) {
  // Unlike logOf, this keeps the host's trace lines interleaved with the processor's lines, so a
  // test can check the order of calls across both sides.
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("processor: ", 0) == 0) {
      // 11 is the length of "processor: ".
      std::string rest = line.substr(11);
      // A ProcessAudio line is cut down to its n field, so expected call lists depend only on
      // piece sizes, not on levels, channels or transport.
      out.push_back(rest.rfind("ProcessAudio ", 0) == 0 ? "ProcessAudio n=" + fieldsOf(rest)["n"] : rest);
    } else if (line.rfind("host: IAudioProcessor.process", 0) == 0) {
      // Drops "host: " (6 characters). The prefix matches both the process line and the
      // process.parameter lines that follow it.
      out.push_back(line.substr(6));
    }
  }
  return out;
}

// Normalized value the host sends to select a program. Index 2 gives 0.6666666666666666, as the
// trace shows, and index 3, the last of the four programs, gives 1.0.
double programValue(int index) { return index / 3.0; }

class ProcessTest : public ModuleFixture {
 protected:
  // Opens the module once for the whole suite rather than once per test.
  static void SetUpTestSuite() { OpenModule(TOVRAK_TEST_BUNDLE); }

  // A started block instance (48 kHz, blocks of 128 unless said otherwise).
  Instance started(int32_t maxBlock = 128) {
    Instance in = create(module::ClassBlocks);
    in.start(kRate, maxBlock);
    return in;
  }

  // Held for the whole test so that lines written to stderr stay out of the test output. Tests
  // that inspect those lines open their own capture.
  StderrCapture quiet_;
};

// The set-up steps are done by hand rather than through started(), so processing is still off for
// the first calls.
TEST_F(ProcessTest, ErrorsComeBeforeAnyWork) {
  StderrCapture capture;
  Instance in = create(module::ClassBlocks);
  ASSERT_EQ(in.c()->base.initialize(in.comp.get(), nullptr), abi::kResultOk);
  ASSERT_EQ(in.setup(kRate, 128), abi::kResultOk);
  ASSERT_EQ(in.c()->setActive(in.comp.get(), 1), abi::kResultOk);
  Block b(128);
  abi::ProcessData* data = b.Data();
  // Marks the block as 64-bit samples. The same data is accepted while processing is off and
  // refused once it is on.
  data->symbolicSampleSize = abi::kSample64;

  // Processing off: only missing data is an error, and nothing is traced.
  EXPECT_EQ(in.process(nullptr), abi::kResultFalse);
  // With processing off even this block answers kResultOk, and nothing is traced or run.
  EXPECT_EQ(in.process(data), abi::kResultOk);
  std::string off = capture.Take();
  EXPECT_EQ(CountOf(off, "IAudioProcessor.process "), 0u) << off;
  EXPECT_EQ(CountOf(off, "ProcessAudio"), 0u);

  // A fresh capture, so that on holds only what follows switching processing on.
  StderrCapture second;
  ASSERT_EQ(in.processing(true), abi::kResultOk);
  EXPECT_EQ(in.process(nullptr), abi::kResultFalse);
  EXPECT_EQ(in.process(data), abi::kResultFalse);  // traced, then refused
  std::string on = second.Take();
  // Exactly one line of this form for two calls: the null call leaves none, and the data call
  // leaves one before it is refused.
  EXPECT_EQ(CountOf(on, "host: IAudioProcessor.process 128 1 1 0\n"), 1u) << on;
  EXPECT_EQ(CountOf(on, "ProcessAudio"), 0u);
  EXPECT_EQ(b.out[0][0], -1.0f);  // nothing written
}

// Each case sends one level change at sample 64. The processor must get two 64-sample pieces, the
// second with the transport moved on by 64 samples as far as the state flags allow.
TEST_F(ProcessTest, AChangeInsideTheBlockSplitsItAndMovesThePlayingTransport) {
  struct Case {
    const char* name;
    uint32_t state;
    int64_t pts2, cts2;
    double ptm2;
  };
  // 64 samples at 120 bpm and 48 kHz is 64/24000 ≈ 0.00267 beats. It is added to the musical
  // position only when playing with a valid tempo.
  const double beats = 64 / (60.0 / 120 * kRate);
  // Playing with all flags moves pts from 1000 to 1064, cts from 5000 to 5064 and ptm from 4 to
  // 4+beats. Playing without tempo or continuous time moves pts only and reports cts as 0. Stopped
  // moves nothing.
  const Case cases[] = {
      {"playing", abi::kPlaying | abi::kTempoValid | abi::kProjectTimeMusicValid | abi::kContTimeValid, 1064, 5064,
       4 + beats},
      {"playing without tempo or continuous time", abi::kPlaying | abi::kProjectTimeMusicValid, 1064, 0, 4},
      {"stopped", abi::kTempoValid | abi::kProjectTimeMusicValid | abi::kContTimeValid, 1000, 5000, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StderrCapture capture;
    Instance in = started();
    Block b(128);
    b.context.state = k.state;
    b.context.tempo = 120;
    b.context.projectTimeSamples = 1000;
    b.context.projectTimeMusic = 4;
    b.context.continousTimeSamples = 5000;
    // One point at offset 64 with value 0.5, which splits the 128-sample block in two.
    b.changes.Add(module::BlocksLevel, {{64, 0.5}});
    ASSERT_EQ(in.process(b.Data()), abi::kResultOk);
    std::string text = capture.Take();
    Log log = logOf(text);
    ASSERT_EQ(log.pieces.size(), 2u) << text;
    Fields first = log.pieces[0], second = log.pieces[1];
    EXPECT_EQ(first["n"], "64");
    // The first piece still runs with the level from before the change.
    EXPECT_EQ(first["level"], "0");
    EXPECT_EQ(first["in"], "2");
    EXPECT_EQ(first["out"], "2");
    EXPECT_EQ(first["pts"], "1000");
    EXPECT_EQ(std::stod(first["ptm"]), 4.0);
    EXPECT_EQ(second["n"], "64");
    EXPECT_EQ(second["level"], "0.5");
    EXPECT_EQ(std::stoll(second["pts"]), k.pts2);
    EXPECT_EQ(std::stoll(second["cts"]), k.cts2);
    EXPECT_EQ(std::stod(second["ptm"]), k.ptm2);
    // The host traces the point with its offset, and the processor is told once, before the second
    // piece.
    EXPECT_EQ(CountOf(text, "host: IAudioProcessor.process.parameter 1 64 0 0.5\n"), 1u);
    EXPECT_EQ(CountOf(text, "processor: AutomationParameterChanged 1 0.5\n"), 1u);
    // The second piece's channels start at sample 64 of the host's buffers.
    for (int c = 0; c < 2; ++c) {
      for (int i : {0, 63, 64, 127}) {
        // Output is input plus the level, so samples 0 and 63 are unchanged and samples 64 and 127
        // gain 0.5. Checking both ends of each piece shows that the second piece's pointers start
        // at sample 64.
        EXPECT_EQ(b.out[c][size_t(i)], b.in[c][size_t(i)] + (i < 64 ? 0.0f : 0.5f)) << c << " " << i;
      }
    }
  }
}

TEST_F(ProcessTest, ChangesOutsideTheBlockApplyAtItsEnds) {
  struct Case {
    int32_t offset;
    std::vector<std::string> pieces;  // level of each piece
  };
  // An offset below 0 acts as 0, so the whole block runs at 0.25 in one piece. An offset of 128 or
  // more is past the last sample, so this block runs at 0 and the change shows only in the next
  // block.
  const Case cases[] = {
      {-5, {"0.25"}},  // before the first piece
      {0, {"0.25"}},
      {128, {"0"}},  // after the last piece: the next block sees it
      {300, {"0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.offset);
    StderrCapture capture;
    Instance in = started();
    Block b(128);
    b.changes.Add(module::BlocksLevel, {{k.offset, 0.25}});
    ASSERT_EQ(in.process(b.Data()), abi::kResultOk);
    Block next(128);
    ASSERT_EQ(in.process(next.Data()), abi::kResultOk);
    Log log = logOf(capture.Take());
    // One piece per expected entry, plus the single piece of the following block.
    ASSERT_EQ(log.pieces.size(), k.pieces.size() + 1);
    for (size_t i = 0; i < k.pieces.size(); ++i) {
      EXPECT_EQ(log.pieces[i]["n"], "128");
      EXPECT_EQ(log.pieces[i]["level"], k.pieces[i]);
    }
    // Whatever the offset, the change has been applied by the time the next block runs.
    EXPECT_EQ(log.pieces.back()["level"], "0.25");
  }
}

TEST_F(ProcessTest, OneOffsetAppliesProgramsFirstThenTheRestInOrder) {
  StderrCapture capture;
  Instance in = started();
  Block b(128);
  // Two points at the same offset for the same parameter. Both are traced and applied in order, so
  // the later value, 0.7, is what remains.
  b.changes.Add(module::BlocksLevel, {{10, 0.2}, {10, 0.7}});
  b.changes.Add(module::ProgramParameterID, {{10, programValue(2)}});
  // The Tone point at 5 splits the block before offset 10. The NaN at 10 is traced but produces no
  // AutomationParameterChanged.
  b.changes.Add(module::BlocksTone, {{5, 0.9}, {10, NAN}});
  ASSERT_EQ(in.process(b.Data()), abi::kResultOk);
  std::vector<std::string> calls = callsOf(capture.Take());
  // At offset 10 every point is traced first, in the order of the change list. Then the program is
  // applied, then the remaining changes. The pieces 5 + 5 + 118 cover all 128 samples.
  const std::vector<std::string> want = {
      "IAudioProcessor.process 128 1 1 0",
      "ProcessAudio n=5",
      "IAudioProcessor.process.parameter 2 5 0 0.9",
      "AutomationParameterChanged 2 0.9",
      "ProcessAudio n=5",
      "IAudioProcessor.process.parameter 1 10 0 0.2",
      "IAudioProcessor.process.parameter 1 10 0 0.7",
      "IAudioProcessor.process.parameter 100 10 0 0.6666666666666666",
      "IAudioProcessor.process.parameter 2 10 0 NaN",
      "ApplyFactoryProgram 2",
      "AutomationParameterChanged 1 0.2",
      "AutomationParameterChanged 1 0.7",
      "ProcessAudio n=118",
  };
  EXPECT_EQ(calls, want);
  // The program is applied before the level points at the same offset, so the level set in the
  // block survives it.
  EXPECT_EQ(in.get(module::BlocksLevel), 0.7);
  EXPECT_EQ(in.get(module::BlocksTone), 0.9);  // NaN ignored
  EXPECT_EQ(in.get(module::ProgramParameterID), programValue(2));
  // BlocksPreset reads back the selected program's normalized value.
  EXPECT_EQ(in.get(module::BlocksPreset), programValue(2));
}

TEST_F(ProcessTest, EmptyBlocks) {
  StderrCapture capture;
  Instance in = started();
  Block withChanges(0, 8);
  // Both points, including one at 3 in a zero-length block, are applied without running any piece.
  // The last value, 0.75, is the one kept.
  withChanges.changes.Add(module::BlocksLevel, {{0, 0.5}, {3, 0.75}});
  ASSERT_EQ(in.process(withChanges.Data()), abi::kResultOk);
  Log log = logOf(capture.Take());
  EXPECT_TRUE(log.pieces.empty());
  EXPECT_EQ(in.get(module::BlocksLevel), 0.75);

  StderrCapture second;
  Block plain(0, 8);
  abi::ProcessData* data = plain.Data();
  data->numSamples = -7;  // read as 0
  ASSERT_EQ(in.process(data), abi::kResultOk);
  log = logOf(second.Take());
  // A zero-length block without changes still runs one piece with n=0, unlike the block with
  // changes above, and writes no sample.
  ASSERT_EQ(log.pieces.size(), 1u);
  EXPECT_EQ(log.pieces[0]["n"], "0");
  EXPECT_EQ(plain.out[0][0], -1.0f);
}

// A bus reaches the processor only when every part of it is usable. Any missing part drops that
// bus to 0 channels, while the other bus is still passed.
TEST_F(ProcessTest, ABusReachesTheProcessorWholeOrNotAtAll) {
  struct Case {
    const char* name;
    void (*change)(Block&, abi::ProcessData*);
    const char* inputs;
    const char* outputs;
  };
  // A one-channel host input, a null right channel, a null channel table or a null bus list each
  // give in=0. Zero output buses give out=0 with the input intact.
  const Case cases[] = {
      {"both buses", [](Block&, abi::ProcessData*) {}, "2", "2"},
      {"host input has one channel", [](Block&, abi::ProcessData* d) { d->inputs->numChannels = 1; }, "0", "2"},
      {"null right channel", [](Block& b, abi::ProcessData*) { b.inPtr[1] = nullptr; }, "0", "2"},
      {"no channel table", [](Block&, abi::ProcessData* d) { d->inputs->channelBuffers32 = nullptr; }, "0", "2"},
      {"no input bus list", [](Block&, abi::ProcessData* d) { d->inputs = nullptr; }, "0", "2"},
      {"host sends no output bus", [](Block&, abi::ProcessData* d) { d->numOutputs = 0; }, "2", "0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StderrCapture capture;
    Instance in = started();
    Block b(64);
    abi::ProcessData* data = b.Data();
    // The case edits the block after Data() has filled in its pointers, so the edit is what
    // process sees.
    k.change(b, data);
    ASSERT_EQ(in.process(data), abi::kResultOk);
    Log log = logOf(capture.Take());
    ASSERT_EQ(log.pieces.size(), 1u);
    EXPECT_EQ(log.pieces[0]["in"], k.inputs);
    EXPECT_EQ(log.pieces[0]["out"], k.outputs);
  }

  // The host's list longer than the buses: only the first pair is matched.
  StderrCapture capture;
  Instance in = started();
  Block b(64);
  // Two copies of the same input bus. The processor has one input bus, so only the first entry
  // counts and in stays 2.
  abi::AudioBusBuffers two[2];
  abi::ProcessData* data = b.Data();
  two[0] = *data->inputs;
  two[1] = *data->inputs;
  data->inputs = two;
  data->numInputs = 2;
  ASSERT_EQ(in.process(data), abi::kResultOk);
  // A deactivated input bus is skipped.
  ASSERT_EQ(in.c()->activateBus(in.comp.get(), abi::kAudio, abi::kInput, 0, 0), abi::kResultOk);
  ASSERT_EQ(in.process(data), abi::kResultOk);
  Log log = logOf(capture.Take());
  ASSERT_EQ(log.pieces.size(), 2u);
  EXPECT_EQ(log.pieces[0]["in"], "2");
  // With the input bus deactivated, the same data gives in=0 while the output bus is still passed.
  EXPECT_EQ(log.pieces[1]["in"], "0");
  EXPECT_EQ(log.pieces[1]["out"], "2");
}

TEST_F(ProcessTest, NoteEventsReachEachPieceAndReturnThroughTheEventBus) {
  StderrCapture capture;
  Instance in = started();
  Block b(128);
  b.events.events = {noteEvent(true, 10, 60), noteEvent(false, 70, 61), noteEvent(true, 80, module::BlocksBurstNote),
                     noteEvent(true, 300, 50)};
  abi::Event data;
  std::memset(&data, 0, sizeof data);
  data.type = abi::kDataEvent;
  b.events.events.push_back(data);  // dropped
  // The split falls at 64. Of the notes at 10, 70, 80 and 300, the one at 300 lies past the 128
  // samples and reaches no piece.
  b.changes.Add(module::BlocksLevel, {{64, 0.5}});
  ASSERT_EQ(in.process(b.Data()), abi::kResultOk);
  Log log = logOf(capture.Take());
  ASSERT_EQ(log.pieces.size(), 2u);
  EXPECT_EQ(log.pieces[0]["ev"], "60@10");
  // Event offsets in a piece are relative to its start: 70 and 80 become 6 and 16 in the piece
  // that starts at 64.
  EXPECT_EQ(log.pieces[1]["ev"], "61@6,120@16");

  struct Sent {
    uint16_t type;
    int32_t offset;
    int16_t pitch;
    float velocity;
    bool operator==(const Sent&) const = default;
  };
  // The events the processor sent back, reduced to the fields compared.
  std::vector<Sent> sent;
  for (const abi::Event& e : b.output.events) {
    EXPECT_EQ(e.busIndex, 0);
    if (e.type == abi::kNoteOnEvent) {
      EXPECT_EQ(e.noteOn.noteId, -1);
      sent.push_back({e.type, e.sampleOffset, e.noteOn.pitch, e.noteOn.velocity});
    } else {
      sent.push_back({e.type, e.sampleOffset, e.noteOff.pitch, e.noteOff.velocity});
    }
  }
  const float v64 = 64 / 127.0f;  // 0.5 as a 7-bit velocity and back
  // Offsets are back in block terms. The outputs at 10 and 70 carry pitches one above the notes
  // sent at those offsets.
  const std::vector<Sent> want = {
      {abi::kNoteOnEvent, 10, 61, v64},
      {abi::kNoteOffEvent, 64, 1, v64},  // the burst's only valid event
      {abi::kNoteOffEvent, 70, 62, v64},
      {abi::kNoteOnEvent, 80, 121, v64},
  };
  EXPECT_EQ(sent, want);

  // No output list, or an inactive event output bus: nothing is sent.
  Block quiet(128);
  // One note, sent twice: first with no output list, then with the event output bus deactivated.
  quiet.events.events = {noteEvent(true, 1, 60)};
  quiet.withOutput = false;
  ASSERT_EQ(in.process(quiet.Data()), abi::kResultOk);
  ASSERT_EQ(in.c()->activateBus(in.comp.get(), abi::kEvent, abi::kOutput, 0, 0), abi::kResultOk);
  quiet.withOutput = true;
  ASSERT_EQ(in.process(quiet.Data()), abi::kResultOk);
  EXPECT_TRUE(quiet.output.events.empty());
  // Every list's reference count is back at 1 after processing, so any references taken during
  // process were given back.
  EXPECT_EQ(quiet.output.refs, 1);
  EXPECT_EQ(b.output.refs, 1);
  EXPECT_EQ(b.events.refs, 1);
  EXPECT_EQ(b.changes.refs, 1);
}

TEST_F(ProcessTest, ABlockLongerThanTheSetupComesInPiecesThatFitTheBuffers) {
  StderrCapture capture;
  // Buffers are set up for 64 samples, while the blocks are 200 long.
  Instance in = started(64);
  Block b(200);
  b.events.events = {noteEvent(true, 150, 60)};
  // Without changes the 200 samples come as 64 + 64 + 64 + 8.
  ASSERT_EQ(in.process(b.Data()), abi::kResultOk);
  Block changed(200);
  // The change at 100 splits the block into 0–99 and 100–199, and each part is cut again at 64,
  // giving 64 + 36 and 64 + 36.
  changed.changes.Add(module::BlocksLevel, {{100, 0.5}});
  ASSERT_EQ(in.process(changed.Data()), abi::kResultOk);
  Log log = logOf(capture.Take());
  std::vector<std::string> sizes;
  for (Fields& f : log.pieces) {
    // For every piece, n never exceeds the logged work value.
    EXPECT_LE(std::stoi(f["n"]), std::stoi(f["work"]));
    sizes.push_back(f["n"]);
  }
  EXPECT_EQ(sizes, (std::vector<std::string>{"64", "64", "64", "8", "64", "36", "64", "36"}));
  // The note at 150 falls in the third piece, which starts at 128, so it arrives at 22.
  EXPECT_EQ(log.pieces[2]["ev"], "60@22");
  ASSERT_EQ(b.output.events.size(), 1u);
  // The note sent back is at 150 again, in block terms.
  EXPECT_EQ(b.output.events[0].sampleOffset, 150);
  for (size_t i = 0; i < 200; ++i) {
    // Across all 200 right-channel samples, the first block is unchanged and the second gains 0.5
    // from sample 100. This shows the pieces cover each block with no gap or overlap.
    ASSERT_EQ(b.out[1][i], b.in[1][i]) << i;
    ASSERT_EQ(changed.out[1][i], changed.in[1][i] + (i < 100 ? 0.0f : 0.5f)) << i;
  }
}

// Program selection from the controller, with processing off and on, and
// against the programs a block selects itself.
TEST_F(ProcessTest, ProgramsChosenThroughTheController) {
  // Keeps only program applications and pieces, so each case can compare the order of the two.
  auto applied = [](const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& c : callsOf(text)) {
      if (c.rfind("ApplyFactoryProgram", 0) == 0 || c.rfind("ProcessAudio", 0) == 0) out.push_back(c);
    }
    return out;
  };
  {
    SCOPED_TRACE("processing off: at once, once");
    StderrCapture capture;
    Instance in = create(module::ClassBlocks);
    // Without processing the program applies at once, and get sees it immediately.
    EXPECT_EQ(in.set(module::ProgramParameterID, programValue(2)), abi::kResultOk);
    EXPECT_EQ(in.get(module::ProgramParameterID), programValue(2));
    // Selecting the same program again applies nothing, and a NaN value is refused.
    EXPECT_EQ(in.set(module::ProgramParameterID, programValue(2)), abi::kResultOk);
    EXPECT_EQ(in.set(module::ProgramParameterID, NAN), abi::kResultFalse);
    EXPECT_EQ(applied(capture.Take()), (std::vector<std::string>{"ApplyFactoryProgram 2"}));
  }
  {
    SCOPED_TRACE("processing on: before the next block's first piece; the last choice wins");
    StderrCapture capture;
    Instance in = started();
    EXPECT_EQ(in.set(module::ProgramParameterID, programValue(2)), abi::kResultOk);
    EXPECT_EQ(in.set(module::ProgramParameterID, programValue(3)), abi::kResultOk);
    // With processing on the choice waits: the parameter still reads 0 until a block runs.
    EXPECT_EQ(in.get(module::ProgramParameterID), 0.0);
    Block b(128);
    b.changes.Add(module::BlocksLevel, {{64, 0.5}});
    ASSERT_EQ(in.process(b.Data()), abi::kResultOk);
    ASSERT_EQ(in.process(Block(128).Data()), abi::kResultOk);
    // Only the later choice, 3, is applied, once, before the first piece. The level change still
    // splits the block, and the next block applies nothing.
    EXPECT_EQ(applied(capture.Take()), (std::vector<std::string>{"ApplyFactoryProgram 3", "ProcessAudio n=64",
                                                                 "ProcessAudio n=64", "ProcessAudio n=128"}));
    EXPECT_EQ(in.get(module::BlocksPreset), programValue(3));
  }
  {
    SCOPED_TRACE("the block selects the pending program itself");
    StderrCapture capture;
    Instance in = started();
    EXPECT_EQ(in.set(module::ProgramParameterID, programValue(2)), abi::kResultOk);
    Block b(128);
    // The block selects program 2 itself at 100, and it is applied there. The pending choice of
    // the same program is not applied again, neither at the block's start nor in the next block.
    b.changes.Add(module::ProgramParameterID, {{100, programValue(2)}});
    ASSERT_EQ(in.process(b.Data()), abi::kResultOk);
    ASSERT_EQ(in.process(Block(128).Data()), abi::kResultOk);
    EXPECT_EQ(applied(capture.Take()), (std::vector<std::string>{"ProcessAudio n=100", "ApplyFactoryProgram 2",
                                                                 "ProcessAudio n=28", "ProcessAudio n=128"}));
  }
  {
    SCOPED_TRACE("the block selects another program: the pending one waits for a block without");
    StderrCapture capture;
    Instance in = started();
    EXPECT_EQ(in.set(module::ProgramParameterID, programValue(2)), abi::kResultOk);
    Block b(128);
    // The block's own program 1 is applied at 50. The pending 2 is kept and applied before the
    // next block, which carries no program change.
    b.changes.Add(module::ProgramParameterID, {{50, programValue(1)}});
    ASSERT_EQ(in.process(b.Data()), abi::kResultOk);
    ASSERT_EQ(in.process(Block(128).Data()), abi::kResultOk);
    EXPECT_EQ(applied(capture.Take()),
              (std::vector<std::string>{"ProcessAudio n=50", "ApplyFactoryProgram 1", "ProcessAudio n=78",
                                        "ApplyFactoryProgram 2", "ProcessAudio n=128"}));
  }
  {
    SCOPED_TRACE("a state load drops it; switching processing off keeps it");
    StderrCapture capture;
    Instance in = started();
    FakeStream saved;
    ASSERT_EQ(in.saveState(saved), abi::kResultOk);
    EXPECT_EQ(in.set(module::ProgramParameterID, programValue(2)), abi::kResultOk);
    // Rewinds so that setState reads the state just written.
    saved.pos = 0;
    // Loading the state drops the pending program 2, so the first block applies nothing.
    ASSERT_EQ(in.c()->setState(in.comp.get(), saved.face()), abi::kResultOk);
    ASSERT_EQ(in.process(Block(128).Data()), abi::kResultOk);
    // A choice made now survives processing being switched off and on again, and is applied before
    // the first block that runs.
    EXPECT_EQ(in.set(module::ProgramParameterID, programValue(1)), abi::kResultOk);
    ASSERT_EQ(in.processing(false), abi::kResultOk);
    ASSERT_EQ(in.process(Block(128).Data()), abi::kResultOk);  // off: nothing runs
    ASSERT_EQ(in.processing(true), abi::kResultOk);
    ASSERT_EQ(in.process(Block(128).Data()), abi::kResultOk);
    EXPECT_EQ(applied(capture.Take()), (std::vector<std::string>{"ProcessAudio n=128", "ApplyFactoryProgram 1",
                                                                 "ProcessAudio n=128"}));
  }
}

TEST_F(ProcessTest, UnitInfoShowsTheFactoryProgramsAsOneList) {
  Instance in = create(module::ClassBlocks);
  void* face = nullptr;
  ASSERT_EQ(Query(in.comp.get(), abi::kIID_IUnitInfo, &face), abi::kResultOk);
  Ref<abi::IUnitInfo> unit(static_cast<abi::IUnitInfo*>(face));
  const abi::IUnitInfoVtbl* u = unit.vtbl();
  abi::IUnitInfo* self = unit.get();

  EXPECT_EQ(u->getUnitCount(self), 1);
  abi::UnitInfo info;
  // Filled with 0x5A so that any field the call leaves alone stays visible.
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(u->getUnitInfo(self, 0, &info), abi::kResultOk);
  EXPECT_EQ(info.id, 0);
  EXPECT_EQ(info.parentUnitId, -1);
  EXPECT_EQ(std::u16string(info.name), u"Blocks");
  EXPECT_EQ(info.name[100], 0);  // the record is zeroed first
  EXPECT_EQ(info.programListId, 0);
  // Only unit 0 exists, and a null record is an invalid argument.
  EXPECT_EQ(u->getUnitInfo(self, 1, &info), abi::kInvalidArgument);
  EXPECT_EQ(u->getUnitInfo(self, 0, nullptr), abi::kInvalidArgument);

  EXPECT_EQ(u->getProgramListCount(self), 1);
  abi::ProgramListInfo list;
  std::memset(&list, 0x5A, sizeof list);
  ASSERT_EQ(u->getProgramListInfo(self, 0, &list), abi::kResultOk);
  EXPECT_EQ(list.id, 0);
  EXPECT_EQ(std::u16string(list.name), u"Blocks");
  EXPECT_EQ(list.name[127], 0);
  // Four programs, indexes 0 to 3, matching programValue, where index 3 gives 1.0.
  EXPECT_EQ(list.programCount, 4);
  EXPECT_EQ(u->getProgramListInfo(self, 1, &list), abi::kInvalidArgument);

  char16_t name[128];
  ASSERT_EQ(u->getProgramName(self, 0, 3, name), abi::kResultOk);
  EXPECT_EQ(std::u16string(name), u"Three");
  // Refilled so the failing calls below can be shown to write nothing.
  std::memset(name, 0x5A, sizeof name);
  // Index 4 is past the list, -1 is before it, and list 1 does not exist. Each answers
  // kResultFalse, not kInvalidArgument.
  EXPECT_EQ(u->getProgramName(self, 0, 4, name), abi::kResultFalse);
  EXPECT_EQ(u->getProgramName(self, 0, -1, name), abi::kResultFalse);
  EXPECT_EQ(u->getProgramName(self, 1, 0, name), abi::kResultFalse);
  EXPECT_EQ(name[0], 0x5A5A);  // nothing written
  // Only a null buffer is an invalid argument.
  EXPECT_EQ(u->getProgramName(self, 0, 0, nullptr), abi::kInvalidArgument);

  // Program attributes and pitch names are not offered.
  EXPECT_EQ(u->getProgramInfo(self, 0, 0, "name", name), abi::kResultFalse);
  EXPECT_EQ(u->hasProgramPitchNames(self, 0, 0), abi::kResultFalse);
  EXPECT_EQ(u->getProgramPitchName(self, 0, 0, 60, name), abi::kResultFalse);
  EXPECT_EQ(u->getSelectedUnit(self), 0);
  EXPECT_EQ(u->selectUnit(self, 0), abi::kResultOk);
  // Only unit 0 can be selected.
  EXPECT_EQ(u->selectUnit(self, 5), abi::kInvalidArgument);
  int32_t unitId = 77;
  EXPECT_EQ(u->getUnitByBus(self, abi::kAudio, abi::kInput, 0, 0, &unitId), abi::kResultFalse);
  // On failure the out value is left as the caller set it.
  EXPECT_EQ(unitId, 77);
  EXPECT_EQ(u->setUnitProgramData(self, 0, 0, nullptr), abi::kNotImplemented);
}

TEST_F(ProcessTest, MIDIControllersMapOnlyWithinTheirRanges) {
  Instance in = create(module::ClassMIDI);
  void* face = nullptr;
  ASSERT_EQ(Query(in.comp.get(), abi::kIID_IMidiMapping, &face), abi::kResultOk);
  Ref<abi::IMidiMapping> mapping(static_cast<abi::IMidiMapping*>(face));
  struct Case {
    int32_t bus;
    int16_t channel, controller;
    abi::tresult want;
  };
  // Only bus 0 and channels 0–15 are accepted. Of the controllers tried, only 1 and 129 map; 2, 7,
  // 8, 130 and -1 do not.
  const Case cases[] = {
      {0, 0, 1, abi::kResultOk},      {0, 15, 129, abi::kResultOk},   {1, 0, 1, abi::kResultFalse},
      {-1, 0, 1, abi::kResultFalse},  {0, 16, 1, abi::kResultFalse},  {0, -1, 1, abi::kResultFalse},
      {0, 0, 130, abi::kResultFalse}, {0, 0, -1, abi::kResultFalse},  {0, 0, 2, abi::kResultFalse},
      {0, 0, 7, abi::kResultFalse},   {0, 0, 8, abi::kResultFalse},
  };
  for (const Case& k : cases) {
    uint32_t id = 12345;
    EXPECT_EQ(mapping.vtbl()->getMidiControllerAssignment(mapping.get(), k.bus, k.channel, k.controller, &id), k.want)
        << k.bus << " " << k.channel << " " << k.controller;
    // On success id is the mod parameter. On failure it keeps 12345, so nothing was written.
    EXPECT_EQ(id, k.want == abi::kResultOk ? module::MIDIModParameter : 12345u);
  }
  // A null out pointer is an invalid argument, unlike the out-of-range cases, which answer
  // kResultFalse.
  EXPECT_EQ(mapping.vtbl()->getMidiControllerAssignment(mapping.get(), 0, 0, 1, nullptr), abi::kInvalidArgument);
}

}  // namespace
}  // namespace tests::e2e
