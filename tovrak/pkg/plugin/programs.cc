#include "tovrak/pkg/plugin/programs.h"

#include <climits>
#include <cmath>
#include <thread>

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

std::pair<int32_t, bool> factoryPrograms::index(double value) const {
  if (!std::isfinite(value)) return {0, false};
  // Denormalize clamps to the list's range; the bounds only keep the
  // conversion defined.
  double plain = std::trunc(parameter->Denormalize(value));
  if (!(plain >= 0)) return {0, true};
  if (plain >= double(INT32_MAX)) return {INT32_MAX - 1, true};
  return {int32_t(plain), true};
}

void factoryPrograms::applyIndex(int32_t i) {
  if (index(parameter->GetNormalized()).first == i) return;
  apply(i);
  parameter->SetPlain(double(i));
}

base::Error factoryPrograms::selectFromController(double value) {
  auto [i, ok] = index(value);
  if (!ok) return vst3::ErrInvalidArgument();
  int32_t w = selection.load(std::memory_order_acquire);
  for (;;) {
    if ((w & programsRunning) != 0) {
      // Processing is on: the audio thread applies it before its next block.
      if (selection.compare_exchange_weak(w, (i + 1) | programsRunning, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
        return {};
      }
      continue;
    }
    if (selection.compare_exchange_weak(w, 0, std::memory_order_acq_rel, std::memory_order_acquire)) {
      applyIndex(i);
      return {};
    }
  }
}

void factoryPrograms::applyPending(std::span<const process::ParameterChange> changes) {
  int32_t w = selection.load(std::memory_order_acquire);
  int32_t pending = w & ~programsRunning;
  if (pending == 0) return;
  int32_t p = pending - 1;
  bool selectsOther = false;
  for (const process::ParameterChange& c : changes) {
    if (c.ParamID != parameter->ID) continue;
    auto [i, ok] = index(c.Value);
    if (!ok) continue;
    if (i == p) {
      // The block applies that very program at its own offset.
      selection.compare_exchange_strong(w, w & programsRunning, std::memory_order_acq_rel);
      return;
    }
    selectsOther = true;
  }
  // A block that selects other programs leaves the pending one for the first
  // later block that selects none.
  if (selectsOther) return;
  // Announced before the word is changed: a withdrawal that comes after the
  // exchange sees the announcement and waits (see withdrawPending).
  applying.fetch_add(1, std::memory_order_seq_cst);
  if (selection.compare_exchange_strong(w, w & programsRunning, std::memory_order_seq_cst)) applyIndex(p);
  applying.fetch_sub(1, std::memory_order_release);
}

int32_t factoryPrograms::withdrawPending() {
  const int32_t before = selection.fetch_and(programsRunning, std::memory_order_seq_cst);
  // Only a block that took a program before this exchange can be applying it
  // now; the wait is as long as one program change.
  while (applying.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  return before;
}

void factoryPrograms::restorePending(int32_t before) {
  const int32_t withdrawn = before & ~programsRunning;
  if (withdrawn == 0) return;
  int32_t w = before & programsRunning;
  while ((w & ~programsRunning) == 0 &&
         !selection.compare_exchange_weak(w, (w & programsRunning) | withdrawn, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
  }
}

}  // namespace tovrak::plugin
