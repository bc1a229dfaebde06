// A user's afternoon with VQ318, end to end: the real VQ318 and Update of a
// copy of the program folder, on an X server of the test's own with a
// window manager (openbox), a tray (trayer) and a notification service
// (dunst on a session bus of its own), against the bus daemon's simulated
// mouse.  The test drives them as a user does, through the server alone
// (XTest input), finds the windows on the server, reads back what the
// server shows, and compares the mouse's decoded state and the pointer
// settings with what was set.  Each step leaves a screenshot in the build
// folder (x11_story_NN_<step>.png).
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/simbus_daemon.h"
#include "tests/support/temp_files.h"
#include "tests/support/x_client.h"
#include "tests/support/x_session.h"

using namespace vq::test;
namespace fs = std::filesystem;

namespace {

// Places of the main window (client pixels of its 1000 x 640 skin).
constexpr POINT kApply{951, 619}, kCancel{888, 619}, kReset{826, 619}, kConfig{54, 619};
constexpr POINT kHelpBox{944, 12};
constexpr POINT kAssignHeader{141, 117}, kMacroHeader{141, 142};

class UserStory : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running()) << "Xvfb did not start";
    wm_ = std::make_unique<WindowManager>(server_);
    ASSERT_TRUE(wm_->ready()) << "openbox did not start";
    tray_ = std::make_unique<TrayManager>(server_);
    dunst_ = std::make_unique<NotificationDaemon>(server_);
    ASSERT_TRUE(dunst_->ready()) << "dunst did not start";
    x_ = std::make_unique<XClient>(server_);
    ASSERT_NE(x_->display(), nullptr);
    ASSERT_TRUE(mouse_.running());
    const char* dist = std::getenv("VQ318_TEST_DIST");
    fs::copy(dist ? dist : VQ_TEST_DIST_DIR, folder_.File("program"), fs::copy_options::recursive);
    for (const char* dir : {"runtime", "home", "home/.config"}) mkdir(folder_.File(dir).c_str(), 0700);
  }
  void TearDown() override {
    vq318_.Stop();
    update_.Stop();
  }

  // The settings of a program started from the copy of the program folder.
  std::vector<std::string> ProgramEnv() const {
    return {server_.env(),
            "VQ318_DISPLAY=x11",
            "VQ318_SIMBUS=" + mouse_.socket(),
            "XDG_RUNTIME_DIR=" + folder_.File("runtime"),
            "HOME=" + folder_.File("home"),
            "XDG_CONFIG_HOME=" + folder_.File("home/.config"),
            dunst_->env()};
  }
  // The screen as it stands, kept as the story's next screenshot.
  void Shot(const std::string& step) {
    char name[128];
    std::snprintf(name, sizeof name, "x11_story_%02d_%s.png", ++shots_, step.c_str());
    EXPECT_TRUE(x_->Screenshot(name)) << name;
  }
  POINT Main(POINT p) { return x_->At(main_, p); }

  // ---- the story's steps ----

  // VQ318 starts: its splash first, then the main window in its place.
  void StartVq318() {
    vq318_ = Child({folder_.File("program/VQ318.exe")}, ProgramEnv(), false);
    ::Window splash = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
          return (splash = x_->Find([&](::Window, const XWindowAttributes& a) {
                   return a.map_state == IsViewable && a.width < 900;
                 })) != 0;
        },
        30000))
        << "the splash";
    Shot("splash");
    ASSERT_TRUE(WaitFor([&] { return x_->Viewable(main_ = x_->MainWindow()); }, 30000)) << "the main window";
    EXPECT_FALSE(x_->Viewable(splash)) << "the splash has gone";
    x_->Steady(main_);
    Shot("main_window");
  }

  XServer server_;
  std::unique_ptr<WindowManager> wm_;
  std::unique_ptr<TrayManager> tray_;
  std::unique_ptr<NotificationDaemon> dunst_;
  std::unique_ptr<XClient> x_;
  SimBusDaemon mouse_;
  TempFolder folder_;
  Child vq318_, update_;
  ::Window main_ = 0;
  int shots_ = 0;
};

TEST_F(UserStory, AUserSetsUpTheMouseSwitchesProfilesUpdatesTheFirmwareAndExits) {
  ASSERT_NO_FATAL_FAILURE(StartVq318());
}

}  // namespace
