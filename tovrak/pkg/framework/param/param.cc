/*
 * Defines parameters and everything around them: sentinel errors, a smoother with a
 * threshold-gated target, and mapping between plain values and 0..1 normalized values with
 * optional steps or a logarithmic curve. It also holds a Builder that collects configuration
 * errors, Choice builders over named options, and a Registry under a shared mutex. A parameter is
 * made by New or Choice, set up with chained Builder calls, then finished by TryBuild. TryBuild
 * normalizes the default, makes it the current value and returns the parameter with the collected
 * errors joined. The Registry keeps insertion order in order_ beside its id map.
 */
#include "tovrak/pkg/framework/param/param.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "base/format.h"
#include "base/parse.h"
#include "base/utf.h"

namespace tovrak::param {

// Each sentinel is a function-local static, so every caller gets the same Error object and wrapped
// errors can be matched against it with Is.
#define TOVRAK_SENTINEL(name, text)              \
  const base::Error& name() {                    \
    static const base::Error e = base::Error::New(text); \
    return e;                                    \
  }

TOVRAK_SENTINEL(ErrInvalidNumber, "invalid number")
TOVRAK_SENTINEL(ErrUnknownOption, "unknown option")
TOVRAK_SENTINEL(ErrNoOptions, "choice parameter requires at least one option")
TOVRAK_SENTINEL(ErrDuplicateID, "parameter ID already registered")
TOVRAK_SENTINEL(ErrMissingName, "parameter name must not be empty")
TOVRAK_SENTINEL(ErrInvalidRange, "parameter max must be greater than min")
TOVRAK_SENTINEL(ErrInvalidCurveFactor, "invalid logarithmic curve factor")
TOVRAK_SENTINEL(ErrInvalidStepCount, "invalid step count")

#undef TOVRAK_SENTINEL

namespace {

// Below this factor the logarithmic curve is treated as linear (2^-52).
constexpr double kLogEpsilon = 2.220446049250313e-16;

// NaN fails both comparisons and passes through, so the callers here reject or replace NaN before
// clamping.
double Clamp01(double v) {
  if (v < 0) return 0;
  if (v > 1) return 1;
  return v;
}

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

// ---- Smoother ----

double Smoother::Target() const { return std::bit_cast<double>(target.load(std::memory_order_acquire)); }

// Doubles are kept as bit patterns in uint64_t atomics and converted back with bit_cast on load.
void Smoother::SetThreshold(double t) { threshold.store(std::bit_cast<uint64_t>(t), std::memory_order_release); }

// Non-finite targets and changes smaller than the threshold are dropped. Example: with threshold
// 0.01 and target 1.0, SetTarget(1.005) leaves both the target and the smoothing flag untouched.
void Smoother::SetTarget(double plain) {
  if (!Finite(plain)) return;
  double cur = Target();
  double thr = std::bit_cast<double>(threshold.load(std::memory_order_acquire));
  if (std::fabs(plain - cur) < thr) return;
  target.store(std::bit_cast<uint64_t>(plain), std::memory_order_release);
  smoothing.store(true, std::memory_order_release);
}

// ---- Parameter ----

double Parameter::Normalize(double plain) const {
  if (std::isnan(plain)) return 0;
  // A stepped value divides by StepCount rather than by the range; TryBuild requires the range to
  // equal StepCount, so both agree. Example: Min 0, 4 steps, plain 3 gives 0.75.
  if (StepCount > 0) return Clamp01((plain - Min) / static_cast<double>(StepCount));
  // An empty or inverted range maps everything to 0 instead of dividing by zero or a negative
  // span.
  if (Max <= Min) return 0;
  double u = Clamp01((plain - Min) / (Max - Min));
  // The curve maps u to log1p(u*f)/log1p(f), leaving 0 and 1 exact. Example: f = 9, u = 0.5 gives
  // ln 5.5 / ln 10, about 0.740.
  if (logarithmicFactor_ > kLogEpsilon && u > 0 && u < 1) {
    return std::log1p(u * logarithmicFactor_) / logarithmicScale_;
  }
  return u;
}

double Parameter::Denormalize(double n) const {
  if (std::isnan(n)) n = 0;
  n = Clamp01(n);
  // Rounds to the nearest step. Example: Min 0, 4 steps, n = 0.6 gives round(2.4) = 2.
  if (StepCount > 0) return Min + std::round(static_cast<double>(StepCount) * n);
  // A factor of 0 means no curve was set, so the mapping is linear.
  if (logarithmicFactor_ <= 0) return Min + n * (Max - Min);
  if (n == 0) return Min;
  if (n == 1) return Max;
  double t = n;
  // Inverts Normalize: expm1(n*log1p(f))/f. Example: f = 9, n = 0.74 gives (10^0.74 - 1)/9, about
  // 0.50. A factor at or below kLogEpsilon leaves t = n, a linear mapping.
  if (logarithmicFactor_ > kLogEpsilon) t = Clamp01(std::expm1(n * logarithmicScale_) / logarithmicFactor_);
  double v = Min + t * (Max - Min);
  // Rounding in the curve can land just above Max, so the result is capped.
  return v < Max ? v : Max;
}

void Parameter::SetNormalized(double v) {
  if (!Finite(v)) return;
  v = Clamp01(v);
  // The stored value is normalized, but the smoother receives the plain value from Denormalize.
  value_.exchange(std::bit_cast<uint64_t>(v), std::memory_order_acq_rel);
  if (Smoother* s = smoother_.load(std::memory_order_acquire)) s->SetTarget(Denormalize(v));
}

void Parameter::SetPlain(double p) {
  if (!Finite(p)) return;
  // Going through Normalize applies steps, curve and clamping before the value is stored.
  SetNormalized(Normalize(p));
}

std::string Parameter::FormatValue(double n) const {
  double plain = Denormalize(n);
  if (formatFunc_) return formatFunc_(plain);
  // Without a custom formatter, stepped values print with no decimals and continuous ones with
  // two.
  return base::Sprintf(StepCount > 0 ? "%.0f" : "%.2f", plain);
}

// A custom parser returns a plain value that is normalized here like a parsed number. On any parse
// error the value is 0 and the error is passed on.
ParseResult Parameter::ParseValue(std::string_view text) const {
  if (parseFunc_) {
    ParseResult r = parseFunc_(text);
    if (r.err) return {0, r.err};
    return {Normalize(r.value), base::Error()};
  }
  base::ParseFloatResult r = base::ParseFloat(text);
  if (r.err) return {0, r.err};
  return {Normalize(r.value), base::Error()};
}

// ---- Builder ----

Builder New(uint32_t id, std::string name) {
  Builder b;
  b.param_ = std::make_shared<Parameter>();
  b.param_->ID = id;
  // The name is copied into Name and then moved into ShortName, so both start equal.
  b.param_->Name = name;
  b.param_->ShortName = std::move(name);
  return b;
}

Builder& Builder::Range(double min, double max) {
  param_->Min = min;
  param_->Max = max;
  return *this;
}

Builder& Builder::Unit(std::string unit) {
  param_->Unit = std::move(unit);
  return *this;
}

Builder& Builder::Default(double plain) {
  if (!Finite(plain)) {
    // An invalid default is only recorded; rawDefault_ keeps its earlier value and the error
    // surfaces in TryBuild.
    errs_.push_back(base::Errorf("default value %v: %w", plain, ErrInvalidNumber()));
    return *this;
  }
  rawDefault_ = plain;
  return *this;
}

Builder& Builder::Steps(int32_t count) {
  if (count < 0) {
    errs_.push_back(base::Errorf("step count %d: %w", count, ErrInvalidStepCount()));
    return *this;
  }
  param_->StepCount = count;
  return *this;
}

Builder& Builder::Logarithmic(double factor) {
  if (!Finite(factor) || factor <= 0) {
    errs_.push_back(base::Errorf("factor %v: %w", factor, ErrInvalidCurveFactor()));
    return *this;
  }
  param_->logarithmicFactor_ = factor;
  // log1p(factor) is cached as the scale shared by Normalize and Denormalize.
  param_->logarithmicScale_ = std::log1p(factor);
  return *this;
}

Builder& Builder::Formatter(FormatFunc format, ParseFunc parse) {
  param_->formatFunc_ = std::move(format);
  param_->parseFunc_ = std::move(parse);
  return *this;
}

Builder& Builder::AddFlags(uint32_t bits) {
  param_->Flags |= bits;
  return *this;
}

// The parameter is returned even when errors were found. Its default is normalized and applied as
// the current value before any validation runs.
std::pair<ParameterPtr, base::Error> Builder::TryBuild() {
  Parameter& p = *param_;
  p.DefaultValue = p.Normalize(rawDefault_);
  p.SetNormalized(p.DefaultValue);

  std::vector<base::Error> errs = errs_;
  if (p.Name.empty()) errs.push_back(ErrMissingName());
  if (p.Max <= p.Min) {
    errs.push_back(base::Errorf("%q: min %v, max %v: %w", p.Name, p.Min, p.Max, ErrInvalidRange()));
  }
  // A stepped parameter needs Max - Min equal to its step count. Example: Min 1 and Max 5 require
  // exactly 4 steps.
  if (p.StepCount > 0 && static_cast<double>(p.StepCount) != p.Max - p.Min) {
    errs.push_back(base::Errorf("%q: range %v..%v does not span %d steps: %w", p.Name, p.Min, p.Max, p.StepCount,
                                ErrInvalidStepCount()));
  }
  if (p.logarithmicFactor_ > 0 && p.StepCount > 0) {
    errs.push_back(
        base::Errorf("%q: logarithmic normalization requires a continuous parameter: %w", p.Name, ErrInvalidStepCount()));
  }
  if (p.logarithmicFactor_ > 0 && !Finite(p.Max - p.Min)) {
    errs.push_back(
        base::Errorf("%q: logarithmic normalization requires a finite range span: %w", p.Name, ErrInvalidRange()));
  }
  return {param_, base::Join(errs)};
}

// Options set the range from the first to the last value, steps to size - 1, and the default to
// the first value. TryBuild's step check thus needs values spanning size - 1, such as 0, 1, 2.
Builder Choice(uint32_t id, std::string name, std::vector<ChoiceOption> options) {
  if (options.empty()) {
    Builder b = New(id, name);
    // With no options, formatting gives an empty string. TryBuild will also report an invalid
    // range, because Min and Max both stay 0.
    b.Formatter([](double) { return std::string(); }, nullptr);
    b.errs_.push_back(base::Errorf("%q: %w", name, ErrNoOptions()));
    return b;
  }
  Builder b = New(id, std::move(name));
  b.Range(options.front().Value, options.back().Value);
  b.Steps(static_cast<int32_t>(options.size() - 1));
  b.Default(options.front().Value);
  b.AddFlags(IsList);
  // The options move into one const vector that both closures share.
  auto shared = std::make_shared<const std::vector<ChoiceOption>>(std::move(options));
  FormatFunc format = [shared](double plain) -> std::string {
    const std::vector<ChoiceOption>& opts = *shared;
    for (const ChoiceOption& o : opts) {
      if (o.Value == plain) return o.Name;
    }
    // Truncate toward zero as a position; guard the conversion of NaN and
    // values far outside the list.
    double t = std::trunc(plain);
    // A value without an exact match is read as a list position. Example: 1.7 with three options
    // truncates to 1 and gives the second name. NaN fails both comparisons and gives "Unknown".
    if (t >= 0 && t < static_cast<double>(opts.size())) return opts[static_cast<size_t>(t)].Name;
    return "Unknown";
  };
  ParseFunc parse = [shared](std::string_view text) -> ParseResult {
    std::string_view trimmed = TrimSpace(text);
    for (const ChoiceOption& o : *shared) {
      // Option names are compared case-insensitively with the text as given; aliases are compared
      // with the trimmed text.
      if (EqualFold(o.Name, text)) return {o.Value, base::Error()};
      for (const std::string& alias : o.Aliases) {
        if (EqualFold(alias, trimmed)) return {o.Value, base::Error()};
      }
    }
    return {0, base::Errorf("%w: %s", ErrUnknownOption(), text)};
  };
  b.Formatter(std::move(format), std::move(parse));
  return b;
}

// ---- Registry ----

std::shared_ptr<Registry> NewRegistry() { return std::make_shared<Registry>(); }

base::Error Registry::Add(const std::vector<ParameterPtr>& params) {
  // An exclusive lock is held for the whole batch. Null entries are skipped. The first duplicate
  // id, even one inside the same batch, ends the call with the earlier entries still registered.
  std::unique_lock lock(mu_);
  for (const ParameterPtr& p : params) {
    if (!p) continue;
    if (params_.count(p->ID)) return base::Errorf("%w: %d", ErrDuplicateID(), p->ID);
    params_.emplace(p->ID, p);
    order_.push_back(p->ID);
  }
  return base::Error();
}

std::pair<ParameterPtr, bool> Registry::GetOK(uint32_t id) const {
  std::shared_lock lock(mu_);
  auto it = params_.find(id);
  if (it == params_.end()) return {nullptr, false};
  // The shared pointer is returned, so the caller shares ownership with the registry.
  return {it->second, true};
}

Parameter* Registry::Find(uint32_t id) const {
  std::shared_lock lock(mu_);
  auto it = params_.find(id);
  // The raw pointer carries no ownership; the registry's map keeps the parameter alive.
  return it == params_.end() ? nullptr : it->second.get();
}

std::pair<double, bool> Registry::GetNormalized(uint32_t id) const {
  std::shared_lock lock(mu_);
  auto it = params_.find(id);
  if (it == params_.end()) return {0, false};
  return {it->second->GetNormalized(), true};
}

ParameterPtr Registry::GetByIndex(int32_t index) const {
  std::shared_lock lock(mu_);
  // Indices follow insertion order; a negative or past-the-end index gives null.
  if (index < 0 || static_cast<size_t>(index) >= order_.size()) return nullptr;
  return params_.at(order_[static_cast<size_t>(index)]);
}

int32_t Registry::Count() const {
  std::shared_lock lock(mu_);
  return static_cast<int32_t>(order_.size());
}

std::vector<ParameterPtr> Registry::All() const {
  std::shared_lock lock(mu_);
  std::vector<ParameterPtr> out;
  out.reserve(order_.size());
  // Builds a copy of the shared pointers in insertion order while holding the shared lock.
  for (uint32_t id : order_) out.push_back(params_.at(id));
  return out;
}

}  // namespace tovrak::param
