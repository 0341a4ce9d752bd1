/*
 * Tests the registry: how Add handles a repeated ID, lookups by ID and by position, Find's raw
 * pointer written through while values are read concurrently, and how an attached Smoother follows
 * SetPlain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "tovrak/pkg/framework/param/param.h"

namespace tovrak::param {
namespace {

TEST(Registry, AddStopsAtFirstDuplicate) {
  Registry r;
  // The third parameter repeats ID 1, so a and b stay registered, d is never reached, and ID 1
  // keeps the first parameter.
  base::Error err = r.Add({New(1, "a").Build(), New(2, "b").Build(), New(1, "c").Build(), New(3, "d").Build()});
  ASSERT_TRUE(err.Is(ErrDuplicateID()));
  EXPECT_EQ(err.Message(), "parameter ID already registered: 1");
  EXPECT_EQ(r.Count(), 2);
  EXPECT_EQ(r.GetByIndex(0)->ID, 1u);
  EXPECT_EQ(r.GetByIndex(1)->ID, 2u);
  EXPECT_FALSE(r.GetOK(3).second);
  EXPECT_EQ(r.Get(1)->Name, "a");
}

TEST(Registry, LookupsAndBounds) {
  Registry r;
  // All() and GetByIndex follow registration order, 5 before 4, not ID order. Out-of-range indexes
  // give null, and unknown IDs give (0, false).
  ASSERT_FALSE(r.Add({New(5, "x").Default(1).Build(), New(4, "y").Build()}));
  EXPECT_EQ(r.GetByIndex(-1), nullptr);
  EXPECT_EQ(r.GetByIndex(r.Count()), nullptr);
  auto [v, ok] = r.GetNormalized(5);
  EXPECT_TRUE(ok);
  EXPECT_EQ(v, 1);
  auto [v2, ok2] = r.GetNormalized(99);
  EXPECT_FALSE(ok2);
  EXPECT_EQ(v2, 0);
  std::vector<ParameterPtr> all = r.All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->ID, 5u);
  EXPECT_EQ(all[1]->ID, 4u);
  // Find returns the same object the shared pointers hold.
  EXPECT_EQ(r.Find(4), all[1].get());
  EXPECT_EQ(r.Find(6), nullptr);
}

TEST(Registry, ConcurrentValueTrafficKeepsValuesInRange) {
  Registry r;
  ParameterPtr p = New(1, "p").Build();
  ASSERT_FALSE(r.Add({p}));
  // The writer cycles through 0, 1/6 and so on up to 1 while this thread reads, so a torn or
  // unclamped value would fall outside 0..1.
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) r.Find(1)->SetNormalized((i % 7) / 6.0);
  });
  for (int i = 0; i < 20000; ++i) {
    double v = r.GetNormalized(1).first;
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 1);
  }
  writer.join();
}

TEST(Smoother, RetargetsOnlyBeyondThreshold) {
  ParameterPtr p = New(1, "p").Range(0, 10).Build();
  Smoother s;
  // With a threshold of 0.5 and a target of 0, a plain 0.2 does not start smoothing. A plain 5
  // does, and it becomes the target; a NaN target is then ignored.
  s.SetThreshold(0.5);
  p->SetSmoother(&s);
  p->SetPlain(0.2);  // below threshold from target 0
  EXPECT_FALSE(s.Smoothing());
  p->SetPlain(5);
  EXPECT_TRUE(s.Smoothing());
  EXPECT_EQ(s.Target(), 5);
  s.SetTarget(std::nan(""));
  EXPECT_EQ(s.Target(), 5);
  // Detached so the parameter never holds a pointer to s after s is destroyed at the end of the
  // test.
  p->SetSmoother(nullptr);
}

}  // namespace
}  // namespace tovrak::param
