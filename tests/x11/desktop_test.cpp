// The desktop services of the X11 display: the tray icon in a real tray
// manager, balloons in a real notification daemon (or our own popup), the
// pointer's speed on the server, the choice of the display and the run
// command.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/clock.h"
#include "platform/base/kernel.h"
#include "platform/shell/spi.h"
#include "platform/shell/tray.h"
#include "tests/support/program_folder.h"
#include "tests/support/simbus_daemon.h"
#include "tests/support/temp_files.h"
#include "tests/support/x_session.h"
#include "tests/x11/x11_fixture.h"

using namespace vq::test;

namespace {

constexpr UINT kTrayMessage = WM_USER + 1009;

class X11Desktop : public X11Test {
 protected:
  void TearDown() override {
    vq::ResetTray();
    X11Test::TearDown();
  }
  NOTIFYICONDATAW Icon(HWND hwnd) {
    NOTIFYICONDATAW n{};
    n.cbSize = sizeof n;
    n.hWnd = hwnd;
    n.uID = 128;
    n.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    n.uCallbackMessage = kTrayMessage;
    wcscpy(n.szTip, L"VQ318 Gaming Mouse");
    return n;
  }
  std::vector<LPARAM> TrayMessages(HWND hwnd) {
    std::vector<LPARAM> v;
    for (const Rec& r : Log())
      if (r.hwnd == hwnd && r.msg == kTrayMessage && r.wp == 128) v.push_back(r.lp);
    return v;
  }
  POINT TrayIconCentre(const vq::TrayIconKey& key) {
    ::Window w = x11_->TrayWindowOf(key), child;
    int x = 0, y = 0;
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, w, &a);
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    return {x + a.width / 2, y + a.height / 2};
  }
  bool Docked(const vq::TrayIconKey& key) {
    ::Window w = x11_->TrayWindowOf(key);
    if (!w) return false;
    ::Window root, parent, *kids = nullptr;
    unsigned n;
    if (!XQueryTree(dpy_, w, &root, &parent, &kids, &n)) return false;
    if (kids) XFree(kids);
    return parent != root && Viewable(w);  // embedded in the tray
  }
};

TEST_F(X11Desktop, TheTrayIconDocksInATrayManagerThatAppearsLaterAndItsClicksArrive) {
  HWND main = Make(WS_POPUP, 100, 100, 200, 100);
  NOTIFYICONDATAW n = Icon(main);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &n));
  const vq::TrayIconKey key{main, 128};
  Settle(200);
  EXPECT_FALSE(Docked(key)) << "no tray manager yet: the icon is state only";
  EXPECT_TRUE(vq::TrayIconExists(main, 128));

  vq::test::TrayManager tray(server_);
  ASSERT_TRUE(PumpUntil([&] { return Docked(key); }, 10000)) << "docked once the tray manager appeared";
  Settle(300);
  Screenshot("x11_tray_icon.png");
  // The icon shows the program's picture at the tray's size.
  {
    ::Window w = x11_->TrayWindowOf(key);
    vq::Surface s = Read(w);
    ASSERT_GT(s.width, 0);
    EXPECT_EQ(s.Row(s.height / 2)[s.width / 2] & 0xFFFFFF, 0xE8ECF0u) << "the mouse's body at the centre";
  }

  POINT c = TrayIconCentre(key);
  Log().clear();
  Click(c.x, c.y);
  ASSERT_TRUE(PumpUntil([&] { return TrayMessages(main).size() == 2; }));
  EXPECT_EQ(TrayMessages(main), (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  Settle(GetDoubleClickTime() + 100);
  Log().clear();
  Click(c.x, c.y);
  Click(c.x, c.y);
  ASSERT_TRUE(PumpUntil([&] { return TrayMessages(main).size() == 4; }));
  EXPECT_EQ(TrayMessages(main), (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  Log().clear();
  Click(c.x, c.y, 3);
  ASSERT_TRUE(PumpUntil([&] { return TrayMessages(main).size() == 2; }));
  EXPECT_EQ(TrayMessages(main), (std::vector<LPARAM>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
  POINT pt;
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, c.x) << "the cursor position the tray menu opens at";

  // Deleted, the icon leaves the tray.
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &n));
  EXPECT_EQ(x11_->TrayWindowOf(key), 0u);
}

// Clicks on the tray icon while the program is busy are dropped, as its
// windows' own clicks are; a click after it arrives.
TEST_F(X11Desktop, TrayClicksWhileTheProgramIsBusyAreDropped) {
  vq::ScopedVirtualClock clock(1000);
  vq::test::TrayManager tray(server_);
  POINT c{};
  bool busyDone = false;
  HWND main = Make(WS_POPUP, 100, 100, 200, 100, nullptr, [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m != kTrayMessage || lp != WM_LBUTTONUP || busyDone) return false;
    busyDone = true;
    vq::BeginBusy();
    Click(c.x, c.y, 3);
    Click(c.x, c.y);
    Sleep(5000);  // on the virtual clock
    vq::EndBusy();
    return false;
  });
  NOTIFYICONDATAW n = Icon(main);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &n));
  const vq::TrayIconKey key{main, 128};
  ASSERT_TRUE(PumpUntil([&] { return Docked(key); }, 10000));
  c = TrayIconCentre(key);
  Log().clear();
  Click(c.x, c.y);
  ASSERT_TRUE(PumpUntil([&] { return busyDone; }));
  Settle(300);
  EXPECT_EQ(TrayMessages(main), (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  Log().clear();
  Click(c.x, c.y, 3);
  ASSERT_TRUE(PumpUntil([&] { return TrayMessages(main).size() == 2; }));
  EXPECT_EQ(TrayMessages(main), (std::vector<LPARAM>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
}

// The tray icon's menu, opened as the program opens it (the window made
// foreground, then the menu), closes on Esc whether the window is shown or
// hidden in the tray, while another client's window has the X focus (the
// tray's click does not move it).
class X11TrayMenu : public X11Desktop, public testing::WithParamInterface<bool> {};

TEST_P(X11TrayMenu, EscClosesIt) {
  const bool windowShown = GetParam();
  vq::test::TrayManager tray(server_);
  constexpr UINT_PTR kEscTimer = 7;
  bool menuEnded = false, endedByEsc = false;
  int ticks = 0;
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 100, L"Exit");
  HWND main = Make(WS_POPUP | (windowShown ? WS_VISIBLE : 0), 100, 100, 200, 100, nullptr,
                   [&](HWND self, UINT m, WPARAM wp, LPARAM lp, LRESULT*) {
                     if (m == kTrayMessage && lp == WM_RBUTTONUP) {
                       SetForegroundWindow(self);
                       POINT pt;
                       GetCursorPos(&pt);
                       SetTimer(self, kEscTimer, 100, nullptr);
                       TrackPopupMenu(menu, 0, pt.x, pt.y, 0, self, nullptr);
                       KillTimer(self, kEscTimer);
                       menuEnded = true;
                     } else if (m == WM_TIMER && wp == kEscTimer) {
                       // Inside the menu's loop: the menu is up and holds the capture.
                       if (++ticks == 1) Type(XK_Escape);
                       if (ticks == 30) EndMenu();  // not closed by Esc within 3 s
                       endedByEsc = ticks < 30;
                     }
                     return false;
                   });
  NOTIFYICONDATAW n = Icon(main);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &n));
  const vq::TrayIconKey key{main, 128};
  ASSERT_TRUE(PumpUntil([&] { return Docked(key); }, 10000));
  if (windowShown) {
    ASSERT_TRUE(Shown(main));
  }
  ::Window foreign = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 700, 400, 200, 150, 0, 0, 0);
  XMapWindow(dpy_, foreign);
  XSync(dpy_, False);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(foreign); }));
  XSetInputFocus(dpy_, foreign, RevertToParent, CurrentTime);
  XSync(dpy_, False);
  Settle(100);
  const POINT c = TrayIconCentre(key);
  Click(c.x, c.y, 3);
  ASSERT_TRUE(PumpUntil([&] { return menuEnded; }, 10000));
  EXPECT_TRUE(endedByEsc) << "Esc closed the menu";
  EXPECT_GE(ticks, 1);
  EXPECT_TRUE(IsWindow(main)) << "nothing chosen";
  EXPECT_EQ(IsWindowVisible(main) != FALSE, windowShown);
  DestroyMenu(menu);
}

INSTANTIATE_TEST_SUITE_P(Window, X11TrayMenu, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Shown" : "Hidden"; });

TEST_F(X11Desktop, ABalloonIsADesktopNotification) {
  vq::test::NotificationDaemon dunst(server_);
  ASSERT_TRUE(dunst.ready());
  setenv("DBUS_SESSION_BUS_ADDRESS", dunst.bus().c_str(), 1);
  HWND main = Make(WS_POPUP, 100, 100, 200, 100);
  NOTIFYICONDATAW n = Icon(main);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &n));
  n.uFlags = 0x17;
  wcscpy(n.szInfo, L"Switch DPI into the third stage 1600");
  wcscpy(n.szInfoTitle, L"Info");
  n.dwInfoFlags = NIIF_INFO;
  n.uTimeout = 5000;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &n));
  ASSERT_TRUE(vq::test::WaitFor([&] { return dunst.Ctl({"count", "displayed"}).find('1') == 0; }, 30000))
      << dunst.Ctl({"count"});
  Settle(300);
  Screenshot("x11_balloon_notification.png");
  dunst.Ctl({"close-all"});
  std::string history;
  EXPECT_TRUE(vq::test::WaitFor(
      [&] { return (history = dunst.Ctl({"history"})).find("third stage") != std::string::npos; }, 30000));
  EXPECT_NE(history.find("\"Switch DPI into the third stage 1600\""), std::string::npos) << history;
  EXPECT_NE(history.find("\"Info\""), std::string::npos);
  EXPECT_NE(history.find("\"VQ318\""), std::string::npos) << "the application's name";
  EXPECT_NE(history.find("10000000"), std::string::npos) << "5 s is held for 10 s, as Windows does";
  EXPECT_EQ(x11_->BalloonPopupWindow(), 0u);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(X11Desktop, WithoutANotificationServiceTheBalloonIsOurOwnPopup) {
  HWND main = Make(WS_POPUP, 100, 100, 200, 100);
  NOTIFYICONDATAW n = Icon(main);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &n));
  n.uFlags = 0x17;
  wcscpy(n.szInfo, L"The system did not detect VQ318 gaming mouse!");
  wcscpy(n.szInfoTitle, L"Warning");
  n.uTimeout = 100;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &n));
  ASSERT_TRUE(PumpUntil([&] { return Viewable(x11_->BalloonPopupWindow()); }));
  ::Window popup = x11_->BalloonPopupWindow();
  ::Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(dpy_, popup, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
  EXPECT_GT(x, 1280 / 2) << "the top-right corner without a tray";
  EXPECT_LT(y, 100);
  vq::Surface s = Read(popup);
  int bright = 0;
  for (std::uint32_t p : s.pixels) bright += (p & 0xFF) > 0xA0;
  EXPECT_GT(bright, 50) << "the title and the text are drawn";
  Screenshot("x11_balloon_popup.png");
  // A click closes it.
  Click(x + 20, y + 20);
  EXPECT_TRUE(PumpUntil([&] { return x11_->BalloonPopupWindow() == 0; }));
}

TEST_F(X11Desktop, PointerSpeedAndAccelerationGoToTheServer) {
  const std::string dir = testing::TempDir() + "/x11_spi_" + std::to_string(getpid());
  vq::shell::SetPointerSettingsFilesForTesting(dir + "/config.ini", dir + "/session.ini");
  int mouse[3] = {6, 10, 1};
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETMOUSE, 0, mouse, SPIF_SENDCHANGE));
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(std::intptr_t{15}), SPIF_SENDCHANGE));
  int num = 0, den = 0, threshold = 0;
  XGetPointerControl(dpy_, &num, &den, &threshold);
  EXPECT_EQ(num, 3);  // 15/10 x 2
  EXPECT_EQ(den, 1);
  EXPECT_EQ(threshold, 6);
  // Without SPIF_SENDCHANGE the server keeps what it has.
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(std::intptr_t{10}), 0));
  XGetPointerControl(dpy_, &num, &den, &threshold);
  EXPECT_EQ(num, 3);
  int none[3] = {0, 0, 0};
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETMOUSE, 0, none, SPIF_SENDCHANGE));
  XGetPointerControl(dpy_, &num, &den, &threshold);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(den, 1);
  vq::shell::SetPointerSettingsFilesForTesting("", "");
  std::filesystem::remove_all(dir);
}

// ---- programs ----

std::string RunShell(const std::vector<std::string>& args, const std::vector<std::string>& env, int* status) {
  std::string cmd;
  for (const auto& a : args) cmd += "'" + a + "' ";
  vq::test::Child c({"sh", "-c", cmd + "2>&1; echo \"status=$?\""}, env, true);
  std::string all, line;
  for (int i = 0; i < 1000; ++i) {
    line = c.ReadLine(120000);
    if (line.rfind("status=", 0) == 0) {
      *status = std::atoi(line.c_str() + 7);
      return all;
    }
    if (line.empty() && !c.running()) break;
    all += line + "\n";
  }
  *status = -1;
  return all;
}

TEST(X11Program, ADisplayThatCannotBeOpenedIsOneLineAndStatusOne) {
  const char* dist = std::getenv("VQ318_TEST_DIST");
  const std::string program = std::string(dist ? dist : VQ_TEST_DIST_DIR) + "/VQ318.exe";
  int status = 0;
  std::string out = RunShell({program}, {"DISPLAY=:65000"}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "VQ318.exe: cannot open the X display \":65000\"\n");
  out = RunShell({program}, {"VQ318_DISPLAY=x11"}, &status);  // asked for X11 without a display
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("cannot open the X display"), std::string::npos) << out;
}

// The run command without a display, screenshot to `shot`.  It runs VQ318
// as the user's program, in the runtime folder it is given: this test
// program's own (tests/support/test_environment.cpp).
std::string RunCommand(const std::string& shot, int* status) {
  const char* dist = std::getenv("VQ318_TEST_DIST");
  return RunShell({"bash", std::string(VQ_SOURCE_DIR) + "/tools/run.sh"},
                  {std::string("VQ318_RUN_DIST=") + (dist ? dist : VQ_TEST_DIST_DIR),
                   std::string("VQ318_RUN_XSHOT=") + VQ_XSHOT, "VQ318_RUN_SHOT=" + shot, "VQ318_RUN_ONCE=1"},
                  status);
}

TEST(X11Program, TheRunCommandWithoutADisplayShowsVQ318OnItsOwnXvfbAndSavesAScreenshot) {
  const std::string shot = std::string(VQ_SCREENSHOT_DIR) + "/run_command.png";
  std::filesystem::remove(shot);
  int status = 0;
  std::string out = RunCommand(shot, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("screenshot: " + shot), std::string::npos) << out;
  EXPECT_NE(out.find("vq318-simbus ctl"), std::string::npos) << "how to drive the simulated mouse\n" << out;
  ASSERT_TRUE(std::filesystem::exists(shot)) << out;
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

// VQ318 with its mouse, on a screen without a window manager: after the
// splash its main window opens in the middle of the screen.
TEST(X11Program, VQ318OpensItsMainWindowCentredOnTheScreen) {
  // A program folder of its own: the files copied, the skins linked.
  ProgramFolder folder(ProgramFiles::kAll);
  TempFolder runtime;
  XServer x(1920, 1080);
  ASSERT_TRUE(x.running());
  SimBusDaemon bus;
  ASSERT_TRUE(bus.running());
  Child program({folder.File("VQ318.exe")},
                {x.env(), "VQ318_DISPLAY=x11", "VQ318_SIMBUS=" + bus.socket(), "XDG_RUNTIME_DIR=" + runtime.path()},
                false);
  // The splash closes while the test lists the windows: an error about a
  // window gone is no reason to end the test (and leave its children).
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* dpy = XOpenDisplay(x.name().c_str());
  ASSERT_NE(dpy, nullptr);
  // The main window: a shown top-level window of main.png's size.
  auto mainWindowAt = [&](POINT* at) {
    ::Window root = DefaultRootWindow(dpy), parent, *kids = nullptr;
    unsigned n = 0;
    bool found = false;
    if (XQueryTree(dpy, root, &root, &parent, &kids, &n)) {
      for (unsigned i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable && a.width == 1000 && a.height == 645) {
          *at = {a.x, a.y};
          found = true;
        }
      }
      if (kids) XFree(kids);
    }
    return found;
  };
  POINT at{-1, -1};
  EXPECT_TRUE(WaitFor([&] { return mainWindowAt(&at); }, 30000)) << "no main window within 30 s";
  EXPECT_EQ(at.x, (1920 - 1000) / 2);
  EXPECT_EQ(at.y, (1080 - 645) / 2);
  XCloseDisplay(dpy);
  program.Stop(20000);
}

// Another VQ318 of the user holds the single-instance name: the run
// command says so as soon as its VQ318 has ended, instead of waiting for a
// window that never comes.
TEST(X11Program, TheRunCommandSaysAtOnceWhenAnotherVQ318OfTheUserRuns) {
  HANDLE other = CreateMutexW(nullptr, FALSE, L"ZB402VQ318_Mutex");
  ASSERT_NE(other, nullptr);
  const std::string shot = std::string(VQ_SCREENSHOT_DIR) + "/run_command_refused.png";
  std::filesystem::remove(shot);
  int status = 0;
  std::string out = RunCommand(shot, &status);
  // Told when VQ318 ended, not after the wait for a window (which a loaded
  // machine's start-up times cannot tell apart).
  EXPECT_EQ(out.find("showed no window"), std::string::npos) << "not the 30 s wait for a window\n" << out;
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("another VQ318 of this user is running"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(shot));
  CloseHandle(other);
}

}  // namespace
