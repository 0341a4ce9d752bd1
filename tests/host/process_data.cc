/*
 * Builds one host process call over channel pointers owned by the caller. Fill resets both bus
 * records and the process data, then points the data at them, so the returned pointer is valid
 * only while this object lives.
 */
#include "tests/host/process_data.h"

namespace tests::host {

abi::ProcessData* StereoProcessData::Fill(float** in, float** out, int32_t samples) {
  inputs = abi::AudioBusBuffers{};
  inputs.numChannels = 2;
  inputs.channelBuffers32 = in;
  outputs = abi::AudioBusBuffers{};
  outputs.numChannels = 2;
  outputs.channelBuffers32 = out;
  data = abi::ProcessData{};
  data.processMode = abi::kRealtime;
  data.symbolicSampleSize = abi::kSample32;
  data.numSamples = samples;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inputs;
  data.outputs = &outputs;
  return &data;
}

}  // namespace tests::host
