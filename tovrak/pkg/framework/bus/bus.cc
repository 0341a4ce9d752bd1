/*
 * Implements lookup and activation for a processor's bus configuration. Buses live in an audio
 * list and an event list; each lookup uses busesFor to pick the list and findBus to walk it,
 * counting only buses of the requested direction. Activation goes through the bus's shared atomic
 * flag when newInfo made it, so a SetBusActive on one thread reaches readers of any copy. A bus
 * built without that flag falls back to its IsActive field. GetBusInfo hands out snapshots that
 * still share the flag.
 */
#include "tovrak/pkg/framework/bus/bus.h"

#include <utility>

#include "base/format.h"

namespace tovrak::bus {

const base::Error& ErrBusNotFound() {
  static const base::Error e = base::Error::New("bus not found");
  return e;
}

// The acquire load pairs with the release store in setActive, so a reader sees the latest
// activation written on another thread.
bool Info::Active() const { return active ? active->load(std::memory_order_acquire) : IsActive; }

// A bus without a shared flag has no separate default, so IsActive stands in for it and follows
// every setActive.
bool Info::DefaultActive() const { return active ? defaultActive : IsActive; }

void Info::setActive(bool on) {
  if (active) {
    active->store(on, std::memory_order_release);
  } else {
    IsActive = on;
  }
}

// The copy keeps the same shared_ptr, so its Active() follows later changes, while its IsActive
// keeps the value read here.
Info Info::snapshot() const {
  Info copy = *this;
  copy.IsActive = Active();
  return copy;
}

// IsActive, defaultActive and the new flag all start from the same value.
Info newInfo(MediaType mediaType, Direction direction, int32_t channelCount, std::string name, Type busType,
             bool active) {
  Info info;
  info.MediaType = mediaType;
  info.Direction = direction;
  info.ChannelCount = channelCount;
  info.Name = std::move(name);
  info.BusType = busType;
  info.IsActive = active;
  info.defaultActive = active;
  info.active = std::make_shared<std::atomic<bool>>(active);
  return info;
}

// Any value outside the two enumerators, such as MediaType(2), yields null, which callers treat as
// having no buses.
const std::vector<Info>* Configuration::busesFor(MediaType mediaType) const {
  switch (mediaType) {
    case MediaTypeAudio:
      return &audioBuses;
    case MediaTypeEvent:
      return &eventBuses;
  }
  return nullptr;
}

// The index is a position among buses of one direction only. Example: for the list [Out, In, In],
// input index 1 skips Out, counts the first In as 0 and returns the second In.
const Info* Configuration::findBus(MediaType mediaType, Direction direction, int32_t index) const {
  const std::vector<Info>* buses = busesFor(mediaType);
  if (buses == nullptr || index < 0) return nullptr;
  int32_t seen = 0;
  for (const Info& b : *buses) {
    if (b.Direction != direction) continue;
    if (seen == index) return &b;
    ++seen;
  }
  return nullptr;
}

// The non-const overload reuses the const search; the const_cast only restores constness that
// *this already lacks here.
Info* Configuration::findBus(MediaType mediaType, Direction direction, int32_t index) {
  return const_cast<Info*>(std::as_const(*this).findBus(mediaType, direction, index));
}

int32_t Configuration::GetBusCount(MediaType mediaType, Direction direction) const {
  const std::vector<Info>* buses = busesFor(mediaType);
  if (buses == nullptr) return 0;
  int32_t n = 0;
  for (const Info& b : *buses) {
    if (b.Direction == direction) ++n;
  }
  return n;
}

std::optional<Info> Configuration::GetBusInfo(MediaType mediaType, Direction direction, int32_t index) const {
  const Info* b = findBus(mediaType, direction, index);
  if (b == nullptr) return std::nullopt;
  return b->snapshot();
}

base::Error Configuration::SetBusActive(MediaType mediaType, Direction direction, int32_t index, bool on) {
  Info* b = findBus(mediaType, direction, index);
  // The %w wrap keeps ErrBusNotFound reachable through Is, with the three addressing values
  // appended to the message.
  if (b == nullptr) {
    return base::Errorf("%w: mediaType=%d, direction=%d, index=%d", ErrBusNotFound(), int32_t(mediaType),
                        int32_t(direction), index);
  }
  b->setActive(on);
  return {};
}

namespace {

// Only active buses of the given direction with a positive ChannelCount add to the sum.
int32_t activeChannels(const std::vector<Info>& buses, Direction direction) {
  int32_t n = 0;
  for (const Info& b : buses) {
    if (b.Direction == direction && b.Active() && b.ChannelCount > 0) n += b.ChannelCount;
  }
  return n;
}

}  // namespace

int32_t Configuration::GetActiveInputChannelCount() const { return activeChannels(audioBuses, DirectionInput); }

int32_t Configuration::GetActiveOutputChannelCount() const { return activeChannels(audioBuses, DirectionOutput); }

// A sidechain means an active auxiliary audio input; event buses are never consulted.
bool Configuration::HasSidechain() const {
  for (const Info& b : audioBuses) {
    if (b.Direction == DirectionInput && b.BusType == TypeAux && b.Active()) return true;
  }
  return false;
}

// Each call builds new buses with their own flags, so configurations from separate calls never
// share activation.
std::shared_ptr<Configuration> Stereo() {
  std::vector<Info> audio;
  audio.push_back(newInfo(MediaTypeAudio, DirectionInput, 2, "Stereo In", TypeMain, true));
  audio.push_back(newInfo(MediaTypeAudio, DirectionOutput, 2, "Stereo Out", TypeMain, true));
  return std::make_shared<Configuration>(std::move(audio), std::vector<Info>{});
}

}  // namespace tovrak::bus
