// The keyboard map of one X11 connection and the core-protocol choice of a
// key's keysym (group, shift level, Caps Lock, Shift Lock, NumLock on the
// keypad), with the translation of keysyms into keys and characters.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "tovrak/pkg/ui/native/event.h"

namespace tovrak::native {

inline constexpr uint32_t keysymNoSymbol = 0;
inline constexpr uint32_t keysymModeSwitch = 0xFF7E;
inline constexpr uint32_t keysymNumLock = 0xFF7F;
inline constexpr uint32_t keysymCapsLock = 0xFFE5;
inline constexpr uint32_t keysymShiftLock = 0xFFE6;

struct x11Keymap {
  int32_t minKeycode = 0;
  int32_t perCode = 0;
  std::vector<uint32_t> syms;  // perCode entries per key code from minKeycode on
  uint16_t numLock = 0;        // state bit of the modifier carrying Num_Lock
  uint16_t modeSwitch = 0;     // state bit of the modifier carrying Mode_switch
  bool lockIsCaps = false;
  bool lockIsShift = false;

  // rows: eight rows (Shift, Lock, Control, Mod1..Mod5) of perRow key codes.
  void setModifiers(std::span<const uint8_t> rows, int32_t perRow);
  // NoSymbol outside the map.
  uint32_t symbol(int32_t keycode, int32_t column) const;
  uint32_t lookup(int32_t keycode, uint32_t state) const;
};

std::pair<uint32_t, uint32_t> convertCase(uint32_t keysym);  // (lower, upper)
bool isKeypad(uint32_t keysym);
Key keysymKey(uint32_t keysym);
int32_t keysymRune(uint32_t keysym);  // 0 for none

}  // namespace tovrak::native
