/*
 * Checks the product description that publishes the three Flanger editions: each class's info, its
 * class ID as lowercase hex, the optional capability interfaces its processor does and does not
 * implement, and its audio bus layout. A second test registers the product with the global
 * registry, then checks that a duplicate class ID is refused and leaves the published list as it
 * was. Registration happens once per process, so that test's steps must run in the order written.
 */
#include "tovrak-plugins/plugins/modulation/flanger/flanger.h"

#include <gtest/gtest.h>

#include "tovrak/pkg/plugin/registry.h"

namespace tovrak_plugins::flanger {
namespace {

namespace plugin = tovrak::plugin;

// Writes each byte as two lowercase hex digits, high nibble first, so 16 bytes give 32 characters;
// the byte 0x3c becomes "3c".
std::string hex(const std::array<uint8_t, 16>& b) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t v : b) {
    s += digits[v >> 4];
    s += digits[v & 15];
  }
  return s;
}

TEST(FlangerClassesTest, ProductDescribesThreeEditions) {
  const product::Product prod = Product();
  EXPECT_EQ(prod.Name, "Flanger");
  EXPECT_EQ(prod.Factory.Vendor, "Orvel Project");
  EXPECT_EQ(prod.Factory.URL, "");
  EXPECT_EQ(prod.Factory.Email, "");
  ASSERT_EQ(prod.Classes.size(), 3u);

  // Hosts keep these class IDs in their projects: they must never change.
  const struct {
    const char* id;
    const char* name;
    edition kind;
    const char* cid;
  } want[] = {
      {"org.orvel.flanger", "Flanger", modern, "3c111088ab294c57af6a7222c3a0e3d2"},
      {"org.orvel.flanger-2010", "Flanger (2010)", classic, "3057c537ad484dccaa512467b6c3db0e"},
      {"org.orvel.flanger-headless", "Flanger (Headless)", headless, "f2072f0594a94e61b4ab427f4e9a3ccc"},
  };
  // The entries of want match prod.Classes by index, so the order of the classes is checked as
  // well as their contents.
  for (size_t i = 0; i < 3; ++i) {
    plugin::Info info = prod.Classes[i]->GetInfo();
    EXPECT_EQ(info.ID, want[i].id);
    EXPECT_EQ(info.Name, want[i].name);
    EXPECT_EQ(info.Version, "1.0.0");
    EXPECT_EQ(info.Vendor, "Orvel Project");
    EXPECT_EQ(info.Category, "Fx|Modulation");
    EXPECT_EQ(hex(info.UID()), want[i].cid);

    std::shared_ptr<plugin::Processor> a = prod.Classes[i]->CreateProcessor();
    std::shared_ptr<plugin::Processor> b = prod.Classes[i]->CreateProcessor();
    ASSERT_NE(a, nullptr);
    // Two calls must give distinct objects: each call makes a new processor.
    EXPECT_NE(a, b);
    auto* p = dynamic_cast<processor*>(a.get());
    ASSERT_NE(p, nullptr);
    // The kind field ties each class to its edition, which is what decides its editor and sound.
    EXPECT_EQ(p->kind, want[i].kind);
    // The optional capabilities the framework looks for.
    EXPECT_NE(dynamic_cast<plugin::AutomationParameterProcessor*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<plugin::ControllerParameterProcessor*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<plugin::StatefulProcessor*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<plugin::FactoryProgramProvider*>(a.get()), nullptr);
    EXPECT_EQ(dynamic_cast<plugin::LatencyChangeProcessor*>(a.get()), nullptr);
    EXPECT_EQ(dynamic_cast<plugin::TerminatingProcessor*>(a.get()), nullptr);
    EXPECT_EQ(dynamic_cast<plugin::ProcessingStateProcessor*>(a.get()), nullptr);
    EXPECT_EQ(dynamic_cast<plugin::MIDIControllerMapper*>(a.get()), nullptr);
    EXPECT_EQ(dynamic_cast<plugin::HostCallObserver*>(a.get()), nullptr);
    EXPECT_EQ(a->GetLatencySamples(), 0);
    EXPECT_EQ(a->GetTailSamples(), 0);
    tovrak::bus::Configuration* buses = a->GetBuses();
    ASSERT_NE(buses, nullptr);
    EXPECT_EQ(buses->GetBusCount(tovrak::bus::MediaTypeAudio, tovrak::bus::DirectionInput), 1);
    EXPECT_EQ(buses->GetBusCount(tovrak::bus::MediaTypeAudio, tovrak::bus::DirectionOutput), 1);
    EXPECT_EQ(buses->GetBusCount(tovrak::bus::MediaTypeEvent, tovrak::bus::DirectionOutput), 0);
    // Input bus 0 carries a stereo pair.
    EXPECT_EQ(buses->GetBusInfo(tovrak::bus::MediaTypeAudio, tovrak::bus::DirectionInput, 0)->ChannelCount, 2);
  }
}

// Registration runs once per process, so the whole sequence is one test.
TEST(FlangerClassesTest, RegistrationPublishesTheClassesInOrder) {
  // MustRegister throws on failure, as it does for the duplicate below; here it must succeed.
  ASSERT_NO_THROW(Product().MustRegister());
  const plugin::classList* list = plugin::loadFactoryClasses();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->classes.size(), 3u);
  EXPECT_EQ(list->classes[0].name, "Flanger");
  EXPECT_EQ(list->classes[1].name, "Flanger (2010)");
  EXPECT_EQ(list->classes[2].name, "Flanger (Headless)");
  EXPECT_EQ(plugin::globalFactoryInfo().Vendor, "Orvel Project");
  EXPECT_EQ(plugin::globalFactoryInfo().URL, "");
  EXPECT_EQ(plugin::globalFactoryInfo().Email, "");

  // A repeated ID is refused with the product's name in front, and nothing
  // replaces the published list.
  product::Product twice = Product();
  // Copying class 0's pointer into slot 1 gives two classes with the ID "org.orvel.flanger", so
  // Register fails at index 1.
  twice.Classes[1] = twice.Classes[0];
  base::Error err = twice.Register();
  EXPECT_EQ(err.Message(), "Flanger: register class 1: duplicate class ID for \"org.orvel.flanger\"");
  // Comparing pointers shows that the published list object itself was not replaced.
  EXPECT_EQ(plugin::loadFactoryClasses(), list);
  EXPECT_THROW(twice.MustRegister(), base::Error);
}

}  // namespace
}  // namespace tovrak_plugins::flanger
