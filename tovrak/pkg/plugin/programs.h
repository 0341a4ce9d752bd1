// The factory programs of an instance: the list read once at creation and
// the "Program" list parameter that selects among them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "base/error.h"
#include "tovrak/pkg/framework/param/param.h"
#include "tovrak/pkg/framework/process/process.h"
#include "tovrak/pkg/plugin/processor.h"

namespace tovrak::plugin {

// Bit 31 of the selection word: processing is switched on. Bits 0 to 30 hold
// the pending program index plus 1, or 0.
inline constexpr int32_t programsRunning = INT32_MIN;

struct factoryPrograms {
  FactoryProgramList list;  // with its own copy of the names
  param::ParameterPtr parameter;
  std::function<void(int32_t index)> apply;
  std::atomic<int32_t> selection{0};
  // Raised by the audio thread from just before it takes a pending program
  // out of the word until that program is applied.
  std::atomic<int32_t> applying{0};

  // The program a normalised value names; false for NaN and infinities.
  std::pair<int32_t, bool> index(double value) const;
  // Applies the program unless it is already the current one, on the
  // caller's thread.
  void applyIndex(int32_t index);
  // [UI thread] A controller's choice: applied at once while processing is
  // off, else left pending for the audio thread (replacing a pending one).
  base::Error selectFromController(double value);
  // [audio thread] Before a block's first piece: applies a pending program
  // unless the block's own changes (in the order gathered) select one.
  void applyPending(std::span<const process::ParameterChange> changes);
  // [UI thread] Takes a pending program out of the word and, when the audio
  // thread has already taken one, waits until it is applied, so that nothing
  // chosen before the call is applied after it. Returns the word as it was.
  int32_t withdrawPending();
  // [UI thread] After a failed state load: puts the program that
  // withdrawPending took (from the word it returned) back, unless a newer one
  // has been chosen since. Processing may have been switched meanwhile.
  void restorePending(int32_t before);
};

// Reads the provider's list, checks it, and registers the "Program" parameter
// after the processor's own parameters.
std::pair<std::unique_ptr<factoryPrograms>, base::Error> newFactoryPrograms(FactoryProgramProvider& provider,
                                                                            param::Registry* registry);

}  // namespace tovrak::plugin
