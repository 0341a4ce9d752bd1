// One instance of a module's class as a host holds it, through the C ABI
// only: its three faces, the calls a session makes on them, and the state
// saved to and loaded from byte streams.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/host/fakes.h"
#include "tests/host/host.h"
#include "tovrak/bridge/abi/component.h"
#include "tovrak/bridge/abi/controller.h"
#include "tovrak/bridge/abi/factory.h"
#include "tovrak/bridge/abi/processor.h"

namespace tests::host {

// The class ID a host sees for a textual ID, derived here apart from the
// framework's code: MD5 of the text, version nibble 4 in byte 6, variant bits
// 10 in byte 8.
std::array<uint8_t, 16> ClassID(const std::string& id);

// One instance and its three faces, each face holding one host reference.
struct Instance {
  Ref<abi::IComponent> comp;
  Ref<abi::IAudioProcessor> audio;
  Ref<abi::IEditController> ctrl;

  const abi::IComponentVtbl* c() const { return comp.vtbl(); }
  const abi::IAudioProcessorVtbl* a() const { return audio.vtbl(); }
  const abi::IEditControllerVtbl* e() const { return ctrl.vtbl(); }

  abi::tresult initialize() const;
  abi::tresult setup(double rate, int32_t block, int32_t mode = abi::kRealtime) const;
  abi::tresult activate(bool on) const;
  abi::tresult processing(bool on) const;
  // initialize, setupProcessing, setActive(true) and setProcessing(true),
  // each asserted to answer ok.
  void start(double rate, int32_t block) const;
  abi::tresult process(abi::ProcessData* data) const;

  double get(uint32_t id) const;
  abi::tresult set(uint32_t id, double v) const;

  // The component's state written into s at its position.
  abi::tresult saveState(FakeStream& s) const;
  // The component's state, checked to be written and the stream given back.
  std::vector<uint8_t> componentState() const;
  std::vector<uint8_t> controllerState() const;
  // Loads bytes into the component, checking that the stream is given back.
  abi::tresult loadComponent(std::vector<uint8_t> bytes) const;
};

// The value of parameter id in a saved component state (its records: id
// u32 and value f64 pairs after the 6-byte magic, a u32 version and a u32
// count); NaN when the state holds no such record.
double SavedParameter(const std::vector<uint8_t>& state, uint32_t id);

// What a host expects of one parameter's info record.
struct ParameterWant {
  uint32_t id;
  const char16_t* title;  // the short title too
  const char16_t* units;
  int32_t steps;
  double def;  // normalized
  int32_t flags;
};

// Checks every field of the record against want, the default value within
// tolerance; every parameter is in unit 0.
void ExpectParameterInfo(const abi::ParameterInfo& got, const ParameterWant& want, double tolerance);

// A new instance of the class with this textual ID, made through its
// IComponent face, with its processor and controller faces queried.
// Creation and queries are checked; a class the factory does not make gives
// an instance without faces.
Instance CreateInstance(abi::IPluginFactory* factory, const std::string& id);

}  // namespace tests::host
