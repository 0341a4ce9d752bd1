/*
 * Tests Product registration against the process-wide registry using a fake plug-in class. The
 * first test checks three things: a product without classes changes nothing, factory information
 * is published only when some field is set, and when it is published it replaces all three fields.
 * The second test checks that a failure names the product, keeps the framework's error as its one
 * cause and publishes no classes. Each step of the first test reads what the previous one left in
 * the registry.
 */
#include "tovrak-plugins/internal/product/product.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tovrak/pkg/framework/plugin/base_processor.h"
#include "tovrak/pkg/framework/plugin/info.h"

namespace tovrak_plugins::product {
namespace {

namespace plugin = tovrak::plugin;

// Minimal plug-in whose info differs between instances only in ID and name; its processor is the
// framework's base processor.
class fakeClass : public plugin::Plugin {
 public:
  fakeClass(std::string id, std::string name) : id_(std::move(id)), name_(std::move(name)) {}
  std::shared_ptr<plugin::Processor> CreateProcessor() override { return plugin::NewBaseProcessor(); }
  plugin::Info GetInfo() override { return {id_, name_, "1.0.0", "Test Vendor", "Fx"}; }

 private:
  std::string id_, name_;
};

// Shorthand for building one fake class as the shared pointer that Product::Classes holds.
std::shared_ptr<plugin::Plugin> cls(const std::string& id, const std::string& name) {
  return std::make_shared<fakeClass>(id, name);
}

// Names of the published classes in registration order, or empty when loadFactoryClasses returns
// null because nothing is published yet.
std::vector<std::string> registeredNames() {
  std::vector<std::string> names;
  if (const plugin::classList* list = plugin::loadFactoryClasses()) {
    for (const plugin::factoryClass& c : list->classes) names.push_back(c.name);
  }
  return names;
}

// The cases share the process-wide registry, so they run in one sequence.
TEST(ProductTest, RegistrationPublishesWhatItMayAndLeavesTheRestAlone) {
  // Snapshot taken before any case runs, so later checks can tell whether a product replaced the
  // framework's record.
  const plugin::FactoryInfo framework = plugin::globalFactoryInfo();

  // No classes: nothing happens, not even the factory information.
  Product empty{"Empty", {"Somebody", "https://x.invalid", "a@x.invalid"}, {}};
  EXPECT_FALSE(empty.Register());
  EXPECT_EQ(plugin::loadFactoryClasses(), nullptr);
  EXPECT_EQ(plugin::globalFactoryInfo().Vendor, framework.Vendor);
  EXPECT_NO_THROW(empty.MustRegister());

  // All-empty factory information keeps the framework's own.
  Product anonymous{"Anonymous", {}, {cls("org.test.a", "A")}};
  EXPECT_FALSE(anonymous.Register());
  EXPECT_EQ(registeredNames(), std::vector<std::string>{"A"});
  EXPECT_EQ(plugin::globalFactoryInfo().Vendor, framework.Vendor);
  EXPECT_EQ(plugin::globalFactoryInfo().URL, framework.URL);
  EXPECT_EQ(plugin::globalFactoryInfo().Email, framework.Email);

  // Any non-empty field replaces the whole record.
  Product named{"Named", {"", "", "only@mail.invalid"}, {cls("org.test.b", "B"), cls("org.test.c", "C")}};
  EXPECT_FALSE(named.Register());
  EXPECT_EQ(registeredNames(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(plugin::globalFactoryInfo().Vendor, "");
  EXPECT_EQ(plugin::globalFactoryInfo().URL, "");
  EXPECT_EQ(plugin::globalFactoryInfo().Email, "only@mail.invalid");
}

TEST(ProductTest, FailureNamesTheProductAndKeepsTheFrameworkErrorAsCause) {
  // Both classes share one ID, so registration fails at index 1, the second class, after the first
  // was accepted.
  Product twice{"Flanger", {"Orvel Project", "", ""}, {cls("org.test.same", "One"), cls("org.test.same", "Two")}};
  const plugin::classList* before = plugin::loadFactoryClasses();
  base::Error err = twice.Register();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "Flanger: register class 1: duplicate class ID for \"org.test.same\"");
  ASSERT_EQ(err.Causes().size(), 1u);
  EXPECT_EQ(err.Causes()[0].Message(), "register class 1: duplicate class ID for \"org.test.same\"");
  // Pointer equality shows the published list was not replaced, even in part.
  EXPECT_EQ(plugin::loadFactoryClasses(), before);  // nothing published

  // A valid first class does not save the batch: the empty ID at index 1 fails it.
  Product noID{"Flanger", {}, {cls("org.test.d", "D"), cls("", "Nameless")}};
  EXPECT_EQ(noID.Register().Message(), "Flanger: register class 1: plugin ID cannot be empty");

  try {
    twice.MustRegister();
    ADD_FAILURE() << "MustRegister returned";
  } catch (const base::Error& fault) {
    EXPECT_EQ(fault.Message(), "Flanger: register class 1: duplicate class ID for \"org.test.same\"");
  }
}

}  // namespace
}  // namespace tovrak_plugins::product
