/*
 * Defines the six 16-byte interface-ID tables and fills each one from the native layer's constant
 * of the same name. As static storage they hold zeros until Init runs.
 */
#include "tovrak/pkg/vst3/types.h"

#include <cstring>

#include "tovrak/bridge/abi/funknown.h"

namespace tovrak::vst3 {

uint8_t IIDFUnknown[16];
uint8_t IIDIPluginFactory[16];
uint8_t IIDIComponent[16];
uint8_t IIDIAudioProcessor[16];
uint8_t IIDIEditController[16];
uint8_t IIDIBStream[16];

void Init() {
  std::memcpy(IIDFUnknown, abi::kIID_FUnknown, 16);
  std::memcpy(IIDIPluginFactory, abi::kIID_IPluginFactory, 16);
  std::memcpy(IIDIComponent, abi::kIID_IComponent, 16);
  std::memcpy(IIDIAudioProcessor, abi::kIID_IAudioProcessor, 16);
  std::memcpy(IIDIEditController, abi::kIID_IEditController, 16);
  std::memcpy(IIDIBStream, abi::kIID_IBStream, 16);
}

}  // namespace tovrak::vst3
