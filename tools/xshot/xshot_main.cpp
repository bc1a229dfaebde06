// vq318-xshot: waits until a window of a class is shown on $DISPLAY, then
// saves the whole screen as PNG.
//
//   vq318-xshot [--class CLASS] [--timeout SECONDS] OUTPUT.png
//
// Exit status 0 when the screenshot was written, 1 when the window did not
// appear in time or the display or file failed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/base/unicode.h"
#include "platform/display/display.h"

namespace {

bool ShownWindowOfClass(Display* dpy, Window parent, const std::string& cls) {
  Window rootRet, parentRet, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, parent, &rootRet, &parentRet, &kids, &n)) return false;
  bool found = false;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, kids[i], &a) || a.map_state != IsViewable) continue;
    XClassHint hint{};
    if (XGetClassHint(dpy, kids[i], &hint)) {
      found = hint.res_class && cls == hint.res_class;
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    if (!found) found = ShownWindowOfClass(dpy, kids[i], cls);  // below a window manager's frame
  }
  if (kids) XFree(kids);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cls = "VQ318", out;
  double timeout = 30;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--class") && i + 1 < argc)
      cls = argv[++i];
    else if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc)
      timeout = std::atof(argv[++i]);
    else
      out = argv[i];
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: vq318-xshot [--class CLASS] [--timeout SECONDS] OUTPUT.png\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "vq318-xshot: cannot open the X display\n");
    return 1;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  bool shown = false;
  while (!(shown = ShownWindowOfClass(dpy, DefaultRootWindow(dpy), cls)) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (!shown) {
    std::fprintf(stderr, "vq318-xshot: no window of class %s was shown within %g s\n", cls.c_str(), timeout);
    XCloseDisplay(dpy);
    return 1;
  }
  // The program presents at its next idle moment after showing the window.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const int w = DisplayWidth(dpy, DefaultScreen(dpy)), h = DisplayHeight(dpy, DefaultScreen(dpy));
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                          AllPlanes, ZPixmap);
  if (!img) {
    XCloseDisplay(dpy);
    return 1;
  }
  vq::Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned long p = XGetPixel(img, x, y);
      s.Row(y)[x] = 0xFF000000u | (p & 0xFFFFFFu);
    }
  XDestroyImage(img);
  XCloseDisplay(dpy);
  if (!vq::WriteSurfacePng(s, vq::Utf8ToWide(out))) {
    std::fprintf(stderr, "vq318-xshot: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s\n", out.c_str());
  return 0;
}
