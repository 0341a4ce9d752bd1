// An independent model of the flanger's sound and parameters, written from
// the formulas alone (no code of the module): the host's value mapping onto
// the 32-bit grid, the factory programs and their stored edits, the swept
// delay line with its mirrored ring and Hermite read, the fast tanh, and the
// splitting of a block at its parameter changes.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tests::flanger {

enum class Edition { kModern = 0, kClassic = 1, kHeadless = 2 };

inline constexpr uint32_t kDepth = 0;
inline constexpr uint32_t kSpeed = 1;
inline constexpr uint32_t kMix = 2;
inline constexpr uint32_t kProgram = 3;

// One channel's swept delay line, kept as the ring it is: cells 4..N+7 in
// use, cells 0..3 a copy of the ring's last four, a write index, and an
// oscillator turned by a fixed rotation per sample.
class Line {
 public:
  void Reserve(int64_t capacity);
  void Configure(double rate, double depth, double speed);
  float Process(float x);
  void Clear();

 private:
  std::vector<float> cells_;
  int64_t span_ = 0;
  int64_t write_ = 0;
  double sin_ = 0, cos_ = -1, stepSin_ = 0, stepCos_ = 1;
};

double Hermite(double t, double xm1, double x0, double x1, double x2);
float FastTanh(float x);

// A host-side parameter change: id, normalised value, sample offset.
struct Change {
  uint32_t id;
  double value;
  int32_t offset;
};

class Model {
 public:
  explicit Model(Edition edition);

  // The processor's Initialize (the component's initialize and every setup).
  void Initialize(double sampleRate);
  void SetActive(bool active);
  // One host block: changes applied at their offsets, the pieces in between
  // processed; a program chosen by the controller while processing is on is
  // applied first unless the block selects a program itself.
  void ProcessBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t n,
                    std::vector<Change> changes);
  // The controller's setParamNormalized (processing off: the program at once).
  void ControllerChange(uint32_t id, double value, bool processing);

  // What a state saved from other carries: parameter values, the program and
  // every program's stored values; a pending program is dropped.
  void LoadSettings(const Model& other);

  // Plain values on the 32-bit grid, as the processor reads them.
  float Plain(uint32_t id) const { return live_[id]; }
  int Program() const { return program_; }

  // The host's normalised value for a parameter change, mapped as the
  // parameter hooks map it.
  static float Quantize(uint32_t id, double normalized);

 private:
  void applyChange(const Change& c);
  void selectProgram(int index);
  void configure();
  void piece(const float* inL, const float* inR, float* outL, float* outR, int32_t n);

  Edition edition_;
  std::array<float, 3> live_;
  std::array<std::array<float, 3>, 4> stored_;
  int program_ = 0;
  int pending_ = -1;
  std::array<Line, 2> lines_;
  double rate_ = 0;
  double lastDepth_ = -1, lastSpeed_ = -1;
};

}  // namespace tests::flanger
