/*
 * Chooses keysyms from one X11 connection's keyboard map by the core-protocol rules. syms,
 * minKeycode and perCode must be filled before setModifiers, which reads them through symbol to
 * learn which state bits carry Num_Lock and Mode_switch and what the Lock modifier means. lookup
 * then uses those fields to pick a group and a shift level. keysymKey and keysymRune turn the
 * chosen keysym into a Key and a character.
 */
#include "tovrak/pkg/ui/native/keymap.h"

namespace tovrak::native {

namespace {

// Core state bits of Shift and Lock; a modifier row's state bit is 1 << its row.
constexpr uint32_t xShiftMask = 1;
constexpr uint32_t xLockMask = 2;

}  // namespace

void x11Keymap::setModifiers(std::span<const uint8_t> rows, int32_t perRow) {
  for (int32_t row = 0; row < 8; row++) {
    // Only Lock (row 1) and Mod1..Mod5 (rows 3-7) are read. Flags are only ever set, so a second
    // call adds to the first.
    if (row != 1 && row < 3) continue;  // Shift and Control carry no role here
    for (int32_t i = 0; i < perRow; i++) {
      size_t at = static_cast<size_t>(row * perRow + i);
      if (at >= rows.size() || rows[at] == 0) continue;
      for (int32_t col = 0; col < perCode; col++) {
        uint32_t s = symbol(rows[at], col);
        if (row == 1) {
          if (s == keysymCapsLock) lockIsCaps = true;
          if (s == keysymShiftLock) lockIsShift = true;
        } else {
          // Num_Lock on Mod2, which is row 4, gives state bit 0x10.
          if (s == keysymNumLock) numLock = static_cast<uint16_t>(1u << row);
          if (s == keysymModeSwitch) modeSwitch = static_cast<uint16_t>(1u << row);
        }
      }
    }
  }
}

uint32_t x11Keymap::symbol(int32_t keycode, int32_t column) const {
  if (keycode < minKeycode || column < 0 || column >= perCode) return keysymNoSymbol;
  size_t i = static_cast<size_t>(keycode - minKeycode) * static_cast<size_t>(perCode) + static_cast<size_t>(column);
  // Key codes past the end of the table also read NoSymbol.
  return i < syms.size() ? syms[i] : keysymNoSymbol;
}

uint32_t x11Keymap::lookup(int32_t keycode, uint32_t state) const {
  int32_t column = 0;
  // The second group, columns 2 and 3, is used only when Mode_switch is held and the key has a
  // symbol there.
  if (modeSwitch != 0 && (state & modeSwitch) != 0 &&
      (symbol(keycode, 2) != keysymNoSymbol || symbol(keycode, 3) != keysymNoSymbol)) {
    column = 2;
  }
  uint32_t lower = symbol(keycode, column);
  uint32_t upper = symbol(keycode, column + 1);
  // For a key with one symbol, a cased letter splits into its two cases (0x61 alone gives 0x61 and
  // 0x41); any other symbol serves both levels.
  if (upper == keysymNoSymbol) {
    auto [l, u] = convertCase(lower);
    if (l == u) {
      upper = lower;
    } else {
      lower = l;
      upper = u;
    }
  }
  bool shift = (state & xShiftMask) != 0;
  bool lock = (state & xLockMask) != 0;
  if (numLock != 0 && (state & numLock) != 0 && isKeypad(upper)) {
    // On keypad keys under NumLock, Shift or a Shift Lock undoes it and gives the lower symbol.
    return shift || (lock && lockIsShift) ? lower : upper;
  }
  if (!shift && !lock) return lower;
  if (!shift && lockIsCaps) return convertCase(lower).second;
  // Caps Lock uppercases per symbol, so Shift together with Caps still gives an uppercase symbol.
  if (shift && lock && lockIsCaps) return convertCase(upper).second;
  if (shift) return upper;
  // A Lock that is neither Caps Lock nor Shift Lock changes nothing.
  return lockIsShift ? upper : lower;
}

std::pair<uint32_t, uint32_t> convertCase(uint32_t k) {
  // Each upper-case range lies 32 below its lower case; 0xD7 and 0xF7 fall outside both.
  if ((k >= 0x41 && k <= 0x5A) || (k >= 0xC0 && k <= 0xD6) || (k >= 0xD8 && k <= 0xDE)) return {k + 32, k};
  if ((k >= 0x61 && k <= 0x7A) || (k >= 0xE0 && k <= 0xFE && k != 0xF7)) return {k, k - 32};
  if (k >= 0x1000041 && k <= 0x100005A) return {k + 32, k};
  if (k >= 0x1000061 && k <= 0x100007A) return {k, k - 32};
  return {k, k};
}

bool isKeypad(uint32_t keysym) { return keysym >= 0xFF80 && keysym <= 0xFFBD; }

Key keysymKey(uint32_t keysym) {
  switch (keysym) {
    case 0x20: return KeySpace;
    case 0xFE20: return KeyBackTab;
    case 0xFF08: return KeyBackspace;
    case 0xFF09: return KeyTab;
    case 0xFF0D: case 0xFF8D: return KeyEnter;
    case 0xFF1B: return KeyEscape;
    case 0xFF50: case 0xFF95: return KeyHome;
    case 0xFF51: case 0xFF96: return KeyLeft;
    case 0xFF52: case 0xFF97: return KeyUp;
    case 0xFF53: case 0xFF98: return KeyRight;
    case 0xFF54: case 0xFF99: return KeyDown;
    case 0xFF55: case 0xFF9A: return KeyPageUp;
    case 0xFF56: case 0xFF9B: return KeyPageDown;
    case 0xFF57: case 0xFF9C: return KeyEnd;
    case 0xFF63: case 0xFF9E: return KeyInsert;
    case 0xFF9F: case 0xFFFF: return KeyDelete;
    default: break;
  }
  // F1..F12 are consecutive in both the keysyms and Key: 0xFFC9 is KeyF12.
  if (keysym >= 0xFFBE && keysym <= 0xFFC9) return static_cast<Key>(static_cast<uint32_t>(KeyF1) + keysym - 0xFFBE);
  return KeyNone;
}

int32_t keysymRune(uint32_t keysym) {
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<int32_t>(keysym);
  // Keysyms from 0x1000100 on carry a code point plus 0x1000000.
  if (keysym >= 0x1000100 && keysym <= 0x110FFFF) return static_cast<int32_t>(keysym - 0x1000000);
  if (keysym == 0x20AC) return 0x20AC;
  if (keysym == 0xFF80) return ' ';
  // Keypad operators and digits give their ASCII characters, e.g. 0xFFB7 gives '7'.
  if (keysym >= 0xFFAA && keysym <= 0xFFAF) return "*+,-./"[keysym - 0xFFAA];
  if (keysym >= 0xFFB0 && keysym <= 0xFFB9) return static_cast<int32_t>('0' + (keysym - 0xFFB0));
  return 0;
}

}  // namespace tovrak::native
