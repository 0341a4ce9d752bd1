/*
 * Tests factory-program support. newFactoryPrograms checks a provider's FactoryProgramList,
 * appends a list-type program-change parameter to the registry and returns an object whose atomic
 * selection word decides when the provider's ApplyFactoryProgram runs. The fake provider records
 * the last index it was asked to apply. The tests cover the parameter's shape, the refused lists,
 * and how controller selections are applied at once, held while processing runs, or dropped by
 * blocks that carry program changes.
 */
#include "tovrak/pkg/plugin/programs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tovrak/pkg/framework/plugin/base_processor.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {
namespace {

// Fake provider that returns list by value on each call and stores each requested index in
// applied, where -1 means nothing has been applied yet.
class provider : public FactoryProgramProvider {
 public:
  void ApplyFactoryProgram(int32_t index) override { applied = index; }
  FactoryProgramList FactoryPrograms() override { return list; }
  // As the cases below use it: list ID 0, list name "Bank", parameter ID 9, four program names,
  // default index 0.
  FactoryProgramList list{0, "Bank", 9, {"A", "B", "C", "D"}, 0};
  int32_t applied = -1;
};

TEST(FactoryProgramsTest, AddsTheProgramParameterLast) {
  auto base = NewBaseProcessor();
  // Depth is registered first, so the program parameter must land at index 1.
  ASSERT_FALSE(base->GetParameters()->Add({param::New(1, "Depth").Build()}));
  provider p;
  p.list.DefaultIndex = 2;
  auto [programs, err] = newFactoryPrograms(p, base->GetParameters());
  ASSERT_FALSE(err) << err.Message();
  param::Registry* reg = base->GetParameters();
  ASSERT_EQ(reg->Count(), 2);
  param::ParameterPtr prog = reg->GetByIndex(1);
  EXPECT_EQ(prog.get(), programs->parameter.get());
  EXPECT_EQ(prog->ID, 9u);
  EXPECT_EQ(prog->Name, "Program");
  // The step count is the number of names minus one, so four names give 3 steps and plain values 0
  // to 3.
  EXPECT_EQ(prog->StepCount, 3);
  EXPECT_TRUE(prog->Flags & param::IsProgramChange);
  EXPECT_TRUE(prog->Flags & param::IsList);
  EXPECT_TRUE(prog->Flags & param::CanAutomate);
  // The plain value starts at DefaultIndex 2, while a selection word of 0 means nothing is pending
  // and processing is not running.
  EXPECT_DOUBLE_EQ(prog->GetPlain(), 2.0);
  EXPECT_EQ(programs->selection.load(), 0);
  // apply hands the index straight to the provider.
  programs->apply(3);
  EXPECT_EQ(p.applied, 3);
  EXPECT_EQ(programs->list.Names.size(), 4u);
}

TEST(FactoryProgramsTest, RefusesInvalidLists) {
  struct Case {
    FactoryProgramList list;
    std::string want;
  };
  // In order: a default index equal to the name count, no names, a negative list ID and an empty
  // list name; an empty program name is reported with its index; parameter ID 1 collides with
  // Depth, so registration fails.
  const Case cases[] = {
      {{0, "Bank", 9, {"A", "B", "C", "D"}, 4}, "invalid factory program list: "},
      {{0, "Bank", 9, {}, 0}, "invalid factory program list: "},
      {{-1, "Bank", 9, {"A"}, 0}, "invalid factory program list: "},
      {{0, "", 9, {"A"}, 0}, "invalid factory program list: "},
      {{0, "Bank", 9, {"A", ""}, 0}, "empty name for factory program 1: "},
      {{0, "Bank", 1, {"A"}, 0}, "register factory program parameter: "},
  };
  for (const Case& c : cases) {
    auto base = NewBaseProcessor();
    ASSERT_FALSE(base->GetParameters()->Add({param::New(1, "Depth").Build()}));
    provider p;
    p.list = c.list;
    auto [programs, err] = newFactoryPrograms(p, base->GetParameters());
    ASSERT_TRUE(err) << c.want;
    EXPECT_EQ(programs, nullptr);
    // rfind with position 0 checks that the message starts with the wanted prefix.
    EXPECT_EQ(err.Message().rfind(c.want, 0), 0u) << err.Message();
    // Registration failures are not checked against ErrInvalidArgument.
    if (c.want != "register factory program parameter: ") {
      EXPECT_TRUE(err.Is(vst3::ErrInvalidArgument()));
    }
  }
  provider p;
  // A null registry is refused as well.
  EXPECT_TRUE(newFactoryPrograms(p, nullptr).second);
}

// The selection word: bit 31 while processing runs, the pending index + 1
// below it.
TEST(FactoryProgramsTest, SelectionWordDecidesWhenAProgramIsApplied) {
  auto base = NewBaseProcessor();
  provider p;
  auto [programs, err] = newFactoryPrograms(p, base->GetParameters());
  ASSERT_FALSE(err);
  const uint32_t id = programs->parameter->ID;
  // Maps index i to the normalized value i/3 for four programs, so value(2) is about 0.667 and
  // gives plain value 2.
  auto value = [](int i) { return i / 3.0; };
  auto change = [&](int i) { return process::ParameterChange{id, value(i), 10}; };

  // Off: at once, not again for the current program; NaN and infinities refused.
  EXPECT_FALSE(programs->selectFromController(value(2)));
  EXPECT_EQ(p.applied, 2);
  EXPECT_DOUBLE_EQ(programs->parameter->GetPlain(), 2);
  p.applied = -1;
  EXPECT_FALSE(programs->selectFromController(value(2)));
  EXPECT_EQ(p.applied, -1);
  EXPECT_TRUE(programs->selectFromController(NAN).Is(vst3::ErrInvalidArgument()));
  EXPECT_TRUE(programs->selectFromController(-INFINITY).Is(vst3::ErrInvalidArgument()));
  // Values outside the list are clamped to its ends, 7.5 to index 3 and -1 to index 0, and the
  // flag is still true.
  EXPECT_EQ(programs->index(7.5), (std::pair<int32_t, bool>{3, true}));  // clamped to the list
  EXPECT_EQ(programs->index(-1), (std::pair<int32_t, bool>{0, true}));

  // On: pending, the last choice replacing the one before.
  programs->selection.fetch_or(programsRunning);
  EXPECT_FALSE(programs->selectFromController(value(1)));
  EXPECT_FALSE(programs->selectFromController(value(3)));
  // The pending index is stored plus one: value(3) gives 4, replacing the 2 left by value(1).
  EXPECT_EQ(programs->selection.load(), programsRunning | 4);
  EXPECT_EQ(p.applied, -1);

  // A block selecting another program leaves it; one selecting it drops it;
  // a block selecting none applies it.
  const process::ParameterChange other[] = {change(1), {id, NAN, 0}, {id + 1, value(3), 0}};
  programs->applyPending(other);
  EXPECT_EQ(programs->selection.load(), programsRunning | 4);
  EXPECT_EQ(p.applied, -1);
  // change(3) in the block drops the pending 3 without applying it.
  const process::ParameterChange same[] = {change(0), change(3)};
  programs->applyPending(same);
  EXPECT_EQ(programs->selection.load(), programsRunning);
  EXPECT_EQ(p.applied, -1);
  EXPECT_FALSE(programs->selectFromController(value(0)));
  // An empty block applies the pending index 0, which the word holds as 1, sets the parameter to 0
  // and leaves only the running bit.
  programs->applyPending({});
  EXPECT_EQ(programs->selection.load(), programsRunning);
  EXPECT_EQ(p.applied, 0);
  EXPECT_DOUBLE_EQ(programs->parameter->GetPlain(), 0);

  // Off again: a pending program stays pending; a choice while off drops it.
  EXPECT_FALSE(programs->selectFromController(value(1)));
  programs->selection.fetch_and(~programsRunning);
  // With the running bit cleared, the pending index 1 remains as 2.
  EXPECT_EQ(programs->selection.load(), 2);
  // A choice made while processing is off applies program 3 at once and clears the pending word to
  // 0.
  EXPECT_FALSE(programs->selectFromController(value(3)));
  EXPECT_EQ(programs->selection.load(), 0);
  EXPECT_EQ(p.applied, 3);
}

}  // namespace
}  // namespace tovrak::plugin
