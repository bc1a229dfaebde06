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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/simbus_daemon.h"
#include "tests/support/temp_files.h"
#include "tests/support/x_client.h"
#include "tests/support/x_session.h"

using namespace vq::test;
namespace fs = std::filesystem;

namespace {

// The text of a JSON string value of the mouse's state ("keyMatrices":["..."
// takes the first); empty when it is null or missing.
std::string StateString(const std::string& state, const std::string& key) {
  std::size_t at = state.find("\"" + key + "\":");
  if (at == std::string::npos) return {};
  at += key.size() + 3;
  if (at < state.size() && state[at] == '[') ++at;
  if (at >= state.size() || state[at] != '"') return {};
  return state.substr(at + 1, state.find('"', at + 1) - at - 1);
}
// Entry p (4 bytes, "01 00 F0 00") of a key matrix in the state's hex form.
std::string MatrixEntry(const std::string& matrix, int p) {
  return matrix.size() >= static_cast<std::size_t>(12 * p + 11) ? matrix.substr(12 * p, 11) : std::string();
}

// Places of the main window (client pixels of its 1000 x 640 skin).
constexpr POINT kApply{951, 619}, kCancel{888, 619}, kReset{826, 619}, kConfig{54, 619};
constexpr POINT kHelpBox{944, 12}, kSideView{534, 541}, kTopView{468, 541};
constexpr POINT kAssignHeader{141, 117}, kMacroHeader{141, 142};
// Items of the profile list's context menu, from the top.
constexpr int kItemLoadProfile = 3, kItemSaveProfile = 4;
// Items of an assignment button's menu, from the top.
constexpr int kItemDoubleClick = 7, kItemGun = 16, kItemKey = 17, kItemMacro = 18;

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
  void TearDown() override { vq318_.Stop(); }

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
  void ClickMain(POINT p) { x_->Click(Main(p)); }

  // The open popup menus (top-level windows of the program, not managed
  // by the window manager), from the outermost: each level opens right of
  // the one before.
  std::vector<::Window> Menus() {
    std::vector<std::pair<int, ::Window>> found;
    x_->Find([&](::Window w, const XWindowAttributes& a) {
      if (a.map_state == IsViewable && a.override_redirect && a.width < 300 && w != main_ &&
          x_->ParentOf(w) == x_->root())
        found.push_back({x_->Origin(w).x, w});
      return false;
    });
    std::sort(found.begin(), found.end());
    std::vector<::Window> menus;
    for (auto& f : found) menus.push_back(f.second);
    return menus;
  }
  // Item i of menu level `level`, once that level is open: items are 20
  // pixels high.
  void ChooseMenuItem(size_t level, int i) {
    std::vector<::Window> menus;
    ASSERT_TRUE(WaitFor([&] { return (menus = Menus()).size() == level + 1; }, 10000))
        << "menu level " << level << " (" << menus.size() << " open)";
    x_->Steady(menus[level], 3000);
    x_->Click(x_->At(menus[level], {20, 20 * i + 10}));
  }
  // The first of the two buttons (OK, Open, Save) of the layer's own
  // dialogs (message box, file and colour dialogs): 80 x 26, 8 apart, at
  // the bottom right, 14 pixels in.
  POINT FirstFaceButton(::Window dialog) {
    const SIZE size = x_->SizeOf(dialog);
    return x_->At(dialog, {size.cx - 14 - 2 * 80 - 8 + 40, size.cy - 14 - 13});
  }
  // A dialog of the program over the main window: a shown window of the
  // class that is neither the main window nor a menu nor the tray icon.
  ::Window Dialog(int minWidth = 150) {
    return x_->Find([&](::Window w, const XWindowAttributes& a) {
      return w != main_ && a.map_state == IsViewable && a.width >= minWidth && a.height >= 60 && a.width < 900;
    });
  }
  ::Window WaitForDialog(const char* what, int minWidth = 150) {
    ::Window d = 0;
    EXPECT_TRUE(WaitFor([&] { return (d = Dialog(minWidth)) != 0; }, 15000)) << what;
    if (d) x_->Steady(d, 5000);
    return d;
  }
  bool Gone(::Window w) {
    return WaitFor([&] { return !x_->Viewable(w); }, 15000);
  }
  // Assignment row r's menu (the Button Assignment section open), the
  // items of `path` chosen level by level.
  void AssignRow(int row, const std::vector<int>& path) {
    ClickMain({185, 162 + 20 * row});
    for (size_t level = 0; level < path.size(); ++level) ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(level, path[level]));
  }
  // The caption of assignment row r changed from `before`.
  bool RowChanged(const vq::Surface& before, int row) {
    return WaitFor(
        [&] {
          return Differing(before, x_->Read(main_), RECT{120, 154 + 20 * row, 250, 170 + 20 * row}) > 20;
        },
        10000);
  }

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

  // A keyboard key for row r: the key-capture dialog takes the key typed
  // and OK closes it.
  void AssignKeyboardKey(int row, KeySym key) {
    ClickMain(kAssignHeader);
    x_->Steady(main_);
    const vq::Surface before = x_->Read(main_);
    ASSERT_NO_FATAL_FAILURE(AssignRow(row, {kItemKey}));
    const ::Window dialog = WaitForDialog("the key-capture dialog");
    ASSERT_NE(dialog, 0u);
    const vq::Surface empty = x_->Read(dialog);
    x_->Type(key);
    EXPECT_TRUE(WaitFor(
        [&] {
          return Differing(empty, x_->Read(dialog), RECT{74, 129, 150, 143}) > 10;
        },
        10000))
        << "the key field shows the key";
    Shot("key_capture");
    x_->Click(x_->At(dialog, {270, 262}));
    EXPECT_TRUE(Gone(dialog));
    EXPECT_TRUE(RowChanged(before, row)) << "the row's caption names the key";
  }
  // A mouse function for row r, straight from the menu.
  void AssignMouseFunction(int row, int item) {
    const vq::Surface before = x_->Steady(main_);
    ASSERT_NO_FATAL_FAILURE(AssignRow(row, {item}));
    EXPECT_TRUE(RowChanged(before, row));
    Shot("mouse_function");
  }

  // The pixel height of a skin image of the program folder (its PNG header).
  int SkinHeight(const std::string& relative) {
    std::ifstream png(folder_.File("program/Skins/" + relative), std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    return header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
  }
  // The Macro Manager header, below the open Button Assignment section.
  POINT MacroHeader() { return {141, 142 + SkinHeight("ButtonAssignment/BK_ButtonAssignment.png")}; }

  // A new macro in the Macro Manager, recorded on the spot from the keys
  // typed, kept with OK.
  void RecordMacro(const std::vector<KeySym>& keys) {
    ClickMain(MacroHeader());
    const ::Window manager = WaitForDialog("the macro manager");
    ASSERT_NE(manager, 0u);
    const vq::Surface empty = x_->Read(manager);
    x_->Click(x_->At(manager, {46, 379}));  // New
    ASSERT_TRUE(WaitFor(
        [&] {
          return Differing(empty, x_->Read(manager), RECT{21, 82, 130, 353}) > 20;
        },
        10000))
        << "the new macro's name in the list";
    x_->Click(x_->At(manager, {339, 99}));  // Start Recording
    const vq::Surface recording = x_->Steady(manager, 3000);
    for (KeySym k : keys) x_->Type(k);
    EXPECT_TRUE(WaitFor(
        [&] {
          return Differing(recording, x_->Read(manager), RECT{153, 82, 262, 353}) > 100;
        },
        10000))
        << "the steps come into the step list";
    x_->Click(x_->At(manager, {339, 99}));  // Stop Recording
    x_->Steady(manager, 3000);
    Shot("macro_recorded");
    x_->Click(x_->At(manager, {325, 408}));  // OK
    EXPECT_TRUE(Gone(manager));
  }
  // A picker's choice (the macro picker and the gun picker share their
  // places): the drop-down box opened, its line `line` and loop mode
  // `mode` chosen, OK.
  void Pick(const char* what, int line, int mode) {
    const ::Window picker = WaitForDialog(what);
    ASSERT_NE(picker, 0u);
    const vq::Surface closed = x_->Read(picker);
    x_->Click(x_->At(picker, {96, 136}));
    ASSERT_TRUE(WaitFor(
        [&] {
          return Differing(closed, x_->Read(picker), RECT{42, 146, 151, 286}) > 100;
        },
        10000))
        << "the drop-down list opens";
    x_->Steady(picker, 3000);
    x_->Click(x_->At(picker, {80, 146 + 8 + 16 * line}));
    x_->Click(x_->At(picker, {228, 86 + 50 * mode}));
    const vq::Surface chosen = x_->Steady(picker, 3000);
    Shot(std::string(what == std::string("the macro picker") ? "macro" : "gun") + "_picker");
    EXPECT_GT(Differing(closed, chosen, RECT{42, 128, 136, 144}), 20) << "the name display shows the choice";
    x_->Click(x_->At(picker, {279, 262}));  // OK
    EXPECT_TRUE(Gone(picker));
  }
  void AssignMacro(int row, int line) {
    const vq::Surface before = x_->Steady(main_);
    ASSERT_NO_FATAL_FAILURE(AssignRow(row, {kItemMacro}));
    ASSERT_NO_FATAL_FAILURE(Pick("the macro picker", line, 1));
    EXPECT_TRUE(RowChanged(before, row)) << "the row names the macro";
  }
  // Gun g's Assign, a gun macro of the list, on the side view's row r
  // (the button that holds gun g: a gun bound elsewhere has no submenu;
  // gun 1 stands on button 12, the side view's first row).
  void AssignGunMacro(int row, int gun, int line) {
    ClickMain(kSideView);
    const vq::Surface before = x_->Steady(main_);
    ASSERT_NO_FATAL_FAILURE(AssignRow(row, {kItemGun, gun, 0}));
    ASSERT_NO_FATAL_FAILURE(Pick("the gun picker", line, 0));
    EXPECT_TRUE(RowChanged(before, row)) << "the row names the gun macro";
    Shot("buttons_assigned");
  }

  // Apply: the mouse gets everything (a full write takes some seconds of
  // pacing); `written` tells from its state when it is all there.
  void Apply(const std::function<bool(const std::string&)>& written) {
    x_->Steady(main_);
    ClickMain(kApply);
    EXPECT_TRUE(WaitFor([&] { return written(state_ = mouse_.Ctl({"state"})); }, 60000)) << state_;
    // The write ends with the lighting command; until then the window is
    // busy and drops what the user clicks.
    EXPECT_TRUE(WaitFor(
        [&] {
          const std::string transcript = mouse_.Ctl({"transcript"});
          const std::size_t last = transcript.rfind("{\"time\"");
          return last != std::string::npos && transcript.find("\"bytes\":\"00 0D ", last) != std::string::npos;
        },
        60000))
        << "the write ends";
    x_->Steady(main_);
    Shot("applied");
  }
  // The buttons as the mouse holds them: matrix 0, by matrix position.
  void ExpectButtonsOnTheMouse() {
    const std::string m0 = StateString(state_, "keyMatrices");
    EXPECT_EQ(MatrixEntry(m0, 5), "00 00 0E 00") << "button 6: the key K";
    EXPECT_EQ(MatrixEntry(m0, 3), "0A F0 1E 02") << "button 5: double click";
    EXPECT_EQ(MatrixEntry(m0, 6), "09 01 01 00") << "button 7: the macro of slot 0, looping";
    EXPECT_EQ(MatrixEntry(m0, 7), "08 00 01 01") << "button 8: gun 1";
    EXPECT_NE(state_.find("\"macroBlocks\":{\"1\""), std::string::npos) << "the recorded macro is on the mouse";
    EXPECT_FALSE(StateString(state_, "gunStream").empty()) << "the gun macro is on the mouse";
  }

  // The cable pulled out: the window goes, and with it the tray icon; put
  // back, the window stays hidden and the icon comes back, whose double
  // click brings the window.
  void UnplugAndPlug() {
    mouse_.Ctl({"unplug"});
    EXPECT_TRUE(Gone(main_)) << "the window hides";
    EXPECT_TRUE(WaitFor([&] { return x_->TrayIcon() == 0; }, 15000)) << "the tray icon goes";
    Shot("unplugged");
    mouse_.Ctl({"plug"});
    ::Window icon = 0;
    ASSERT_TRUE(WaitFor([&] { return (icon = x_->TrayIcon()) != 0; }, 15000)) << "the tray icon comes back";
    EXPECT_FALSE(x_->Viewable(main_)) << "the window stays hidden";
    std::string history;
    EXPECT_TRUE(WaitFor(
        [&] { return (history = dunst_->Ctl({"history"})).find("The system detect") != std::string::npos; }, 15000))
        << "the arrival's notification: " << history;
    Shot("plugged_in");
    x_->Steady(icon, 3000);
    x_->DoubleClick(x_->CentreOf(icon));
    ASSERT_TRUE(WaitFor([&] { return x_->Viewable(main_); }, 15000)) << "the double click brings the window";
    x_->Steady(main_);
    Shot("restored_from_tray");
    // The user dismisses the notification, which covers the top right corner.
    dunst_->Ctl({"close-all"});
  }

  // Update from the help menu: VQ318 ends and Update starts; its Update
  // button flashes the mouse, which comes back with the new firmware.
  void UpdateTheFirmware() {
    EXPECT_NE(mouse_.Ctl({"mcu"}).find("\"firmware\":\"01 00\""), std::string::npos) << mouse_.Ctl({"mcu"});
    ClickMain(kHelpBox);
    ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(0, 1));
    int status = -1;
    EXPECT_TRUE(WaitFor([&] { return !vq318_.running(&status); }, 15000)) << "VQ318 ends as Update starts";
    EXPECT_EQ(status, 0);
    ::Window update = 0;
    ASSERT_TRUE(WaitFor([&] { return (update = x_->FindShown(266, 110)) != 0; }, 30000)) << "the Update window";
    x_->Steady(update, 5000);
    Shot("update");
    // Update is enabled once the mouse is listed.
    // Its Update button: client (96,54), 71 x 29, inside the window's 1-pixel
    // frame and under its 20-pixel caption.
    const POINT button = x_->At(update, {1 + 96 + 35, 21 + 54 + 14});
    EXPECT_TRUE(WaitFor(
        [&] {
          const std::string mcu = mouse_.Ctl({"mcu"});
          if (mcu.find("\"firmware\":\"01 00\"") == std::string::npos) return true;
          if (mcu.find("\"device\":\"bootloader\"") != std::string::npos) return true;
          x_->Click(button);
          std::this_thread::sleep_for(std::chrono::milliseconds(600));
          return false;
        },
        20000))
        << mouse_.Ctl({"mcu"});
    std::string mcu;
    EXPECT_TRUE(WaitFor(
        [&] {
          mcu = mouse_.Ctl({"mcu"});
          return mcu.find("\"firmware\":\"01 05\"") != std::string::npos &&
                 mcu.find("\"device\":\"bootloader\"") == std::string::npos;
        },
        60000))
        << mcu;
    x_->Steady(update, 5000);
    Shot("firmware_updated");
    // Closed by the window manager's close key.
    x_->Key(XK_Alt_L, true);
    x_->Type(XK_F4);
    x_->Key(XK_Alt_L, false);
    EXPECT_TRUE(Gone(update)) << "Update closes";
  }

  // The tray menu's Exit ends VQ318 with status 0.
  void ExitFromTheTray() {
    ::Window icon = 0;
    ASSERT_TRUE(WaitFor([&] { return (icon = x_->TrayIcon()) != 0; }, 15000)) << "the tray icon";
    x_->Steady(icon, 3000);
    x_->Click(x_->CentreOf(icon), 3);
    ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(0, 0));
    int status = -1;
    EXPECT_TRUE(WaitFor([&] { return !vq318_.running(&status); }, 15000)) << "Exit ends VQ318";
    EXPECT_EQ(status, 0);
  }

  // ---- the setting accordion on the right: one section open at a time,
  // its header 25 pixels below the one before, its panel right under it ----
  static POINT SectionHeader(int k) { return {735 + 121, 32 + 12 + 25 * k}; }
  static POINT InPanel(int k, POINT p) { return {735 + p.x, 32 + 22 + 25 * k + p.y}; }
  // Section k opened, `act` run on its panel, the section closed again.
  void InSection(int k, const std::string& step, const std::function<void()>& act) {
    const vq::Surface closed = x_->Steady(main_);
    ClickMain(SectionHeader(k));
    EXPECT_TRUE(WaitFor(
        [&] {
          return Differing(closed, x_->Read(main_), RECT{735, 32, 982, 593}) > 2000;
        },
        10000))
        << "section " << k << " opens";
    x_->Steady(main_);
    act();
    x_->Steady(main_);
    Shot(step);
    ClickMain(SectionHeader(k));
    EXPECT_TRUE(WaitFor(
        [&] {
          return Differing(closed, x_->Read(main_), RECT{735, 32, 982, 593}) < 2000;
        },
        10000))
        << "section " << k << " closes";
  }
  // DPI stage 1 typed into its value edit (a double click opens it) and
  // taken with Enter.
  void TypeDpiStage1(const std::vector<KeySym>& digits) {
    InSection(0, "dpi_stage", [&] {
      const POINT value = InPanel(0, {32, 187});
      const vq::Surface before = x_->Read(main_);
      x_->DoubleClick(Main(value));
      const RECT edit{value.x - 12, value.y - 8, value.x + 13, value.y + 9};
      ASSERT_TRUE(WaitFor([&] { return Differing(before, x_->Read(main_), edit) > 0; }, 10000)) << "the value edit";
      x_->Steady(main_);
      ClickMain(value);
      x_->Steady(main_);
      x_->Type(XK_End);
      for (int i = 0; i < 6; ++i) x_->Type(XK_BackSpace);
      for (KeySym k : digits) x_->Type(k);
      x_->Type(XK_Return);
      const RECT slider{735 + 25, 32 + 22 + 3, 735 + 32, 32 + 22 + 173};
      EXPECT_TRUE(WaitFor([&] { return Differing(before, x_->Read(main_), slider) > 100; }, 10000))
          << "the slider of stage 1 follows";
    });
  }
  // Stage 1's colour: its swatch opens the colour dialog, where a basic
  // colour is picked and taken with OK.  Returns the colour as the mouse's
  // state spells it ("RR GG BB"), read from the cell on the screen.
  std::string PickDpiColour() {
    std::string chosen;
    InSection(0, "dpi_colour", [&] {
      ClickMain(InPanel(0, {30, 220}));
      const ::Window dialog = WaitForDialog("the colour dialog", 300);
      ASSERT_NE(dialog, 0u);
      // The basic colours stand below their label, under the caption: cell
      // 10 (the third of the second row), 22 x 18 pixels, 26 and 22 apart.
      const POINT cell{14 + 3 + 2 * 26 + 11, 26 + 10 + 20 + 3 + 22 + 9};
      const uint32_t pixel = x_->Read(dialog).Row(cell.y)[cell.x];
      char hex[16];
      std::snprintf(hex, sizeof hex, "%02X %02X %02X", (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
      chosen = hex;
      x_->Click(x_->At(dialog, cell));
      x_->Steady(dialog, 3000);
      Shot("colour_dialog");
      x_->Click(FirstFaceButton(dialog));  // OK
      EXPECT_TRUE(Gone(dialog)) << "the colour dialog closes";
    });
    return chosen;
  }

  // A click on a panel's picture (a dial, a ring, an arrow) that must change it.
  void ClickPanel(int k, POINT p, const std::string& step, int times = 1) {
    InSection(k, step, [&] {
      for (int i = 0; i < times; ++i) {
        const vq::Surface before = x_->Steady(main_);
        ClickMain(InPanel(k, p));
        EXPECT_TRUE(WaitFor(
            [&] {
              return Differing(before, x_->Read(main_), RECT{735, 32, 982, 593}) > 10;
            },
            10000))
            << step << ": the panel shows the change";
      }
    });
  }
  // A private-profile value of one of VQ318's UTF-16 files.
  std::string IniValue(const std::string& file, const std::string& key) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] ? '?' : bytes[i];
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
  }

  // A pointer setting as VQ318 keeps it: for the session under the private
  // runtime folder (`file` "runtime"), or in the user's configuration
  // ("home/.config").
  std::string PointerSetting(const std::string& key, const std::string& file = "runtime") {
    return IniValue(folder_.File(file + "/vq318/pointer.ini"), key);
  }

  // Reset, and OK to its question: the factory profile goes to the mouse.
  void ResetToFactory() {
    x_->Steady(main_);
    ClickMain(kReset);
    const ::Window question = WaitForDialog("Reset's question");
    ASSERT_NE(question, 0u);
    Shot("reset_question");
    x_->Click(FirstFaceButton(question));  // OK
    EXPECT_TRUE(Gone(question));
    EXPECT_TRUE(WaitFor(
        [&] {
          state_ = mouse_.Ctl({"state"});
          return state_.find("\"factoryResetCount\":1") != std::string::npos &&
                 state_.find("\"reportInterval\":2,") != std::string::npos;
        },
        60000))
        << "the mouse is reset and gets the factory profile: " << state_;
    EXPECT_NE(MatrixEntry(StateString(state_, "keyMatrices"), 5), "00 00 0E 00") << "button 6 is no longer K";
    x_->Steady(main_);
    Shot("reset");
  }

  // The profile list's context menu on line `line` (a right click), its
  // item `item` chosen, then the file dialog: the name typed over the one it
  // proposes, then Open or Save.
  void ProfileFileAction(int line, int item, const std::string& name, const std::string& step) {
    x_->Click(Main({60, 31 + 16 * line + 8}), 3);
    ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(0, item));
    ::Window dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = Dialog(500)) != 0; }, 15000)) << "the file dialog";
    x_->Steady(dialog, 5000);
    // The file name edit: 14 + 104 pixels in, under the caption (26), the
    // folder row and the list.
    x_->Click(x_->At(dialog, {300, 26 + 10 + 22 + 8 + 280 + 10 + 11}));
    x_->Type(XK_End);
    for (int i = 0; i < 200; ++i) x_->Type(XK_BackSpace);
    x_->TypeText(name);
    x_->Steady(dialog, 3000);
    Shot(step);
    x_->Click(FirstFaceButton(dialog));  // Open or Save
    EXPECT_TRUE(Gone(dialog)) << "the file dialog closes";
  }
  void OpenProfileList() {
    const vq::Surface shown = x_->Steady(main_);
    ClickMain(kConfig);
    ASSERT_TRUE(WaitFor(
        [&] {
          return Differing(shown, x_->Read(main_), RECT{0, 31, 263, 575}) > 1000;
        },
        10000))
        << "the profile list covers the left column";
    x_->Steady(main_);
  }
  void CloseProfileList() {
    const vq::Surface open = x_->Steady(main_);
    ClickMain({247, 15});
    EXPECT_TRUE(WaitFor(
        [&] {
          return Differing(open, x_->Read(main_), RECT{0, 31, 263, 575}) > 1000;
        },
        10000))
        << "the profile list closes";
    x_->Steady(main_);
  }
  // The first profile exported to a file in the home folder: the file and
  // its strings file beside it.
  void ExportProfile() {
    ASSERT_NO_FATAL_FAILURE(OpenProfileList());
    ClickMain({60, 31 + 8});
    ASSERT_NO_FATAL_FAILURE(ProfileFileAction(0, kItemSaveProfile, "~/mine.bin", "export_dialog"));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(folder_.File("home/mine.bin")); }, 10000)) << "the exported file";
    EXPECT_TRUE(fs::exists(folder_.File("home/mine.ini"))) << "its strings file";
    std::error_code error;
    EXPECT_EQ(fs::file_size(folder_.File("home/mine.bin"), error),
              fs::file_size(folder_.File("program/config0.bin"), error));
    ASSERT_NO_FATAL_FAILURE(CloseProfileList());
  }
  // The exported file imported into the current profile, and applied: the
  // mouse has the first profile's buttons again.
  void ImportProfileAndApply() {
    ASSERT_NO_FATAL_FAILURE(OpenProfileList());
    ASSERT_NO_FATAL_FAILURE(ProfileFileAction(2, kItemLoadProfile, "~/mine.bin", "import_dialog"));
    ASSERT_NO_FATAL_FAILURE(CloseProfileList());
    // The first profile's captions came with it.
    ClickMain(kTopView);
    const vq::Surface folded = x_->Steady(main_);
    ClickMain(kAssignHeader);
    EXPECT_TRUE(WaitFor(
        [&] {
          return Differing(folded, x_->Read(main_), RECT{120, 154, 250, 294}) > 1000;
        },
        10000))
        << "the Button Assignment section opens";
    x_->Steady(main_);
    Shot("imported");
    ASSERT_NO_FATAL_FAILURE(Apply(
        [](const std::string& state) { return MatrixEntry(StateString(state, "keyMatrices"), 5) == "00 00 0E 00"; }));
    ExpectButtonsOnTheMouse();
  }

  // The Config button's profile list over the main window: a new profile
  // made with New, picked, and the list closed, which switches to it.
  void SwitchToANewProfile() {
    const std::string before = IniValue(folder_.File("program/str.ini"), "CurProfileName");
    ASSERT_NO_FATAL_FAILURE(OpenProfileList());
    const vq::Surface listed = x_->Steady(main_);
    ClickMain({50, 586});  // New
    ASSERT_TRUE(WaitFor(
        [&] {
          return Differing(listed, x_->Read(main_), RECT{0, 31, 263, 575}) > 20;
        },
        10000))
        << "a third profile";
    x_->Steady(main_);
    Shot("profile_list_new");
    ClickMain({60, 31 + 2 * 16 + 8});  // the third line
    x_->Steady(main_);
    Shot("profile_list_picked");
    ClickMain({247, 15});  // the close box
    EXPECT_TRUE(WaitFor([&] { return IniValue(folder_.File("program/str.ini"), "CurProfileName") != before; }, 15000))
        << "the current profile is the new one";
    x_->Steady(main_);
    Shot("profile_switched");
  }

  XServer server_;
  std::unique_ptr<WindowManager> wm_;
  std::unique_ptr<TrayManager> tray_;
  std::unique_ptr<NotificationDaemon> dunst_;
  std::unique_ptr<XClient> x_;
  SimBusDaemon mouse_;
  TempFolder folder_;
  Child vq318_;
  ::Window main_ = 0;
  int shots_ = 0;
  std::string state_;  // the mouse's state, as last read
};

TEST_F(UserStory, AUserSetsUpTheMouseSwitchesProfilesUpdatesTheFirmwareAndExits) {
  ASSERT_NO_FATAL_FAILURE(StartVq318());
  ASSERT_NO_FATAL_FAILURE(AssignKeyboardKey(5, XK_k));
  ASSERT_NO_FATAL_FAILURE(AssignMouseFunction(4, kItemDoubleClick));
  ASSERT_NO_FATAL_FAILURE(RecordMacro({XK_a, XK_b, XK_c}));
  ASSERT_NO_FATAL_FAILURE(AssignMacro(6, 0));
  ASSERT_NO_FATAL_FAILURE(AssignGunMacro(0, 0, 1));
  ASSERT_NO_FATAL_FAILURE(Apply([](const std::string& state) {
    return MatrixEntry(StateString(state, "keyMatrices"), 5) == "00 00 0E 00" &&
           !StateString(state, "gunStream").empty();
  }));
  ExpectButtonsOnTheMouse();
  const std::string firstDpiTable = StateString(state_, "dpiTable");

  // The settings on the right: DPI stage 1 at 1250 (kept as 1200) in a
  // colour of the colour dialog, the lighting's second mode, the
  // report rate at 1000 Hz (the ring's upper right quarter), the pointer
  // speed at step 7 (straight above the dial's centre), the double-click
  // speed at step 9 (45 degrees up right), one more wheel line (its up arrow).
  const std::string firstLighting = state_.substr(state_.find("\"lighting\":"), 40);
  ASSERT_NO_FATAL_FAILURE(TypeDpiStage1({XK_1, XK_2, XK_5, XK_0}));
  std::string colour;
  ASSERT_NO_FATAL_FAILURE(colour = PickDpiColour());
  ASSERT_NO_FATAL_FAILURE(ClickPanel(1, {15, 53}, "lighting"));
  ASSERT_NO_FATAL_FAILURE(ClickPanel(2, {121 + 35, 66 - 35}, "report_rate"));
  ASSERT_NO_FATAL_FAILURE(ClickPanel(3, {121, 91 - 57}, "pointer_speed"));
  ASSERT_NO_FATAL_FAILURE(ClickPanel(4, {121 + 40, 91 - 40}, "double_click_speed"));
  ASSERT_NO_FATAL_FAILURE(ClickPanel(5, {195, 18}, "wheel_lines"));
  ASSERT_NO_FATAL_FAILURE(Apply([&](const std::string& state) {
    return state.find("\"reportInterval\":1,") != std::string::npos &&
           StateString(state, "dpiTable") != firstDpiTable && StateString(state, "colours").substr(0, 8) == colour &&
           state.substr(state.find("\"lighting\":"), 40) != firstLighting;
  }));
  EXPECT_NE(StateString(state_, "dpiTable").substr(0, 2), firstDpiTable.substr(0, 2)) << "stage 1's DPI changed";
  EXPECT_EQ(StateString(state_, "colours").substr(0, 8), colour) << "stage 1's colour";
  EXPECT_NE(state_.substr(state_.find("\"lighting\":"), 40), firstLighting) << "the lighting mode changed";
  // Windows' pointer settings, where the X11 display keeps them, and the
  // server's own pointer control.
  // They are set after the mouse has its settings, the double-click time last.
  EXPECT_TRUE(WaitFor([&] { return PointerSetting("DoubleClickSpeed") == "340"; }, 15000)) << "step 9: 970 - 70 x 9 ms";
  EXPECT_EQ(PointerSetting("MouseSensitivity"), "12") << "step 7: speed 2 x 7 - 2";
  EXPECT_EQ(PointerSetting("WheelScrollLines"), "4") << "3 lines and one more";
  EXPECT_EQ(PointerSetting("DoubleClickSpeed", "home/.config"), "340") << "the double-click time lasts";
  int numerator = 0, denominator = 0, threshold = 0;
  XGetPointerControl(x_->display(), &numerator, &denominator, &threshold);
  const int level = std::clamp(std::atoi(PointerSetting("MouseSpeed").c_str()), 0, 2);
  EXPECT_EQ(numerator * 10, 12 * (1 << level) * denominator) << numerator << "/" << denominator;
  ASSERT_NO_FATAL_FAILURE(ExportProfile());
  ASSERT_NO_FATAL_FAILURE(SwitchToANewProfile());
  ASSERT_NO_FATAL_FAILURE(ResetToFactory());
  ASSERT_NO_FATAL_FAILURE(ImportProfileAndApply());
  ASSERT_NO_FATAL_FAILURE(UnplugAndPlug());
  ASSERT_NO_FATAL_FAILURE(UpdateTheFirmware());
  ASSERT_NO_FATAL_FAILURE(StartVq318());
  ASSERT_NO_FATAL_FAILURE(ExitFromTheTray());
}

}  // namespace
