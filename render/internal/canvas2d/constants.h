// The facade's colour type and its named settings.
#pragma once

#include <cstdint>

namespace render::canvas2d {

// Four bytes in the order R, G, B, A.
struct Color {
  // Every channel defaults to zero, so a default Color is fully transparent black. The defaulted
  // == compares all four bytes.
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// Black and White are both opaque, with alpha 255.
inline constexpr Color Black{0, 0, 0, 255};
inline constexpr Color White{255, 255, 255, 255};

// Image filters, by the code that ImageFilter takes.
inline constexpr int NoFilter = 0;
// The filter named by these codes is chosen in Canvas2D::newImageFilterGenerator. Only NoFilter
// and Bilinear are tested there by value; every other code relies on the filter lookup table.
inline constexpr int Bilinear = 1;
inline constexpr int Hanning = 2;
inline constexpr int Hermite = 3;
inline constexpr int Quadric = 4;
inline constexpr int Bicubic = 5;
inline constexpr int Catrom = 6;
inline constexpr int Spline16 = 7;
inline constexpr int Spline36 = 8;
inline constexpr int Blackman = 9;
inline constexpr int Blackman144 = 9;
inline constexpr int Hamming = 10;
inline constexpr int Kaiser = 11;
inline constexpr int Gaussian = 12;
inline constexpr int Bessel = 13;
inline constexpr int Mitchell = 14;
inline constexpr int Sinc = 15;
inline constexpr int Lanczos = 16;

// Each ImageFilter-prefixed name equals the short name it is built from, so either spelling gives
// the same code.
inline constexpr int ImageFilterNoFilter = NoFilter;
inline constexpr int ImageFilterBilinear = Bilinear;
inline constexpr int ImageFilterHanning = Hanning;
inline constexpr int ImageFilterHermite = Hermite;
inline constexpr int ImageFilterQuadric = Quadric;
inline constexpr int ImageFilterBicubic = Bicubic;
inline constexpr int ImageFilterCatrom = Catrom;
inline constexpr int ImageFilterSpline16 = Spline16;
inline constexpr int ImageFilterSpline36 = Spline36;
inline constexpr int ImageFilterBlackman = Blackman;
inline constexpr int ImageFilterBlackman144 = Blackman144;
inline constexpr int ImageFilterHamming = Hamming;
inline constexpr int ImageFilterKaiser = Kaiser;
inline constexpr int ImageFilterGaussian = Gaussian;
inline constexpr int ImageFilterBessel = Bessel;
inline constexpr int ImageFilterMitchell = Mitchell;
inline constexpr int ImageFilterSinc = Sinc;
inline constexpr int ImageFilterLanczos = Lanczos;

// When images are resampled (area-filtered) rather than just filtered.
inline constexpr int NoResample = 0;
// With ResampleAlways the resampling generator is always chosen. ResampleOnZoomOut chooses it only
// when one destination pixel spans more than 1.125 source pixels along either axis.
inline constexpr int ResampleAlways = 1;
inline constexpr int ResampleOnZoomOut = 2;

// PreferFiltered forces resampling whatever the resample setting says.
inline constexpr int AffineImageResampleCanvas2D = 0;
inline constexpr int AffineImageResamplePreferFiltered = 1;

// Blend modes; 1 to 24 map onto the composite operations in order.
inline constexpr int BlendAlpha = 0;
// When the facade's blend mode is BlendAlpha, images go through the plain premultiplied renderer
// rather than the compositing one.
inline constexpr int BlendClear = 1;
inline constexpr int BlendSrc = 2;
// An image blend mode of BlendDst means samples pass through with no composite operation. It is
// also one condition of the direct nearest-neighbour path.
inline constexpr int BlendDst = 3;
inline constexpr int BlendSrcOver = 4;
inline constexpr int BlendDstOver = 5;
inline constexpr int BlendSrcIn = 6;
inline constexpr int BlendDstIn = 7;
inline constexpr int BlendSrcOut = 8;
inline constexpr int BlendDstOut = 9;
inline constexpr int BlendSrcAtop = 10;
inline constexpr int BlendDstAtop = 11;
inline constexpr int BlendXor = 12;
inline constexpr int BlendAdd = 13;
inline constexpr int BlendMultiply = 14;
inline constexpr int BlendScreen = 15;
inline constexpr int BlendOverlay = 16;
inline constexpr int BlendDarken = 17;
inline constexpr int BlendLighten = 18;
inline constexpr int BlendColorDodge = 19;
inline constexpr int BlendColorBurn = 20;
inline constexpr int BlendHardLight = 21;
inline constexpr int BlendSoftLight = 22;
inline constexpr int BlendDifference = 23;
inline constexpr int BlendExclusion = 24;

inline constexpr int CapButt = 0;
inline constexpr int CapSquare = 1;
inline constexpr int CapRound = 2;

// The join codes are 0, 2 and 3, so no join takes 1.
inline constexpr int JoinMiter = 0;
inline constexpr int JoinRound = 2;
inline constexpr int JoinBevel = 3;

// Gradient kinds.
inline constexpr int Solid = 0;
inline constexpr int Linear = 1;
inline constexpr int Radial = 2;

// The horizontal and vertical alignments are separate axes that share values: AlignBottom equals
// AlignLeft, and AlignTop equals AlignRight.
inline constexpr int AlignLeft = 0;
inline constexpr int AlignRight = 1;
inline constexpr int AlignCenter = 2;
inline constexpr int AlignBottom = 0;
inline constexpr int AlignTop = 1;

inline constexpr int RasterFontCache = 0;
inline constexpr int VectorFontCache = 1;

}  // namespace render::canvas2d
