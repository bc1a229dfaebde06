// The mouse pulled out at each single report of Apply and of Reset, by the
// user's clicks: the write runs its waits to the end and nothing crashes;
// the record file and the strings file are saved whole; then the removal
// hides the window and takes the tray icon away, the lost-mouse event
// comes after that.  Plugged in again, the
// tray icon comes back with the window hidden, and a double click on the
// icon brings the window, connected again.  A Reset made with no mouse
// there writes no file.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/clock.h"
#include "tests/main_window/main_window_fixture.h"

using namespace vq::test;

namespace {

class PulledOut : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PlugMouse();
    Start();
  }

  // The operations, as the user starts them.
  void ClickApply() { ClickButton(dlg_->m_btnApply); }
  void ClickResetAndOk() {
    screen_.display().Then([this] { screen_.display().Click(CentreOf(GetDlgItem(GetActiveWindow(), IDOK))); });
    ClickButton(dlg_->m_btnReset);
  }

  // The strings file of profile 0 names every button as the window does.
  testing::AssertionResult StringsFileWhole() const {
    const std::wstring file = folder_.WFile("str0.ini");
    for (int k = 0; k < 12; ++k) {
      wchar_t caption[128] = {};
      GetPrivateProfileStringW(L"Setting-EN", (L"Item" + std::to_wstring(k + 1)).c_str(), L"(none)", caption, 128,
                               file.c_str());
      if (std::wstring(caption) != std::wstring(dlg_->m_btnAssign[k].m_strText))
        return testing::AssertionFailure() << "Item" << k + 1 << " is \"" << vq::WideToUtf8(caption) << "\"";
    }
    return testing::AssertionSuccess();
  }

  // The operation without a fault: how many reports it sends, and how long it takes.
  std::pair<std::size_t, std::uint64_t> Measure(const std::function<void()>& run) {
    mouse_->ClearTranscript();
    const std::uint64_t t0 = screen_.clock().NowMs();
    run();
    EXPECT_TRUE(bus_.IsPlugged(*mouse_));
    return {mouse_->Transcript().size(), screen_.clock().NowMs() - t0};
  }

  // Pulled out at each report of the operation in turn.
  void PullAtEveryReport(const std::function<void()>& run) {
    const auto [total, duration] = Measure(run);
    ASSERT_GT(total, 20u);
    for (std::size_t at = 0; at < total; ++at) {
      SCOPED_TRACE("pulled out at report " + std::to_string(at) + " of " + std::to_string(total));
      mouse_->ClearTranscript();
      vq::sim::Faults faults;
      faults.unplugAtReport = static_cast<long long>(at);
      mouse_->SetFaults(faults);
      events_.clear();
      const std::uint64_t t0 = screen_.clock().NowMs();

      run();
      const std::uint64_t took = screen_.clock().NowMs() - t0;
      NoticesDelivered();

      EXPECT_FALSE(bus_.IsPlugged(*mouse_));
      EXPECT_EQ(mouse_->Transcript().size(), at) << "nothing reaches the mouse once it is gone";
      EXPECT_EQ(took, duration) << "the waits run to the end";
      // The saves.
      EXPECT_EQ(ReadBytes(ConfigFile(0)), std::string(1, '\x01') + RecordBytes(g_Profile));
      EXPECT_TRUE(StringsFileWhole());
      EXPECT_EQ(RecordBytes(g_ProfileBackup), RecordBytes(g_Profile));
      // The removal, after the operation.
      EXPECT_FALSE(g_bConnected);
      EXPECT_FALSE(IsWindowVisible(hMain_));
      EXPECT_FALSE(TrayIconPresent());
      ASSERT_FALSE(events_.empty());
      EXPECT_EQ(events_.back(), (HandledEvent{DEVICE_EVENT_LOST, 0, false}));
      EXPECT_TRUE(dlg_->m_btnApply.IsWindowEnabled());
      EXPECT_EQ(screen_.display().Cursor(), vq::PointerShape::kArrow);

      // Back again: the icon, the window hidden until the icon is double-clicked.
      mouse_->SetFaults({});
      PlugMouse();
      EXPECT_TRUE(g_bConnected);
      EXPECT_TRUE(TrayIconPresent());
      EXPECT_FALSE(IsWindowVisible(hMain_));
      ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));
      Pump();
      ASSERT_TRUE(IsWindowVisible(hMain_));
      if (at == total / 2) {
        SaveScreenshot("back-after-pulled-out");
        EXPECT_TRUE(EveryImageLoaded());
      }
    }
  }
};

TEST_F(PulledOut, AtEveryReportOfApply) {
  PullAtEveryReport([this] { ClickApply(); });
}

TEST_F(PulledOut, AtEveryReportOfReset) {
  PullAtEveryReport([this] { ClickResetAndOk(); });
}

// Pulled out while the tray icon's menu is open: the removal is handled in
// the menu's loop, and the menu closes with it (an Esc is kept ready for a
// menu left open); the program goes on, and the icon comes back with the
// mouse.
TEST_F(PulledOut, WhileTheTrayMenuIsOpen) {
  ClickButton(dlg_->m_btnCancel);  // to the tray
  bool menuOpen = false;
  screen_.display()
      .Then([&] {
        menuOpen = MenuWindows().size() == 1;
        bus_.Unplug(mouse_);
      })
      .ThenWhen([&] { return !TrayIconPresent(); },
                [&] {
                  if (!MenuWindows().empty()) screen_.display().Key(VK_ESCAPE);
                });
  ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_RBUTTONUP));
  Pump();
  NoticesDelivered();
  EXPECT_EQ(screen_.display().PendingSteps(), 1u) << "the menu closed with the removal, before any Esc";
  screen_.display().ClearSteps();
  EXPECT_TRUE(menuOpen);
  EXPECT_TRUE(MenuWindows().empty());
  EXPECT_FALSE(g_bConnected);
  EXPECT_FALSE(TrayIconPresent());
  EXPECT_FALSE(IsWindowVisible(hMain_));
  EXPECT_TRUE(IsWindow(hMain_)) << "the menu's Exit was not chosen";

  PlugMouse();
  EXPECT_TRUE(TrayIconPresent());
  ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));
  Pump();
  EXPECT_TRUE(IsWindowVisible(hMain_));
}

// Reset while the device link holds no mouse.  No input reaches it (the
// removal answers the question box with Cancel and hides the window, which
// hides itself again while no mouse is there), so the test shows the
// window again itself after the removal, its hiding spent; the user's
// Reset and OK then put the factory profile into the window only: no file
// of the folder is written, neither the profile's two files (which keep
// their record and captions together) nor the factory pair that Reset
// read, and nothing reaches the mouse.
TEST_F(PulledOut, ResetWithoutTheMouseWritesNoFile) {
  UnplugMouse();
  ASSERT_FALSE(g_bConnected);
  g_nNcPaintHideCount = 0;
  ShowWindow(hMain_, SW_SHOW);
  Pump();
  ASSERT_TRUE(IsWindowVisible(hMain_));
  auto folderFiles = [this] {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      if (entry.is_regular_file()) files.emplace_back(entry.path().string(), ReadBytes(entry.path().string()));
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto files = folderFiles();
  const std::string backup = RecordBytes(g_ProfileBackup);
  mouse_->ClearTranscript();

  ClickResetAndOk();
  Pump();
  EXPECT_EQ(g_Profile.m_bySensitivityX, 5) << "the factory record, in the window";
  EXPECT_EQ(dlg_->m_markerX.m_nPos, 5);
  EXPECT_EQ(RecordBytes(g_ProfileBackup), backup);
  const auto after = folderFiles();
  EXPECT_EQ(after.size(), files.size()) << "no file made";
  for (const auto& [path, bytes] : files)
    EXPECT_TRUE(std::find(after.begin(), after.end(), std::pair{path, bytes}) != after.end()) << path << " written";
  EXPECT_TRUE(mouse_->Transcript().empty());
  EXPECT_EQ(g_byUseFactoryProfile, 0);
}

}  // namespace
