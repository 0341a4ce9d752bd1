// Writes the dial strip that the flanger's panel embeds:
//   flanger_dial_strip tovrak-plugins/plugins/modulation/flanger/chorus_knob.png
#include <cstdio>
#include <vector>

#include "tovrak-plugins/internal/pngcodec/pngcodec.h"
#include "tovrak-plugins/plugins/modulation/flanger/art/dial_art.h"

// Draws the dial strip and writes it as a 2340 × 36, four-channel PNG to the one path argument. A
// wrong argument count prints usage and exits with 2, and a failure prints the error and exits
// with 1. On success it prints the file's byte count.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output.png\n", argv[0]);
    return 2;
  }
  const tovrak_plugins::pngcodec::EncodeResult png =
      tovrak_plugins::pngcodec::WriteFile(argv[1], tovrak_plugins::flanger::drawDialStrip(), 65 * 36, 36, 4);
  if (png.err) {
    std::fprintf(stderr, "%s\n", png.err.Message().c_str());
    return 1;
  }
  std::printf("%s: %zu bytes\n", argv[1], png.data.size());
  return 0;
}
