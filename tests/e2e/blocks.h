// Helpers of the block-processing tests: an instance with its three faces,
// and one host block (stereo buffers, parameter changes, event lists and the
// transport) that the tests fill and hand to process.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/fakes.h"
#include "tests/host/host.h"
#include "tovrak/bridge/abi/component.h"
#include "tovrak/bridge/abi/controller.h"
#include "tovrak/bridge/abi/processor.h"

namespace tests::e2e {

using namespace tests::host;

inline std::array<uint8_t, 16> classID(const std::string& id) {
  std::array<uint8_t, 16> d{};
  unsigned int n = 0;
  EVP_Digest(id.data(), id.size(), d.data(), &n, EVP_md5(), nullptr);
  d[6] = uint8_t(0x40 | (d[6] & 0x0F));
  d[8] = uint8_t(0x80 | (d[8] & 0x3F));
  return d;
}

// The lines of a captured log that start with prefix, without it.
inline std::vector<std::string> linesOf(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  }
  return out;
}

struct Instance {
  Ref<abi::IComponent> comp;
  Ref<abi::IAudioProcessor> audio;
  Ref<abi::IEditController> ctrl;

  const abi::IComponentVtbl* c() const { return comp.vtbl(); }
  const abi::IAudioProcessorVtbl* a() const { return audio.vtbl(); }
  const abi::IEditControllerVtbl* e() const { return ctrl.vtbl(); }

  abi::tresult setup(double rate, int32_t block) const {
    abi::ProcessSetup s{abi::kRealtime, abi::kSample32, block, rate};
    return a()->setupProcessing(audio.get(), &s);
  }
  // initialize, setupProcessing, setActive(true) and setProcessing(true).
  void start(double rate, int32_t block) const {
    ASSERT_EQ(c()->base.initialize(comp.get(), nullptr), abi::kResultOk);
    ASSERT_EQ(setup(rate, block), abi::kResultOk);
    ASSERT_EQ(c()->setActive(comp.get(), 1), abi::kResultOk);
    ASSERT_EQ(processing(true), abi::kResultOk);
  }
  abi::tresult processing(bool on) const { return a()->setProcessing(audio.get(), on ? 1 : 0); }
  abi::tresult process(abi::ProcessData* data) const { return a()->process(audio.get(), data); }
  double get(uint32_t id) const { return e()->getParamNormalized(ctrl.get(), id); }
  abi::tresult set(uint32_t id, double v) const { return e()->setParamNormalized(ctrl.get(), id, v); }
  abi::tresult saveState(FakeStream& s) const { return c()->getState(comp.get(), s.face()); }
};

inline Instance createInstance(abi::IPluginFactory* factory, const char* id) {
  auto cid = classID(id);
  void* obj = nullptr;
  Instance in;
  EXPECT_EQ(factory->lpVtbl->createInstance(factory, reinterpret_cast<const char*>(cid.data()),
                                            ID(abi::kIID_IComponent), &obj),
            abi::kResultOk);
  if (obj == nullptr) return in;
  in.comp = Ref<abi::IComponent>(static_cast<abi::IComponent*>(obj));
  void* face = nullptr;
  EXPECT_EQ(Query(obj, abi::kIID_IAudioProcessor, &face), abi::kResultOk);
  in.audio = Ref<abi::IAudioProcessor>(static_cast<abi::IAudioProcessor*>(face));
  EXPECT_EQ(Query(obj, abi::kIID_IEditController, &face), abi::kResultOk);
  in.ctrl = Ref<abi::IEditController>(static_cast<abi::IEditController*>(face));
  return in;
}

inline abi::Event noteEvent(bool on, int32_t offset, int16_t pitch, float velocity = 0.5f, int16_t channel = 0) {
  abi::Event e;
  std::memset(&e, 0, sizeof e);
  e.sampleOffset = offset;
  if (on) {
    e.type = abi::kNoteOnEvent;
    e.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
  } else {
    e.type = abi::kNoteOffEvent;
    e.noteOff = {channel, pitch, velocity, -1, 0.0f};
  }
  return e;
}

// One stereo host block over buffers of its own (input sample i of channel c
// is c * 1000 + i), with parameter changes, input and output event lists and
// a transport, each handed over only when asked for.
struct Block {
  explicit Block(int32_t samples, int32_t room = 0) : samples(samples) {
    size_t n = size_t(std::max(samples, room));
    for (int c = 0; c < 2; ++c) {
      in[c].resize(n);
      out[c].assign(n, -1.0f);
      for (size_t i = 0; i < n; ++i) in[c][i] = float(c * 1000 + int(i));
      inPtr[c] = in[c].data();
      outPtr[c] = out[c].data();
    }
    output.events.reserve(1024);
    std::memset(&context, 0, sizeof context);
  }

  // The host's record: 32-bit samples, one stereo bus each way.
  abi::ProcessData* Data() {
    inputs = {2, 0, {}};
    inputs.channelBuffers32 = inPtr;
    outputs = {2, 0, {}};
    outputs.channelBuffers32 = outPtr;
    data = abi::ProcessData{};
    data.processMode = abi::kRealtime;
    data.symbolicSampleSize = abi::kSample32;
    data.numSamples = samples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.inputParameterChanges = withChanges ? changes.face() : nullptr;
    data.inputEvents = withEvents ? events.face() : nullptr;
    data.outputEvents = withOutput ? output.face() : nullptr;
    data.processContext = withContext ? &context : nullptr;
    return &data;
  }

  int32_t samples;
  std::vector<float> in[2], out[2];
  float* inPtr[2];
  float* outPtr[2];
  abi::AudioBusBuffers inputs{}, outputs{};
  FakeParameterChanges changes;
  FakeEventList events, output;
  abi::ProcessContext context;
  bool withChanges = true, withEvents = true, withOutput = true, withContext = true;
  abi::ProcessData data{};
};

}  // namespace tests::e2e
