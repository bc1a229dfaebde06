// The display backend: where the window system gets its screen, its raw
// input and its notion of "the application is active", and where it
// presents what it composed.
//
// The window system owns every window; a backend only sees top-level
// windows (for X11: one X window each) and raw input events.  Two backends:
// headless (tests, and runs without a display) and X11 (later).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/types.h"

namespace vq {

struct Surface;

// One raw input event, as hardware would report it.  Mouse events carry
// the pointer position and the state of the buttons after the event.
struct InputEvent {
  enum Kind { kMouseMove, kButton, kWheel, kKey, kActivateApp };
  Kind kind = kMouseMove;
  POINT pt{0, 0};        // screen coordinates (mouse kinds)
  int button = 0;        // kButton: 0 left, 1 right, 2 middle
  bool down = false;     // kButton, kKey; kActivateApp: true = activated
  int wheelDelta = 0;    // kWheel: multiples of 120
  DWORD buttons = 0;     // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON after the event
  WORD vk = 0;           // kKey: virtual-key code, left/right specific for modifiers
  WORD scanCode = 0;     // kKey
  DWORD flags = 0;       // kKey: LLKHF_EXTENDED (LLKHF_UP is derived from `down`)
  DWORD time = 0;        // filled by the backend from the process clock
};

// The pointer's shape, as the window system's SetCursor last chose it.
enum class CursorShape {
  kHidden,  // SetCursor(NULL)
  kArrow,
  kIBeam,
  kWait,
  kCross,
  kUpArrow,
  kSizeNWSE,
  kSizeNESW,
  kSizeWE,
  kSizeNS,
  kSizeAll,
  kNo,
  kHand,
  kAppStarting,
  kHelp,
};

// What the window system tells the backend about a top-level window.
struct TopLevelState {
  HWND hwnd = nullptr;
  RECT rect{0, 0, 0, 0};  // screen coordinates
  bool visible = false;
  bool iconic = false;
  bool toolWindow = false;  // no taskbar entry
  bool topmost = false;
  HWND owner = nullptr;
  const wchar_t* title = L"";
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  virtual const char* Name() const = 0;
  virtual SIZE ScreenSize() const = 0;
  // The part of the screen that windows may cover (without panels and
  // docks); the whole screen unless the backend knows better.
  virtual RECT WorkArea() const { return RECT{0, 0, ScreenSize().cx, ScreenSize().cy}; }

  // Raw input, oldest first; false when none is pending.  Called on the
  // window system's input thread inside message retrieval.
  virtual bool NextInput(InputEvent* event) = 0;
  // The hardware's view: pointer position and button state as of the
  // latest event injected or read (GetCursorPos, GetAsyncKeyState).
  virtual POINT PointerPosition() const = 0;
  virtual void WarpPointer(POINT pt) = 0;
  virtual bool IsKeyDown(int vk) const = 0;

  // Called when input arrives, from any thread; the window system wakes
  // its waiting threads with it.
  virtual void SetInputListener(std::function<void()> listener) = 0;

  // The calling UI thread is about to block in message retrieval with
  // nothing to do.  A backend may act here (tests run their scripted steps);
  // returns true if it did anything, so the caller looks at its queue again.
  virtual bool OnIdle() = 0;

  // A top-level window changed (created, moved, shown, hidden, retitled) or
  // was destroyed (`destroyed`).  The X11 backend maps these to X windows.
  virtual void TopLevelChanged(const TopLevelState& state, bool destroyed) = 0;
  // Pixels of a top-level window changed.  A backend that presents asks the
  // window system for the composed pixels (vq::ComposeWindow) when it draws.
  virtual void TopLevelDirty(HWND hwnd) = 0;
  // The pointer shape changed (SetCursor); on the UI thread.  A backend
  // without a pointer of its own ignores it.
  virtual void CursorChanged(CursorShape shape) { (void)shape; }
};

// The process's backend.  Until one is installed the headless backend is.
// Installing passes the input listener (below) on to the new backend.
DisplayBackend& CurrentDisplay();
std::shared_ptr<DisplayBackend> CurrentDisplayPtr();
void InstallDisplay(std::shared_ptr<DisplayBackend> backend);
// The window system's wake-up for new input; kept across installs.
void SetDisplayInputListener(std::function<void()> listener);
// The backend for a program run: X11 when the environment names a display
// and the X11 backend is built, else headless.
std::shared_ptr<DisplayBackend> CreateDefaultDisplay();

// PNG output of a surface (screenshots); false when the file cannot be written.
bool WriteSurfacePng(const Surface& surface, const std::wstring& path);

}  // namespace vq
