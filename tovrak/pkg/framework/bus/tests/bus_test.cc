/*
 * Tests the bus Configuration through Stereo() and hand-built bus lists. They cover per-direction
 * counts and lookup misses for out-of-range, negative and unknown media types. They also cover how
 * a snapshot's live flag diverges from its frozen IsActive, the fallback for a bus without a
 * shared flag, the wrapped not-found error, and indexing that counts only one direction.
 */
#include "tovrak/pkg/framework/bus/bus.h"

#include <gtest/gtest.h>

namespace tovrak::bus {
namespace {

TEST(BusTest, StereoHasOneActiveStereoBusEachWay) {
  auto cfg = Stereo();
  EXPECT_EQ(cfg->GetBusCount(MediaTypeAudio, DirectionInput), 1);
  EXPECT_EQ(cfg->GetBusCount(MediaTypeAudio, DirectionOutput), 1);
  EXPECT_EQ(cfg->GetBusCount(MediaTypeEvent, DirectionInput), 0);
  // MediaType(2) is no enumerator, so busesFor returns null and the count is 0.
  EXPECT_EQ(cfg->GetBusCount(MediaType(2), DirectionInput), 0);

  auto out = cfg->GetBusInfo(MediaTypeAudio, DirectionOutput, 0);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->Name, "Stereo Out");
  EXPECT_EQ(out->ChannelCount, 2);
  EXPECT_EQ(out->BusType, TypeMain);
  EXPECT_TRUE(out->Active());
  EXPECT_TRUE(out->DefaultActive());
  EXPECT_EQ(cfg->GetBusInfo(MediaTypeAudio, DirectionInput, 0)->Name, "Stereo In");
}

TEST(BusTest, MissingBusesFindNothing) {
  auto cfg = Stereo();
  EXPECT_FALSE(cfg->GetBusInfo(MediaTypeAudio, DirectionOutput, 1).has_value());
  EXPECT_FALSE(cfg->GetBusInfo(MediaTypeAudio, DirectionOutput, -1).has_value());
  EXPECT_FALSE(cfg->GetBusInfo(MediaType(2), DirectionOutput, 0).has_value());
  EXPECT_FALSE(cfg->GetBusInfo(MediaTypeEvent, DirectionInput, 0).has_value());
}

TEST(BusTest, SnapshotSharesTheLiveFlagButKeepsItsOwnCopy) {
  auto cfg = Stereo();
  Info early = *cfg->GetBusInfo(MediaTypeAudio, DirectionInput, 0);
  // An empty base::Error tests false, so ASSERT_FALSE checks that the call succeeded.
  ASSERT_FALSE(cfg->SetBusActive(MediaTypeAudio, DirectionInput, 0, false));
  // The earlier snapshot shares the flag, so Active() sees the change while its IsActive keeps the
  // true read at copy time.
  EXPECT_FALSE(early.Active());
  EXPECT_TRUE(early.IsActive);
  EXPECT_TRUE(early.DefaultActive());

  Info late = *cfg->GetBusInfo(MediaTypeAudio, DirectionInput, 0);
  EXPECT_FALSE(late.IsActive);
  // With the only input bus inactive, no input channels count, while the stereo output still gives
  // 2.
  EXPECT_EQ(cfg->GetActiveInputChannelCount(), 0);
  EXPECT_EQ(cfg->GetActiveOutputChannelCount(), 2);
}

TEST(BusTest, BusWithoutSharedFlagUsesIsActive) {
  Info b;
  b.IsActive = true;
  EXPECT_TRUE(b.Active());
  EXPECT_TRUE(b.DefaultActive());
  b.setActive(false);
  EXPECT_FALSE(b.IsActive);
  EXPECT_FALSE(b.DefaultActive());
}

TEST(BusTest, SetBusActiveOnMissingBusWrapsErrBusNotFound) {
  auto cfg = Stereo();
  base::Error err = cfg->SetBusActive(MediaTypeEvent, DirectionInput, 0, true);
  ASSERT_TRUE(err);
  EXPECT_TRUE(err.Is(ErrBusNotFound()));
  // The message is the sentinel's text followed by the fields formatted in SetBusActive.
  EXPECT_EQ(err.Message(), "bus not found: mediaType=1, direction=0, index=0");
}

TEST(BusTest, IndexCountsOnlyBusesOfThatDirection) {
  std::vector<Info> audio = {
      newInfo(MediaTypeAudio, DirectionOutput, 2, "Main Out", TypeMain, true),
      newInfo(MediaTypeAudio, DirectionInput, 2, "Main In", TypeMain, true),
      newInfo(MediaTypeAudio, DirectionInput, 1, "Side", TypeAux, false),
  };
  Configuration cfg(std::move(audio), {});
  // "Side" is third in the list but second among inputs, so it sits at input index 1.
  EXPECT_EQ(cfg.GetBusInfo(MediaTypeAudio, DirectionInput, 1)->Name, "Side");
  EXPECT_FALSE(cfg.HasSidechain());
  ASSERT_FALSE(cfg.SetBusActive(MediaTypeAudio, DirectionInput, 1, true));
  EXPECT_TRUE(cfg.HasSidechain());
  // Both inputs are now active: 2 channels from "Main In" plus 1 from "Side" gives 3.
  EXPECT_EQ(cfg.GetActiveInputChannelCount(), 3);
}

}  // namespace
}  // namespace tovrak::bus
