#include "tovrak/pkg/plugin/programs.h"

#include <gtest/gtest.h>

#include "tovrak/pkg/framework/plugin/base_processor.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {
namespace {

class provider : public FactoryProgramProvider {
 public:
  void ApplyFactoryProgram(int32_t index) override { applied = index; }
  FactoryProgramList FactoryPrograms() override { return list; }
  FactoryProgramList list{0, "Bank", 9, {"A", "B", "C", "D"}, 0};
  int32_t applied = -1;
};

TEST(FactoryProgramsTest, AddsTheProgramParameterLast) {
  auto base = NewBaseProcessor();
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
  EXPECT_EQ(prog->StepCount, 3);
  EXPECT_TRUE(prog->Flags & param::IsProgramChange);
  EXPECT_TRUE(prog->Flags & param::IsList);
  EXPECT_TRUE(prog->Flags & param::CanAutomate);
  EXPECT_DOUBLE_EQ(prog->GetPlain(), 2.0);
  EXPECT_EQ(programs->selection.load(), 0);
  programs->apply(3);
  EXPECT_EQ(p.applied, 3);
  EXPECT_EQ(programs->list.Names.size(), 4u);
}

TEST(FactoryProgramsTest, RefusesInvalidLists) {
  struct Case {
    FactoryProgramList list;
    std::string want;
  };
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
    EXPECT_EQ(err.Message().rfind(c.want, 0), 0u) << err.Message();
    if (c.want != "register factory program parameter: ") {
      EXPECT_TRUE(err.Is(vst3::ErrInvalidArgument()));
    }
  }
  provider p;
  EXPECT_TRUE(newFactoryPrograms(p, nullptr).second);
}

}  // namespace
}  // namespace tovrak::plugin
