// Before any class is registered.
#include <gtest/gtest.h>

#include <cstring>

#include "tovrak/bridge/bridge.h"
#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/registry.h"

namespace tovrak::plugin {
namespace {

// With nothing registered, loadFactoryClasses is null and the factory still exists but reports
// zero classes.
TEST(UnregisteredTest, FactoryHasNoClasses) {
  ASSERT_EQ(loadFactoryClasses(), nullptr);
  abi::IPluginFactory* f = bridge::tovrakGetPluginFactory();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->lpVtbl->countClasses(f), 0);

  abi::PClassInfo info;
  std::memset(&info, 0xAB, sizeof info);
  EXPECT_EQ(f->lpVtbl->getClassInfo(f, 0, &info), abi::kResultFalse);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
  // Index 0 is refused, and the whole record is zeroed.
  for (size_t i = 0; i < sizeof info; ++i) ASSERT_EQ(bytes[i], 0);

  uint8_t cid[16] = {};
  void* obj = reinterpret_cast<void*>(1);
  // createInstance finds no class, answers kNoInterface and nulls obj.
  EXPECT_EQ(f->lpVtbl->createInstance(f, reinterpret_cast<const char*>(cid),
                                      reinterpret_cast<const char*>(abi::kIID_IComponent), &obj),
            abi::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // Releasing the single reference from the get brings the count to 0.
  EXPECT_EQ(f->lpVtbl->unknown.release(f), 0u);
}

}  // namespace
}  // namespace tovrak::plugin
