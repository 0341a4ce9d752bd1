// Stored values of every factory program for a fixed set of parameters.
//
// Switching programs files the live values into the program that was live and
// loads the chosen one's, so every program remembers its own edits. Used from
// the audio thread (Select during processing), the UI thread and the state
// path, without locks: stored values are atomic words, the record is guarded
// by a sequence counter for Save, and Load swaps in a whole new record.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/error.h"
#include "base/io.h"
#include "tovrak/pkg/framework/param/param.h"

namespace tovrak_plugins::programbank {

const base::Error& errInvalidState();

using DefaultFunc = std::function<double(int32_t program, int32_t param)>;

class Bank {
 public:
  Bank(std::vector<tovrak::param::ParameterPtr> controls, int32_t count, const DefaultFunc& defaultValue);
  ~Bank();
  Bank(const Bank&) = delete;
  Bank& operator=(const Bank&) = delete;

  // The host-visible program parameter; its value names the live program.
  void BindSelector(tovrak::param::Parameter* selector);
  // [audio thread while processing, UI thread otherwise]
  void Select(int32_t index);
  // [UI thread]
  base::Error Save(base::Writer& w) const;
  // [UI thread]
  base::Error Load(base::Reader& r);

  int32_t Active() const { return active_.load(std::memory_order_acquire); }
  int32_t Count() const { return count_; }
  // The stored normalised value of one program's parameter.
  double Stored(int32_t program, int32_t param) const;

 private:
  struct slotValues {
    explicit slotValues(size_t n) : values(n) {}
    std::atomic<uint64_t> revision{0};
    std::vector<std::atomic<uint64_t>> values;
  };

  size_t valueCount() const { return static_cast<size_t>(count_) * controls_.size(); }

  std::vector<tovrak::param::ParameterPtr> controls_;
  int32_t count_;
  std::atomic<tovrak::param::Parameter*> selector_{nullptr};
  std::atomic<int32_t> active_{0};
  std::atomic<slotValues*> slots_;
  // Selects in flight; Load frees a replaced record only when none is.
  mutable std::atomic<int32_t> readers_{0};
};

}  // namespace tovrak_plugins::programbank
