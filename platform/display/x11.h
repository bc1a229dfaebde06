// The X11 display: every top-level window of the window system is one X
// window of its own (undecorated, at its exact position), showing the
// window's composed pixels; X input becomes raw input events.
//
//  - Presentation: the window system reports the area of a window that
//    changed (TopLevelDirty); at the next presentation only that area is
//    composed, straight into the image the X window shows (MIT-SHM where
//    available), and sent (XShmPutImage, or XPutImage).  For a visual whose
//    pixels are not ours the area is composed into the last frame and
//    converted.  Exposures are served from the last frame without asking
//    the window system to paint.
//  - Input: pointer motion, buttons and wheel on our windows; keys through
//    XKB with detectable auto-repeat, mapped to virtual-key codes with the
//    left/right modifiers, LLKHF_EXTENDED and set-1 scan codes.  Positions
//    are the window system's screen coordinates: the root position, moved
//    by how far a window manager placed the window from where it was asked.
//  - Focus: X focus on one of our windows activates the application and that
//    window; the window system's activation asks for the X focus.  Capture
//    is a pointer grab; a keyboard grab is held while a low-level keyboard
//    hook is installed and the application is active.
//  - Desktop services: tray icons through the system-tray protocol (docked
//    when a tray manager exists or appears), balloons as desktop
//    notifications (platform/display/notifications.h) or, without a
//    notification service, a popup of our own; the pointer's speed with
//    XChangePointerControl.
//
// One thread of the process (the window system's UI thread) talks to the
// server; a small thread only watches the connection and wakes it.
//
// Sources, one concern each, over the private state in x11_internal.h:
// x11.cpp (connection, teardown, idle), x11_present.cpp (presentation),
// x11_windows.cpp (top-level windows, their hints, focus), x11_input.cpp
// (events, keys, pointer, grabs, the watcher), x11_tray.cpp (tray icons),
// x11_balloons.cpp (balloons).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/display.h"

namespace vq {

class X11Display : public DisplayBackend {
 public:
  // Opens display `name` (empty: $DISPLAY).  NULL when it cannot be opened,
  // with the reason in *error.
  static std::shared_ptr<X11Display> Open(const std::string& name, std::string* error);
  ~X11Display() override;
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  const char* Name() const override { return "x11"; }
  SIZE ScreenSize() const override;
  bool NextInput(InputEvent* event) override;
  POINT PointerPosition() const override;
  void WarpPointer(POINT pt) override;
  bool IsKeyDown(int vk) const override;
  void SetInputListener(std::function<void()> listener) override;
  bool OnIdle() override;
  // Reads what the server sent up to a round trip (XSync) into the input.
  void CollectInput() override;
  // The watcher thread wakes the UI thread for X input; what else OnIdle
  // does (closing our balloon popup when its time is up) can wait that long.
  unsigned IdleRecheckMs() const override { return 500; }
  void TopLevelChanged(const TopLevelState& state, bool destroyed) override;
  void TopLevelDirty(HWND hwnd, const RECT& area) override;

  RECT WorkArea() const override;
  void CaptureChanged(HWND topLevel) override;
  void ActiveChanged(HWND topLevel) override;
  void KeyboardHookChanged(bool installed) override;
  void CursorChanged(vq::PointerShape shape) override;
  void TopLevelIcon(HWND hwnd, const Surface& pixels) override;
  void SetTrayIcon(const TrayIconView& icon) override;
  void RemoveTrayIcon(const TrayIconKey& key) override;
  void ShowBalloon(const BalloonView& balloon) override;
  void ApplyPointerControl(int numerator, int denominator, int threshold) override;

  // ---- for tests, benchmarks and tools ----
  void* XDisplay() const;                                    // the connection (Display*)
  unsigned long XWindowOf(HWND hwnd) const;                  // 0 when the window has none
  unsigned long TrayWindowOf(const TrayIconKey& key) const;  // 0 when not created
  bool TrayIconDocked(const TrayIconKey& key) const;
  unsigned long BalloonPopupWindow() const;  // our own balloon popup, 0 when none is shown
  bool UsesShm() const;
  // Presents every dirty window now (what the UI thread does when it goes
  // idle or finds its queue empty).
  void PresentPending() override;
  // The presentation path alone: shows `frame` as the window's pixels
  // (copied into the shown image) and waits until the server has them.
  void PresentFrame(HWND hwnd, const Surface& frame);
  // With MIT-SHM and our pixel layout: the shared image the window system
  // composes a window into (NULL without one), and showing `area` of it
  // (waiting until the server has it).
  std::uint32_t* SharedImage(HWND hwnd, std::ptrdiff_t* stride);
  void PresentSharedImage(HWND hwnd, const RECT& area);

 private:
  struct Impl;
  explicit X11Display(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vq
