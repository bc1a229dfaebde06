// A test's own client connection to an X server it started (x_session.h):
// the programs' windows found on the server by their class, input through
// the server (XTest) and the pixels the server shows (XGetImage), as any
// other client of the display would see and drive them.  Nothing here
// reaches into a program: what a test knows of a window it learns from
// the server.
//
// Windows come and go while a test looks at them, so the connection
// installs an error handler that ignores errors about vanished windows.
// Link Xlib and XTest (pkg-config x11 xtst).
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/display/display.h"
#include "platform/gdi/surface.h"
#include "tests/support/x_session.h"

// Xlib's macros (None, Bool, Status) after everything that has such names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vq::test {

// The pixels the server shows for an X window, as our surfaces hold them;
// empty when the window is not on the screen.
inline vq::Surface ReadPixels(Display* dpy, ::Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return {};
  XImage* img =
      XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!img) return {};
  vq::Surface s(a.width, a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) s.Row(y)[x] = 0xFF000000u | (XGetPixel(img, x, y) & 0xFFFFFFu);
  XDestroyImage(img);
  return s;
}

// Where a screenshot of that name goes: the build folder's screenshots/
// (VQ318_TEST_SCREENSHOTS, set for every test), else the test folder of
// the build (VQ_SCREENSHOT_DIR, which the test target defines).
inline std::string ScreenshotPath(const std::string& name) {
  const char* dir = std::getenv("VQ318_TEST_SCREENSHOTS");
  const std::string folder = dir && *dir ? dir : VQ_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// Pixels that differ between two reads inside a rectangle of the window;
// -1 when the reads do not both cover it.
inline int Differing(const vq::Surface& a, const vq::Surface& b, const RECT& r) {
  if (a.width != b.width || a.height != b.height || a.width < r.right || a.height < r.bottom) return -1;
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += a.Row(y)[x] != b.Row(y)[x];
  return n;
}

class XClient {
 public:
  explicit XClient(const XServer& server) {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    dpy_ = XOpenDisplay(server.name().c_str());
  }
  ~XClient() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  Display* display() const { return dpy_; }
  ::Window root() const { return DefaultRootWindow(dpy_); }

  // The first window of the class `windowClass` that `pick` takes, depth first.
  ::Window Find(const std::function<bool(::Window, const XWindowAttributes&)>& pick,
                const std::string& windowClass = "VQ318") {
    std::function<::Window(::Window)> walk = [&](::Window w) -> ::Window {
      XClassHint hint{};
      if (XGetClassHint(dpy_, w, &hint)) {
        const bool ours = hint.res_class && std::string(hint.res_class) == windowClass;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        XWindowAttributes a{};
        if (ours && XGetWindowAttributes(dpy_, w, &a) && pick(w, a)) return w;
      }
      ::Window root, parent, *kids = nullptr;
      unsigned n = 0;
      ::Window found = 0;
      if (XQueryTree(dpy_, w, &root, &parent, &kids, &n))
        for (unsigned i = 0; i < n && !found; ++i) found = walk(kids[i]);
      if (kids) XFree(kids);
      return found;
    };
    return walk(root());
  }
  // A window of the class, shown, of exactly this size.
  ::Window FindShown(int width, int height, const std::string& windowClass = "VQ318") {
    return Find(
        [&](::Window, const XWindowAttributes& a) {
          return a.map_state == IsViewable && a.width == width && a.height == height;
        },
        windowClass);
  }
  // VQ318's main window: its big one.
  ::Window MainWindow() {
    return Find([](::Window, const XWindowAttributes& a) { return a.width >= 900 && a.height >= 600; });
  }
  // The tray icon: a small window of the class, shown, embedded in the tray.
  ::Window TrayIcon() {
    return Find([&](::Window w, const XWindowAttributes& a) {
      return a.width <= 64 && a.map_state == IsViewable && ParentOf(w) != root();
    });
  }
  // A small top-level window of the class, shown: a popup menu.
  ::Window PopupMenu() {
    return Find([&](::Window w, const XWindowAttributes& a) {
      return ParentOf(w) == root() && a.map_state == IsViewable && a.width < 400 && a.height < 600 &&
             (a.override_redirect || a.width < 300);
    });
  }
  ::Window ParentOf(::Window w) {
    ::Window root, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, w, &root, &parent, &kids, &n)) return 0;
    if (kids) XFree(kids);
    return parent;
  }
  bool Viewable(::Window w) {
    XWindowAttributes a{};
    return w && XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
  }
  // The window's size; {0, 0} when it is gone.
  SIZE SizeOf(::Window w) {
    XWindowAttributes a{};
    if (!w || !XGetWindowAttributes(dpy_, w, &a)) return {0, 0};
    return {a.width, a.height};
  }
  // The window's top-left corner on the screen.
  POINT Origin(::Window w) {
    ::Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(dpy_, w, root(), 0, 0, &x, &y, &child);
    return {x, y};
  }
  // A point of the window on the screen.
  POINT At(::Window w, POINT p) {
    const POINT o = Origin(w);
    return {o.x + p.x, o.y + p.y};
  }
  POINT CentreOf(::Window w) {
    const SIZE s = SizeOf(w);
    return At(w, {s.cx / 2, s.cy / 2});
  }

  vq::Surface Read(::Window w) { return ReadPixels(dpy_, w); }
  // The window's pixels once they hold still for a moment.
  vq::Surface Steady(::Window w, int ms = 15000) {
    vq::Surface last = Read(w), now;
    WaitFor(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(250));
          now = Read(w);
          const bool same = now.width > 0 && now.pixels == last.pixels;
          last = now;
          return same;
        },
        ms);
    return last;
  }
  // The whole screen, once it holds still, as a PNG of that name.
  bool Screenshot(const std::string& name) {
    const std::string path = ScreenshotPath(name);
    return vq::WriteSurfacePng(Steady(root()), std::wstring(path.begin(), path.end()));
  }

  // ---- input through the server ----
  void MoveTo(POINT pt) {
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), pt.x, pt.y, CurrentTime);
    XSync(dpy_, False);
  }
  void Click(POINT pt, unsigned button = 1) {
    MoveTo(pt);
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XSync(dpy_, False);
  }
  void DoubleClick(POINT pt) {
    Click(pt);
    Click(pt);
  }
  void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), down ? True : False, CurrentTime);
    XSync(dpy_, False);
  }
  void Type(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }
  // Printable ASCII text, key by key (with Shift where the keyboard map
  // puts the character on the shifted level).
  void TypeText(const std::string& text) {
    for (const char c : text) {
      const KeySym sym = static_cast<unsigned char>(c);
      const KeyCode code = XKeysymToKeycode(dpy_, sym);
      const bool shift = XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym;
      if (shift) Key(XK_Shift_L, true);
      Type(sym);
      if (shift) Key(XK_Shift_L, false);
    }
  }

 private:
  Display* dpy_ = nullptr;
};

}  // namespace vq::test
