// The display backend: where the window system gets its screen, its raw
// input and its notion of "the application is active", and where it
// presents what it composed.
//
// The window system owns every window; a backend only sees top-level
// windows (for X11: one X window each) and raw input events.  Two backends:
// headless (tests, and runs without a display) and X11 (platform/display/x11.h).
// The desktop services that belong to a display (the tray icon, balloons,
// the server's pointer settings) are reached through it too; the headless
// backend keeps nothing of them (the shell keeps their state).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/types.h"
#include "platform/gdi/surface.h"

namespace vq {

// One raw input event, as hardware would report it.  Mouse events carry
// the pointer position and the state of the buttons after the event.
struct InputEvent {
  // kClose: the window system asks to close `hwnd` (X11: WM_DELETE_WINDOW).
  // kIconic: the display minimised (`down` true) or restored (`down` false)
  // the top-level window `hwnd` by itself (a window manager, a taskbar).
  // kText: text an input method committed (a composed character, an IME's
  // conversion) without a key of its own, for the focus window.
  enum Kind { kMouseMove, kButton, kWheel, kKey, kActivateApp, kClose, kIconic, kText };
  Kind kind = kMouseMove;
  POINT pt{0, 0};       // screen coordinates (mouse kinds)
  int button = 0;       // kButton: 0 left, 1 right, 2 middle
  bool down = false;    // kButton, kKey; kActivateApp: true = activated; kIconic: true = minimised
  int wheelDelta = 0;   // kWheel: multiples of 120
  DWORD buttons = 0;    // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON after the event
  WORD vk = 0;          // kKey: virtual-key code, left/right specific for modifiers
  WORD scanCode = 0;    // kKey
  DWORD flags = 0;      // kKey: LLKHF_EXTENDED (LLKHF_UP is derived from `down`)
  // kKey (down): the text the user's layout gives the key with the
  // modifiers held (TranslateMessage makes it WM_CHAR); `hasText` false when
  // the backend does not know the layout (the US table then stands in).
  // kText: the committed text.
  std::wstring text;
  bool hasText = false;
  // kKey: an input method took the key (a dead key, a key of an IME's
  // composition): windows see VK_PROCESSKEY, the low-level hooks the key.
  bool imeProcessed = false;
  // kKey: the key is AltGr, the layout's third-level shift: it reads as Right
  // Alt, but keys pressed with it are not system keys.
  bool altGr = false;
  DWORD time = 0;       // filled by the backend from the process clock
  HWND hwnd = nullptr;  // kActivateApp: the window the display gave the focus to (may be NULL); kClose, kIconic
};

// The pointer's shape, as the window system's SetCursor last chose it.
enum class PointerShape {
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

// What kind of window a top-level window is, for the window manager.
enum class WindowKind { kNormal, kDialog, kPopupMenu, kSplash };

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
  WindowKind kind = WindowKind::kNormal;
};

// The pointer's shape, as the window system last set it (SetCursor).
// A notification-area icon as a display shows it: `key` names it (the
// shell's window and id), `pixels` is its image (straight alpha) at any
// size, which the display scales to the tray's.
struct TrayIconKey {
  HWND hwnd = nullptr;
  UINT id = 0;
  bool operator==(const TrayIconKey&) const = default;
};
// A button pressed or released on a tray icon (button 0 left, 1 right,
// 2 middle; `pt` on the screen; `time` from the process clock).
struct TrayMouse {
  TrayIconKey key;
  int button = 0;
  bool down = false;
  POINT pt{0, 0};
  std::uint64_t time = 0;
};
struct TrayIconView {
  TrayIconKey key;
  Surface pixels;
  std::wstring tip;
  // Called on the UI thread, from inside message retrieval.
  std::function<void(const TrayMouse&)> onMouse;
};

// A balloon: a notice with a title, a text, an icon and a time to stay.
struct BalloonView {
  TrayIconKey key;
  std::wstring title;
  std::wstring text;
  enum Icon { kNone, kInfo, kWarning, kError } icon = kInfo;
  UINT timeoutMs = 0;
  Surface image;  // the tray icon's image, shown with kNone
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
  // How long a waiting UI thread may sleep before it looks again (OnIdle)
  // without being woken by the input listener.
  virtual unsigned IdleRecheckMs() const { return 50; }
  // The UI thread found its queue empty without waiting (PeekMessage
  // between the steps of a long job that keeps its windows alive): a backend
  // that presents shows what was painted so far now, as each finished paint
  // is on the screen at once on Windows, not only when the thread goes idle.
  virtual void PresentPending() {}
  // Takes in now the input the display has received so far (X11: what the
  // server sent before a round trip), so that its time stamps tell whether
  // it came before or after this moment; the window system's busy stretches
  // begin and end with it.  A backend that stamps input as it arrives has
  // nothing to do.  On the UI thread.
  virtual void CollectInput() {}

  // A top-level window changed (created, moved, shown, hidden, retitled) or
  // was destroyed (`destroyed`).  The X11 backend maps these to X windows.
  virtual void TopLevelChanged(const TopLevelState& state, bool destroyed) = 0;
  // Pixels of a top-level window changed inside `area` (in the window's own
  // coordinates; kWholeWindow when the window system cannot tell).  A
  // backend that presents asks the window system for the composition of the
  // changed areas (ComposeForDisplay) when it draws, and of nothing else.
  virtual void TopLevelDirty(HWND hwnd, const RECT& area) = 0;

  // ---- optional: what a backend that shows windows to a user needs ----
  // Everything below is called on the UI thread; the defaults do nothing.

  // The window system's capture moved to a window whose top-level window is
  // `topLevel` (NULL: released).  A backend grabs the pointer for it.
  virtual void CaptureChanged(HWND topLevel) { (void)topLevel; }
  // The window system activated `topLevel` (NULL: none is active).
  virtual void ActiveChanged(HWND topLevel) { (void)topLevel; }
  // A low-level keyboard hook was installed (true) or the last one removed.
  virtual void KeyboardHookChanged(bool installed) { (void)installed; }
  // The pointer shape changed (SetCursor); on the UI thread.  A backend
  // without a pointer of its own ignores it.
  virtual void CursorChanged(PointerShape shape) { (void)shape; }
  // The icon of a top-level window (WM_SETICON); empty pixels remove it.
  virtual void TopLevelIcon(HWND hwnd, const Surface& pixels) { (void)hwnd, (void)pixels; }
  // The tray: show or update an icon, take it away.
  virtual void SetTrayIcon(const TrayIconView& icon) { (void)icon; }
  virtual void RemoveTrayIcon(const TrayIconKey& key) { (void)key; }
  // A balloon for the user to see (desktop notification or popup).
  virtual void ShowBalloon(const BalloonView& balloon) { (void)balloon; }
  // The pointer's speed on the server: motion beyond `threshold` pixels at
  // once is multiplied by numerator/denominator.
  virtual void ApplyPointerControl(int numerator, int denominator, int threshold) {
    (void)numerator, (void)denominator, (void)threshold;
  }
};

// A backend's table of key states (indexed by virtual-key code) after key
// `vk` went down or up: the generic modifier codes (VK_SHIFT, VK_CONTROL,
// VK_MENU) are down while either of their left/right keys is.
void RecordKeyState(bool (&keys)[256], int vk, bool down);

// The process's backend.  Until one is installed the headless backend is.
// Installing passes the input listener (below) on to the new backend.
DisplayBackend& CurrentDisplay();
std::shared_ptr<DisplayBackend> CurrentDisplayPtr();
void InstallDisplay(std::shared_ptr<DisplayBackend> backend);
// The window system's wake-up for new input; kept across installs.
void SetDisplayInputListener(std::function<void()> listener);
// The backend for a program run: VQ318_DISPLAY=headless|x11 chooses; without
// it, X11 when DISPLAY is set, else headless.  NULL when the X display
// cannot be opened, after one line on stderr that says so.
std::shared_ptr<DisplayBackend> CreateDefaultDisplay();

// A change anywhere in a window (TopLevelDirty): backends clip it to the window.
inline constexpr RECT kWholeWindow{0, 0, 0x3FFFFFFF, 0x3FFFFFFF};

// The window system's composition of a top-level window with its children
// (vq::ComposeWindowInto), registered by the window system for backends
// that present: the pixels inside `area` of a buffer of the window's size,
// rows `stride` pixels apart (the rest is left as it is); false when
// nothing was composed (no such window, another size).
using WindowComposer =
    std::function<bool(HWND, std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride, const RECT& area)>;
void SetWindowComposer(WindowComposer composer);
bool ComposeForDisplay(HWND hwnd, std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride,
                       const RECT& area);

// The pixels of an icon (straight alpha), read by the reader the window
// system registers for its icons.  Without one, or for an icon it cannot
// read, the program's own picture (32x32).
void SetIconReader(std::function<Surface(HICON)> reader);
Surface IconPixels(HICON icon);

// PNG output of a surface (screenshots); false when the file cannot be written.
bool WriteSurfacePng(const Surface& surface, const std::wstring& path);

}  // namespace vq
