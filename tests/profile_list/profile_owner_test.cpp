// Whose data is where, by the user's input across the profile list and the
// main window: a record, its backup and its captions stay with the profile
// they belong to through imports that read nothing, Reset, Cancel, exports
// and switches, so that the next Apply writes each profile's own data into
// its own files.
#include <cstddef>

#include "tests/profile_list/profile_list_fixture.h"

using namespace vq::test;

namespace {

class ProfileOwners : public ProfileListTest {
 protected:
  // Reset, its question answered with OK.
  void ResetToFactory() {
    vq::HeadlessDisplay& d = screen_.display();
    d.Then([&d] { d.Click(CentreOf(GetDlgItem(GetActiveWindow(), IDOK))); });
    ClickButton(dlg_->m_btnReset);
    PumpProgram();
  }
  // The window back from the tray, where Cancel put it.
  void RestoreFromTray() {
    ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));
    PumpProgram();
  }
  bool CommandsEnabled() const {
    return IsWindowEnabled(dlg_->m_btnApply.m_hWnd) || IsWindowEnabled(dlg_->m_btnCancel.m_hWnd) ||
           IsWindowEnabled(dlg_->m_btnReset.m_hWnd);
  }
  // Each profile's file and strings file as they are now.
  std::vector<std::string> SavedFiles(int count) const {
    std::vector<std::string> files;
    for (int n = 0; n < count; ++n) {
      files.push_back(ReadBytes(ConfigFile(n)));
      files.push_back(ReadBytes(StringsFile(n)));
    }
    return files;
  }
};

// A switch to B, Reset on B, a switch back to A, Cancel: A's own last
// applied state comes back, and Apply writes it into A's file; B keeps
// the factory record its Reset saved.
TEST_F(ProfileOwners, ResetRenewsTheBackupForTheProfileItWasMadeOn) {
  WriteProfiles({L"A", L"B"}, 0);
  Start();
  SwitchTo(1);
  ResetToFactory();
  const std::string factoryOfB = ReadBytes(ConfigFile(1));
  ASSERT_NE(Marker(*RecordOf(1)), 0xA1) << "B holds the factory record";
  SwitchTo(0);
  ClickButton(dlg_->m_btnCancel);
  RestoreFromTray();
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ(Marker(*RecordOf(0)), 0xA0) << "A's record, not B's factory one";
  EXPECT_EQ(RecordOf(0)->m_bySensitivityX, 1);
  EXPECT_EQ(Caption1Of(0), L"A key 1");
  EXPECT_TRUE(ReadBytes(ConfigFile(1)) == factoryOfB);
}

}  // namespace
