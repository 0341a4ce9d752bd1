#include "tovrak-plugins/plugins/modulation/flanger/processor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "base/format.h"
#include "dsp/effects/tanh.h"

namespace tovrak_plugins::flanger {

namespace param = tovrak::param;
namespace plugin = tovrak::plugin;
namespace process = tovrak::process;
using dsp::delay::OrvelVibrato32;

namespace {

// The 32-bit float nearest 0.001: the Speed minimum.
constexpr double minSpeed = static_cast<double>(0.001f);
// 0.0001 rounded to 32 bits, the scale of the Speed curve's quantisation.
constexpr double speedCurveScale = static_cast<double>(0.0001f);
constexpr double speedCurveFactor = 10000;
constexpr double maxSampleRate = 768000;

// Plain Depth, Speed and Mix of each factory program.
constexpr double presets[programCount][3] = {
    {5, 0.2, 50},
    {2, 0.02, 50},
    {4, 0.04, 50},
    {4.5, 0.62, 50},
};
constexpr const char* programNames[programCount] = {"Default", "Soft Flange", "Hard Flange", "WishyWoshy"};

double to32(double v) { return static_cast<double>(static_cast<float>(v)); }

std::array<param::ParameterPtr, 3> buildControls() {
  // Build ignores the validation result: all three are valid.
  return {
      param::New(depthID, "Depth").Range(1, 100).Default(5).Unit("%").Formatter(formatValue, nullptr).Build(),
      param::New(speedID, "Speed")
          .Range(minSpeed, maxSpeed)
          .Default(0.2)
          .Unit("Hz")
          .Formatter(formatValue, nullptr)
          .Logarithmic(speedCurveFactor)
          .Build(),
      param::New(mixID, "Mix").Range(0, 100).Default(50).Unit("%").Formatter(formatValue, nullptr).Build(),
  };
}

float cleanSample(float x) { return std::isfinite(x) ? x : 0.0f; }

// x * dry + y * wet in 64 bits, rounded to 32: the saturator's input.
float mixSample(float x, float y, double dry, double wet) {
  return static_cast<float>(static_cast<double>(x) * dry + static_cast<double>(y) * wet);
}

uintptr_t address(const float* p) { return reinterpret_cast<uintptr_t>(p); }

// Whether n floats at a and n floats at b share a byte.
bool overlaps(const float* a, const float* b, int64_t n) {
  const uintptr_t bytes = static_cast<uintptr_t>(n) * sizeof(float);
  return address(a) < address(b) + bytes && address(b) < address(a) + bytes;
}

}  // namespace

// to_chars, unlike printf, ignores the locale: a host that switches to one
// with a decimal comma still sees 33.33.
std::string formatValue(double plain) {
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, to32(plain), std::chars_format::general, 4);
  return std::string(buf, r.ptr);
}

processor::processor(edition kind) : BaseProcessor(tovrak::bus::Stereo()), kind(kind), controls(buildControls()) {
  // Processing cannot go on without its parameters: a refusal is a fault.
  if (base::Error err = params->Add({controls[0], controls[1], controls[2]})) throw err;
  bank = std::make_unique<programbank::Bank>(
      std::vector<param::ParameterPtr>(controls.begin(), controls.end()), programCount,
      [this](int32_t p, int32_t c) { return controls[size_t(c)]->Normalize(presets[p][c]); });
}

std::shared_ptr<processor> newProcessor(edition kind) { return std::make_shared<processor>(kind); }

base::Error processor::Initialize(double sampleRate, int32_t maxBlockSize) {
  const double r = to32(sampleRate);
  if (!(r > 0 && r <= maxSampleRate)) return base::Errorf("unsupported Flanger sample rate %g", r);
  // A quarter second: the span that Depth 100 % asks for.
  const int64_t capacity = static_cast<int64_t>(std::ceil(0.25 * r));
  for (std::unique_ptr<OrvelVibrato32>& line : lines) {
    if (line) {
      if (base::Error err = line->ReserveDelay(capacity)) return err;
    } else {
      dsp::delay::NewOrvelVibrato32Result made = dsp::delay::NewOrvelVibrato32(capacity);
      if (made.err) return made.err;
      line = std::move(made.line);
    }
  }
  // Until the framework has added the "Program" parameter there is none to bind.
  bank->BindSelector(params->Find(programID));
  rate = r;
  lastDepth = -1;
  configure();
  return BaseProcessor::Initialize(r, maxBlockSize);
}

void processor::configure() {
  const double depth = 0.01 * to32(controls[depthID]->GetPlain());
  const double speed = to32(controls[speedID]->GetPlain());
  if (depth == lastDepth && speed == lastSpeed) return;
  // Within the reserved capacity and the parameter ranges these cannot fail.
  (void)lines[0]->Configure(rate, depth, speed);
  (void)lines[1]->Configure(rate, depth, speed);
  lastDepth = depth;
  lastSpeed = speed;
}

base::Error processor::SetActive(bool active) {
  if (active && kind == modern) {
    for (std::unique_ptr<OrvelVibrato32>& line : lines) {
      if (line) line->ClearHistory();
    }
  }
  return BaseProcessor::SetActive(active);
}

void processor::quantize(uint32_t id, double value) {
  if (id > mixID) return;  // the Program parameter included
  const double n = to32(value);
  double t = n;
  if (id == speedID) t = to32(speedCurveScale * std::expm1(std::log1p(speedCurveFactor) * n));
  param::Parameter& p = *controls[id];
  p.SetPlain(to32(p.Min + (p.Max - p.Min) * t));
}

void processor::AutomationParameterChanged(uint32_t id, double value) { quantize(id, value); }

void processor::ControllerParameterChanged(uint32_t id, double value) { quantize(id, value); }

void processor::ApplyFactoryProgram(int32_t index) { bank->Select(index); }

plugin::FactoryProgramList processor::FactoryPrograms() {
  return {0, "Flanger", programID, std::vector<std::string>(std::begin(programNames), std::end(programNames)), 0};
}

base::Error processor::LoadCustomState(base::Reader& r) { return bank->Load(r); }

base::Error processor::SaveCustomState(base::Writer& w) { return bank->Save(w); }

void processor::ProcessAudio(process::Context* ctx) {
  if (!lines[0] || ctx->Input.size() != 2 || ctx->Output.size() != 2) {
    ctx->Clear();
    return;
  }
  configure();
  // Parameters are read once per call; the framework splits blocks at changes.
  const double dry = kind == classic ? 1.0 : to32(0.01 * to32(controls[mixID]->GetPlain()));
  const double wet = to32(2 - dry);
  const int64_t n = ctx->NumSamples();
  if (n <= 0) return;
  for (const process::Channel& c : ctx->Input) {
    if (c.size() < static_cast<size_t>(n)) throw std::out_of_range("flanger: input channel shorter than the block");
  }
  for (const process::Channel& c : ctx->Output) {
    if (c.size() < static_cast<size_t>(n)) throw std::out_of_range("flanger: output channel shorter than the block");
  }

  const float* in0 = ctx->Input[0].data();
  const float* in1 = ctx->Input[1].data();
  const float* out0 = ctx->Output[0].data();
  const float* out1 = ctx->Output[1].data();
  // Channel 0 runs to its end before channel 1 starts: an output that feeds
  // the other channel's input, or overlaps a buffer other than its own input
  // exactly, must see the samples in that order.
  const bool paired = (out0 == in0 || !overlaps(out0, in0, n)) && (out1 == in1 || !overlaps(out1, in1, n)) &&
                      !overlaps(out0, in1, n) && !overlaps(out1, in0, n) && !overlaps(out0, out1, n);
  if (paired) {
    processPaired(ctx, n, dry, wet);
  } else {
    processChannels(ctx, n, dry, wet);
  }
}

void processor::processChannels(process::Context* ctx, int64_t n, double dry, double wet) {
  for (size_t ch = 0; ch < 2; ++ch) {
    OrvelVibrato32& line = *lines[ch];
    const float* in = ctx->Input[ch].data();
    float* out = ctx->Output[ch].data();
    for (int64_t i = 0; i < n; ++i) {
      const float x = cleanSample(in[i]);
      const float y = line.ProcessSample(x);
      out[i] = dsp::effects::OrvelContinuousTanh4(mixSample(x, y, dry, wet));
    }
  }
}

void processor::processPaired(process::Context* ctx, int64_t n, double dry, double wet) {
  constexpr int64_t kChunk = 256;
  alignas(16) float xl[kChunk], xr[kChunk], yl[kChunk], yr[kChunk];
  const float* in0 = ctx->Input[0].data();
  const float* in1 = ctx->Input[1].data();
  float* out0 = ctx->Output[0].data();
  float* out1 = ctx->Output[1].data();
  for (int64_t done = 0; done < n;) {
    const int64_t m = std::min(kChunk, n - done);
    // The chunk's input is copied before any of its output is written, so an
    // output that is its own input reads the same samples.
    for (int64_t k = 0; k < m; ++k) {
      xl[k] = cleanSample(in0[done + k]);
      xr[k] = cleanSample(in1[done + k]);
    }
    OrvelVibrato32::ProcessBlockPair(*lines[0], xl, yl, *lines[1], xr, yr, m);
    for (int64_t k = 0; k < m; ++k) {
      yl[k] = mixSample(xl[k], yl[k], dry, wet);
      yr[k] = mixSample(xr[k], yr[k], dry, wet);
    }
    dsp::effects::OrvelContinuousTanh4Block(yl, out0 + done, m);
    dsp::effects::OrvelContinuousTanh4Block(yr, out1 + done, m);
    done += m;
  }
}

}  // namespace tovrak_plugins::flanger
