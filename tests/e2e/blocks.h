// Helpers of the block-processing tests: note events, and one host block
// (stereo buffers, parameter changes, event lists and the transport) that
// the tests fill and hand to process.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/host/fakes.h"
#include "tests/host/host.h"
#include "tests/host/instance.h"
#include "tests/host/module_fixture.h"
#include "tests/host/process_data.h"
#include "tovrak/bridge/abi/processor.h"

namespace tests::e2e {

using namespace tests::host;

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

  // The host's record, made afresh.
  abi::ProcessData* Data() {
    abi::ProcessData* data = host.Fill(inPtr, outPtr, samples);
    data->inputParameterChanges = withChanges ? changes.face() : nullptr;
    data->inputEvents = withEvents ? events.face() : nullptr;
    data->outputEvents = withOutput ? output.face() : nullptr;
    data->processContext = withContext ? &context : nullptr;
    return data;
  }

  int32_t samples;
  std::vector<float> in[2], out[2];
  float* inPtr[2];
  float* outPtr[2];
  FakeParameterChanges changes;
  FakeEventList events, output;
  abi::ProcessContext context;
  bool withChanges = true, withEvents = true, withOutput = true, withContext = true;
  StereoProcessData host;
};

}  // namespace tests::e2e
