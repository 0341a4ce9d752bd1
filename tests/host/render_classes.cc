// Runs one second of a fixed stereo signal through an instance of every
// class of a module bundle, as a host does (48000 Hz, blocks of 512 frames,
// every automatable parameter moved inside every eighth block), and writes
// the output samples to a file: each class's left and right channel, block
// after block, as 32-bit floats in the machine's byte order. Two runs on
// different processors must write the same bytes.
//
//   render_classes BUNDLE OUTPUT
//
// Exits 0 when every call succeeds and the file is written, 1 otherwise (the
// reason on standard error).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/fakes.h"
#include "tests/host/host.h"
#include "tests/host/process_data.h"
#include "tovrak/bridge/abi/component.h"
#include "tovrak/bridge/abi/controller.h"
#include "tovrak/bridge/abi/processor.h"

namespace host = tests::host;
namespace abi = tovrak::abi;

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;
constexpr int32_t kCanAutomate = 1;  // VST3's parameter flag

// A triangle wave per channel plus noise from a linear congruential
// generator, with a few samples far into saturation: integer and float
// arithmetic only, so the input itself is the same on every processor.
std::vector<float> testSignal(int channel) {
  std::vector<float> v(kRate);
  uint32_t state = 12345u + uint32_t(channel);
  const int32_t period = channel == 0 ? 219 : 331;
  for (int32_t i = 0; i < kRate; ++i) {
    state = state * 1664525u + 1013904223u;
    const float noise = float(state >> 8) / float(1u << 24) - 0.5f;
    const int32_t phase = i % period;
    const float triangle = float(phase < period / 2 ? phase : period - phase) / float(period / 2) - 0.5f;
    v[size_t(i)] = 0.8f * triangle + 0.3f * noise;
  }
  for (size_t i = 733; i < v.size(); i += 1777) v[i] = 40.0f;
  return v;
}

bool fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return false;
}

// One class for one second; appends its output to out.
bool renderClass(abi::IPluginFactory* factory, int32_t index, std::vector<float>& out) {
  abi::PClassInfo info{};
  if (factory->lpVtbl->getClassInfo(factory, index, &info) != abi::kResultOk) return fail("getClassInfo failed");
  const std::string name = info.name;
  void* obj = nullptr;
  if (factory->lpVtbl->createInstance(factory, info.cid, host::ID(abi::kIID_IComponent), &obj) != abi::kResultOk ||
      obj == nullptr) {
    return fail(name + ": createInstance failed");
  }
  host::Ref<abi::IComponent> comp(static_cast<abi::IComponent*>(obj));
  void* face = nullptr;
  if (host::Query(obj, abi::kIID_IAudioProcessor, &face) != abi::kResultOk) return fail(name + ": no audio processor");
  host::Ref<abi::IAudioProcessor> audio(static_cast<abi::IAudioProcessor*>(face));
  if (host::Query(obj, abi::kIID_IEditController, &face) != abi::kResultOk) return fail(name + ": no controller");
  host::Ref<abi::IEditController> ctrl(static_cast<abi::IEditController*>(face));

  abi::ProcessSetup setup{abi::kRealtime, abi::kSample32, kBlock, double(kRate)};
  if (comp.vtbl()->base.initialize(comp.get(), nullptr) != abi::kResultOk ||
      audio.vtbl()->setupProcessing(audio.get(), &setup) != abi::kResultOk ||
      comp.vtbl()->setActive(comp.get(), 1) != abi::kResultOk ||
      audio.vtbl()->setProcessing(audio.get(), 1) != abi::kResultOk) {
    return fail(name + ": set-up failed");
  }
  std::vector<uint32_t> automatable;
  for (int32_t i = 0; i < ctrl.vtbl()->getParameterCount(ctrl.get()); ++i) {
    abi::ParameterInfo p{};
    if (ctrl.vtbl()->getParameterInfo(ctrl.get(), i, &p) != abi::kResultOk) return fail(name + ": parameter info");
    if ((p.flags & kCanAutomate) != 0) automatable.push_back(p.id);
  }

  std::vector<float> in[2] = {testSignal(0), testSignal(1)};
  std::vector<float> result[2] = {std::vector<float>(kRate), std::vector<float>(kRate)};
  host::StereoProcessData block;
  for (int32_t at = 0, n = 0; at < kRate; at += kBlock, ++n) {
    const int32_t frames = kRate - at < kBlock ? kRate - at : kBlock;
    float* ins[2] = {in[0].data() + at, in[1].data() + at};
    float* outs[2] = {result[0].data() + at, result[1].data() + at};
    abi::ProcessData* data = block.Fill(ins, outs, frames);
    host::FakeParameterChanges changes;
    if (n % 8 == 3) {
      for (size_t k = 0; k < automatable.size(); ++k) {
        const int32_t offset = int32_t((n * 37 + int32_t(k) * 101) % frames);
        changes.Add(automatable[k], {{offset, double((n * 7 + int32_t(k) * 3) % 11) / 10}});
      }
      data->inputParameterChanges = changes.face();
    }
    if (audio.vtbl()->process(audio.get(), data) != abi::kResultOk) {
      return fail(name + ": process failed at frame " + std::to_string(at));
    }
  }
  if (audio.vtbl()->setProcessing(audio.get(), 0) != abi::kResultOk ||
      comp.vtbl()->setActive(comp.get(), 0) != abi::kResultOk) {
    return fail(name + ": shut-down failed");
  }
  for (int c = 0; c < 2; ++c) out.insert(out.end(), result[c].begin(), result[c].end());
  std::printf("%s: %d frames\n", name.c_str(), kRate);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s BUNDLE OUTPUT\n", argv[0]);
    return 1;
  }
  const host::OpenedBundle bundle = host::OpenBundle(argv[1]);
  const host::Ref<abi::IPluginFactory>& factory = bundle.factory;
  if (!factory) return 1;
  std::vector<float> out;
  for (int32_t i = 0; i < factory.vtbl()->countClasses(factory.get()); ++i) {
    if (!renderClass(factory.get(), i, out)) return 1;
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (f == nullptr || std::fwrite(out.data(), sizeof(float), out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
