/*
 * Tests the base processor's defaults and the order of its hooks. It uses hooked, a subclass whose
 * hooks append to a log, so the sequence of calls can be read back as one string.
 */
#include "tovrak/pkg/framework/plugin/base_processor.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrak::plugin {
namespace {

class hooked : public BaseProcessor {
 public:
  hooked() {
    // failInit makes the initialise hook fail, to show that the rate is kept anyway.
    onInitialize = [this](double, int32_t) {
      log += "init;";
      return failInit ? base::Error::New("init failed") : base::Error();
    };
    onSetActive = [this](bool on) {
      log += on ? "on;" : "off;";
      return base::Error();
    };
    OnReset([this] { log += "reset;"; });
  }
  std::string log;
  bool failInit = false;
};

TEST(BaseProcessorTest, DefaultsToStereoAndAnEmptyRegistry) {
  auto p = NewBaseProcessor();
  ASSERT_NE(p->GetBuses(), nullptr);
  // Without a configuration the stereo buses are used, named Stereo In and Stereo Out.
  EXPECT_EQ(p->GetBuses()->GetBusInfo(bus::MediaTypeAudio, bus::DirectionInput, 0)->Name, "Stereo In");
  EXPECT_EQ(p->GetBuses()->GetBusInfo(bus::MediaTypeAudio, bus::DirectionOutput, 0)->Name, "Stereo Out");
  ASSERT_NE(p->GetParameters(), nullptr);
  EXPECT_EQ(p->GetParameters()->Count(), 0);
  EXPECT_EQ(p->GetLatencySamples(), 0);
  EXPECT_EQ(p->GetTailSamples(), 0);
  EXPECT_EQ(p->SampleRate(), 0);
  // With no hooks set, Initialize and SetActive return no error, and the rate is stored.
  EXPECT_FALSE(p->Initialize(44100, 512));
  EXPECT_EQ(p->SampleRate(), 44100);
  EXPECT_FALSE(p->SetActive(true));
}

TEST(BaseProcessorTest, KeepsTheGivenConfiguration) {
  auto cfg = std::make_shared<bus::Configuration>();
  auto p = NewBaseProcessor(cfg);
  EXPECT_EQ(p->GetBuses(), cfg.get());
}

TEST(BaseProcessorTest, ResetRunsBeforeDeactivationOnly) {
  hooked p;
  // Activation logs only on; deactivation logs reset before off.
  EXPECT_FALSE(p.SetActive(true));
  EXPECT_FALSE(p.SetActive(false));
  EXPECT_EQ(p.log, "on;reset;off;");
}

TEST(BaseProcessorTest, InitializeStoresRateEvenWhenTheHookFails) {
  hooked p;
  p.failInit = true;
  // 96000 is stored even though the hook returns init failed.
  base::Error err = p.Initialize(96000, 64);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "init failed");
  EXPECT_EQ(p.SampleRate(), 96000);
}

}  // namespace
}  // namespace tovrak::plugin
