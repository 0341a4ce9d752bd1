/*
 * Maps parameter values to dial positions and readout texts and builds the frame the panel paints.
 * dialPosition and dialValue invert each other through the Speed taper; frame reads plain for each
 * dial, and the classic Mix dial and readout read the copies prepareAttachment sets.
 */
#include "tovrak-plugins/plugins/modulation/flanger/editor_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tovrak_plugins::flanger {

namespace {

// Rounds to the nearest 32-bit float, so values match what float parameters hold.
double to32(double v) { return static_cast<double>(static_cast<float>(v)); }

// Rounding half to even relies on the processor's rounding mode being round
// to nearest, as the audio path does.
double roundHalfEven(double v) { return std::nearbyint(v); }

// The shortest 'g' form with the given significant digits: trailing zeros
// dropped, exponent form only below 1e-4 or from 10^digits on.
std::string shortestG(double v, int digits) {
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  return std::string(buf, r.ptr);
}

}  // namespace

double speedDialExp() {
  // Computed once, from -1.8 as a 32-bit float.
  static const double e = std::pow(2.0, static_cast<double>(-1.8f));
  return e;
}

int dialAtPanel(int x, int y) {
  if (y < dialTop || y >= dialTop + dialSize) return -1;
  for (int i = 0; i < 3; ++i) {
    if (x >= dialLeft[i] && x < dialLeft[i] + dialSize) return i;
  }
  return -1;
}

double dialPosition(int i, double v) {
  double p = std::clamp((v - dialMin.at(i)) / (dialMax.at(i) - dialMin.at(i)), 0.0, 1.0);
  // E.g. 5 Hz: linear 0.4995, tapered to about 0.82 of the sweep.
  if (i == speedID) p = std::pow(p, speedDialExp());
  return p;
}

double dialValue(int i, double p) {
  p = std::clamp(p, 0.0, 1.0);
  if (i == speedID) p = std::pow(p, 1 / speedDialExp());
  return to32(dialMin.at(i) + (dialMax.at(i) - dialMin.at(i)) * p);
}

std::string dialCaption(int i, double v) {
  // E.g. Speed 0.6234 gives "0.62 Hz"; Depth 12.34 gives "12.3 %".
  if (i == speedID) return shortestG(roundHalfEven(v * 100) / 100, 2) + " Hz";
  return shortestG(roundHalfEven(v * 10) / 10, 3) + " %";
}

double flangerModel::plain(int i) const {
  if (processor->kind == classic && i == mixID) return classicMix;
  return to32(processor->controls.at(i)->GetPlain());
}

flangerFrame flangerModel::frame() const {
  flangerFrame f;
  for (int i = 0; i < 3; ++i) {
    const double v = plain(i);
    const double p = dialPosition(i, v);
    // Classic floors 65p, capped at 64; standard rounds 64p: p 0.99 gives 64 classic, 63 standard.
    f.glyphs[i] = processor->kind == classic ? std::min(static_cast<int>(65 * p), dialFrames - 1)
                                             : static_cast<int>(roundHalfEven(64 * p));
    f.readouts[i] = processor->kind == classic && i == mixID ? dialCaption(mixID, classicMixLabel) : dialCaption(i, v);
  }
  return f;
}

void flangerModel::prepareAttachment() {
  classicMix = classicMixLabel = processor->controls[mixID]->GetPlain();
}

}  // namespace tovrak_plugins::flanger
