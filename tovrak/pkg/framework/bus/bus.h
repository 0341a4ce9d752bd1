// A processor's audio and event buses.
//
// Each bus keeps its activation in an atomic flag shared by every copy of the
// bus, so the host's activateBus on the UI thread is seen at once by the audio
// thread through whichever copy it holds.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace tovrak::bus {

enum MediaType : int32_t {
  MediaTypeAudio = 0,
  MediaTypeEvent = 1,
};

enum Direction : int32_t {
  DirectionInput = 0,
  DirectionOutput = 1,
};

enum Type : int32_t {
  TypeMain = 0,
  TypeAux = 1,
};

inline constexpr int32_t MaxChannelsPerBus = 32;

const base::Error& ErrBusNotFound();

struct Info {
  bus::MediaType MediaType = MediaTypeAudio;
  bus::Direction Direction = DirectionInput;
  int32_t ChannelCount = 0;
  std::string Name;
  Type BusType = TypeMain;
  // Activation of a bus without a shared flag; in a snapshot, the activation
  // at the time of the copy.
  bool IsActive = false;

  bool Active() const;
  bool DefaultActive() const;
  void setActive(bool active);
  Info snapshot() const;

  bool defaultActive = false;
  std::shared_ptr<std::atomic<bool>> active;
};

// A bus with its own shared flag, active and default-active as given.
Info newInfo(MediaType mediaType, Direction direction, int32_t channelCount, std::string name, Type busType,
             bool active);

// Buses are addressed by media type, direction and an index that counts only
// the buses of that media type and direction, in list order.
class Configuration {
 public:
  Configuration() = default;
  Configuration(std::vector<Info> audioBuses, std::vector<Info> eventBuses)
      : audioBuses(std::move(audioBuses)), eventBuses(std::move(eventBuses)) {}

  int32_t GetBusCount(MediaType mediaType, Direction direction) const;
  std::optional<Info> GetBusInfo(MediaType mediaType, Direction direction, int32_t index) const;
  base::Error SetBusActive(MediaType mediaType, Direction direction, int32_t index, bool active);

  // Channels of the active audio buses of one direction, and whether an
  // active auxiliary audio input exists.
  int32_t GetActiveInputChannelCount() const;
  int32_t GetActiveOutputChannelCount() const;
  bool HasSidechain() const;

  const std::vector<Info>* busesFor(MediaType mediaType) const;
  Info* findBus(MediaType mediaType, Direction direction, int32_t index);
  const Info* findBus(MediaType mediaType, Direction direction, int32_t index) const;

 private:
  std::vector<Info> audioBuses;
  std::vector<Info> eventBuses;
};

// One stereo input ("Stereo In") and one stereo output ("Stereo Out") main
// bus, both active, and no event bus.
std::shared_ptr<Configuration> Stereo();

}  // namespace tovrak::bus
