// A plug-in editor's own window inside the host's window. The only backend
// is an X11 child window on a connection of its own, embedded through
// XEmbed and driven from the caller's thread by explicit polling.
//
// Not thread-safe: every operation runs on the caller's thread (the host's
// UI thread), which is also where the handler is called, inside Pump.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/error.h"
#include "tovrak/pkg/ui/native/event.h"
#include "tovrak/pkg/ui/native/image.h"

namespace tovrak::native {

// The kind of parent handle; only "X11EmbedWindowID" is supported.
using Platform = std::string_view;

struct Size {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const Size&) const = default;
};

// Optional events a window wants: hover turns on crossing and plain motion
// events, keyboard key events; either bit turns on focus-in reports.
using InputMask = uint8_t;
inline constexpr InputMask InputHover = 1;
inline constexpr InputMask InputKeyboard = 2;

class Window;

// Called for every translated event, inside Pump; the answer (handled) is
// ignored. It may close the window but must not destroy it.
using Handler = std::function<bool(Window&, Event)>;

struct Options {
  native::Size Size;
  std::string Title;  // empty for none
  InputMask Input = 0;
  native::Handler Handler;
  // A window that is never pumped: its events are discarded on a thread of
  // its own and frames go to its background. Unused by the editors here.
  bool X11Passive = false;
};

enum class Cursor : uint8_t {
  CursorArrow = 0,
  CursorHand,
  CursorIBeam,
  CursorResizeH,
  CursorResizeV,
  CursorCrosshair,
  CursorHidden,
};
using enum Cursor;

struct FileFilter {
  std::string Name;
  std::string Pattern;
};

struct FileDialog {
  std::string Title;
  std::string Dir;
  std::vector<FileFilter> Filters;
};

struct PopupOptions {
  Point At;
  bool AtPointer = false;
  native::Size Size;
  std::string Title;
  native::Handler Handler;
};

struct MenuItem {
  int32_t ID = 0;
  std::string Label;
  bool Checked = false;
  bool Radio = false;
  bool Disabled = false;
  bool Separator = false;
  std::vector<MenuItem> Items;
};

// "native: unsupported", "native: parent window is gone", "native: window
// closed"; compared by identity.
const base::Error& ErrUnsupported();
const base::Error& ErrParentGone();
const base::Error& ErrClosed();

// A platform implementation of a window.
class backend {
 public:
  virtual ~backend() = default;
  virtual base::Error alert(std::string_view title, std::string_view message) = 0;
  virtual bool alive() = 0;
  virtual std::tuple<uint8_t, uint8_t, uint8_t> allocColor(uint8_t red, uint8_t green, uint8_t blue) = 0;
  virtual double backingScale() = 0;
  virtual void cancelMenu() = 0;
  virtual bool capture() = 0;
  virtual void close() = 0;
  virtual void focus() = 0;
  virtual std::pair<Modifiers, uint32_t> modifiers() = 0;
  virtual uintptr_t native() = 0;
  virtual std::tuple<std::string, bool, base::Error> openFile(const FileDialog& dialog) = 0;
  virtual std::pair<std::unique_ptr<Window>, base::Error> openPopup(Window& owner, const PopupOptions& options) = 0;
  virtual std::pair<int32_t, base::Error> popupMenu(const std::vector<MenuItem>& items, Point at) = 0;
  virtual base::Error present(const RGBA& image, Rectangle rect) = 0;
  virtual int32_t pump(int32_t limit) = 0;
  virtual int32_t pumpReceived(int32_t limit) = 0;
  virtual void releaseCapture() = 0;
  virtual void requestClipboardText() = 0;
  virtual base::Error resize(native::Size size) = 0;
  virtual base::Error setClipboardText(std::string_view text) = 0;
  virtual void setCursor(Cursor cursor) = 0;
  virtual void setInput(InputMask mask) = 0;
  virtual native::Size size() = 0;
};

class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // ErrClosed when closed, "native: invalid size" unless both sides are
  // positive.
  base::Error Resize(native::Size size);
  // Later calls do nothing.
  void Close();
  // Shows the whole image (scaled when its size differs from the window's);
  // nothing when closed.
  base::Error Present(const RGBA& image);
  // Translates and dispatches up to limit pending events; 0 when closed.
  // Costs one round trip, after which every event the server sent before is
  // in.
  int32_t Pump(int32_t limit);
  // Pump without the round trip: only events already received.
  int32_t PumpReceived(int32_t limit);
  bool Alive();
  // Grabs the pointer; false when closed or refused.
  bool Capture();
  void ReleaseCapture();
  // Asks for the keyboard focus: through the embedder once it is known,
  // otherwise by taking it, which only a window that wants keys does.
  void Focus();
  // The pointer's current X state mask; 0 when closed.
  uint32_t RawModifiers();
  void SetInput(InputMask mask);

 private:
  friend std::pair<std::unique_ptr<Window>, base::Error> Open(Platform, uintptr_t, const Options&);
  friend class x11Display;
  friend class x11Window;
  explicit Window(native::Handler handler) : handler_(std::move(handler)) {}
  void dispatch(const Event& event);

  std::unique_ptr<backend> backend_;
  native::Handler handler_;
  Window* owner_ = nullptr;  // the window that opened this popup
  bool closed_ = false;
};

// Opens a child window of parent (the host's window handle for platform) on
// a new connection to the display named by the environment.
std::pair<std::unique_ptr<Window>, base::Error> Open(Platform platform, uintptr_t parent, const Options& options);

}  // namespace tovrak::native
