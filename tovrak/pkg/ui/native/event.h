// What a native window reports to its handler: one translated X event.
#pragma once

#include <cstdint>
#include <string>

namespace tovrak::native {

class x11Display;

enum class EventKind : uint8_t {
  EventNone = 0,
  EventExpose = 1,
  EventPointerDown = 2,
  EventPointerUp = 3,
  EventPointerMove = 4,
  EventPointerEnter = 5,
  EventPointerLeave = 6,
  EventWheel = 7,
  EventKeyDown = 8,
  EventKeyUp = 9,
  EventFocusIn = 10,
  EventFocusOut = 11,
  EventCaptureLost = 12,
  EventDestroyed = 13,
  EventClipboard = 14,
  EventBackingChanged = 15,
};
using enum EventKind;

enum class Button : uint8_t {
  ButtonNone = 0,
  ButtonLeft = 1,
  ButtonMiddle = 2,
  ButtonRight = 3,
  ButtonX1 = 4,
  ButtonX2 = 5,
};
using enum Button;

// Buttons held, one bit per button at the position of its Button value.
using ButtonMask = uint8_t;

// Bit set.
using Modifiers = uint8_t;
inline constexpr Modifiers ModShift = 1;
inline constexpr Modifiers ModControl = 2;
inline constexpr Modifiers ModAlt = 4;
inline constexpr Modifiers ModMeta = 8;
inline constexpr Modifiers ModCapsLock = 16;

enum class Key : uint8_t {
  KeyNone = 0,
  KeyLeft,
  KeyRight,
  KeyUp,
  KeyDown,
  KeyHome,
  KeyEnd,
  KeyPageUp,
  KeyPageDown,
  KeyTab,
  KeyBackTab,
  KeyEnter,
  KeyEscape,
  KeyBackspace,
  KeyDelete,
  KeyInsert,
  KeySpace,
  KeyF1,
  KeyF2,
  KeyF3,
  KeyF4,
  KeyF5,
  KeyF6,
  KeyF7,
  KeyF8,
  KeyF9,
  KeyF10,
  KeyF11,
  KeyF12,
};
using enum Key;

struct Event {
  EventKind Kind = EventNone;
  double X = 0;  // window pixels
  double Y = 0;
  native::Button Button = ButtonNone;
  ButtonMask Buttons = 0;
  Modifiers Mods = 0;
  int32_t Clicks = 0;  // 1 for button and wheel events
  double WheelX = 0;
  double WheelY = 0;
  bool Precise = false;
  native::Key Key = KeyNone;
  int32_t Rune = 0;  // the key's character, 0 when none
  bool Repeat = false;
  uint32_t RawButton = 0;  // X button number
  uint32_t RawKey = 0;     // keysym
  uint32_t RawState = 0;   // X state mask
  std::string Text;        // clipboard text
  bool Ok = false;         // the clipboard text arrived

  uint32_t X11Keycode() const { return keycode_; }

 private:
  friend class x11Display;
  uint32_t keycode_ = 0;
};

}  // namespace tovrak::native
