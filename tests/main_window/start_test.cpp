// The main window's start: the splash's three seconds, the window with and
// without the mouse, the mouse arriving later.
#include "tests/main_window/main_window_fixture.h"

#include "app/splash.h"

using namespace vq::test;

namespace {

using MainWindowStart = MainWindowTest;

TEST_F(MainWindowStart, SplashShowsThreeSecondsCentredAndNoInputEndsIt) {
  PlugMouse();
  // The splash's steps run while its modal loop waits.
  HWND hSplash = nullptr;
  RECT rcSplash{};
  std::uint64_t shownAt = 0;
  bool stillThereAfterInput = false;
  auto& d = screen_.display();
  d.Then([&] {
     hSplash = GetActiveWindow();
     GetWindowRect(hSplash, &rcSplash);
     shownAt = screen_.clock().NowMs();
     SaveScreenshot("splash");
     EXPECT_TRUE(EveryImageLoaded());
     // Clicks and the keys that close dialogs.
     d.Click(CentreOf(hSplash));
     d.Click(CentreOf(hSplash), 1);
     d.Key(VK_ESCAPE);
     d.Key(VK_RETURN);
     d.KeyEvent(VK_LMENU, true);
     d.Key(VK_F4);
     d.KeyEvent(VK_LMENU, false);
   }).Then([&] { stillThereAfterInput = IsWindow(hSplash) && IsWindowVisible(hSplash); });
  const std::uint64_t t0 = screen_.clock().NowMs();
  Start();
  const std::uint64_t endedAt = screen_.clock().NowMs();
  EXPECT_TRUE(stillThereAfterInput);
  EXPECT_FALSE(IsWindow(hSplash)) << "the splash is gone when the main window's start goes on";
  // 480 x 300, centred on the 1920 x 1080 screen.
  EXPECT_EQ(rcSplash.left, (1920 - 480) / 2);
  EXPECT_EQ(rcSplash.top, (1080 - 300) / 2);
  EXPECT_EQ(rcSplash.right - rcSplash.left, 480);
  EXPECT_EQ(rcSplash.bottom - rcSplash.top, 300);
  EXPECT_EQ(shownAt, t0) << "shown before anything else waits";
  // The timer's 3000 ms; the start's own device queries add their waits.
  EXPECT_GE(endedAt - shownAt, 3000u);
  EXPECT_LT(endedAt - shownAt, 3000u + 1000u);
}

TEST_F(MainWindowStart, WithTheMouseTheWindowShowsFoldedWithTheProfileAndATrayIcon) {
  PlugMouse();
  Start();
  ASSERT_TRUE(IsWindowVisible(hMain_));
  RECT rc;
  GetWindowRect(hMain_, &rc);
  EXPECT_EQ(rc.right - rc.left, 1000) << "main.png's size";
  EXPECT_EQ(rc.bottom - rc.top, 645);
  EXPECT_EQ(rc.left, (1920 - 1000) / 2) << "centred on the screen";
  EXPECT_EQ(rc.top, (1080 - 645) / 2);
  EXPECT_TRUE(GetWindowLongW(hMain_, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  wchar_t title[64] = {};
  GetWindowTextW(hMain_, title, 64);
  EXPECT_STREQ(title, vq::kMainWindowTitle);
  EXPECT_TRUE(dlg_->m_bAssignCollapsed);
  EXPECT_TRUE(dlg_->m_bSensCollapsed);
  EXPECT_EQ(VisibleAssignButtons(), 0);
  EXPECT_FALSE(IsWindowVisible(dlg_->m_markerX.m_hWnd));
  EXPECT_EQ(g_nMouseView, MOUSE_VIEW_FRONT);
  EXPECT_EQ(g_nAssignPage, 0);
  EXPECT_EQ(g_nSelectedButton, -1);
  EXPECT_TRUE(dlg_->m_btnViewFront.m_bChecked);
  EXPECT_FALSE(dlg_->m_btnViewSide.m_bChecked);
  // Captions and slider positions from profile A.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(std::wstring(dlg_->m_btnAssign[k].m_strText), Caption(0, k)) << k;
  EXPECT_EQ(dlg_->m_markerX.m_nPos, 3);
  EXPECT_EQ(dlg_->m_markerY.m_nPos, 4);
  EXPECT_EQ(RecordBytes(g_ProfileBackup), RecordBytes(g_Profile));
  EXPECT_TRUE(vq::TrayIconExists(hMain_, TRAY_ICON_ID));
  EXPECT_EQ(std::wstring(g_UiTextTable[UI_TEXT_BTN_APPLY]), L"Apply") << "the texts of \"Lan\"";
  SaveScreenshot("started");
  EXPECT_TRUE(EveryImageLoaded());
}

// The work area leaves out what panels take of the screen: the window opens
// in its middle, as the tray brings it back.
TEST_F(MainWindowStart, TheWindowOpensCentredOnTheWorkArea) {
  const RECT work{200, 40, 1920, 1080};
  screen_.display().SetWorkArea(work);
  PlugMouse();
  Start();
  RECT rc;
  GetWindowRect(hMain_, &rc);
  EXPECT_EQ(rc.left, work.left + (work.right - work.left - 1000) / 2);
  EXPECT_EQ(rc.top, work.top + (work.bottom - work.top - 645) / 2);
  ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));
  Pump();
  RECT restored;
  GetWindowRect(hMain_, &restored);
  EXPECT_EQ(restored.left, rc.left) << "where the tray restore puts it";
  EXPECT_EQ(restored.top, rc.top);
}

TEST_F(MainWindowStart, WithoutTheMouseNothingStaysUntilItArrivesAndTheTrayBringsTheWindow) {
  // (The program's own start, where the modal loop shows the window a
  // second time, is tested in tests/app_startup.)
  Start();
  EXPECT_FALSE(IsWindowVisible(hMain_));
  EXPECT_FALSE(vq::TrayIconExists(hMain_, TRAY_ICON_ID));
  // A double click on where the icon would be does nothing without it.
  EXPECT_FALSE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));

  PlugMouse();
  EXPECT_TRUE(vq::TrayIconExists(hMain_, TRAY_ICON_ID)) << "the arrival adds the icon";
  EXPECT_FALSE(IsWindowVisible(hMain_)) << "the window waits for the user";
  ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));
  Pump();
  EXPECT_TRUE(IsWindowVisible(hMain_));
  RECT rc;
  GetWindowRect(hMain_, &rc);
  EXPECT_EQ(rc.left, (1920 - 1000) / 2) << "centred";
  EXPECT_EQ(rc.right - rc.left, 1000);
  EXPECT_TRUE(dlg_->m_bAssignCollapsed);
  EXPECT_TRUE(dlg_->m_bSensCollapsed);
  SaveScreenshot("after-arrival");
  EXPECT_TRUE(EveryImageLoaded());

  // Hidden again later, the count does not hide it once more.
  dlg_->ShowWindow(SW_HIDE);
  dlg_->ShowWindow(SW_SHOW);
  Pump();
  EXPECT_TRUE(IsWindowVisible(hMain_));
}

TEST_F(MainWindowStart, TheSavedDoubleClickTimeIsTheWindowsOwnFromTheStart) {
  // A double-click time saved by an earlier run (into the user's settings),
  // then a new run: the store starts from the files again.
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, 760, nullptr, SPIF_UPDATEINIFILE));
  vq::shell::SetPointerSettingsFilesForTesting(folder_.File("config/pointer.ini"), "");
  SetDoubleClickTime(500);
  PlugMouse();
  Start();
  EXPECT_EQ(GetDoubleClickTime(), 760u);
}

}  // namespace
