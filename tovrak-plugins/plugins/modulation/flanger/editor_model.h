// The flanger editor's model: the fixed 195 x 89 panel layout, the mapping
// between a parameter's plain value and a dial position, the readout texts
// and the frame that says what the panel shows. Nothing here touches a
// window; the editor paints a frame (panel.h) and uploads it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tovrak-plugins/plugins/modulation/flanger/processor.h"

namespace tovrak_plugins::flanger {

// Logical panel size in pixels.
inline constexpr int flangerWidth = 195;
inline constexpr int flangerHeight = 89;

// The dials, indexed like the parameters (depthID, speedID, mixID).
inline constexpr int dialTop = 32;
inline constexpr int dialSize = 36;
inline constexpr int dialFrames = 65;  // strip images 0 (minimum) to 64 (maximum)
inline constexpr std::array<int, 3> dialLeft = {80, 16, 140};
// The dials' ranges differ from the parameters': Depth's dial starts at 0
// (the parameter at 1), Speed's at the 32-bit float nearest 0.01 Hz (the
// parameter at 0.001 Hz). Edits clamp to the parameter's range.
inline constexpr std::array<double, 3> dialMin = {0, static_cast<double>(0.01f), 0};
inline constexpr std::array<double, 3> dialMax = {100, 10, 100};
// What a Control-click sets in the classic edition.
inline constexpr std::array<double, 3> classicReset = {10, 1, 50};

// Results of a button press on the panel.
inline constexpr int pressIgnored = 0;
inline constexpr int pressHandled = 1;
inline constexpr int pressCapture = 2;

// Caption boxes: the heading above each dial, the readout below it.
inline constexpr std::array<int, 3> headingLeft = {72, 8, 132};
inline constexpr int headingTop = 8;
inline constexpr int headingWidth = 50;
inline constexpr int headingHeight = 25;
inline constexpr std::array<int, 3> readoutLeft = {67, 3, 127};
inline constexpr int readoutTop = 66;
inline constexpr int readoutWidth = 60;
inline constexpr int readoutHeight = 20;

// The taper exponent of the Speed dial, 2 to the power of the 32-bit float
// nearest -1.8 (0.2871745982409055): the dial's middle stands for about 0.9 Hz.
double speedDialExp();

// The dial under a logical panel point, or -1: a dial's area is its image.
int dialAtPanel(int x, int y);

// What the panel shows: each dial's strip image and readout text.
struct flangerFrame {
  std::array<int, 3> glyphs{};  // 0 to 64
  std::array<std::string, 3> readouts;
  friend bool operator==(const flangerFrame&, const flangerFrame&) = default;
};

// Position 0..1 of a plain value on dial i; the Speed dial is tapered.
double dialPosition(int i, double v);
// The plain value, rounded to 32 bits, at position p of dial i.
double dialValue(int i, double p);
// The readout of a plain value: Speed "0.62 Hz" (2 significant digits after
// rounding to hundredths), Depth and Mix "12.3 %" (3 digits after rounding
// to tenths). At most six characters over the dials' ranges.
std::string dialCaption(int i, double v);

// The part of the editor that turns parameter values into frames.
//
// The classic edition's processing ignores Mix, and its editor keeps Mix
// apart from the parameter: the Mix dial shows classicMix, which follows only
// the editor's own Mix edits after an attachment, and the Mix readout shows
// classicMixLabel, which is set only at attachment. So host changes of Mix
// reach neither until the next attachment, and the readout keeps the value of
// that moment while the dial moves. Everything else always shows the
// parameters' current values.
struct flangerModel {
  explicit flangerModel(std::shared_ptr<flanger::processor> p) : processor(std::move(p)) {}

  // [UI thread] The value dial i stands for: the parameter's plain value
  // rounded to 32 bits, or classicMix for the classic Mix dial.
  double plain(int i) const;
  // [UI thread] Computed afresh from the parameters at every refresh, so
  // automation, programs and state loads show within one refresh.
  flangerFrame frame() const;
  // [UI thread] At every attachment: both classic copies take Mix's current
  // plain value (not rounded to 32 bits).
  void prepareAttachment();

  std::shared_ptr<flanger::processor> processor;
  double classicMix = 0;
  double classicMixLabel = 0;
};

}  // namespace tovrak_plugins::flanger
