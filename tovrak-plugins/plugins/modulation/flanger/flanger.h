// The three flanger classes and the product that registers them.
#pragma once

#include <memory>
#include <string>

#include "tovrak-plugins/internal/product/product.h"
#include "tovrak-plugins/plugins/modulation/flanger/processor.h"
#include "tovrak/pkg/framework/plugin/info.h"
#include "tovrak/pkg/plugin/processor.h"

namespace tovrak_plugins::flanger {

// The vendor's reverse-domain prefix. Hosts store the class IDs derived from
// the textual IDs in their projects: it must never change.
inline constexpr const char* vendorPrefix = "org.orvel";
inline constexpr const char* vendorName = "Orvel Project";
inline constexpr const char* productName = "Flanger";

// One plug-in class: an immutable value per edition.
class flanger final : public tovrak::plugin::Plugin {
 public:
  flanger(std::string id, std::string name, edition kind) : id(std::move(id)), name(std::move(name)), kind(kind) {}

  // [any thread] A new processor of the class's edition on every call.
  std::shared_ptr<tovrak::plugin::Processor> CreateProcessor() override;
  // [any thread] Version, vendor and category are the same for every edition.
  tovrak::plugin::Info GetInfo() override;

  const std::string id;  // textual plug-in ID, from which the class ID is derived
  const std::string name;
  const edition kind;
};

// The product "Flanger" of "Orvel Project" with its three classes in factory
// order: "Flanger", "Flanger (2010)", "Flanger (Headless)".
product::Product Product();

}  // namespace tovrak_plugins::flanger
