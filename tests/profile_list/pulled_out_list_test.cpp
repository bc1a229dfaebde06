// The mouse pulled out while the profile list is open with edits: the main
// window hides with the list on it and no file changes; plugged in again
// and brought back by the tray icon, the list's close box saves the edits
// as it would have, every name with whole files of its own or the
// factory's.
#include "tests/profile_list/profile_list_fixture.h"

using namespace vq::test;

namespace {

TEST_F(ProfileListTest, TheMousePulledOutWhileTheListIsOpenLosesNoFileAndNoEdit) {
  const std::vector<std::wstring> names{L"P1", L"P2", L"FPS"};
  WriteProfiles(names, 0);
  Start();
  OpenList();
  ClickLine(2);
  ClickDelete();
  ClickNew();
  const std::vector<std::wstring> edited = Lines();
  ASSERT_NE(edited, names);
  std::vector<std::string> before;
  for (int n = 0; n < 3; ++n) {
    before.push_back(ReadBytes(ConfigFile(n)));
    before.push_back(ReadBytes(StringsFile(n)));
  }
  const std::string list = ReadBytes(folder_.File("str.ini"));

  UnplugMouse();
  PumpProgram();
  EXPECT_FALSE(g_bConnected);
  EXPECT_FALSE(IsWindowVisible(hMain_));
  EXPECT_FALSE(TrayIconPresent());
  std::vector<std::string> after;
  for (int n = 0; n < 3; ++n) {
    after.push_back(ReadBytes(ConfigFile(n)));
    after.push_back(ReadBytes(StringsFile(n)));
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(ReadBytes(folder_.File("str.ini")), list);

  PlugMouse();
  ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));
  PumpProgram();
  ASSERT_TRUE(IsWindowVisible(hMain_));
  // The list is a child of the main window: it comes back with it.
  ASSERT_NE(g_pConfigDialog, nullptr);
  ASSERT_TRUE(IsWindowVisible(g_pConfigDialog->m_hWnd));
  SaveScreenshot("list-after-the-mouse-came-back");
  EXPECT_TRUE(EveryImageLoaded());
  EXPECT_EQ(Lines(), edited) << "the edits are still there";
  ClickClose();
  PumpProgram();
  EXPECT_EQ(ListedNames(), edited);
  // Each name has whole files.
  for (int j = 0; j < static_cast<int>(ListedNames().size()); ++j) {
    EXPECT_TRUE(RecordOf(j).has_value()) << j;
    EXPECT_FALSE(Caption1Of(j).empty()) << j;
  }
}

}  // namespace
