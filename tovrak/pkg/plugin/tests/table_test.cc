/*
 * Tests the component table, which files componentWrapper objects under numbers and looks them up,
 * along with the wrapper's handling of the host's component handler. Numbers are non-zero, grow by
 * one and are not reused after removal, and the storage is split into segments of
 * componentSegmentSize entries. The handler tests use FakeHandler to check reference counts and
 * the calls passed through.
 */
#include "tovrak/pkg/plugin/table.h"

#include <gtest/gtest.h>

#include "testutil.h"
#include "tovrak/pkg/framework/plugin/base_processor.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {
namespace {

using testing::FakeHandler;

// Unlike fileComponent, this leaves the component's wrapper pointer unset.
std::unique_ptr<componentWrapper> newWrapper() {
  auto w = std::make_unique<componentWrapper>();
  w->component = newComponent(NewBaseProcessor());
  return w;
}

TEST(ComponentTableTest, NumbersGrowAndAreNeverReused) {
  uintptr_t first = registerComponent(newWrapper());
  uintptr_t second = registerComponent(newWrapper());
  ASSERT_NE(first, 0u);
  EXPECT_EQ(second, first + 1);
  // Each wrapper records the number it was filed under.
  EXPECT_EQ(getWrapper(first)->id, first);
  ASSERT_NE(getComponent(first), nullptr);

  // unregisterComponent returns the wrapper once and null on any later call.
  EXPECT_NE(unregisterComponent(first), nullptr);
  EXPECT_EQ(getComponent(first), nullptr);
  EXPECT_EQ(unregisterComponent(first), nullptr);

  // After first is freed, the next number is second + 1, not first.
  uintptr_t third = registerComponent(newWrapper());
  EXPECT_EQ(third, second + 1);
  EXPECT_NE(getComponent(second), nullptr);
  unregisterComponent(second);
  unregisterComponent(third);
}

TEST(ComponentTableTest, NumbersOutsideTheTableFindNothing) {
  uintptr_t n = registerComponent(newWrapper());
  ASSERT_NE(n, 0u);
  EXPECT_EQ(getComponent(0), nullptr);
  // Huge numbers, including one with only the top bit set, find nothing instead of reaching past
  // the segments.
  EXPECT_EQ(getComponent(~uintptr_t(0)), nullptr);
  EXPECT_EQ(getComponent(uintptr_t(1) << 63), nullptr);
  EXPECT_EQ(getComponent(n + 1), nullptr);
  EXPECT_EQ(getComponent(n + 5000), nullptr);
  EXPECT_EQ(unregisterComponent(0), nullptr);
  EXPECT_EQ(unregisterComponent(n + 5000), nullptr);
  unregisterComponent(n);
}

// Numbers cross segment boundaries without losing entries.
TEST(ComponentTableTest, ManyEntriesAcrossSegments) {
  std::vector<uintptr_t> numbers;
  // 2 * componentSegmentSize + 3 entries span at least three segments.
  for (size_t i = 0; i < 2 * componentSegmentSize + 3; ++i) numbers.push_back(registerComponent(newWrapper()));
  for (uintptr_t n : numbers) ASSERT_NE(getComponent(n), nullptr) << n;
  for (uintptr_t n : numbers) ASSERT_NE(unregisterComponent(n), nullptr) << n;
  for (uintptr_t n : numbers) ASSERT_EQ(getComponent(n), nullptr) << n;
}

TEST(HostHandlerTest, SetReplaceAndClearKeepCountsBalanced) {
  FakeHandler a, b;
  componentWrapper w;
  w.setComponentHandler(a.face());
  // FakeHandler starts with its own reference of 1, and the wrapper holds one more.
  EXPECT_EQ(a.refs, 2);
  w.setComponentHandler(a.face());  // the same again: one added, one released
  EXPECT_EQ(a.refs, 2);
  w.setComponentHandler(b.face());
  EXPECT_EQ(a.refs, 1);
  EXPECT_EQ(b.refs, 2);
  // Passing null releases the held handler and leaves none.
  w.setComponentHandler(nullptr);
  EXPECT_EQ(b.refs, 1);
  w.setComponentHandler(a.face());
  w.releaseComponentHandler();
  EXPECT_EQ(a.refs, 1);
  // A second release finds no handler and changes no count.
  w.releaseComponentHandler();
  EXPECT_EQ(a.refs, 1);
}

TEST(HostHandlerTest, EditNotificationsReachTheHandler) {
  FakeHandler h;
  componentWrapper w;
  w.notifyParamBeginEdit(3);  // no handler: nothing happens
  w.setComponentHandler(h.face());
  w.notifyParamBeginEdit(3);
  w.notifyParamPerformEdit(3, 0.25);
  w.notifyParamEndEdit(3);
  w.notifyLatencyChanged();
  EXPECT_EQ(h.beginEdits, 1);
  EXPECT_EQ(h.performEdits, 1);
  EXPECT_EQ(h.lastValue, 0.25);
  EXPECT_EQ(h.endEdits, 1);
  EXPECT_EQ(h.restarts, 1);
  // notifyLatencyChanged calls restart with flags 8.
  EXPECT_EQ(h.lastRestartFlags, 8);
  EXPECT_EQ(h.refs, 2);
  w.releaseComponentHandler();
  EXPECT_EQ(h.refs, 1);
}

TEST(HostHandlerTest, MarkEditorDirty) {
  componentWrapper w;
  // markEditorDirty needs IComponentHandler2, so with no handler, or a handler without that face,
  // the result is ErrNotImplemented.
  EXPECT_TRUE(w.markEditorDirty().Is(vst3::ErrNotImplemented()));

  FakeHandler plain;
  w.setComponentHandler(plain.face());
  EXPECT_TRUE(w.markEditorDirty().Is(vst3::ErrNotImplemented()));
  // The count stays at 2, which shows the failed query took no lasting reference.
  EXPECT_EQ(plain.refs, 2);

  FakeHandler two;
  two.offersHandler2 = true;
  w.setComponentHandler(two.face());
  EXPECT_FALSE(w.markEditorDirty());
  EXPECT_EQ(two.dirties, 1);
  two.dirtyAnswer = abi::kResultFalse;
  // A kResultFalse answer from setDirty is also reported as ErrNotImplemented.
  EXPECT_TRUE(w.markEditorDirty().Is(vst3::ErrNotImplemented()));
  EXPECT_EQ(two.refs, 2);
  w.releaseComponentHandler();
  EXPECT_EQ(two.refs, 1);
}

}  // namespace
}  // namespace tovrak::plugin
