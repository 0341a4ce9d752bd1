// The class registry that the factory reports, and the factory information.
//
// The class list is published once at load by the module's entry package and
// then read without a lock by the factory; a published list never changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "tovrak/pkg/framework/plugin/info.h"
#include "tovrak/pkg/plugin/processor.h"

namespace tovrak::plugin {

// What the factory reports about the vendor.
struct FactoryInfo {
  std::string Vendor;
  std::string URL;
  std::string Email;
};

// Replaces the factory information whole. Called during package
// initialisation, before any host call gets past its wait.
void SetFactoryInfo(FactoryInfo info);
const FactoryInfo& globalFactoryInfo();

// Validates the classes, derives their class IDs and publishes the list in
// one step; a failing call publishes nothing.
base::Error RegisterClasses(const std::vector<std::shared_ptr<Plugin>>& plugins);

struct factoryClass {
  std::shared_ptr<Plugin> plugin;
  std::array<uint8_t, 16> cid;
  std::string name;
};

// A published list. Replaced lists stay reachable through previous: a reader
// may still hold one, so they are never freed.
struct classList {
  std::vector<factoryClass> classes;
  const classList* previous = nullptr;
};

// The current list, or null before the first registration.
const classList* loadFactoryClasses();

// Copies text into a fixed, zero-filled host field of n bytes: at most n - 1
// bytes, cut back so that no UTF-8 sequence is split.
void copyFixedText(char* dst, size_t n, std::string_view text);

}  // namespace tovrak::plugin
