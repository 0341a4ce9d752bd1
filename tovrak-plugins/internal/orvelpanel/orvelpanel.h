// The panel layer the collection's editors share: one native X11 child
// window whose events are queued as X11-style panel events (X button
// numbers, state bits and keysyms) and handed out one at a time by Next,
// and RGBA frames drawn whole.
//
// Everything runs on the host's UI thread (view calls and timer ticks); no
// locks. Once the native window is closed every operation that reaches it
// does nothing, or answers false or 0.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tovrak/pkg/plugin/editor.h"
#include "tovrak/pkg/ui/native/window.h"

namespace tovrak_plugins::orvelpanel {

// Event kinds; Next answers -1 for an X event that made no panel event.
inline constexpr int Expose = 0;
inline constexpr int Press = 1;
inline constexpr int Release = 2;
inline constexpr int Motion = 3;
inline constexpr int Blur = 4;
inline constexpr int Destroy = 5;
inline constexpr int Choice = 6;  // a popup-menu choice; never made here
inline constexpr int Enter = 7;
inline constexpr int Leave = 8;
inline constexpr int KeyDown = 9;
inline constexpr int FocusIn = 10;
inline constexpr int Clipboard = 11;
inline constexpr int KeyUp = 12;

// X state bits and buttons.
inline constexpr unsigned ShiftMask = 1;
inline constexpr unsigned ControlMask = 4;
inline constexpr int Button1 = 1;
inline constexpr int Button3 = 3;
inline constexpr int Button4 = 4;
inline constexpr int Button5 = 5;

// Keysyms for Event::Key. The arrows are KeyUpArrow and KeyDownArrow since
// KeyUp and KeyDown name event kinds.
inline constexpr uint64_t KeyBackTab = 0xFE20;
inline constexpr uint64_t KeyBackspace = 0xFF08;
inline constexpr uint64_t KeyTab = 0xFF09;
inline constexpr uint64_t KeyReturn = 0xFF0D;
inline constexpr uint64_t KeyEscape = 0xFF1B;
inline constexpr uint64_t KeyHome = 0xFF50;
inline constexpr uint64_t KeyLeft = 0xFF51;
inline constexpr uint64_t KeyUpArrow = 0xFF52;
inline constexpr uint64_t KeyRight = 0xFF53;
inline constexpr uint64_t KeyDownArrow = 0xFF54;
inline constexpr uint64_t KeyPageUp = 0xFF55;
inline constexpr uint64_t KeyPageDown = 0xFF56;
inline constexpr uint64_t KeyEnd = 0xFF57;
inline constexpr uint64_t KeyKeypadEnter = 0xFF8D;
inline constexpr uint64_t KeyKeypadHome = 0xFF95;
inline constexpr uint64_t KeyKeypadLeft = 0xFF96;
inline constexpr uint64_t KeyKeypadRight = 0xFF98;
inline constexpr uint64_t KeyKeypadEnd = 0xFF9C;
inline constexpr uint64_t KeyKeypadDelete = 0xFF9F;
inline constexpr uint64_t KeyKeypadAdd = 0xFFAB;
inline constexpr uint64_t KeyKeypadSubtract = 0xFFAD;
inline constexpr uint64_t KeyKeypadDecimal = 0xFFAE;
inline constexpr uint64_t KeyKeypadZero = 0xFFB0;
inline constexpr uint64_t KeyKeypadNine = 0xFFB9;
inline constexpr uint64_t KeyDelete = 0xFFFF;
inline constexpr uint64_t xkHome = KeyHome;
inline constexpr uint64_t xkUp = KeyUpArrow;
inline constexpr uint64_t xkDown = KeyDownArrow;
inline constexpr uint64_t xkEnd = KeyEnd;
inline constexpr uint64_t xkEscape = KeyEscape;
inline constexpr uint64_t xkReturn = KeyReturn;
inline constexpr uint64_t xkKPEnter = KeyKeypadEnter;

// Panel sizes of other editors of the collection.
inline constexpr int FeedbackLEDSize = 15;
inline constexpr int FeedbackPlotSize = 74;
inline constexpr int FeedbackPlotSamples = 148;

struct Event {
  int Kind = 0;
  int X = 0;  // window pixels
  int Y = 0;
  int Button = 0;          // X button number
  unsigned Modifiers = 0;  // X state mask
  uint64_t Key = 0;        // keysym
  uint32_t Keycode = 0;    // X key code, only with physical keys
  std::string Text;        // clipboard text
  bool HasText = false;
  bool operator==(const Event&) const = default;
};

class Window;

// An open popup menu; none is ever opened here.
struct menu {
  Window* owner = nullptr;
  std::unique_ptr<tovrak::native::Window> popup;
  std::vector<uint8_t> frame;  // RGBA
  int width = 0;
  int count = 0;
  int separator = 0;
  std::vector<uint8_t> text;
  std::vector<uint8_t> keys;
  int item = 0;
  int selected = 0;
  bool pressed = false;
};

class Window {
 public:
  // Draw with a buffer shorter than width x height x 4 bytes does nothing.
  void Draw(std::span<const uint8_t> rgba);
  // The oldest queued event; when none is queued, pumps the connection (one
  // round trip) and queues every X event waiting: false when nothing
  // happened, Kind -1 for an X event that made no panel event.
  std::pair<Event, bool> Next();
  // False (keeping the old size) when the native window refuses.
  bool Resize(tovrak::plugin::EditorSize size);
  // Later calls do nothing.
  void Close();
  void CloseMenu();
  bool Alive();
  // Grabs the pointer.
  bool Capture();
  void EndCapture();
  void Focus();
  // The pointer's current X state mask.
  unsigned Modifiers();
  // Turns on key, crossing and plain motion events and focus-in reports.
  void WatchInput();
  // Turns on crossing and plain motion events and focus-in reports, but no
  // keys: they go to the host's window as if the panel were not there.
  void WatchHover();

 private:
  friend std::unique_ptr<Window> OpenX11(uintptr_t parent, tovrak::plugin::EditorSize size, const std::string& name);
  friend struct PanelTestAccess;
  Window(int w, int h) : width(w), height(h) {}
  bool handle(tovrak::native::Window& w, const tovrak::native::Event& ev);
  void add(Event e);
  void pump();

  // A queued event; opens marks the first event of an X event. A pump takes
  // every X event waiting, and Close drops those not yet begun.
  struct queued {
    Event event;
    bool opens = false;
  };

  std::unique_ptr<tovrak::native::Window> native;
  std::deque<queued> queue;  // oldest first
  std::unique_ptr<menu> menu_;
  int width = 0;
  int height = 0;
  bool physicalKeys = false;  // report key releases and key codes
};

// A panel in a child of the host's window parent; none on any failure.
std::unique_ptr<Window> OpenX11(uintptr_t parent, tovrak::plugin::EditorSize size, const std::string& name);

}  // namespace tovrak_plugins::orvelpanel
