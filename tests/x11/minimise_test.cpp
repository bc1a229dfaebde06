// Minimising and restoring on X11, with a window manager (openbox) and
// without one, and the popup menu's end on a click outside the program:
// through the input a user gives (XTest, xdotool) and the pixels the server
// shows.
#include <memory>
#include <string>

#include "tests/x11/x11_fixture.h"

using namespace vq::test;

namespace {

enum class Manager { kNone, kOpenbox };
// How the minimised window comes back: the window manager's activation (as
// a taskbar asks for it) or ShowWindow (as the tray's double click does).
enum class Restore { kActivation, kShowWindow };

struct MinimiseCase {
  const char* name;
  Manager manager;
  Restore restore;
};

// clang-format off
const MinimiseCase kMinimiseCases[] = {
    {"NoWindowManager_ShowWindow", Manager::kNone,    Restore::kShowWindow},
    {"Openbox_Activation",         Manager::kOpenbox, Restore::kActivation},
    {"Openbox_ShowWindow",         Manager::kOpenbox, Restore::kShowWindow},
};
// clang-format on

class X11Minimise : public X11Test, public testing::WithParamInterface<MinimiseCase> {
 protected:
  void SetUp() override {
    if (GetParam().manager == Manager::kOpenbox) {
      wm_ = std::make_unique<WindowManager>(server_);
      ASSERT_TRUE(wm_->ready()) << "openbox did not start";
    }
    X11Test::SetUp();
  }
  std::unique_ptr<WindowManager> wm_;
};

constexpr COLORREF kBefore = RGB(0x20, 0x80, 0xC0);
constexpr COLORREF kAfter = RGB(0x30, 0xB0, 0x40);

std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST_P(X11Minimise, TheProgramsMinimiseAndARestoreLeaveTheWindowAlive) {
  COLORREF colour = kBefore;
  HWND top = Make(WS_POPUP | WS_VISIBLE, 200, 150, 300, 200, nullptr,
                  [&](HWND self, UINT m, WPARAM, LPARAM, LRESULT* r) { return Paints(colour)(self, m, 0, 0, r); });
  // A control: its click changes what the window shows.
  HWND control = Make(WS_CHILD | WS_VISIBLE, 20, 20, 80, 40, top,
                      Paints(RGB(0xE0, 0x40, 0x30), [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
                        if (m == WM_LBUTTONUP) {
                          colour = kAfter;
                          InvalidateRect(top, nullptr, FALSE);
                        }
                        return false;
                      }));
  ASSERT_TRUE(Shown(top));
  const ::Window w = XOf(top);
  auto shows = [&](COLORREF c) {
    return PumpUntil([&] {
      const vq::Surface s = Read(w);
      return s.height == 200 && (s.Row(150)[250] & 0xFFFFFF) == Rgb(c);
    });
  };
  ASSERT_TRUE(shows(kBefore));

  // The program's own minimise box.
  SendMessageW(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(top));
  ASSERT_TRUE(PumpUntil([&] { return !Viewable(w); })) << "minimised, the window is off the screen";
  Settle(300);
  EXPECT_TRUE(IsIconic(top));

  Log().clear();
  if (GetParam().restore == Restore::kActivation) {
    Child activate({"xdotool", "windowactivate", std::to_string(w)}, {server_.env()}, false);
    ASSERT_TRUE(PumpUntil([&] { return !activate.running(); }, 10000));
  } else {
    ShowWindow(top, SW_SHOW);
    SetForegroundWindow(top);
  }
  ASSERT_TRUE(PumpUntil([&] { return Viewable(w) && !IsIconic(top); })) << "restored";
  bool restoredSize = false;
  for (const Rec& r : Log())
    if (r.hwnd == top && r.msg == WM_SIZE && r.wp == SIZE_RESTORED && r.lp == MAKELPARAM(300, 200)) restoredSize = true;
  EXPECT_TRUE(restoredSize) << "WM_SIZE SIZE_RESTORED";
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; }));

  // The restored window takes clicks and shows what they change.
  Click(260, 190);
  EXPECT_TRUE(PumpUntil([&] { return Count(control, WM_LBUTTONUP) == 1; })) << "the click reaches the control";
  EXPECT_TRUE(shows(kAfter)) << "and the window repaints";
  Screenshot(std::string("x11_restored_") + GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Ways, X11Minimise, testing::ValuesIn(kMinimiseCases),
                         [](const testing::TestParamInfo<MinimiseCase>& i) { return std::string(i.param.name); });

// A window the program shows while the window manager is still starting
// (it has taken over the screen, its event loop not yet running) comes on
// the screen all the same.
TEST_F(X11Test, AWindowShownWhileTheWindowManagerStartsComesOnTheScreen) {
  WindowManager wm(server_, false);
  // The moment it has taken over the screen (its client list is there).
  const Atom clients = XInternAtom(dpy_, "_NET_CLIENT_LIST", False);
  ASSERT_TRUE(WaitFor(
      [&] {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), clients, 0, 1, False, AnyPropertyType, &type, &format, &n,
                           &after, &data);
        if (data) XFree(data);
        return type != 0;
      },
      30000))
      << "openbox did not start";
  HWND top = Make(WS_POPUP | WS_VISIBLE, 200, 150, 300, 200, nullptr, Painted(kBefore));
  EXPECT_TRUE(Shown(top));
}

// Without a window manager, a popup menu ends on a press anywhere outside it:
// on the bare desktop or on another client's window, which never sees it.
class X11MenuOutside : public X11Test, public testing::WithParamInterface<bool> {};

TEST_P(X11MenuOutside, APressOutsideTheProgramEndsTheMenuAndIsConsumed) {
  const bool onForeignWindow = GetParam();
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, Painted(kBefore));
  ASSERT_TRUE(Shown(owner));
  // Another client's window, told of every press on it.
  ::Window foreign = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 700, 400, 200, 150, 0, 0, 0);
  XSelectInput(dpy_, foreign, ButtonPressMask | ButtonReleaseMask);
  XMapWindow(dpy_, foreign);
  XSync(dpy_, False);
  ASSERT_TRUE(WaitFor([&] { return Viewable(foreign); }, 10000));
  const POINT outside = onForeignWindow ? POINT{800, 470} : POINT{1000, 150};

  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1001, L"Help");
  AppendMenuW(menu, MF_STRING, 1002, L"Web");
  // Once the menu's loop runs, the user presses outside it.  Should the
  // menu stay, it is ended after a while, and the test fails.
  bool menuShown = false, stayed = false;
  Handlers()[owner] = [&](HWND self, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_TIMER) return false;
    HWND popup = FindWindowW(L"#32768", nullptr);
    if (wp == 7 && popup && Viewable(XOf(popup))) {
      KillTimer(self, 7);
      menuShown = true;
      Click(outside.x, outside.y);
    } else if (wp == 8) {
      KillTimer(self, 8);
      stayed = popup != nullptr;
      EndMenu();
    }
    *r = 0;
    return true;
  };
  SetTimer(owner, 7, 20, nullptr);
  SetTimer(owner, 8, 5000, nullptr);
  const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 150, 150, 0, owner, nullptr);
  KillTimer(owner, 7);
  KillTimer(owner, 8);
  DestroyMenu(menu);
  EXPECT_TRUE(menuShown);
  EXPECT_FALSE(stayed) << "the menu stayed open after the press outside";
  EXPECT_EQ(chosen, 0) << "nothing chosen";
  EXPECT_EQ(FindWindowW(L"#32768", nullptr), nullptr) << "the menu is gone";
  Settle(100);
  bool foreignSawIt = false;
  while (XPending(dpy_)) {
    XEvent e;
    XNextEvent(dpy_, &e);
    if (e.type == ButtonPress || e.type == ButtonRelease) foreignSawIt = true;
  }
  EXPECT_FALSE(foreignSawIt) << "the press is consumed";
  XDestroyWindow(dpy_, foreign);
}

INSTANTIATE_TEST_SUITE_P(Where, X11MenuOutside, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "OnAnotherClientsWindow" : "OnTheBareDesktop");
                         });

}  // namespace
