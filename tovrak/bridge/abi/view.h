// IPlugView and content-scale support, and the host's IPlugFrame, IRunLoop
// and the ITimerHandler that the module registers with the run loop.
#pragma once

#include "tovrak/bridge/abi/funknown.h"

namespace tovrak::abi {

// The platform type name for embedding in an X11 window. It is the kind of string passed as the
// type argument of isPlatformTypeSupported and attached.
inline constexpr char kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";

// Edges, not width and height: a rect with left 0 and right 800 is 800 wide. The host and view
// exchange it in getSize, onSize, resizeView and checkSizeConstraint.
struct ViewRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

static_assert(sizeof(ViewRect) == 16);

struct IPlugFrame;

// Twelve own slots after FUnknown's three. setFrame is the tenth own slot (index 12, offset 96),
// and the table spans 15 slots.
struct IPlugViewVtbl {
  FUnknownVtbl unknown;
  tresult (*isPlatformTypeSupported)(void* self, const char* type);
  // On Linux parent carries an X11 window ID.
  tresult (*attached)(void* self, void* parent, const char* type);
  tresult (*removed)(void* self);
  tresult (*onWheel)(void* self, float distance);
  // The key arrives as a UTF-16 code unit. keyCode and modifiers are separate 16-bit values.
  tresult (*onKeyDown)(void* self, char16_t key, int16_t keyCode, int16_t modifiers);
  tresult (*onKeyUp)(void* self, char16_t key, int16_t keyCode, int16_t modifiers);
  tresult (*getSize)(void* self, ViewRect* size);
  tresult (*onSize)(void* self, ViewRect* newSize);
  tresult (*onFocus)(void* self, TBool state);
  tresult (*setFrame)(void* self, IPlugFrame* frame);
  tresult (*canResize)(void* self);
  tresult (*checkSizeConstraint)(void* self, ViewRect* rect);
};

struct IPlugView {
  const IPlugViewVtbl* lpVtbl;
};

// A single own slot, so the table is 4 slots (32 bytes), as asserted below.
struct IPlugViewContentScaleSupportVtbl {
  FUnknownVtbl unknown;
  tresult (*setContentScaleFactor)(void* self, float factor);
};

struct IPlugViewContentScaleSupport {
  const IPlugViewContentScaleSupportVtbl* lpVtbl;
};

struct IPlugFrameVtbl {
  FUnknownVtbl unknown;
  tresult (*resizeView)(void* self, IPlugView* view, ViewRect* newSize);
};

struct IPlugFrame {
  const IPlugFrameVtbl* lpVtbl;
};

// The object the module passes to IRunLoop::registerTimer. onTimer takes no arguments and returns
// nothing.
struct ITimerHandlerVtbl {
  FUnknownVtbl unknown;
  void (*onTimer)(void* self);
};

struct ITimerHandler {
  const ITimerHandlerVtbl* lpVtbl;
};

struct IEventHandlerVtbl {
  FUnknownVtbl unknown;
  void (*onFDIsSet)(void* self, int fd);
};

struct IEventHandler {
  const IEventHandlerVtbl* lpVtbl;
};

// Timer periods are given in milliseconds as uint64. registerTimer follows the two event-handler
// slots, at index 5.
struct IRunLoopVtbl {
  FUnknownVtbl unknown;
  tresult (*registerEventHandler)(void* self, IEventHandler* handler, int fd);
  tresult (*unregisterEventHandler)(void* self, IEventHandler* handler);
  tresult (*registerTimer)(void* self, ITimerHandler* handler, uint64_t milliseconds);
  tresult (*unregisterTimer)(void* self, ITimerHandler* handler);
};

struct IRunLoop {
  const IRunLoopVtbl* lpVtbl;
};

// These offsets are fixed because the host calls through the tables by position, so any slot
// reordered in the structs above fails here at compile time.
static_assert(offsetof(IPlugViewVtbl, isPlatformTypeSupported) == 8 * 3);
static_assert(offsetof(IPlugViewVtbl, setFrame) == 8 * 12);
static_assert(sizeof(IPlugViewVtbl) == 8 * 15);
static_assert(sizeof(IPlugViewContentScaleSupportVtbl) == 8 * 4);
static_assert(sizeof(IPlugFrameVtbl) == 8 * 4);
static_assert(sizeof(ITimerHandlerVtbl) == 8 * 4);
static_assert(offsetof(IRunLoopVtbl, registerTimer) == 8 * 5);
static_assert(sizeof(IRunLoopVtbl) == 8 * 7);

}  // namespace tovrak::abi
