// Top-level windows as X windows: where they are, what they are called and
// what they show.
#include "tests/x11/x11_fixture.h"

#include <X11/Xatom.h>

using namespace vq::test;

namespace {

// Adds readers of what the server holds for an X window: its text and 32-bit properties, and its
// rectangle in root coordinates.
class X11Windows : public X11Test {
 protected:
  // The length argument counts 32-bit units, so up to 256 KiB is read without deleting the
  // property. For 8-bit data such as UTF8_STRING, n is the byte count. A missing property or
  // failed request gives an empty string.
  std::string Utf8Property(::Window w, const char* name) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string s;
    if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, name, False), 0, 65536, False, AnyPropertyType, &type, &format,
                           &n, &after, &data) == Success &&
        data)
      s.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    return s;
  }
  // Xlib hands format-32 data as an array of C long whatever the platform's long width, so the
  // cast is exact. Any other format, or a missing property, gives an empty vector.
  std::vector<long> LongProperty(::Window w, const char* name) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::vector<long> v;
    if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, name, False), 0, 65536, False, AnyPropertyType, &type, &format,
                           &n, &after, &data) == Success &&
        data && format == 32)
      v.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
    if (data) XFree(data);
    return v;
  }
  Atom AtomOf(const char* name) { return XInternAtom(dpy_, name, False); }
  // The origin comes from translating the window's (0,0) to the root, and the size from its
  // attributes. A window at 120,90 sized 300x200 gives {120, 90, 420, 290}.
  RECT Geometry(::Window w) {
    ::Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, w, &a);
    return {x, y, x + a.width, y + a.height};
  }
};

TEST_F(X11Windows, AWindowIsShownAtItsPositionWithItsTitleAndTheComposedPixels) {
  // The top window starts hidden, so its title and child are in place before ShowWindow maps it.
  HWND top = Make(WS_POPUP, 120, 90, 300, 200, nullptr, Painted(RGB(0x20, 0x80, 0xC0)));
  HWND child = Make(WS_CHILD | WS_VISIBLE, 20, 20, 60, 40, top, Painted(RGB(0xE0, 0x40, 0x30)));
  (void)child;
  SetWindowTextW(top, L"VQ318 测试");
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(Shown(top));
  ::Window w = XOf(top);
  EXPECT_EQ(Geometry(w).left, 120);
  EXPECT_EQ(Geometry(w).top, 90);
  EXPECT_EQ(Geometry(w).right, 420);
  EXPECT_EQ(Geometry(w).bottom, 290);
  EXPECT_EQ(Utf8Property(w, "_NET_WM_NAME"), "VQ318 测试");
  // Undecorated, at the position it asked for.
  std::vector<long> motif = LongProperty(w, "_MOTIF_WM_HINTS");
  // In the Motif hints, bit 2 of the flags word marks the decorations field (index 2) as set, and
  // 0 there means no decorations.
  ASSERT_GE(motif.size(), 3u);
  EXPECT_EQ(motif[0] & 2, 2);
  EXPECT_EQ(motif[2], 0);
  XSizeHints hints{};
  long supplied;
  ASSERT_TRUE(XGetWMNormalHints(dpy_, w, &hints, &supplied));
  // USPosition marks the position as asked for, so a window manager keeps it rather than placing
  // the window itself.
  EXPECT_TRUE(hints.flags & USPosition);

  vq::Surface want = vq::ComposeWindow(top);
  // The sizes must match first, so the pixel loop below never reads past the end of the shown
  // buffer.
  ASSERT_TRUE(PumpUntil([&] { return Read(w).pixels.size() == want.pixels.size(); }));
  vq::Surface shown;
  ASSERT_TRUE(PumpUntil([&] {
    shown = Read(w);
    for (size_t i = 0; i < want.pixels.size(); ++i)
      if ((shown.pixels[i] & 0xFFFFFF) != (want.pixels[i] & 0xFFFFFF)) return false;
    return true;
  })) << "the server shows other pixels than the composition";
  Screenshot("x11_window_shown.png");

  // A change of one child reaches the screen without the rest being sent again.
  SetWindowPos(child, nullptr, 200, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  UpdateWindow(top);
  want = vq::ComposeWindow(top);
  EXPECT_TRUE(PumpUntil([&] {
    shown = Read(w);
    // The moved child now covers (200..260, 120..160), so (210,130) is red, while (30,30), where
    // it stood before, shows the parent's blue again.
    return (shown.Row(130)[210] & 0xFFFFFF) == 0xE04030 && (shown.Row(30)[30] & 0xFFFFFF) == 0x2080C0;
  }));

  // Expose is served from the last frame: covering and uncovering the window
  // repaints nothing in the window system.
  Log().clear();
  XSetWindowAttributes a{};
  // Override-redirect keeps the cover out of any window manager's hands. At 100,80 sized 400x300,
  // it covers the whole window at 120..420 x 90..290.
  a.override_redirect = True;
  ::Window cover = XCreateWindow(dpy_, DefaultRootWindow(dpy_), 100, 80, 400, 300, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect, &a);
  XMapRaised(dpy_, cover);
  XSync(dpy_, False);
  Settle(100);
  XDestroyWindow(dpy_, cover);
  XSync(dpy_, False);
  EXPECT_TRUE(PumpUntil([&] { return (Read(w).Row(130)[210] & 0xFFFFFF) == 0xE04030; }));
  // The log was cleared before the cover, so any WM_PAINT counted here would come from the expose.
  EXPECT_EQ(Count(top, WM_PAINT), 0);
}

TEST_F(X11Windows, KindsOwnersAndStatesReachTheWindowManager) {
  HWND main = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
  HWND dialog = Make(WS_POPUP | WS_VISIBLE, 150, 150, 200, 100, main);
  HWND tool = Make(WS_POPUP | WS_VISIBLE, 500, 100, 100, 100, nullptr, nullptr, L"TestWnd", 0,
                   WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  ASSERT_TRUE(Shown(main) && Shown(dialog) && Shown(tool));
  auto type = [&](HWND h) {
    std::vector<long> v = LongProperty(XOf(h), "_NET_WM_WINDOW_TYPE");
    return v.empty() ? Atom(0) : Atom(v[0]);
  };
  EXPECT_EQ(type(main), AtomOf("_NET_WM_WINDOW_TYPE_NORMAL"));
  EXPECT_EQ(type(dialog), AtomOf("_NET_WM_WINDOW_TYPE_DIALOG"));
  ::Window transientFor = 0;
  ASSERT_TRUE(XGetTransientForHint(dpy_, XOf(dialog), &transientFor));
  EXPECT_EQ(transientFor, XOf(main));
  std::vector<long> states = LongProperty(XOf(tool), "_NET_WM_STATE");
  EXPECT_NE(std::find(states.begin(), states.end(), long(AtomOf("_NET_WM_STATE_SKIP_TASKBAR"))), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), long(AtomOf("_NET_WM_STATE_ABOVE"))), states.end());
  std::vector<long> icon = LongProperty(XOf(main), "_NET_WM_ICON");
  // _NET_WM_ICON holds width, then height, then width*height pixels: 2 + 1024 longs for 32x32.
  ASSERT_EQ(icon.size(), 2u + 32 * 32) << "the program's picture until the window has an icon";
  EXPECT_EQ(icon[0], 32);
  EXPECT_EQ(icon[1], 32);
  std::vector<long> protocols = LongProperty(XOf(main), "WM_PROTOCOLS");
  EXPECT_NE(std::find(protocols.begin(), protocols.end(), long(AtomOf("WM_DELETE_WINDOW"))), protocols.end());

  // Hidden, the X window goes; moved, it follows.
  ShowWindow(tool, SW_HIDE);
  EXPECT_TRUE(PumpUntil([&] { return !Viewable(XOf(tool)); }));
  SetWindowPos(main, nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(PumpUntil([&] { return Geometry(XOf(main)).left == 40 && Geometry(XOf(main)).top == 60; }));
  // Destroyed, so is the X window.
  ::Window gone = XOf(dialog);
  DestroyWindow(dialog);
  // Once the window is destroyed, XOf maps it to no X window.
  EXPECT_EQ(XOf(dialog), 0u);
  XSync(dpy_, False);
  // The X window is checked through its id kept from before the destroy.
  EXPECT_FALSE(Viewable(gone));
}

TEST_F(X11Windows, TheWindowManagersCloseIsTheCloseBox) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  ASSERT_TRUE(Shown(top));
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = XOf(top);
  e.xclient.message_type = AtomOf("WM_PROTOCOLS");
  e.xclient.format = 32;
  // This is the same message a window manager sends for its close button: the protocol atom
  // WM_DELETE_WINDOW with a timestamp in the second slot.
  e.xclient.data.l[0] = static_cast<long>(AtomOf("WM_DELETE_WINDOW"));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy_, XOf(top), False, NoEventMask, &e);
  XSync(dpy_, False);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(top); })) << "SC_CLOSE -> WM_CLOSE -> DestroyWindow";
  bool sawSysClose = false;
  for (const Rec& r : Log())
    if (r.hwnd == top && r.msg == WM_SYSCOMMAND && (r.wp & 0xFFF0) == SC_CLOSE) sawSysClose = true;
  EXPECT_TRUE(sawSysClose);
}

}  // namespace
