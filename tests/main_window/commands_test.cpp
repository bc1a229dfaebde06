// The main window's commands by real input: Apply after a slider move
// writes exactly the profile to the mouse and saves it, Cancel goes back to
// the last applied state, Close keeps the edits, Reset asks and on OK
// writes the factory profile, the minimise box, the help menu's web
// address, and the keys that do nothing.
#include <functional>
#include <thread>
#include <vector>

#include "platform/shell/shellapi.h"
#include "tests/main_window/main_window_fixture.h"

using namespace vq::test;
using vq::sim::HexBytes;

namespace {

class Commands : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PlugMouse();
    Start();
    ClickButton(dlg_->m_btnHdrAxis);  // the sliders show
  }

  // The Reset question's box, answered by a click on one of its buttons.
  void AnswerResetWith(int id, std::wstring* text) {
    screen_.display().Then([this, id, text] {
      HWND box = GetActiveWindow();
      wchar_t caption[64] = {};
      GetWindowTextW(box, caption, 64);
      *text = caption;
      SaveScreenshot(id == IDOK ? "reset-question" : "reset-question-cancel");
      EXPECT_TRUE(EveryImageLoaded());
      screen_.display().Click(CentreOf(GetDlgItem(box, id)));
    });
  }
};

TEST_F(Commands, ApplyAfterASliderMoveWritesExactlyTheProfileAndSavesIt) {
  DragSliderTo(dlg_->m_markerX, 8);
  ASSERT_EQ(dlg_->m_markerX.m_nPos, 8);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 8) << "the slider's release edits g_Profile";
  EXPECT_EQ(g_ProfileBackup.m_bySensitivityX, 3) << "nothing applied yet";
  EXPECT_TRUE(mouse_->Transcript().empty() || mouse_->State().sensitivity == std::nullopt) << "nothing sent yet";
  g_Profile.m_byDoubleClickSpeed = 6;
  const ProfileSettings edited = g_Profile;

  // What the pointer and the Apply button show while the mouse takes the
  // write's first report.
  struct Watch : vq::sim::MouseExtension {
    vq::HeadlessDisplay* display = nullptr;
    HWND apply = nullptr;
    int reports = 0;
    bool waitCursor = false, applyDisabled = false;
    bool OnSetFeature(vq::sim::Mouse&, const BYTE*, std::size_t, std::string*) override {
      if (reports++ == 0) {
        waitCursor = display->Cursor() == vq::PointerShape::kWait;
        applyDisabled = !IsWindowEnabled(apply);
      }
      return false;
    }
    bool OnGetFeature(vq::sim::Mouse&, BYTE*, std::size_t, std::string*) override { return false; }
  };
  auto watch = std::make_shared<Watch>();
  watch->display = &screen_.display();
  watch->apply = dlg_->m_btnApply.m_hWnd;
  mouse_->AddExtension(watch);
  mouse_->ClearTranscript();
  const std::uint64_t t0 = screen_.clock().NowMs();
  ClickButton(dlg_->m_btnApply);
  EXPECT_TRUE(watch->waitCursor) << "the wait cursor during the write";
  EXPECT_TRUE(watch->applyDisabled);
  const std::vector<std::string> written = Reports(mouse_->Transcript(), t0 + 0);

  // The mouse holds the new sensitivity, step x 20, and no report was wrong.
  const vq::sim::MouseState state = mouse_->State();
  ASSERT_TRUE(state.sensitivity.has_value());
  EXPECT_EQ((*state.sensitivity)[0], 8 * 20);
  EXPECT_EQ((*state.sensitivity)[1], 4 * 20);
  EXPECT_TRUE(mouse_->ProtocolErrors().empty());
  for (const auto& e : mouse_->Transcript()) EXPECT_EQ(e.note, "") << e.ToString();
  // The saves: the record as written, the captions, the backup, the
  // pointer settings; the Apply button usable again.
  EXPECT_EQ(ReadBytes(ConfigFile(0)), std::string(1, '\x01') + RecordBytes(g_Profile));
  wchar_t caption[64] = {};
  GetPrivateProfileStringW(L"Setting-EN", L"Item3", L"", caption, 64, folder_.WFile("str0.ini").c_str());
  EXPECT_EQ(std::wstring(caption), Caption(0, 2));
  EXPECT_EQ(RecordBytes(g_ProfileBackup), RecordBytes(g_Profile));
  EXPECT_EQ(vq::shell::CurrentPointerSettings().doubleClickMs, 550u);
  EXPECT_TRUE(dlg_->m_btnApply.IsWindowEnabled());
  EXPECT_EQ(screen_.display().Cursor(), vq::PointerShape::kArrow) << "the wait cursor is gone";

  // Exactly the reports the device link makes of the edited record, at
  // the same times.
  const std::vector<std::string> expected = ReferenceWrite(edited);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(written, expected);
}

// Acts on the write's third report (the write has been going on for a
// while) and counts the writes (their report-rate command).
struct DuringTheWrite : vq::sim::MouseExtension {
  std::function<void()> act;
  int reports = 0, writes = 0;
  bool OnSetFeature(vq::sim::Mouse&, const BYTE* report, std::size_t length, std::string*) override {
    if (length > 1 && report[1] == CMD_SET_REPORT_RATE) ++writes;
    if (++reports == 3 && act) act();
    return false;
  }
  bool OnGetFeature(vq::sim::Mouse&, BYTE*, std::size_t, std::string*) override { return false; }
};

// The window takes no input while the write keeps it busy: clicks on Apply
// and on the help button, and a key, made during the write, are dropped
// instead of starting more writes and opening the menu afterwards.  Input
// after the write reaches the window as always.
TEST_F(Commands, InputDuringTheWriteIsDroppedAndInputAfterItTaken) {
  auto during = std::make_shared<DuringTheWrite>();
  vq::HeadlessDisplay& display = screen_.display();
  during->act = [&] {
    for (int i = 0; i < 5; ++i) display.Click(CentreOf(dlg_->m_btnApply.m_hWnd));
    display.Click(CentreOf(dlg_->m_btnHelp.m_hWnd));
    display.Key(VK_SPACE);
  };
  mouse_->AddExtension(during);
  // A menu that opens is seen, and closed.
  bool menuOpened = false;
  auto seeMenu = [&] {
    display.ThenWhen([] { return !MenuWindows().empty(); },
                     [&] {
                       menuOpened = true;
                       display.Key(VK_ESCAPE);
                     });
  };
  seeMenu();
  ClickButton(dlg_->m_btnApply);
  Pump();
  display.ClearSteps();
  EXPECT_EQ(during->writes, 1) << "the clicks made during the write start no other write";
  EXPECT_FALSE(menuOpened) << "nor open the help menu afterwards";
  EXPECT_EQ(display.Cursor(), vq::PointerShape::kArrow);

  seeMenu();
  ClickButton(dlg_->m_btnHelp);
  display.ClearSteps();
  EXPECT_TRUE(menuOpened) << "a click after the write opens the menu";
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ(during->writes, 2) << "and Apply writes again";
}

// Device notices are no input: the mouse pulled out during the write is
// handled after it (the window goes to the tray, the icon away).
TEST_F(Commands, TheMouseRemovedDuringTheWriteIsHandledAfterIt) {
  auto during = std::make_shared<DuringTheWrite>();
  std::thread unplug;
  during->act = [&] { unplug = std::thread([this] { bus_.Unplug(mouse_); }); };
  mouse_->AddExtension(during);
  ClickButton(dlg_->m_btnApply);
  NoticesDelivered();
  if (unplug.joinable()) unplug.join();
  Pump();
  EXPECT_EQ(during->writes, 1);
  EXPECT_FALSE(g_bConnected);
  EXPECT_FALSE(TrayIconPresent());
  EXPECT_FALSE(IsWindowVisible(hMain_));
}

TEST_F(Commands, ApplyWithoutTheMouseChangesNothing) {
  UnplugMouse();
  DragSliderTo(dlg_->m_markerX, 8);
  const std::string before = ReadBytes(ConfigFile(0));
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ(ReadBytes(ConfigFile(0)), before);
  EXPECT_EQ(g_ProfileBackup.m_bySensitivityX, 3);
}

TEST_F(Commands, CancelGoesBackToTheLastAppliedStateAndCloseKeepsTheEdits) {
  DragSliderTo(dlg_->m_markerX, 8);
  ClickButton(dlg_->m_btnCancel);
  EXPECT_EQ(RecordBytes(g_Profile), RecordBytes(g_ProfileBackup));
  EXPECT_EQ(g_Profile.m_bySensitivityX, 3);
  EXPECT_FALSE(IsWindowVisible(hMain_));
  const LONG exStyle = GetWindowLongW(hMain_, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);

  // Back from the tray: the window shows the restored record.
  ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));
  Pump();
  EXPECT_TRUE(IsWindowVisible(hMain_));
  EXPECT_TRUE(GetWindowLongW(hMain_, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(dlg_->m_markerX.m_nPos, 3);

  ClickButton(dlg_->m_btnHdrAxis);
  DragSliderTo(dlg_->m_markerX, 10);
  ClickButton(dlg_->m_btnClose);
  EXPECT_FALSE(IsWindowVisible(hMain_));
  EXPECT_EQ(g_Profile.m_bySensitivityX, 10) << "the close box keeps the edits";
  EXPECT_EQ(g_ProfileBackup.m_bySensitivityX, 3);
}

TEST_F(Commands, ResetAsksAndOnOkWritesTheFactoryProfile) {
  DragSliderTo(dlg_->m_markerX, 8);
  // Cancel in the box: nothing happens.
  std::wstring caption;
  AnswerResetWith(IDCANCEL, &caption);
  ClickButton(dlg_->m_btnReset);
  EXPECT_EQ(caption, L"ATTENTION!!");
  EXPECT_EQ(g_Profile.m_bySensitivityX, 8);
  EXPECT_EQ(mouse_->State().factoryResetCount, 0);

  // OK: the factory profile, written and saved, the factory-reset command.
  mouse_->ClearTranscript();
  AnswerResetWith(IDOK, &caption);
  ClickButton(dlg_->m_btnReset);
  const vq::sim::MouseState state = mouse_->State();
  EXPECT_EQ(state.factoryResetCount, 1);
  ASSERT_TRUE(state.sensitivity.has_value());
  EXPECT_EQ((*state.sensitivity)[0], 5 * 20) << "the factory sensitivity";
  const auto transcript = mouse_->Transcript();
  ASSERT_FALSE(transcript.empty());
  EXPECT_EQ(HexBytes(transcript.back().bytes), "00 0B 02 00 00 00 00 00 F2") << "the last report";
  EXPECT_TRUE(mouse_->ProtocolErrors().empty());
  EXPECT_EQ(g_Profile.m_bySensitivityX, 5);
  EXPECT_EQ(dlg_->m_markerX.m_nPos, 5);
  EXPECT_EQ(RecordBytes(g_ProfileBackup), RecordBytes(g_Profile));
  EXPECT_EQ(ReadBytes(ConfigFile(0)), std::string(1, '\x01') + RecordBytes(g_Profile));
  EXPECT_EQ(g_byUseFactoryProfile, 0);
  // Folded, front view, nothing selected.
  EXPECT_TRUE(dlg_->m_bAssignCollapsed);
  EXPECT_TRUE(dlg_->m_bSensCollapsed);
  EXPECT_EQ(g_nMouseView, MOUSE_VIEW_FRONT);
  EXPECT_FALSE(IsWindowVisible(dlg_->m_markerX.m_hWnd));
}

TEST_F(Commands, MinimiseHelpMenuAndSwallowedKeys) {
  // Enter, Space, Esc and F1 close nothing and press nothing.
  for (WORD vk : {VK_RETURN, VK_SPACE, VK_ESCAPE, VK_F1}) {
    SetFocus(dlg_->m_btnApply.m_hWnd);
    Press(vk);
    Pump();
    EXPECT_TRUE(IsWindowVisible(hMain_)) << vk;
  }
  EXPECT_EQ(g_ProfileBackup.m_bySensitivityX, 3);

  // The help menu: the web address opened by the shell.
  TempFolder opener;
  const std::string log = opener.File("opened");
  vq::shell::SetShellOpenerForTesting(vq::test::WriteArgumentRecorder(opener.File("open.sh"), log));
  // The menu is tracked at the pointer; its first item is the web address.
  const POINT pointer = CentreOf(dlg_->m_btnHelp.m_hWnd);
  screen_.display().Then([&] {
    SaveScreenshot("help-menu");
    EXPECT_TRUE(EveryImageLoaded());
    // The menu is wide enough for the web address.
    HWND hMenu = FindWindowW(L"#32768", nullptr);
    RECT rc{};
    GetWindowRect(hMenu, &rc);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* pOld = dc.SelectObject(&dlg_->m_font);
    EXPECT_GE(rc.right - rc.left, dc.GetTextExtent(g_UiTextTable[UI_TEXT_WEB_ADDRESS]).cx + 2);
    dc.SelectObject(pOld);
    screen_.display().Click({pointer.x + 20, pointer.y + 8});
  });
  ClickButton(dlg_->m_btnHelp);
  PumpUntil([&] { return std::filesystem::exists(log); }, 20000);
  vq::shell::SetShellOpenerForTesting("");
  EXPECT_EQ(ReadBytes(log), vq::WideToUtf8(std::wstring(g_UiTextTable[UI_TEXT_WEB_ADDRESS])) + "\n");

  ClickButton(dlg_->m_btnMinimize);
  EXPECT_TRUE(IsIconic(hMain_));
}

// A press on free background drags the window by it.
TEST_F(Commands, TheWindowIsDraggedByAnyFreePoint) {
  RECT before;
  GetWindowRect(hMain_, &before);
  // The press starts the move loop, which follows the pointer until the
  // release.
  screen_.display().MoveTo(At(650, 500));
  screen_.display().ButtonDown();
  screen_.display().Then([&] {
    screen_.display().MoveTo(At(700, 530));
    screen_.display().MoveTo(At(750, 560));
    screen_.display().ButtonUp();
  });
  Pump();
  RECT after;
  GetWindowRect(hMain_, &after);
  EXPECT_EQ(after.left - before.left, 100);
  EXPECT_EQ(after.top - before.top, 60);
}

}  // namespace
