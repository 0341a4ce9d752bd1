// The editors' caption text: two built-in TrueType fonts (Liberation Sans
// Regular and Bold 2.1.5), one rasterising face per size and weight, and text
// turned into 8-bit coverage masks and tinted cells.
//
// Sizes are in points at 72 dots per inch, so a size equals its pixel height
// (a size of 75 is a 75-pixel em). Glyphs are hinted fully. Every face
// operation runs under one mutex, because a face is not safe for concurrent
// use; the callers (the editors, on the host's UI thread) render each glyph
// once and keep it.
//
// The built-in fonts are faults, not errors, when they do not parse: the
// store cannot work without them, and the same fault is raised at every use.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tovrak_plugins::fontstore {

// The TrueType files, assembled into the module.
std::span<const uint8_t> LiberationSansRegular();
std::span<const uint8_t> LiberationSansBold();

// A pixel rectangle; y grows downwards.
struct Rectangle {
  int64_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  int64_t Dx() const { return MaxX - MinX; }
  int64_t Dy() const { return MaxY - MinY; }
  friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

struct Glyph {
  int64_t Advance = 0;  // whole pixels
  // Relative to the pen position on the baseline.
  Rectangle Bounds;
  // One coverage byte per pixel of Bounds, row by row; empty without ink.
  std::vector<uint8_t> Coverage;
};

struct FaceMetrics {
  int64_t Ascent = 0;   // whole pixels above the baseline, rounded up
  int64_t Descent = 0;  // whole pixels below it, rounded up
};

FaceMetrics Metrics(double size, bool bold);

// A character that the font does not map is rendered as '?'.
Glyph RenderGlyph(char32_t ch, double size, bool bold);

// Draws the text (UTF-8; a malformed byte is U+FFFD) into the mask of `rows`
// rows of `stride` bytes, the pen starting at x on the baseline, and returns
// the pen's advance. Glyphs are clipped to the mask; a pixel keeps the larger
// of its old coverage and the glyph's, so overlapping ink merges by maximum.
int64_t Draw(std::span<uint8_t> mask, int64_t stride, int64_t rows, int64_t x, int64_t baseline,
             std::string_view text, double size, bool bold);

// A new width x height cell with the text drawn as by Draw. With channels 1
// the cell is the coverage mask; otherwise each coverage byte is repeated
// channels times (pixel-interleaved).
std::vector<uint8_t> Cell(std::string_view text, double size, bool bold, int64_t width, int64_t height, int64_t x,
                          int64_t baseline, int channels);

// The sum of the text's glyph advances.
int64_t Advance(std::string_view text, double size, bool bold);

// Three bytes per mask byte m: background * (255 - m) + ink * m, channel by
// channel, divided by 255 and rounded to nearest.
std::vector<uint8_t> Tint(std::span<const uint8_t> mask, std::array<uint8_t, 3> background,
                          std::array<uint8_t, 3> ink);

// Each byte taken as the character with that code (0 to 255), as UTF-8.
std::string Latin1(std::string_view text);

// Warns once per product name, through the logger on standard error, that
// the product's captions use the built-in fonts.
void Fallback(std::string_view product);

// One line of a font manifest.
struct Entry {
  std::string SHA256;
  int64_t Size = 0;
  std::string Store;
  std::string Staged;
  friend bool operator==(const Entry&, const Entry&) = default;
};

struct ParseManifestResult {
  std::vector<Entry> entries;
  base::Error err;
};

// Lines separated by "\n", each trimmed; empty lines and lines starting with
// "#" are skipped; every other line holds a 64-character SHA-256 digest, the
// file size in decimal, the store path and the staged path, separated by
// white space.
ParseManifestResult ParseManifest(std::string_view text);

// The built-in manifest, parsed once. Nothing in this module reads the files
// it names.
const std::vector<Entry>& Manifest();

}  // namespace tovrak_plugins::fontstore
