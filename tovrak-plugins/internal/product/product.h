// A product: its name, the factory information it publishes and its plug-in
// classes, registered with the framework in one step at module start-up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "tovrak/pkg/plugin/processor.h"
#include "tovrak/pkg/plugin/registry.h"

namespace tovrak_plugins::product {

struct Product {
  std::string Name;  // names the product in registration errors
  // All three texts empty: the framework's own factory information stays.
  tovrak::plugin::FactoryInfo Factory;
  std::vector<std::shared_ptr<tovrak::plugin::Plugin>> Classes;

  // Publishes the factory information and the classes. Without classes it
  // does nothing at all, not even publishing the factory information.
  base::Error Register() const;
  // Register, and a fault (the error, thrown) when it fails: a module that
  // cannot offer its classes must not look loaded.
  void MustRegister() const;
};

}  // namespace tovrak_plugins::product
