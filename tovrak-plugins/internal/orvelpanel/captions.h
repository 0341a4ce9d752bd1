// Ready-made text for the collection's panels: caption atlases, in which
// other panels' captions are rendered once from the font store at three
// point sizes and two pixel densities, and the pre-rendered menu of window
// functions. All of it is made lazily, on first use; the flanger's editor
// renders its own captions and uses none of it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovrak_plugins::orvelpanel {

// A rendered text cell: glyphPadding blank pixels, the text, glyphPadding
// blank pixels; as high as its atlas.
struct captionGlyph {
  int64_t advance = 0;      // pixels
  int64_t drawAdvance = 0;  // equal to advance
  std::vector<uint8_t> pixels;
};

// One atlas: a face at one size and density.
struct captionFont {
  int64_t height = 0;    // ascent + descent, pixels
  int64_t channels = 1;  // 1: bytes 0 or 1 (ink where coverage >= 128); 3: the caption colour over black
  std::array<captionGlyph, 256> glyphs;         // by Latin-1 byte; the 12-point atlas only
  std::map<std::string, captionGlyph> chunks;  // whole texts, keyed by their Latin-1 bytes
};

// Density 0 and 1, then size index 0 to 2 (10, 12 and 13 points).
using captionTable = std::array<std::array<captionFont, 3>, 2>;

inline constexpr std::array<int, 3> captionPoints = {10, 12, 13};
inline constexpr int captionSamples = 4;  // pixels per point at density 0, before the 96/72 conversion
inline constexpr int glyphPadding = 8;

// The texts rendered whole, per size index, as Latin-1 bytes. The first 21
// of the 10-point texts are the window-function names.
inline constexpr std::string_view captionChunks10[] = {
    "Rectangle", "Triangle", "Hanning", "Hamming", "Blackman", "Lanczos", "Exact Blackman",
    "Blackman-Harris 3-Term", "Blackman-Harris 4-Term", "Blackman-Nutall", "Lawrey 5-Term", "Lawrey 6-Term",
    "Burgess Opt [59 dB]", "Burgess Opt [71 dB]", "Nutall CTD", "Nutall CFD", "Flat Top", "Albrecht", "Pacman",
    "Gauss", "Kaiser-Bessel", "64", "128", "256", "512", "1024", "2048", "4096", "8192"};
inline constexpr std::string_view captionChunks12[] = {" dB", "  : 1", " ms", " \xb5s"};
inline constexpr std::string_view captionChunks13[] = {
    "Offset", "Ratio", "Knee", "Attack", "Release", "Window Function:", "FFT Size:", "Capture Noise Profile",
    "Threshold", "FFT Order"};
inline constexpr std::array<std::span<const std::string_view>, 3> captionChunks = {captionChunks10, captionChunks12,
                                                                                  captionChunks13};
// The characters of the 12-point atlas, as Latin-1 bytes.
inline constexpr std::string_view captionCharset =
    " !&()+-./0123456789:ABCDEFGHIJKLMNOPQRSTUVWXYZ[]abcdefghijklmnopqrstuvwxyz\xb5";
// The caption colour of the 3-channel atlases, channels 0, 1, 2.
inline constexpr std::array<uint8_t, 3> captionColor = {222, 219, 217};

// The tables, built on their first call (1 and 3 channels); a fault while
// building is raised again at every call.
const captionTable& captionFonts();
const captionTable& colorFonts();

// Builds a table; warns once that the captions use the built-in fonts.
captionTable loadFonts(int channels);

// A cell's coverage as an atlas stores it.
std::vector<uint8_t> atlasPixels(std::span<const uint8_t> coverage, int channels);

// Layout of the popup menu that the menu image serves.
inline constexpr int menuMaxWidth = 165;
inline constexpr int menuMaxItems = 21;
inline constexpr int menuRowHeight = 17;
inline constexpr int menuTextLeft = 19;
inline constexpr int menuTextTop = 3;
inline constexpr int menuSeparatorH = 9;
inline constexpr int menuSeparatorAt = -2;

// A decoded menu image.
struct Menu {
  int64_t Width = 0;         // the image's width + 21
  std::vector<uint8_t> RGB;  // 3 bytes per pixel, rows top to bottom
};

// The embedded PNG of the window-function menu: 144 x 357 RGB pixels, the 21
// names of captionChunks[0] in order, one per menuRowHeight rows, dark text
// on a light background, each with its access key underlined.
std::span<const uint8_t> windowChoicesPNG();

// Faults (the decoder's error) on data that does not decode.
Menu DecodeMenu(std::span<const uint8_t> data);
// DecodeMenu of windowChoicesPNG, made on the first call.
const Menu& WindowChoicesMenu();

}  // namespace tovrak_plugins::orvelpanel
