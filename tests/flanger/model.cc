/*
 * A reference flanger in plain C++ that the tests compare bit for bit with the module. Each
 * channel has a Line: a delay buffer whose read point a sine/cosine rotation sweeps, read with
 * four-point Hermite interpolation, mixed with the dry signal and soft-clipped by FastTanh. Model
 * holds the live values, four stored programs and a pending program. ProcessBlock cuts a block at
 * change offsets, and piece renders each span. Initialize must precede processing; SetActive,
 * ControllerChange and LoadSettings track what the host does to the instance.
 */
#include "tests/flanger/model.h"

#include <algorithm>
#include <cmath>

namespace tests::flanger {

namespace {

// Rounds to the 32-bit float grid, where results must land on float values.
double f32(double v) { return double(float(v)); }

constexpr float kSpeedMin = 0.001f;  // the 32-bit float nearest 0.001

// The plain {depth, speed, mix} of each program. Entry 0 is also the initial live set.
const std::array<std::array<float, 3>, 4> kPresets = {{
    {5, 0.2f, 50},
    {2, 0.02f, 50},
    {4, 0.04f, 50},
    {4.5f, 0.62f, 50},
}};

}  // namespace

// ---- Delay line ----

void Line::Reserve(int64_t capacity) {
  // Eight extra cells hold the guard region. The buffer only grows.
  const size_t n = size_t(capacity) + 8;
  if (cells_.size() < n) cells_.resize(n, 0.0f);
}

void Line::Configure(double rate, double depth, double speed) {
  // Span in samples is round(rate × 0.25 × depth²). For example, 48000 at depth 0.05 gives 30.
  const int64_t span = int64_t(std::nearbyint(rate * (0.25 * (depth * depth))));
  // When the span grows, the newly used cells are zeroed so old samples are not read back.
  for (int64_t k = span_ + 8; k < span + 8; ++k) cells_[size_t(k)] = 0;
  span_ = span;
  if (write_ >= span + 8) write_ = 4;
  const double w = (6.283185307179586 * speed) / 44100;
  stepSin_ = std::sin(w);
  stepCos_ = std::cos(w);
}

// The (sin_, cos_) pair turns by -w per sample. The result is clamped because repeated rotation
// can drift past ±1.
float Line::Process(float x) {
  const double s = sin_, c = cos_;
  sin_ = s * stepCos_ - c * stepSin_;
  cos_ = stepSin_ * s + stepCos_ * c;
  const double u = std::min(std::max(sin_, -1.0), 1.0);
  // The delay runs from 4 samples (u = 1) to 4 + span samples (u = -1).
  const double d = 4 + (1 - u) * (double(span_) * 0.5);
  const double whole = std::nearbyint(d - 0.5);
  const double t = f32(d - whole);
  // The read index is wrapped into [4, span + 8), so the four taps stay within cells 0 to span +
  // 7.
  int64_t i = int64_t(whole) + write_;
  if (i >= span_ + 8) {
    i -= span_ + 4;
  } else if (i < 4) {
    i += span_ + 4;
  }
  const double y = Hermite(t, cells_[size_t(i - 4)], cells_[size_t(i - 3)], cells_[size_t(i - 2)],
                           cells_[size_t(i - 1)]);
  // Writing after the read keeps the minimum delay from reading the current input.
  cells_[size_t(write_)] = x;
  ++write_;
  if (write_ == span_ + 8) {
    // The last four cells are copied to the front, so taps just after the wrap see continuous
    // history.
    for (int k = 0; k < 4; ++k) cells_[size_t(k)] = cells_[size_t(span_ + 4 + k)];
    write_ = 4;
  }
  return float(y);
}

// Only the cells in use are cleared.
void Line::Clear() { std::fill(cells_.begin(), cells_.begin() + (span_ + 8), 0.0f); }

// Cubic through four points, between x0 (t = 0) and x1 (t = 1).
double Hermite(double t, double xm1, double x0, double x1, double x2) {
  const double c1 = 0.5 * (x1 - xm1);
  const double c2 = (2 * x1 + (xm1 - 2.5 * x0)) - 0.5 * x2;
  const double c3 = 1.5 * (x0 - x1) + 0.5 * (x2 - xm1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

// Computes tanh as (p - 1) / (p + 1) with p = e^{2x} = 2^(2x·log2 e). The exponent is split into
// an integer n and a fraction f, and the polynomial approximates 2^f. NaN passes through
// unchanged.
float FastTanh(float x) {
  const double v = x;
  if (std::isnan(v)) return x;
  // At |x| ≥ 32 the result is ±1, which also keeps 2^n far from float overflow.
  if (std::fabs(v) >= 32) return std::signbit(x) ? -1.0f : 1.0f;
  const double e = f32(v * double(2.88539f));
  const double n = std::nearbyint(e);
  const double f = e - n;
  const double q = (((double(0.009605406f) * f + double(0.05595384f)) * f + double(0.24023962f)) * f +
                    double(0.69311833f)) * f + 1;
  const double p = f32(std::ldexp(q, int(n)));
  return float((p - 1) / (p + 1));
}

// ---- Parameters and programs ----

Model::Model(Edition edition) : edition_(edition), live_(kPresets[0]) {
  for (size_t p = 0; p < 4; ++p) stored_[p] = kPresets[p];
}

// The normalized value is rounded to float first. Depth maps to 1–100 and Mix to 0–100. Speed is
// exponential, 0.001 + 9.999 × t: 0 gives 0.001 and 1 gives t = 1, or 10.
float Model::Quantize(uint32_t id, double normalized) {
  const double n = f32(normalized);
  switch (id) {
    case kDepth:
      return float(1 + (100 - 1) * n);
    case kMix:
      return float(0 + (100 - 0) * n);
    default: {
      const double t = f32(double(0.0001f) * std::expm1(std::log1p(10000.0) * n));
      return float(double(kSpeedMin) + (10 - double(kSpeedMin)) * t);
    }
  }
}

// The "Program" list: 4 entries, so plain = round(3 x value), halves away from 0.
static int programIndex(double normalized) {
  // Callers pass only finite values; round(NaN) has no int result.
  const double v = std::min(std::max(normalized, 0.0), 1.0);
  return int(std::round(3 * v));
}

void Model::selectProgram(int index) {
  // Before switching, the live values are saved into the old program's slot, so each program keeps
  // its edits.
  if (index == program_) return;
  stored_[size_t(program_)] = live_;
  live_ = stored_[size_t(index)];
  program_ = index;
}

void Model::applyChange(const Change& c) {
  // Non-finite values and ids above kMix, such as 7, are dropped. Finite values are clamped to [0,
  // 1], so Depth 1.5 becomes 100.
  if (!std::isfinite(c.value) || c.id > kMix) return;
  live_[c.id] = Quantize(c.id, std::min(std::max(c.value, 0.0), 1.0));
}

void Model::ControllerChange(uint32_t id, double value, bool processing) {
  if (id == kProgram) {
    if (!std::isfinite(value)) return;
    // While processing, a program choice waits in pending_ for the next block. Otherwise it is
    // selected at once.
    if (processing) {
      pending_ = programIndex(value);
    } else {
      pending_ = -1;
      selectProgram(programIndex(value));
    }
    return;
  }
  applyChange({id, value, 0});
}

void Model::LoadSettings(const Model& other) {
  live_ = other.live_;
  stored_ = other.stored_;
  program_ = other.program_;
  // Clears any pending program, as a loaded state would.
  pending_ = -1;
}

// ---- Processing ----

void Model::Initialize(double sampleRate) {
  const double r = f32(sampleRate);
  // Depth is at most 1, so the span never exceeds round(0.25 × rate) and fits this capacity.
  const int64_t capacity = int64_t(std::ceil(0.25 * r));
  for (Line& l : lines_) l.Reserve(capacity);
  rate_ = r;
  // -1 is never a real depth, so the next configure rebuilds the lines.
  lastDepth_ = -1;
  configure();
}

void Model::SetActive(bool active) {
  // Only the modern edition starts from empty lines; the others keep their old contents.
  if (active && edition_ == Edition::kModern) {
    for (Line& l : lines_) l.Clear();
  }
}

void Model::configure() {
  const double depth = 0.01 * double(live_[kDepth]);
  const double speed = double(live_[kSpeed]);
  if (depth == lastDepth_ && speed == lastSpeed_) return;
  for (Line& l : lines_) l.Configure(rate_, depth, speed);
  lastDepth_ = depth;
  lastSpeed_ = speed;
}

void Model::piece(const float* inL, const float* inR, float* outL, float* outR, int32_t n) {
  configure();
  // dry is Mix / 100 and wet is 2 - dry, so Mix 50 gives 0.5 and 1.5. Classic fixes both at 1.
  const double dry = edition_ == Edition::kClassic ? 1.0 : f32(0.01 * double(live_[kMix]));
  const double wet = f32(2 - dry);
  const float* in[2] = {inL, inR};
  float* out[2] = {outL, outR};
  for (int ch = 0; ch < 2; ++ch) {
    for (int32_t i = 0; i < n; ++i) {
      // Non-finite input becomes 0 before both the line and the dry path.
      const float x = std::isfinite(in[ch][i]) ? in[ch][i] : 0.0f;
      const float y = lines_[size_t(ch)].Process(x);
      out[ch][i] = FastTanh(float(double(x) * dry + double(y) * wet));
    }
  }
}

void Model::ProcessBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t n,
                         std::vector<Change> changes) {
  // The host hands the points over queue by queue, one queue per parameter.
  std::vector<Change> gathered;
  std::vector<uint32_t> ids;
  for (const Change& c : changes) {
    if (std::find(ids.begin(), ids.end(), c.id) == ids.end()) ids.push_back(c.id);
  }
  for (uint32_t id : ids) {
    for (const Change& c : changes) {
      if (c.id == id) gathered.push_back(c);
    }
  }

  // If the block carries a program change to the pending index, that change selects it at its own
  // offset. If it carries none, the pending program is selected before the first sample. If it
  // carries only a change to another program, the pending one stays.
  if (pending_ >= 0) {
    bool other = false, same = false;
    for (const Change& c : gathered) {
      if (c.id != kProgram || !std::isfinite(c.value)) continue;
      if (programIndex(c.value) == pending_) {
        same = true;
        break;
      }
      other = true;
    }
    if (same) {
      pending_ = -1;
    } else if (!other) {
      selectProgram(pending_);
      pending_ = -1;
    }
  }

  // A stable sort keeps queue order at equal offsets.
  std::stable_sort(gathered.begin(), gathered.end(),
                   [](const Change& a, const Change& b) { return a.offset < b.offset; });
  int32_t last = 0;
  for (size_t i = 0; i < gathered.size();) {
    // Offsets past n render up to n and then apply at the end. Negative offsets apply before any
    // sample.
    const int32_t o = std::min(gathered[i].offset, n);
    if (last < o) {
      piece(inL + last, inR + last, outL + last, outR + last, o - last);
      last = o;
    }
    size_t j = i;
    while (j < gathered.size() && gathered[j].offset == gathered[i].offset) ++j;
    // Programs switch before the parameter changes at the same offset. A Depth change at the
    // offset of a program change therefore edits the new program.
    for (size_t k = i; k < j; ++k) {
      if (gathered[k].id == kProgram && std::isfinite(gathered[k].value)) selectProgram(programIndex(gathered[k].value));
    }
    for (size_t k = i; k < j; ++k) {
      if (gathered[k].id != kProgram) applyChange(gathered[k]);
    }
    i = j;
  }
  // Renders whatever remains after the last change, or the whole block if there are no changes.
  if (last < n) piece(inL + last, inR + last, outL + last, outR + last, n - last);
}

}  // namespace tests::flanger
