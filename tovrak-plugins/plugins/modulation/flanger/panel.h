// The flanger's 195 x 89 panel image: the three dials copied from the
// built-in strip of 65 dial images, and the headings and readouts painted
// from caption cells that are rendered once, at four times the panel's
// resolution, from the font store and box-filtered down at paint time.
//
// Pixels are composed as 32-bit words 0xRRGGBB, row-major, and handed over
// as an opaque RGBA drawing context, which the editor uploads unchanged or
// scales to its window.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/context.h"
#include "tovrak-plugins/plugins/modulation/flanger/editor_model.h"

namespace tovrak_plugins::flanger {

// The built-in dial strip: a PNG of 2340 x 36 RGBA pixels, 65 dial images of
// 36 x 36 side by side, image f in columns 36f to 36f + 35, image 0 at the
// dial's minimum and 64 at its maximum.
std::span<const uint8_t> chorusKnobPNG();

inline constexpr int captionScale = 4;  // supersampling factor of caption cells
inline constexpr int captionPad = 8;    // blank supersampled columns each side of a cell
inline constexpr int captionMaxW = 60;  // the largest caption box, which sizes the work area
inline constexpr int captionMaxH = 25;
inline constexpr int maxCaptionGlyphs = 16;

using panelPixels = std::array<uint32_t, flangerWidth * flangerHeight>;
using dialImage = std::array<uint32_t, dialSize * dialSize>;

// The strip's images as 0xRRGGBB: the colour over black, alpha dropped.
// Faults ("invalid embedded Flanger dial strip") when the PNG does not decode
// or has another size.
std::vector<dialImage> decodeDialStrip(std::span<const uint8_t> png);
// decodeDialStrip of chorusKnobPNG, made on first use; its fault is raised at
// every use.
const std::vector<dialImage>& flangerDialStrip();

// A caption cell: the text rendered at four times the box's resolution,
// captionPad blank columns on each side. Empty pixels for characters that
// have no cell.
struct captionGlyph {
  int64_t advance = 0;  // supersampled pixels
  std::vector<uint8_t> pixels;
};

struct captionFace {
  // 1: coverage bytes, painted in the caption colour. 3: bytes blue, green,
  // red, tinted when rendered.
  int channels = 1;
  std::array<captionGlyph, 3> headings;  // "Depth", "Speed", "Mix"
  std::array<captionGlyph, 256> values;  // readout characters by byte
  captionGlyph hertz;                    // " Hz"

  // Paints the glyphs centred in the box (panel pixels). Pixels without any
  // coverage keep what is under them; covered pixels are replaced, not
  // blended.
  void paint(panelPixels& pixels, int left, int top, int width, int height,
             std::span<const captionGlyph* const> glyphs) const;
};

// The standard edition's face (index 0, 1 channel) and the classic
// edition's (index 1, 3 channels). Warns once that the captions use the
// built-in fonts.
std::array<captionFace, 2> loadCaptionFaces();
// loadCaptionFaces, made on first use.
const std::array<captionFace, 2>& captionFaces();

// Clears the panel to black and copies the dial image of each frame index;
// an index outside 0 to 64 is a fault.
void paintFlangerDials(panelPixels& pixels, const std::array<int, 3>& glyphs);

// The panel of a frame; legacy selects the classic edition's face.
render::Context flangerPanel(bool legacy, const flangerFrame& frame);

}  // namespace tovrak_plugins::flanger
