/*
 * Tests the class registry and the native plug-in factory. RegisterClasses checks a plugin list
 * and publishes it as a whole; a successful call replaces the published list, as the class counts
 * of 1 and then 2 show. The factory's getClassInfo and getFactoryInfo fill fixed C records, and
 * copyFixedText cuts UTF-8 text into fixed fields. tovrakGetPluginFactory hands out a single
 * reference-counted factory that is rebuilt after its last release.
 */
#include "tovrak/pkg/plugin/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "testutil.h"
#include "tovrak/bridge/bridge.h"
#include "tovrak/pkg/plugin/callbacks.h"

namespace tovrak::plugin {
namespace {

using testing::infoWithID;
using testing::StderrCapture;
using testing::TestPlugin;

// Builds a TestPlugin whose name defaults to "N".
std::shared_ptr<Plugin> cls(std::string id, std::string name = "N") {
  return std::make_shared<TestPlugin>(std::move(id), std::move(name));
}

TEST(RegisterClassesTest, RefusesBadListsAndPublishesNothing) {
  // A good list is published first, so each refused list can be shown to leave the published
  // pointer unchanged.
  ASSERT_FALSE(RegisterClasses({cls("org.test.kept", "Kept")}));
  const classList* before = loadFactoryClasses();

  struct Case {
    std::vector<std::shared_ptr<Plugin>> plugins;
    std::string want;
  };
  // Each message carries the failing index: 1 for the null second entry, 2 for the empty third ID,
  // and 1 for the second copy of a duplicate ID.
  const Case cases[] = {
      {{}, "register classes: at least one plugin is required"},
      {{cls("a"), nullptr}, "register class 1: plugin is nil"},
      {{cls("a"), cls("b"), cls("")}, "register class 2: plugin ID cannot be empty"},
      {{cls("org.test.a"), cls("org.test.a")}, "register class 1: duplicate class ID for \"org.test.a\""},
  };
  for (const Case& c : cases) {
    base::Error err = RegisterClasses(c.plugins);
    ASSERT_TRUE(err) << c.want;
    EXPECT_EQ(err.Message(), c.want);
    EXPECT_EQ(loadFactoryClasses(), before);
  }
  // Only the class kept from the first registration is still counted.
  EXPECT_EQ(GoCountClasses(), 1);
}

TEST(RegisterClassesTest, EmptyIDErrorWrapsTheValidationError) {
  base::Error err = RegisterClasses({cls("a"), cls("b"), cls("")});
  ASSERT_TRUE(err);
  // The empty-ID error wraps exactly one cause, which holds the bare validation text.
  ASSERT_EQ(err.Causes().size(), 1u);
  EXPECT_EQ(err.Causes()[0].Message(), "plugin ID cannot be empty");
}

TEST(RegisterClassesTest, ClassInfoInRegistrationOrder) {
  ASSERT_FALSE(RegisterClasses({cls("org.test.one", "One"), cls("org.test.two", "Two")}));
  EXPECT_EQ(GoCountClasses(), 2);

  abi::PClassInfo info;
  // The 0xAB fill shows which bytes the call writes.
  std::memset(&info, 0xAB, sizeof info);
  EXPECT_EQ(bridge::factory_getClassInfo(nullptr, 1, &info), abi::kResultOk);
  // The expected class ID comes from the plugin's ID string through Info::UID, and its 16 bytes
  // are compared.
  auto cid = infoWithID("org.test.two").UID();
  EXPECT_EQ(std::memcmp(info.cid, cid.data(), 16), 0);
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "Two");
  // Every byte after the category's terminator is zero-filled.
  for (size_t i = std::strlen(info.category); i < sizeof info.category; ++i) EXPECT_EQ(info.category[i], 0);

  // With two classes, -1 and 2 are out of range, so the answer is kResultFalse and the whole
  // record is zeroed.
  for (int32_t index : {-1, 2}) {
    std::memset(&info, 0xAB, sizeof info);
    EXPECT_EQ(bridge::factory_getClassInfo(nullptr, index, &info), abi::kResultFalse);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
    for (size_t i = 0; i < sizeof info; ++i) ASSERT_EQ(bytes[i], 0) << index;
  }
  // A null record is refused with kInvalidArgument.
  EXPECT_EQ(bridge::factory_getClassInfo(nullptr, 0, nullptr), abi::kInvalidArgument);
}

// At most n - 1 bytes are kept, leaving room for the terminator.
TEST(CopyFixedTextTest, CutsAtCharacterBoundariesAndZeroFills) {
  struct Case {
    std::string text;
    size_t n;
    size_t wantLen;
  };
  std::string ascii64(64, 'x');
  std::string twoByteAt62 = std::string(62, 'x').append("\xC3\xA9");  // bytes 62 and 63 are one character
  std::string exact63(63, 'v');
  // 64 x's fit as 63; 62 x's followed by a two-byte character keep 62, because 63 would split it;
  // 63 bytes fit exactly; empty text keeps nothing; a three-byte character cannot fit in the 2
  // usable bytes of a 3-byte field.
  const Case cases[] = {
      {ascii64, 64, 63}, {twoByteAt62, 64, 62}, {exact63, 64, 63}, {"", 64, 0}, {"\xE2\x82\xAC", 3, 0},
  };
  for (const Case& c : cases) {
    // The '#' fill shows that every byte after the kept text becomes 0.
    std::vector<char> field(c.n, '#');
    copyFixedText(field.data(), c.n, c.text);
    EXPECT_EQ(std::string(field.data(), c.wantLen), c.text.substr(0, c.wantLen));
    for (size_t i = c.wantLen; i < c.n; ++i) ASSERT_EQ(field[i], 0) << c.text;
  }
}

TEST(FactoryInfoTest, ReportsTheInformationWithUnicodeFlag) {
  SetFactoryInfo({"Orvel Project", "", ""});
  abi::PFactoryInfo info;
  std::memset(&info, 0xAB, sizeof info);
  EXPECT_EQ(bridge::factory_getFactoryInfo(nullptr, &info), abi::kResultOk);
  EXPECT_STREQ(info.vendor, "Orvel Project");
  EXPECT_EQ(info.url[0], 0);
  // The last bytes of the 256-byte url field and the 128-byte email field are zero, which shows
  // that empty strings still fill their fields.
  EXPECT_EQ(info.url[255], 0);
  EXPECT_EQ(info.email[127], 0);
  // 16 is the Unicode flag the test name refers to.
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(bridge::factory_getFactoryInfo(nullptr, nullptr), abi::kInvalidArgument);
}

// A fault half-way through must not be reported as success.
TEST(FactoryInfoTest, FaultHalfWayAnswersFailure) {
  SetFactoryInfo({"Vendor", "u", "e"});
  char vendor[64];
  char email[128];
  int32_t flags = 0;
  StderrCapture capture;
  // A null url pointer faults after vendor has been written but before flags is written, and the
  // fault is reported as kResultFalse.
  EXPECT_EQ(GoGetFactoryInfo(vendor, nullptr, email, &flags), abi::kResultFalse);
  std::string log = capture.Take();
  EXPECT_STREQ(vendor, "Vendor");
  EXPECT_EQ(flags, 0);
  // The fault is also logged to standard error with the function's name as a prefix.
  EXPECT_EQ(log.rfind("tovrak: panic in GoGetFactoryInfo: ", 0), 0u) << log;
}

// These helpers call through the factory's C vtable.
abi::IPluginFactory* getFactory() { return bridge::tovrakGetPluginFactory(); }
uint32_t release(abi::IPluginFactory* f) { return f->lpVtbl->unknown.release(f); }
uint32_t addRef(abi::IPluginFactory* f) { return f->lpVtbl->unknown.addRef(f); }

// Each get adds a reference to the same object, so two gets plus addRef give 3; release to 0 frees
// it, and the next get starts again at 1.
TEST(PluginFactoryTest, OneSharedObjectUntilTheLastRelease) {
  abi::IPluginFactory* a = getFactory();
  abi::IPluginFactory* b = getFactory();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(addRef(a), 3u);
  EXPECT_EQ(release(a), 2u);
  EXPECT_EQ(release(a), 1u);
  EXPECT_EQ(release(b), 0u);
  abi::IPluginFactory* c = getFactory();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(addRef(c), 2u);
  EXPECT_EQ(release(c), 1u);
  EXPECT_EQ(release(c), 0u);
}

TEST(PluginFactoryTest, QueryInterfaceAnswersOnlyVersionOne) {
  abi::IPluginFactory* f = getFactory();
  auto qi = f->lpVtbl->unknown.queryInterface;
  void* obj = reinterpret_cast<void*>(1);
  // Only IPluginFactory and FUnknown are answered, and obj is set to null on refusal.
  EXPECT_EQ(qi(f, reinterpret_cast<const char*>(abi::kIID_IPluginFactory2), &obj), abi::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(qi(f, reinterpret_cast<const char*>(abi::kIID_IPluginFactory3), &obj), abi::kNoInterface);
  EXPECT_EQ(qi(f, reinterpret_cast<const char*>(abi::kIID_IPluginFactory), &obj), abi::kResultOk);
  EXPECT_EQ(obj, f);
  EXPECT_EQ(qi(f, reinterpret_cast<const char*>(abi::kIID_FUnknown), &obj), abi::kResultOk);
  EXPECT_EQ(qi(f, nullptr, &obj), abi::kInvalidArgument);
  EXPECT_EQ(qi(f, reinterpret_cast<const char*>(abi::kIID_FUnknown), nullptr), abi::kInvalidArgument);
  // The get and the two successful queries each added a reference, so three releases reach 0.
  EXPECT_EQ(release(f), 2u);
  EXPECT_EQ(release(f), 1u);
  EXPECT_EQ(release(f), 0u);
}

// GetPluginFactory racing the last release of the factory: every caller gets
// a live factory and nothing is freed twice or touched after being freed
// (the sanitizer build watches the latter).
TEST(PluginFactoryTest, GetRacingTheLastReleaseIsSafe) {
  // Two threads each take and release the factory 2000 times, so the count can reach zero while
  // the other thread is getting it.
  constexpr int rounds = 2000;
  auto worker = [] {
    for (int i = 0; i < rounds; ++i) {
      abi::IPluginFactory* f = getFactory();
      ASSERT_NE(f, nullptr);
      // Calling countClasses through the returned factory shows that the object is live.
      EXPECT_EQ(f->lpVtbl->countClasses(f), GoCountClasses());
      release(f);
    }
  };
  std::thread t1(worker), t2(worker);
  t1.join();
  t2.join();
}

}  // namespace
}  // namespace tovrak::plugin
