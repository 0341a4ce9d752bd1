/*
 * Tests for the Context that NewContext builds. They cover buffer and slot sizes derived from the
 * maximum block, the sample count taken from channels or a set count, and copying and clearing
 * outputs. They also cover the fixed-slot parameter change list (coalescing, dropping and stable
 * sorting), applying changes through a registry, the event queues, transport tempo, and multi-bus
 * pass-through. Two tests probe address space: one asks for the largest int32 block in the test
 * process and skips if refused. The other makes the same request in a forked child whose address
 * space is capped, so the null answer can be checked without touching the test process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "tovrak/pkg/framework/process/process.h"
#include "tovrak/pkg/framework/process/tests/capped_child.h"

namespace tovrak::process {
namespace {

// Each case maps a maximum block to the expected buffer length and parameter change slots. Samples
// follow the block, and zero or negative blocks give empty buffers. Slots have a floor of 128 and
// a ceiling of 16384: block 64 still gets 128 slots, and block 100000 gets 16384.
TEST(ContextTest, SizesFollowTheMaximumBlock) {
  struct Case {
    int32_t block;
    size_t samples;
    int32_t slots;
  };
  const Case cases[] = {{64, 64, 128}, {128, 128, 128}, {8192, 8192, 8192}, {16384, 16384, 16384},
                        {100000, 100000, 16384}, {0, 0, 128}, {-7, 0, 128}};
  for (const Case& c : cases) {
    std::unique_ptr<Context> ctx = NewContext(c.block, nullptr);
    ASSERT_TRUE(ctx) << c.block;
    EXPECT_EQ(ctx->WorkBuffer().size(), c.samples) << c.block;
    EXPECT_EQ(ctx->TempBuffer().size(), c.samples) << c.block;
    EXPECT_EQ(ctx->ParameterChangeCapacity(), c.slots) << c.block;
    // These capacities are fixed constants and do not depend on the block, so every case checks
    // the same values.
    EXPECT_EQ(ctx->SampleIn().capacity(), maxScratchChannels);
    EXPECT_TRUE(ctx->SampleOut().empty());
    EXPECT_EQ(ctx->EventScratch().capacity(), eventScratchCapacity);
    EXPECT_EQ(ctx->DispatchScratch().capacity(), eventScratchCapacity);
    EXPECT_EQ(ctx->Events().Input().capacity(), midi::defaultQueueCapacity);
    EXPECT_EQ(ctx->Events().Output().capacity(), midi::defaultQueueCapacity);
    // A fresh context has no multi-bus view and a transport at rest, so SampleRate and NumSamples
    // start at 0.
    EXPECT_FALSE(ctx->Buses);
    ASSERT_TRUE(ctx->Transport);
    EXPECT_FALSE(ctx->Transport->IsPlaying);
    EXPECT_EQ(ctx->Transport->ProjectTimeSamples, 0);
    EXPECT_EQ(ctx->SampleRate, 0);
    EXPECT_EQ(ctx->NumSamples(), 0);
    // The two buffers are zeroed, apart and writable end to end.
    if (c.samples > 0) {
      // The back of the work buffer and the front of the temp buffer are written, so an overlap
      // between the two would show up as a changed value.
      std::span<float> w = ctx->WorkBuffer(), t = ctx->TempBuffer();
      EXPECT_EQ(w.front(), 0.0f);
      EXPECT_EQ(t.back(), 0.0f);
      w.back() = 1.5f;
      t.front() = 2.5f;
      EXPECT_EQ(w.back(), 1.5f);
      EXPECT_EQ(t.front(), 2.5f);
    }
  }
}

// The largest block a host can name costs address space only: the buffers'
// pages are not touched until used.
TEST(ContextTest, LargestBlockSizeDoesNotTouchItsBuffers) {
  // One float per sample at the int32 maximum is about 8 GiB per buffer, so this succeeds only
  // where the system hands out address space lazily.
  std::unique_ptr<Context> ctx = NewContext(std::numeric_limits<int32_t>::max(), nullptr);
  if (!ctx) GTEST_SKIP() << "this machine refuses the address space; the null answer is what callers handle";
  EXPECT_EQ(ctx->WorkBuffer().size(), size_t(std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(ctx->ParameterChangeCapacity(), maxParameterChanges);
  // Writing the temp buffer's last element must leave the work buffer's last element at zero,
  // which shows the two allocations are apart even at this size.
  ctx->TempBuffer().back() = 1;
  EXPECT_EQ(ctx->WorkBuffer().back(), 0.0f);
}

// In a child whose address space is capped, the buffers cannot be had: the
// answer is null, not a fault.
TEST(ContextTest, BuffersThatCannotBeHadGiveNoContext) {
  // The child's cap is its current size plus 1 GiB, far below the two 8 GiB buffers but well above
  // what an 8192-sample context needs. The lambda returns 0 only if the large request gives null
  // and the small one still succeeds afterwards.
  ExpectPassesInCappedChild([] {
    bool refused = !NewContext(std::numeric_limits<int32_t>::max(), nullptr);
    bool small = bool(NewContext(8192, nullptr));
    return refused && small ? 0 : 1;
  });
}

TEST(ContextTest, NumSamples) {
  std::unique_ptr<Context> ctx = NewContext(64, nullptr);
  float out0[16];
  float in1[8];
  EXPECT_EQ(ctx->NumSamples(), 0);
  // With no inputs, the first output channel's length (16) sets the count.
  ctx->Output = {Channel(out0, 16)};
  EXPECT_EQ(ctx->NumSamples(), 16);
  // An empty first input channel: the first output channel decides.
  ctx->Input = {Channel(), Channel(in1, 8)};
  EXPECT_EQ(ctx->NumSamples(), 16);
  // A non-empty first input channel takes precedence over the outputs, so the count drops from 16
  // to 8.
  ctx->Input = {Channel(in1, 8)};
  EXPECT_EQ(ctx->NumSamples(), 8);
  // A set count wins over the channels, even when it is clamped to 0.
  ctx->SetNumSamples(-5);
  EXPECT_EQ(ctx->NumSamples(), 0);
  ctx->SetNumSamples(3);
  EXPECT_EQ(ctx->NumSamples(), 3);
}

TEST(ContextTest, ClearAndCopyInputToOutput) {
  std::unique_ptr<Context> ctx = NewContext(64, nullptr);
  float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8}, o0[4] = {9, 9, 9, 9}, o1[4] = {9, 9, 9, 9}, o2[4] = {9, 9, 9, 9};
  ctx->Input = {Channel(a), Channel(b)};
  ctx->Output = {Channel(o0), Channel(o1), Channel(o2)};
  ctx->SetNumSamples(4);
  // Two inputs and three outputs: o0 gets a and o1 gets b. The output with no matching input (o2)
  // is zeroed rather than left at 9.
  ctx->CopyInputToOutput();
  EXPECT_EQ(o0[3], 4);
  EXPECT_EQ(o1[0], 5);
  EXPECT_EQ(o2[2], 0);
  EXPECT_EQ(ctx->GetNumChannels(), 3);
  // Three channels make one stereo pair, because the odd channel does not count.
  EXPECT_EQ(ctx->GetNumStereoChannels(), 1);
  // Clear zeroes only the output buffers; the input a still holds 1 afterwards.
  ctx->Clear();
  for (float* o : {o0, o1, o2}) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o[i], 0.0f);
  }
  EXPECT_EQ(a[0], 1);
}

TEST(ContextTest, ChangesBeyondTheSlotsCoalesceOrDrop) {
  std::unique_ptr<Context> ctx = NewContext(64, nullptr);
  ASSERT_EQ(ctx->ParameterChangeCapacity(), 128);
  // Ids 1 to 128 each take their own slot, filling all 128 slots.
  for (uint32_t id = 1; id <= 128; ++id) ctx->AddParameterChange(id, 0.25, int64_t(id));
  EXPECT_TRUE(ctx->HasParameterChanges());
  // Id 7 already holds slot 6, so this change overwrites that slot in place and counts as
  // coalesced, not dropped.
  ctx->AddParameterChange(7, 0.75, 99);
  // Id 500 has no slot to reuse and the list is full, so it is dropped and never appears in the
  // list.
  ctx->AddParameterChange(500, 0.5, 1);
  std::span<ParameterChange> c = ctx->GetParameterChanges();
  ASSERT_EQ(c.size(), 128u);
  EXPECT_EQ(c[6].ParamID, 7u);
  EXPECT_EQ(c[6].Value, 0.75);
  EXPECT_EQ(c[6].SampleOffset, 99);
  EXPECT_EQ(ctx->CoalescedParameterChanges(), 1);
  EXPECT_EQ(ctx->DroppedParameterChanges(), 1);
  for (const ParameterChange& p : c) EXPECT_NE(p.ParamID, 500u);

  // The latest slot of a parameter that appears twice takes the point.
  ctx->ResetParameterChanges();
  EXPECT_FALSE(ctx->HasParameterChanges());
  EXPECT_EQ(ctx->CoalescedParameterChanges(), 0);
  EXPECT_EQ(ctx->DroppedParameterChanges(), 0);
  // Ids 3 and 4 alternate across all 128 slots, so id 3 sits at every even index from 0 to 126.
  for (int i = 0; i < 128; ++i) ctx->AddParameterChange(i % 2 == 0 ? 3 : 4, double(i), i);
  ctx->AddParameterChange(3, -1, 1000);
  c = ctx->GetParameterChanges();
  // The extra change for id 3 lands in its latest slot (126) and leaves its earliest (index 0,
  // value 0) untouched.
  EXPECT_EQ(c[126].Value, -1);
  EXPECT_EQ(c[126].SampleOffset, 1000);
  EXPECT_EQ(c[0].Value, 0);
}

TEST(ContextTest, SortIsStableByOffset) {
  std::unique_ptr<Context> ctx = NewContext(64, nullptr);
  ctx->AddParameterChange(3, 0, 10);
  ctx->AddParameterChange(1, 0, 10);
  ctx->AddParameterChange(9, 0, 0);
  ctx->SortParameterChanges();
  std::span<ParameterChange> c = ctx->GetParameterChanges();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].ParamID, 9u);
  EXPECT_EQ(c[1].ParamID, 3u);
  EXPECT_EQ(c[2].ParamID, 1u);
}

// Long lists take the merge path: compare with the standard stable sort, with
// few distinct offsets so that ties are everywhere.
TEST(ContextTest, SortMatchesStableSortOnLongLists) {
  std::mt19937 rng(7);
  // Sizes cover empty, one element, values on both sides of 16 and 32, and the full 16384 slots of
  // a 16384-sample context. The fixed seed keeps every run identical.
  for (size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 1000u, 16384u}) {
    std::unique_ptr<Context> ctx = NewContext(16384, nullptr);
    std::vector<ParameterChange> want;
    for (size_t i = 0; i < n; ++i) {
      // Offsets fall in -10..39, so negative offsets are included and most offsets repeat. The
      // ParamID records insertion order, which lets the comparison detect any reordering among
      // ties.
      ParameterChange p{uint32_t(i), double(i), int64_t(rng() % 50) - 10};
      want.push_back(p);
      ctx->AddParameterChange(p.ParamID, p.Value, p.SampleOffset);
    }
    std::stable_sort(want.begin(), want.end(),
                     [](const ParameterChange& a, const ParameterChange& b) { return a.SampleOffset < b.SampleOffset; });
    ctx->SortParameterChanges();
    std::span<ParameterChange> got = ctx->GetParameterChanges();
    ASSERT_EQ(got.size(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(got[i].ParamID, want[i].ParamID) << n << " at " << i;
  }
}

TEST(ContextTest, ApplyParameterChangeSetsRegisteredParameters) {
  param::Registry reg;
  ASSERT_FALSE(reg.Add({param::New(1, "A").Build(), param::New(2, "B").Build()}));
  std::unique_ptr<Context> ctx = NewContext(64, &reg);
  EXPECT_EQ(ctx->Registry(), &reg);
  // Id 2 receives 1.5, which is stored clamped to 1.0. The NaN that follows leaves it at 1.0, and
  // id 3 is not registered, so its change is ignored.
  ctx->ApplyParameterChange({1, 0.5, 0});
  ctx->ApplyParameterChange({2, 1.5, 0});
  ctx->ApplyParameterChange({2, std::nan(""), 0});
  ctx->ApplyParameterChange({3, 0.5, 0});
  EXPECT_EQ(reg.Get(1)->GetNormalized(), 0.5);
  EXPECT_EQ(reg.Get(2)->GetNormalized(), 1.0);
  EXPECT_EQ(ctx->Param(1), 0.5);
  // An unregistered id reads back as 0 rather than failing.
  EXPECT_EQ(ctx->Param(3), 0);
  EXPECT_EQ(ctx->ParamPlain(2), 1.0);
  // Without a registry nothing happens.
  std::unique_ptr<Context> bare = NewContext(64, nullptr);
  // A context built with a null registry ignores the change, so the registry's value for id 1
  // stays 0.5.
  bare->ApplyParameterChange({1, 0.25, 0});
  EXPECT_EQ(reg.Get(1)->GetNormalized(), 0.5);
}

TEST(ContextTest, EventsGoThroughTheBuffer) {
  std::unique_ptr<Context> ctx = NewContext(64, nullptr);
  ctx->AddInputEvent(midi::NewNoteOn(0, 60, 100, 5));
  ctx->AddInputEvent(midi::NewNoteOn(0, 61, 100, 2));
  EXPECT_TRUE(ctx->HasInputEvents());
  EXPECT_EQ(ctx->Events().Input().Size(), 2u);
  ctx->Events().Output().Add(midi::NewNoteOn(1, 62, 90, 3));
  std::vector<midi::Event> out;
  ctx->AppendOutputEvents(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Data1, 62);
  // Reserving grows the output queue's capacity but keeps the event already queued.
  ctx->ReserveOutputEvents(1000);
  EXPECT_GE(ctx->Events().Output().capacity(), 1000u);
  EXPECT_EQ(ctx->Events().Output().Size(), 1u);
  ctx->ClearInputEvents();
  EXPECT_FALSE(ctx->HasInputEvents());
  ctx->AddInputEvent(midi::NewNoteOn(0, 60, 100, 5));
  ctx->ClearAllEvents();
  EXPECT_TRUE(ctx->Events().Input().IsEmpty());
  EXPECT_TRUE(ctx->Events().Output().IsEmpty());
}

TEST(TransportTest, SamplesPerBeat) {
  TransportInfo t;
  t.Tempo = 120;
  EXPECT_EQ(t.GetSamplesPerBeat(48000), 0);  // tempo not valid
  t.HasTempo = true;
  // At 120 beats per minute, one beat is half a second: 48000 * 60 / 120 = 24000 samples.
  EXPECT_EQ(t.GetSamplesPerBeat(48000), 24000);
  t.Tempo = 0;
  EXPECT_EQ(t.GetSamplesPerBeat(48000), 0);
  t.Tempo = -60;
  EXPECT_EQ(t.GetSamplesPerBeat(48000), 0);
  t.Tempo = std::nan("");
  EXPECT_EQ(t.GetSamplesPerBeat(48000), 0);
}

TEST(MultiBusContextTest, PassThroughAndClear) {
  std::unique_ptr<Context> ctx = NewContext(64, nullptr);
  std::shared_ptr<bus::Configuration> config = bus::Stereo();
  // The multi-bus view keeps a back reference to its context and the configuration pointer it was
  // given, and starts with no buses.
  ctx->Buses = NewMultiBusContext(ctx.get(), config.get());
  EXPECT_EQ(&ctx->Buses->context(), ctx.get());
  EXPECT_EQ(ctx->Buses->BusConfig, config.get());
  EXPECT_EQ(ctx->Buses->NumInputBuses(), 0);
  float l[2] = {1, 2}, ol[2] = {0, 0}, or_[2] = {9, 9};
  ctx->Buses->InputBuses.push_back({{Channel(l)}, nullptr});
  ctx->Buses->OutputBuses.push_back({{Channel(ol), Channel(or_)}, nullptr});
  // The one-channel input bus is copied into the left output channel. The right output has no
  // matching input channel, so it is zeroed from 9.
  ctx->Buses->PassThroughAll();
  EXPECT_EQ(ol[1], 2);
  EXPECT_EQ(or_[0], 0);
  // Clearing touches only output buses, so the input channel l keeps its values.
  ctx->Buses->ClearAllOutputs();
  EXPECT_EQ(ol[1], 0);
  EXPECT_EQ(l[1], 2);
}

}  // namespace
}  // namespace tovrak::process
