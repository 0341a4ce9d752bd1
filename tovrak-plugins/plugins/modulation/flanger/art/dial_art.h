// The artwork of the built-in dial strip (chorus_knob.png), drawn with the
// project's renderer. make_dial_strip writes it as the PNG that the module
// embeds; a test checks that the committed PNG is what this draws.
#pragma once

#include <cstdint>
#include <vector>

namespace tovrak_plugins::flanger {

// 65 dial images of 36 x 36 side by side (2340 x 36 pixels), 8-bit RGBA not
// premultiplied, transparent outside the dial. Image f shows the pointer at
// f / 64 of the dial's 270-degree sweep, from 135 degrees left of straight up
// (minimum) to 135 degrees right of it (maximum).
std::vector<uint8_t> drawDialStrip();

}  // namespace tovrak_plugins::flanger
