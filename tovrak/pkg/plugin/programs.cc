#include "tovrak/pkg/plugin/programs.h"

#include <climits>

#include "base/format.h"
#include "tovrak/pkg/vst3/errors.h"

namespace tovrak::plugin {

std::pair<std::unique_ptr<factoryPrograms>, base::Error> newFactoryPrograms(FactoryProgramProvider& provider,
                                                                            param::Registry* registry) {
  FactoryProgramList list = provider.FactoryPrograms();
  if (registry == nullptr || list.ID < 0 || list.Name.empty() || list.Names.size() > size_t(INT32_MAX) ||
      list.DefaultIndex < 0 || size_t(list.DefaultIndex) >= list.Names.size()) {
    return {nullptr, base::Errorf("invalid factory program list: %w", vst3::ErrInvalidArgument())};
  }
  std::vector<param::ChoiceOption> options;
  options.reserve(list.Names.size());
  for (size_t i = 0; i < list.Names.size(); ++i) {
    if (list.Names[i].empty()) {
      return {nullptr, base::Errorf("empty name for factory program %d: %w", i, vst3::ErrInvalidArgument())};
    }
    options.push_back(param::ChoiceOption{double(i), list.Names[i], {}});
  }
  // Build keeps the parameter whatever its validation reports.
  param::ParameterPtr parameter = param::Choice(list.ParameterID, "Program", std::move(options))
                                      .Default(double(list.DefaultIndex))
                                      .AddFlags(param::IsProgramChange)
                                      .Build();
  if (base::Error err = registry->Add({parameter})) {
    return {nullptr, base::Errorf("register factory program parameter: %w", err)};
  }
  auto programs = std::make_unique<factoryPrograms>();
  programs->list = std::move(list);
  programs->parameter = std::move(parameter);
  programs->apply = [&provider](int32_t index) { provider.ApplyFactoryProgram(index); };
  return {std::move(programs), base::Error()};
}

}  // namespace tovrak::plugin
