/*
 * Drives one module instance by calling the table slots of its three faces directly, with gtest
 * checks on the answers and on stream reference counts. CreateInstance builds the class ID, asks
 * the factory for the component face and queries the processor and controller faces from it. start
 * runs initialize, setup, activation and processing in that order. The state helpers pass
 * FakeStream objects, and SavedParameter reads records out of saved component bytes.
 */
#include "tests/host/instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "base/md5.h"

namespace tests::host {

std::array<uint8_t, 16> ClassID(const std::string& id) {
  // Keeps the low nibble of byte 6 under a high nibble of 4, and the low six bits of byte 8 under
  // top bits 10.
  std::array<uint8_t, 16> d = base::Md5(id);
  d[6] = uint8_t(0x40 | (d[6] & 0x0F));
  d[8] = uint8_t(0x80 | (d[8] & 0x3F));
  return d;
}

// No host context is passed to initialize.
abi::tresult Instance::initialize() const { return c()->base.initialize(comp.get(), nullptr); }

abi::tresult Instance::setup(double rate, int32_t block, int32_t mode) const {
  // Samples are always 32-bit; only mode, block size and rate vary.
  abi::ProcessSetup s{mode, abi::kSample32, block, rate};
  return a()->setupProcessing(audio.get(), &s);
}

abi::tresult Instance::activate(bool on) const { return c()->setActive(comp.get(), on ? 1 : 0); }

abi::tresult Instance::processing(bool on) const { return a()->setProcessing(audio.get(), on ? 1 : 0); }

void Instance::start(double rate, int32_t block) const {
  // A failed ASSERT returns from start only; the calling test keeps running unless it checks for a
  // fatal failure.
  ASSERT_EQ(initialize(), abi::kResultOk);
  ASSERT_EQ(setup(rate, block), abi::kResultOk);
  ASSERT_EQ(activate(true), abi::kResultOk);
  ASSERT_EQ(processing(true), abi::kResultOk);
}

abi::tresult Instance::process(abi::ProcessData* data) const { return a()->process(audio.get(), data); }

double Instance::get(uint32_t id) const { return e()->getParamNormalized(ctrl.get(), id); }

abi::tresult Instance::set(uint32_t id, double v) const { return e()->setParamNormalized(ctrl.get(), id, v); }

abi::tresult Instance::saveState(FakeStream& s) const { return c()->getState(comp.get(), s.face()); }

std::vector<uint8_t> Instance::componentState() const {
  FakeStream s;
  EXPECT_EQ(saveState(s), abi::kResultOk);
  // A count of 1 after saving shows the module gave back every reference it took on the stream.
  EXPECT_EQ(s.refs, 1);
  return s.data;
}

std::vector<uint8_t> Instance::controllerState() const {
  FakeStream s;
  EXPECT_EQ(e()->getState(ctrl.get(), s.face()), abi::kResultOk);
  return s.data;
}

abi::tresult Instance::loadComponent(std::vector<uint8_t> bytes) const {
  FakeStream s(std::move(bytes));
  abi::tresult r = c()->setState(comp.get(), s.face());
  EXPECT_EQ(s.refs, 1);
  return r;
}

double SavedParameter(const std::vector<uint8_t>& state, uint32_t id) {
  // Fewer than 14 bytes cannot hold the magic, version and count, so the answer is NaN.
  if (state.size() < 14) return NAN;
  uint32_t count = 0;
  std::memcpy(&count, state.data() + 10, 4);
  // Records are 12 bytes each from offset 14, and the first one with the id wins. The loop stops
  // at count or at the last whole record: 38 bytes hold records at 14 and 26 whatever the count
  // says.
  for (size_t i = 0, at = 14; i < count && at + 12 <= state.size(); ++i, at += 12) {
    uint32_t pid = 0;
    double v = 0;
    std::memcpy(&pid, state.data() + at, 4);
    std::memcpy(&v, state.data() + at + 4, 8);
    if (pid == id) return v;
  }
  return NAN;
}

void ExpectParameterInfo(const abi::ParameterInfo& got, const ParameterWant& want, double tolerance) {
  SCOPED_TRACE(::testing::Message() << "parameter " << want.id);
  EXPECT_EQ(got.id, want.id);
  EXPECT_EQ(std::u16string(got.title), want.title);
  // The short title is checked against the same title.
  EXPECT_EQ(std::u16string(got.shortTitle), want.title);
  EXPECT_EQ(std::u16string(got.units), want.units);
  EXPECT_EQ(got.stepCount, want.steps);
  EXPECT_NEAR(got.defaultNormalizedValue, want.def, tolerance);
  EXPECT_EQ(got.unitId, 0);
  EXPECT_EQ(got.flags, want.flags);
}

Instance CreateInstance(abi::IPluginFactory* factory, const std::string& id) {
  auto cid = ClassID(id);
  void* obj = nullptr;
  Instance in;
  EXPECT_EQ(factory->lpVtbl->createInstance(factory, reinterpret_cast<const char*>(cid.data()),
                                            ID(abi::kIID_IComponent), &obj),
            abi::kResultOk);
  // If the factory made nothing, the instance comes back with empty faces.
  if (obj == nullptr) return in;
  // The component Ref takes the reference createInstance handed out, and each query below adds one
  // more, so each Ref releases its own.
  in.comp = Ref<abi::IComponent>(static_cast<abi::IComponent*>(obj));
  void* face = nullptr;
  EXPECT_EQ(Query(obj, abi::kIID_IAudioProcessor, &face), abi::kResultOk);
  in.audio = Ref<abi::IAudioProcessor>(static_cast<abi::IAudioProcessor*>(face));
  EXPECT_EQ(Query(obj, abi::kIID_IEditController, &face), abi::kResultOk);
  in.ctrl = Ref<abi::IEditController>(static_cast<abi::IEditController*>(face));
  return in;
}

}  // namespace tests::host
