// The component state format: magic, version, parameter values and the
// processor's custom section, little-endian throughout.
//
//   "TOVRAK" | u32 version | i32 N | N x (u32 id, f64 value) | u32 marker
//   [| u64 L | L custom bytes]        (version 2; version 1 has no L and the
//                                      custom section runs to the end)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/error.h"
#include "base/io.h"
#include "tovrak/pkg/framework/param/param.h"

namespace tovrak::state {

inline constexpr size_t magicHeaderSize = 6;
inline constexpr uint32_t FormatVersion = 2;
inline constexpr uint32_t customStateFramedVersion = 2;
inline constexpr uint64_t maxCustomStateSize = 67108864;  // 64 MiB
// The largest host stream the component reads back; a saved state must fit.
inline constexpr uint64_t maxStateSize = 268435456;  // 256 MiB

const base::Error& ErrNilRegistry();
const base::Error& ErrInvalidFormat();
const base::Error& ErrUnsupportedVersion();
const base::Error& ErrNoCustomLoader();

using CustomSaveFunc = std::function<base::Error(base::Writer&)>;
using CustomLoadFunc = std::function<base::Error(base::Reader&)>;

class Manager {
 public:
  explicit Manager(const param::Registry* registry) : registry_(registry) {}

  void SetCustomSaveFunc(CustomSaveFunc f) { customSave_ = std::move(f); }
  void SetCustomLoadFunc(CustomLoadFunc f) { customLoad_ = std::move(f); }

  base::Error Save(base::Writer& w) const;
  // Parameter values are applied only after the custom section has loaded.
  base::Error Load(base::Reader& r) const;

 private:
  struct pendingValue {
    param::ParameterPtr param;
    double value;
  };

  base::Error saveCustom(base::Writer& w, uint64_t fixedSize) const;
  base::Error decodeParams(base::Reader& r, int32_t n, std::vector<pendingValue>& pending) const;
  base::Error loadCustom(base::Reader& r, uint32_t version) const;

  const param::Registry* registry_;
  CustomSaveFunc customSave_;
  CustomLoadFunc customLoad_;
};

inline Manager NewManager(const param::Registry* registry) { return Manager(registry); }

}  // namespace tovrak::state
