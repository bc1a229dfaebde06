// The real VQ318 on X11, on the simulated mouse: its minimise box, a restore
// as a user makes it (the window manager's activation with openbox, the
// tray's double click without a window manager), then a click on Side View
// must change the picture; and, with openbox, the setting accordion: a
// section opened by its header, a DPI value typed and taken with Enter,
// the column scrolled by the wheel.  Without a window manager, with a
// notification service: a mouse event's balloon as a desktop notification,
// and the tray menu's Exit.  Everything goes through the server: XTest
// input, xdotool, and the pixels the server shows.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/simbus_daemon.h"
#include "tests/support/temp_files.h"
#include "tests/x11/x11_fixture.h"

using namespace vq::test;
namespace fs = std::filesystem;

namespace {

enum class Manager { kNone, kOpenbox };

// The program's windows are found by their class; the main window is the
// big one, the tray icon a small one embedded in the tray.
class ProgramOnX : public testing::TestWithParam<Manager> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running()) << "Xvfb did not start";
    if (GetParam() == Manager::kOpenbox) {
      wm_ = std::make_unique<WindowManager>(server_);
      ASSERT_TRUE(wm_->ready()) << "openbox did not start";
    } else {
      tray_ = std::make_unique<TrayManager>(server_);
    }
    x_ = std::make_unique<XClient>(server_);
    dpy_ = x_->display();
    ASSERT_NE(dpy_, nullptr);
    ASSERT_TRUE(mouse_.running());
    const char* dist = std::getenv("VQ318_TEST_DIST");
    fs::copy(dist ? dist : VQ_TEST_DIST_DIR, folder_.File("program"), fs::copy_options::recursive);
    const std::string runtime = folder_.File("runtime");
    mkdir(runtime.c_str(), 0700);
    std::vector<std::string> env = {server_.env(), "VQ318_DISPLAY=x11", "VQ318_SIMBUS=" + mouse_.socket(),
                                    "XDG_RUNTIME_DIR=" + runtime};
    env.insert(env.end(), extraEnv_.begin(), extraEnv_.end());
    program_ = Child({folder_.File("program/VQ318.exe")}, env, false);
  }
  void TearDown() override { program_.Stop(); }

  // The kit's client connection does the finding, reading and input.
  ::Window Find(const std::function<bool(::Window, const XWindowAttributes&)>& pick) { return x_->Find(pick); }
  ::Window MainWindow() { return x_->MainWindow(); }
  ::Window TrayIcon() { return x_->TrayIcon(); }
  bool Viewable(::Window w) { return x_->Viewable(w); }
  POINT Origin(::Window w) { return x_->Origin(w); }
  vq::Surface Read(::Window w) { return x_->Read(w); }
  vq::Surface Steady(::Window w) { return x_->Steady(w); }
  void Click(POINT pt, unsigned button = 1) { x_->Click(pt, button); }
  void Type(KeySym sym) { x_->Type(sym); }
  void Save(const vq::Surface& s, const std::string& label) {
    const std::string name = std::string(GetParam() == Manager::kOpenbox ? "openbox" : "no_wm");
    const std::string path = ScreenshotPath("x11_program_" + name + "_" + label + ".png");
    EXPECT_TRUE(vq::WriteSurfacePng(s, std::wstring(path.begin(), path.end()))) << path;
  }

  XServer server_;
  std::unique_ptr<WindowManager> wm_;
  std::unique_ptr<TrayManager> tray_;
  SimBusDaemon mouse_;
  TempFolder folder_;
  Child program_;
  std::unique_ptr<XClient> x_;
  Display* dpy_ = nullptr;
  std::vector<std::string> extraEnv_;  // more environment for the program
};

// The mouse picture, where the view tabs change what is drawn.
constexpr RECT kPicture{300, 200, 700, 520};
constexpr POINT kMinimiseBox{965, 12};
constexpr POINT kSideView{534, 541};

TEST_P(ProgramOnX, AfterTheMinimiseBoxARestoredMainWindowTakesClicks) {
  ::Window main = 0;
  ASSERT_TRUE(WaitFor([&] { return Viewable(main = MainWindow()); }, 30000)) << "the main window after the splash";
  const vq::Surface shown = Steady(main);
  ASSERT_GT(shown.width, 0);

  POINT o = Origin(main);
  Click({o.x + kMinimiseBox.x, o.y + kMinimiseBox.y});
  ASSERT_TRUE(WaitFor([&] { return !Viewable(main); }, 10000)) << "minimised, the window leaves the screen";

  if (GetParam() == Manager::kOpenbox) {
    Child activate({"xdotool", "windowactivate", std::to_string(main)}, {server_.env()}, false);
    ASSERT_TRUE(WaitFor([&] { return !activate.running(); }, 10000));
  } else {
    ::Window icon = 0;
    ASSERT_TRUE(WaitFor([&] { return (icon = TrayIcon()) != 0; }, 10000)) << "the tray icon";
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, icon, &a);
    const POINT io = Origin(icon);
    Click({io.x + a.width / 2, io.y + a.height / 2});
    Click({io.x + a.width / 2, io.y + a.height / 2});
  }
  ASSERT_TRUE(WaitFor([&] { return Viewable(main); }, 10000)) << "restored";
  const vq::Surface restored = Steady(main);
  Save(restored, "restored");
  o = Origin(main);
  if (GetParam() == Manager::kNone) {
    // The tray's restore centres the window on the screen.
    const int sw = DisplayWidth(dpy_, DefaultScreen(dpy_)), sh = DisplayHeight(dpy_, DefaultScreen(dpy_));
    EXPECT_NEAR(o.x, (sw - restored.width) / 2, 1);
    EXPECT_NEAR(o.y, (sh - restored.height) / 2, 1);
  }

  Click({o.x + kSideView.x, o.y + kSideView.y});
  const vq::Surface side = Steady(main);
  Save(side, "side_view");
  EXPECT_GT(Differing(restored, side, kPicture), 1000) << "Side View changes the picture";
}

// The accordion's column in the main window, and places in it.
constexpr RECT kAccordion{735, 32, 982, 593};
constexpr POINT kDpiHeader{735 + 121, 32 + 12};
constexpr POINT kStage1Value{735 + 32, 32 + 22 + 187};  // the first stage's value box, under the DPI header
constexpr RECT kStage1Slider{735 + 25, 32 + 22 + 3, 735 + 32, 32 + 22 + 173};

TEST_P(ProgramOnX, TheAccordionOpensTakesATypedDpiValueAndScrolls) {
  if (GetParam() != Manager::kOpenbox) GTEST_SKIP() << "once, with the window manager giving the focus";
  ::Window main = 0;
  ASSERT_TRUE(WaitFor([&] { return Viewable(main = MainWindow()); }, 30000)) << "the main window after the splash";
  const vq::Surface closed = Steady(main);
  const POINT o = Origin(main);
  auto at = [&](POINT p) { return POINT{o.x + p.x, o.y + p.y}; };

  Click(at(kDpiHeader));
  const vq::Surface open = Steady(main);
  Save(open, "accordion_dpi_open");
  EXPECT_GT(Differing(closed, open, kAccordion), 5000) << "the DPI panel shows under its header";

  // A double click opens the value edit; a click into it, the text typed
  // over, Enter takes it: the slider follows.
  Click(at(kStage1Value));
  Click(at(kStage1Value));
  const RECT edit{kStage1Value.x - 12, kStage1Value.y - 8, kStage1Value.x + 13, kStage1Value.y + 9};
  ASSERT_TRUE(WaitFor([&] { return Differing(open, Read(main), edit) > 0; }, 10000)) << "the value edit opens";
  Steady(main);
  Click(at(kStage1Value));
  Steady(main);
  Type(XK_End);
  for (int i = 0; i < 6; ++i) Type(XK_BackSpace);
  for (KeySym k : {XK_1, XK_2, XK_5, XK_0}) Type(k);
  Type(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return Differing(open, Read(main), kStage1Slider) > 100; }, 10000))
      << "the slider of stage 1 moved";
  const vq::Surface typed = Steady(main);
  Save(typed, "accordion_dpi_typed");
  // 1250 is stored as 1200: the slider's fill stands 11 of 53 steps high
  // (the factory stage 1 of 500 DPI stood at 4).
  const int fillTop = [&] {
    for (int y = kStage1Slider.top; y < kStage1Slider.bottom; ++y)
      if (((typed.Row(y)[kStage1Slider.left + 3] >> 16) & 0xFF) > 200) return y;  // the fill's red
    return -1;
  }();
  EXPECT_NEAR(kStage1Slider.bottom - fillTop, 170 * 10 / 53, 4);

  // The wheel scrolls the column: the DPI header leaves its place.
  for (int i = 0; i < 3; ++i) Click(at({735 + 120, 32 + 400}), 5);
  const vq::Surface scrolled = Steady(main);
  Save(scrolled, "accordion_scrolled");
  EXPECT_GT(Differing(typed, scrolled, RECT{735, 32, 977, 60}), 500) << "the headers moved up";
}

// The program with dunst on a session bus of its own.
class ProgramWithNotifications : public ProgramOnX {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running()) << "Xvfb did not start";
    dunst_ = std::make_unique<NotificationDaemon>(server_);
    ASSERT_TRUE(dunst_->ready()) << "dunst did not start";
    extraEnv_.push_back(dunst_->env());
    ProgramOnX::SetUp();
  }
  void TearDown() override {
    ProgramOnX::TearDown();
    dunst_.reset();
  }
  // The program's tray menu: a small window of its own at the top level.
  ::Window TrayMenu() {
    return Find([&](::Window w, const XWindowAttributes& a) {
      ::Window root, parent, *kids = nullptr;
      unsigned n = 0;
      if (!XQueryTree(dpy_, w, &root, &parent, &kids, &n)) return false;
      if (kids) XFree(kids);
      return parent == root && a.map_state == IsViewable && a.width < 400 && a.height < 200;
    });
  }
  std::unique_ptr<NotificationDaemon> dunst_;
};

TEST_P(ProgramWithNotifications, AMacroKeyEventIsANotificationAndTheTrayMenusExitEndsTheProgram) {
  ::Window main = 0;
  ASSERT_TRUE(WaitFor([&] { return Viewable(main = MainWindow()); }, 30000)) << "the main window after the splash";
  ::Window icon = 0;
  ASSERT_TRUE(WaitFor([&] { return (icon = TrayIcon()) != 0; }, 10000)) << "the tray icon";

  // The mouse reports macro key 3 (report 06, mark 07, type 09, value 03).
  // The reader may still be starting: report again until a notice comes.
  auto displayed = [&] { return dunst_->Ctl({"count", "displayed"}).find('0') != 0; };
  ASSERT_TRUE(WaitFor(
      [&] {
        mouse_.Ctl({"event", "06", "07", "09", "03"});
        return WaitFor(displayed, 1000);
      },
      30000))
      << dunst_->Ctl({"count"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Save(Read(DefaultRootWindow(dpy_)), "macro_key_notification");
  std::string history;
  ASSERT_TRUE(WaitFor(
      [&] {
        dunst_->Ctl({"close-all"});
        return (history = dunst_->Ctl({"history"})).find("macro key") != std::string::npos;
      },
      30000))
      << history;
  EXPECT_NE(history.find("\"Switch to macro key3\""), std::string::npos) << history;
  EXPECT_NE(history.find("\"Info\""), std::string::npos) << history;

  // A right click on the icon opens the menu at the pointer; its one item ends VQ318.
  XWindowAttributes a{};
  XGetWindowAttributes(dpy_, icon, &a);
  const POINT io = Origin(icon);
  Click({io.x + a.width / 2, io.y + a.height / 2}, 3);
  ::Window menu = 0;
  ASSERT_TRUE(WaitFor([&] { return (menu = TrayMenu()) != 0; }, 10000)) << "the tray menu";
  const vq::Surface shown = Steady(menu);
  Save(shown, "tray_menu");
  XGetWindowAttributes(dpy_, menu, &a);
  const POINT mo = Origin(menu);
  EXPECT_TRUE(program_.running());
  Click({mo.x + a.width / 2, mo.y + a.height / 2});
  EXPECT_TRUE(WaitFor([&] { return !program_.running(); }, 15000)) << "Exit ends the program";
}

INSTANTIATE_TEST_SUITE_P(Tray, ProgramWithNotifications, testing::Values(Manager::kNone),
                         [](const testing::TestParamInfo<Manager>&) { return std::string("NoWindowManager"); });

INSTANTIATE_TEST_SUITE_P(Ways, ProgramOnX, testing::Values(Manager::kOpenbox, Manager::kNone),
                         [](const testing::TestParamInfo<Manager>& i) {
                           return std::string(i.param == Manager::kOpenbox ? "Openbox" : "NoWindowManager");
                         });

}  // namespace
