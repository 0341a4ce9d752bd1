// Host-neutral model of a plug-in's parameters.
//
// A Parameter holds its description and its current normalised value (0..1)
// in one atomic word, and converts between normalised and plain values through
// a linear, logarithmic or stepped curve. Values are read and written from the
// host's UI and audio threads at once without locks.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tovrak::param {

// Flag bits (the VST3 parameter-info flag values).
inline constexpr uint32_t CanAutomate = 1;
inline constexpr uint32_t IsReadOnly = 2;
inline constexpr uint32_t IsWrapAround = 4;
inline constexpr uint32_t IsList = 8;
inline constexpr uint32_t IsHidden = 16;
inline constexpr uint32_t IsProgramChange = 0x8000;
inline constexpr uint32_t IsBypass = 0x10000;

// List-parameter enumerations of other plug-ins of the family.
enum FilterType : int {
  FilterTypeLowpass = 0,
  FilterTypeHighpass = 1,
  FilterTypeBandpass = 2,
  FilterTypeNotch = 3,
  FilterTypeAllpass = 4,
  FilterTypePeaking = 5,
  FilterTypeLowShelf = 6,
  FilterTypeHighShelf = 7,
};
enum GateType : int {
  GateTypeHard = 0,
  GateTypeSoft = 1,
  GateTypeExpander = 2,
  GateTypeDucker = 3,
};

const base::Error& ErrInvalidNumber();
const base::Error& ErrUnknownOption();
const base::Error& ErrNoOptions();
const base::Error& ErrDuplicateID();
const base::Error& ErrMissingName();
const base::Error& ErrInvalidRange();
const base::Error& ErrInvalidCurveFactor();
const base::Error& ErrInvalidStepCount();

struct ParseResult {
  double value = 0;
  base::Error err;
};

using FormatFunc = std::function<std::string(double plain)>;
using ParseFunc = std::function<ParseResult(std::string_view text)>;

enum SmoothingType : int {
  LinearSmoothing = 0,
  ExponentialSmoothing = 1,
  LogarithmicSmoothing = 2,
};

// Follows a parameter's plain value. Only retargeting is part of this module.
class Smoother {
 public:
  void SetTarget(double plain);

  double Target() const;
  bool Smoothing() const { return smoothing.load(std::memory_order_acquire); }
  void SetThreshold(double t);

  SmoothingType smoothingType = LinearSmoothing;
  std::atomic<uint64_t> target{0};
  std::atomic<uint64_t> current{0};
  std::atomic<uint64_t> rate{0};
  std::atomic<uint64_t> threshold{0};
  std::atomic<bool> smoothing{false};
  double ackTarget = 0;
  SmoothingType activeMode = LinearSmoothing;
  double step = 0;
  double logCurrent = 0;
  double logTarget = 0;
  double logStep = 0;
};

class Builder;

class Parameter {
 public:
  Parameter() = default;
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;

  uint32_t ID = 0;
  std::string Name;
  std::string ShortName;
  std::string Unit;
  double Min = 0;
  double Max = 1;
  double DefaultValue = 0;  // normalised
  int32_t StepCount = 0;
  uint32_t Flags = CanAutomate;
  int32_t UnitID = 0;

  double Normalize(double plain) const;
  double Denormalize(double normalized) const;

  // Ignores values that are not finite; clamps the rest to 0..1.
  void SetNormalized(double normalized);
  void SetPlain(double plain);

  double GetNormalized() const {
    return std::bit_cast<double>(value_.load(std::memory_order_acquire));
  }
  double GetPlain() const { return Denormalize(GetNormalized()); }

  std::string FormatValue(double normalized) const;
  ParseResult ParseValue(std::string_view text) const;

  // Attaches (or with null detaches) a smoother; the parameter does not own it.
  void SetSmoother(Smoother* s) { smoother_.store(s, std::memory_order_release); }
  double LogarithmicFactor() const { return logarithmicFactor_; }
  const FormatFunc& Formatter() const { return formatFunc_; }

 private:
  friend class Builder;

  std::atomic<uint64_t> value_{0};
  std::atomic<Smoother*> smoother_{nullptr};
  double logarithmicFactor_ = 0;
  double logarithmicScale_ = 0;
  FormatFunc formatFunc_;
  ParseFunc parseFunc_;
};

using ParameterPtr = std::shared_ptr<Parameter>;

struct ChoiceOption {
  double Value = 0;
  std::string Name;
  std::vector<std::string> Aliases;
};

// Fluent construction; failures are collected and reported by TryBuild.
class Builder {
 public:
  Builder& Range(double min, double max);
  Builder& Unit(std::string unit);
  Builder& Default(double plain);
  Builder& Steps(int32_t count);
  Builder& Logarithmic(double factor);
  Builder& Formatter(FormatFunc format, ParseFunc parse);
  Builder& AddFlags(uint32_t bits);

  // The parameter (always) and the joined validation failures (nil when valid).
  std::pair<ParameterPtr, base::Error> TryBuild();
  ParameterPtr Build() { return TryBuild().first; }

 private:
  friend Builder New(uint32_t id, std::string name);
  friend Builder Choice(uint32_t id, std::string name, std::vector<ChoiceOption> options);

  ParameterPtr param_;
  double rawDefault_ = 0;
  std::vector<base::Error> errs_;
};

Builder New(uint32_t id, std::string name);
Builder Choice(uint32_t id, std::string name, std::vector<ChoiceOption> options);

// The parameters of one processor by ID and in registration order.
class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Stops at the first ID already registered; the parameters before it stay.
  base::Error Add(const std::vector<ParameterPtr>& params);

  std::pair<ParameterPtr, bool> GetOK(uint32_t id) const;
  ParameterPtr Get(uint32_t id) const { return GetOK(id).first; }
  // Lookup without taking a reference: for the audio thread, which must not
  // touch shared reference counts. The registry keeps the parameter alive.
  Parameter* Find(uint32_t id) const;
  std::pair<double, bool> GetNormalized(uint32_t id) const;
  ParameterPtr GetByIndex(int32_t index) const;
  int32_t Count() const;
  std::vector<ParameterPtr> All() const;

 private:
  std::unordered_map<uint32_t, ParameterPtr> params_;
  std::vector<uint32_t> order_;
  mutable std::shared_mutex mu_;
};

std::shared_ptr<Registry> NewRegistry();

// Unicode-aware helpers of the list parameter's parser.
bool EqualFold(std::string_view a, std::string_view b);
std::string_view TrimSpace(std::string_view s);

}  // namespace tovrak::param
