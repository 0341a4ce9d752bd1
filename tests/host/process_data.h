// The records a host hands to process for one block.
#pragma once

#include <cstdint>

#include "tovrak/bridge/abi/processor.h"

namespace tests::host {

namespace abi = tovrak::abi;

// One block as a host sends it: 32-bit samples in real time, one input and
// one output bus of two channels over the host's channel pointers.
// Parameter changes, event lists and the transport are left null for the
// test to fill. The process data points into this record: it stays put.
struct StereoProcessData {
  StereoProcessData() = default;
  StereoProcessData(const StereoProcessData&) = delete;
  StereoProcessData& operator=(const StereoProcessData&) = delete;

  // Fills every record afresh over in[0..1] and out[0..1].
  abi::ProcessData* Fill(float** in, float** out, int32_t samples);

  abi::AudioBusBuffers inputs{}, outputs{};
  abi::ProcessData data{};
};

}  // namespace tests::host
