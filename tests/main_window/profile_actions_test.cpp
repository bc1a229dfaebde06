// The profile list's requests (WM_PROFILE_ACTION, posted as the list
// posts them), and three rules that keep one profile's record out of
// another's file: Cancel after a switch, a cancelled import, and what the
// window shows after an export.
#include "tests/main_window/main_window_fixture.h"

using namespace vq::test;

namespace {

class ProfileActions : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PlugMouse();
    Start();
    ClickButton(dlg_->m_btnHdrAxis);
  }
  // The list's request; a switch-or-close after the list has made
  // `profile` current (as its close box does).
  void Request(WPARAM action, int profile) {
    if (action == PROFILE_ACTION_SWITCH) AppState().m_nCurProfile = profile;
    PostMessageW(hMain_, WM_PROFILE_ACTION, action, profile);
    Pump();
  }
  // What the user answers in the file dialog the next request opens: the
  // name typed over the one shown (it is taken in the program folder,
  // where the dialog starts), then Return; Escape for no name.
  void AnswerFileDialog(const std::wstring& name) {
    vq::HeadlessDisplay& d = screen_.display();
    if (name.empty()) {
      d.Then([&d] { d.Key(VK_ESCAPE); });
      return;
    }
    d.Then([name] { Type(name); }).Then([&d] { d.Key(VK_RETURN); });
  }
  // A profile file of `profile` on disk: its record's sensitivity X.
  int SavedSensitivityX(int profile) {
    const std::string bytes = ReadBytes(ConfigFile(profile));
    ProfileSettings record{};
    std::memcpy(&record, bytes.data() + 1, sizeof record);
    return record.m_bySensitivityX;
  }
};

TEST_F(ProfileActions, SwitchLoadsTheOtherProfileAndSavesItsFiles) {
  Request(PROFILE_ACTION_SWITCH, 1);
  EXPECT_EQ(g_nProfileListIndex, 1);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 9);
  EXPECT_EQ(dlg_->m_markerX.m_nPos, 9);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(std::wstring(dlg_->m_btnAssign[k].m_strText), Caption(1, k)) << k;
  EXPECT_TRUE(dlg_->m_bSensCollapsed) << "the switch folds the sections";
  EXPECT_EQ(g_ProfileBackup.m_bySensitivityX, 3) << "the switch does not renew the backup";
  EXPECT_EQ(mouse_->State().sensitivity, std::nullopt) << "nothing sent";
  // The same profile again only closes the list.
  g_Profile.m_bySensitivityX = 7;
  Request(PROFILE_ACTION_SWITCH, 1);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 7);
}

// After a switch A -> B the backup is still A's record; Cancel brings back
// B's last applied state (its file), and the next Apply writes B's
// settings into B's file, A's file untouched.
TEST_F(ProfileActions, CancelAfterASwitchRestoresTheCurrentProfilesOwnState) {
  Request(PROFILE_ACTION_SWITCH, 1);
  ClickButton(dlg_->m_btnHdrAxis);
  DragSliderTo(dlg_->m_markerX, 6);
  ASSERT_EQ(g_Profile.m_bySensitivityX, 6);
  ClickButton(dlg_->m_btnCancel);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 9) << "B's applied state, not A's backup";
  EXPECT_EQ(g_Profile.m_bySensitivityY, 10);

  ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));
  Pump();
  EXPECT_EQ(dlg_->m_markerX.m_nPos, 9);
  const std::string fileOfA = ReadBytes(ConfigFile(0));
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ(SavedSensitivityX(1), 9);
  EXPECT_EQ(ReadBytes(ConfigFile(0)), fileOfA);
  EXPECT_EQ((*mouse_->State().sensitivity)[0], 9 * 20);
  // Applied, the backup is B's: Cancel goes back to it again.
  ClickButton(dlg_->m_btnHdrAxis);
  DragSliderTo(dlg_->m_markerX, 2);
  ClickButton(dlg_->m_btnCancel);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 9);
}

// An import the user cancelled keeps nothing: the next switch loads the
// profile it names.  An import that read a file keeps its record through
// the list's closing, and only then.
TEST_F(ProfileActions, OnlyAnImportThatReadAFileKeepsItsRecordAndOnlyForItsProfile) {
  AnswerFileDialog(L"");
  Request(PROFILE_ACTION_IMPORT, 0);
  EXPECT_FALSE(g_bJustImported);
  Request(PROFILE_ACTION_SWITCH, 1);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 9) << "the switch loaded B";
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ(SavedSensitivityX(1), 9) << "B's file holds B's settings";

  // An exported pair of A's file, imported into B and kept when the list
  // closes on B.
  const std::string exported = folder_.File("exported.bin");
  WriteBytes(exported, ReadBytes(ConfigFile(0)));
  AnswerFileDialog(L"exported.bin");
  Request(PROFILE_ACTION_IMPORT, 1);
  EXPECT_TRUE(g_bJustImported);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 3) << "the imported record";
  EXPECT_EQ(dlg_->m_markerX.m_nPos, 3);
  Request(PROFILE_ACTION_SWITCH, 1);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 3) << "kept, unsaved";
  EXPECT_EQ(SavedSensitivityX(1), 9);

  // Imported into B, but the list then names A: A is loaded.
  AnswerFileDialog(L"exported.bin");
  g_Profile.m_bySensitivityX = 9;
  Request(PROFILE_ACTION_IMPORT, 1);
  Request(PROFILE_ACTION_SWITCH, 0);
  EXPECT_EQ(g_nProfileListIndex, 0);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 3);
  EXPECT_EQ(SavedSensitivityX(1), 9) << "B's file untouched";
}

// The export reloads the current profile from its files; the sliders and
// captions then show the reloaded values, so that Apply sends what the
// window shows.
TEST_F(ProfileActions, AfterAnExportTheWindowShowsTheReloadedProfile) {
  DragSliderTo(dlg_->m_markerX, 8);
  ASSERT_EQ(g_Profile.m_bySensitivityX, 8);
  AnswerFileDialog(L"out.bin");
  Request(PROFILE_ACTION_EXPORT, 0);
  EXPECT_TRUE(Exists(folder_.File("out.bin")));
  EXPECT_TRUE(Exists(folder_.File("out.ini")));
  EXPECT_EQ(g_Profile.m_bySensitivityX, 3) << "the unapplied edit dropped";
  EXPECT_EQ(dlg_->m_markerX.m_nPos, 3) << "and the slider shows it";
  EXPECT_EQ(dlg_->m_markerY.m_nPos, 4);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(std::wstring(dlg_->m_btnAssign[k].m_strText), Caption(0, k)) << k;
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ((*mouse_->State().sensitivity)[0], 3 * 20);
}

}  // namespace
