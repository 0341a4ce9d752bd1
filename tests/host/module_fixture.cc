/*
 * Gives a suite one module for all its tests and each test a factory of its own. OpenModule must
 * run in SetUpTestSuite before any SetUp, because SetUp asserts the module and takes a fresh
 * factory reference from it.
 */
#include "tests/host/module_fixture.h"

namespace tests::host {

void ModuleFixture::OpenModule(const std::string& bundle) {
  std::string err;
  module_ = Module::Open(BundleLibrary(bundle), &err).release();
  ASSERT_NE(module_, nullptr) << err;
  ASSERT_TRUE(module_->Entry());
}

void ModuleFixture::TearDownTestSuite() {
  delete module_;
  module_ = nullptr;
}

void ModuleFixture::SetUp() {
  ASSERT_NE(module_, nullptr);
  factory_ = Ref<abi::IPluginFactory>(module_->GetFactory());
  ASSERT_TRUE(factory_);
}

void ModuleFixture::TearDown() { factory_.reset(); }

}  // namespace tests::host
