// A test suite over one built module bundle, driven as a host drives it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/host/host.h"
#include "tests/host/instance.h"

namespace tests::host {

// The module is opened and entered once for the suite; each test holds a
// factory reference of its own. A suite names its bundle in its own
// SetUpTestSuite: static void SetUpTestSuite() { OpenModule(BUNDLE); }
class ModuleFixture : public ::testing::Test {
 protected:
  // Opens the bundle's library and calls ModuleEntry, both asserted.
  static void OpenModule(const std::string& bundle);
  // Closes the library (the module stays mapped: it is NODELETE).
  static void TearDownTestSuite();

  void SetUp() override;
  // Releases the factory before the suite's own members (a stderr capture,
  // say) go.
  void TearDown() override;

  // A new instance of the class with this textual ID, its faces queried.
  Instance create(const std::string& id) { return CreateInstance(factory_.get(), id); }

  static inline Module* module_ = nullptr;
  Ref<abi::IPluginFactory> factory_;
};

}  // namespace tests::host
