// Window-function types and the table of their spectral properties.
//
// The table is built once by Init() at module start-up and only read after
// that. The window generators themselves live elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dsp::window {

enum Type : int64_t {
  TypeRectangular = 0,
  TypeHann = 1,
  TypeHamming = 2,
  TypeBlackman = 3,
  TypeBlackmanHarris4Term = 4,
  TypeFlatTop = 5,
  TypeKaiser = 6,
  TypeTukey = 7,
  TypeTriangle = 8,
  TypeCosine = 9,
  TypeWelch = 10,
  TypeLanczos = 11,
  TypeGauss = 12,
  TypeExactBlackman = 13,
  TypeBlackmanHarris3Term = 14,
  TypeBlackmanNuttall = 15,
  TypeNuttallCTD = 16,
  TypeNuttallCFD = 17,
  TypeLawrey5Term = 18,
  TypeLawrey6Term = 19,
  TypeBurgessOptimized59dB = 20,
  TypeBurgessOptimized71dB = 21,
  TypeAlbrecht2Term = 22,
  TypeAlbrecht3Term = 23,
  TypeAlbrecht4Term = 24,
  TypeAlbrecht5Term = 25,
  TypeAlbrecht6Term = 26,
  TypeAlbrecht7Term = 27,
  TypeAlbrecht8Term = 28,
  TypeAlbrecht9Term = 29,
  TypeAlbrecht10Term = 30,
  TypeAlbrecht11Term = 31,
  TypeFreeCosine = 32,
};

enum Slope : int64_t {
  SlopeSymmetric = 0,
  SlopeLeft = 1,
  SlopeRight = 2,
};

struct Metadata {
  std::string Name;
  double ENBW = 0;             // equivalent noise bandwidth, bins
  double HighestSidelobe = 0;  // dB
  double CoherentGain = 0;
  // Stored as published, not computed from CoherentGain: several rows differ
  // from the square by more than rounding.
  double CoherentGainSquared = 0;
};

// True for the 33 named constants (0 to 32).
bool Valid(Type t);

// The window's name ("Hann", "Blackman-Harris 4T", ...); "Type(n)" for a value
// that names no window.
std::string String(Type t);

// The table row of t, or nothing: types 18 to 31 have no row, nor does any
// value outside the constants, nor anything before Init() has run.
std::optional<Metadata> LookupMetadata(Type t);

// Builds the table. Idempotent; at module start-up it runs right after the
// biquad and vector-math registrations.
void Init();

}  // namespace dsp::window
