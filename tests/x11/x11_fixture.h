// Windows of the window system on a real X server of the test's own: the
// X11 display is installed on it, and the test injects input through the
// server (XTest) and reads pixels back from it (XGetImage) on a second
// connection, as another client would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/display/x11.h"
#include "tests/support/test_windows.h"
#include "tests/support/x_client.h"
#include "tests/support/x_session.h"

// Xlib's macros (None, Bool, Status) after everything that has such names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vq::test {

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running()) << "Xvfb did not start";
    std::string error;
    x11_ = vq::X11Display::Open(server_.name(), &error);
    ASSERT_TRUE(x11_) << error;
    vq::InstallDisplay(x11_);
    dpy_ = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(dpy_, nullptr);
    RegisterTestClasses();
    Log().clear();
  }
  void TearDown() override {
    Handlers().clear();
    Pump();
    while (HWND h = GetTopWindow(nullptr)) DestroyWindow(h);
    Pump();
    Log().clear();
    // The next test starts with the application active, whatever this one
    // left (a window gone with the X focus deactivates it).
    auto headless = std::make_shared<vq::HeadlessDisplay>();
    vq::InstallDisplay(headless);
    x11_.reset();
    headless->SetAppActive(true);
    Pump();
    if (dpy_) XCloseDisplay(dpy_);
  }

  // Runs the window system as its idle UI thread does until `done` holds.
  bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      Pump();
      x11_->OnIdle();
      Pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // A moment of idle running (for what must not happen).
  void Settle(int ms = 200) {
    PumpUntil([] { return false; }, ms);
  }

  // The server's keyboard layout (setxkbmap's arguments), for a fixture to
  // set before SetUp opens the display on it, as the user's session has it.
  void SetKeyboardLayout(const std::string& layout) {
    ASSERT_TRUE(server_.running());
    const std::string command = "setxkbmap -display " + server_.name() + " " + layout;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  ::Window XOf(HWND hwnd) { return x11_->XWindowOf(hwnd); }
  bool Viewable(::Window w) {
    XWindowAttributes a;
    return w && XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
  }
  // Waits until the server shows the window and the window system idled.
  bool Shown(HWND hwnd) {
    return PumpUntil([&] { return Viewable(XOf(hwnd)); });
  }

  // ---- input through the server ----
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
    XSync(dpy_, False);
  }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(dpy_, button, down ? True : False, CurrentTime);
    XSync(dpy_, False);
  }
  void Click(int x, int y, unsigned button = 1) {
    MoveTo(x, y);
    Button(button, true);
    Button(button, false);
  }
  void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), down ? True : False, CurrentTime);
    XSync(dpy_, False);
  }
  void Type(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }

  vq::Surface Read(::Window w) { return ReadPixels(dpy_, w); }
  // The whole screen of the server as a PNG in the build folder.
  void Screenshot(const std::string& name) {
    vq::Surface s = Read(DefaultRootWindow(dpy_));
    const std::string path = ScreenshotPath(name);
    vq::WriteSurfacePng(s, std::wstring(path.begin(), path.end()));
  }

  vq::test::XServer server_;
  std::shared_ptr<vq::X11Display> x11_;
  Display* dpy_ = nullptr;
};

// A window handler that paints the client area in one colour with a
// contrasting square at its centre.
inline Handler Painted(COLORREF colour) {
  return [colour](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    RECT mid{rc.right / 2 - 10, rc.bottom / 2 - 10, rc.right / 2 + 10, rc.bottom / 2 + 10};
    HBRUSH w = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &mid, w);
    DeleteObject(w);
    EndPaint(hwnd, &ps);
    *r = 0;
    return true;
  };
}

}  // namespace vq::test
