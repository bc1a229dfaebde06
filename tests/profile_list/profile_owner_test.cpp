// Whose data is where, by the user's input across the profile list and the
// main window: a record, its backup and its captions stay with the profile
// they belong to through imports that read nothing, Reset, Cancel, exports
// and switches, so that the next Apply writes each profile's own data into
// its own files.
#include <cstddef>
#include <cstdio>

#include "platform/base/unicode.h"
#include "tests/profile_list/profile_list_fixture.h"

using namespace vq::test;

namespace {

class ProfileOwners : public ProfileListTest {
 protected:
  // The open list closed on entry i (picked when it is not selected: a
  // second click would open the editor), then Apply.
  void CloseOnAndApply(int i) {
    if (List().m_list.GetCurSel() != i) ClickLine(i);
    ClickClose();
    PumpProgram();
    ClickButton(dlg_->m_btnApply);
  }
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

// The list opened on A, B picked, Load answered with no file, with a file
// that is no profile file, or with one a byte short of a profile file
// beside a strings file of its name: nothing is imported (not the strings
// alone, which would caption A's record), so the captions stay, Apply,
// Cancel and Reset stay disabled and a click on Apply or Cancel does
// nothing (the window back from the tray if Cancel hid it); the list
// closed on A again, the next Apply writes A's record and captions into
// A's files, B's untouched.
TEST_F(ProfileOwners, AnImportThatReadsNothingLeavesTheProfileAndTheCommandsAsTheyWere) {
  for (const wchar_t* answer : {kEscape, L"junk.bin", L"half.bin"}) {
    for (const bool bCancel : {false, true}) {
      SCOPED_TRACE((answer == kEscape ? std::string("no file") : vq::WideToUtf8(answer)) +
                   (bCancel ? ", Cancel" : ", Apply"));
      WriteProfiles({L"A", L"B"}, 0);
      WriteBytes(folder_.File("junk.bin"), "not a profile");
      WriteBytes(folder_.File("half.bin"), ReadBytes(ConfigFile(1)).substr(1));
      WriteBytes(folder_.File("half.ini"), ReadBytes(StringsFile(1)));
      const std::vector<std::string> before = SavedFiles(2);
      Start();
      OpenList();
      ClickLine(1);
      ChooseFromMenu(1, 3, {}, answer);
      PumpProgram();
      EXPECT_EQ(std::wstring(dlg_->m_btnAssign[0].m_strText), L"A key 1");
      EXPECT_FALSE(CommandsEnabled());
      ClickButton(bCancel ? dlg_->m_btnCancel : dlg_->m_btnApply);
      EXPECT_TRUE(IsWindowVisible(hMain_));
      if (!IsWindowVisible(hMain_)) RestoreFromTray();
      EXPECT_TRUE(SavedFiles(2) == before) << "nothing written";

      CloseOnAndApply(0);
      EXPECT_EQ(Marker(*RecordOf(0)), 0xA0) << "A's file holds A's record";
      EXPECT_EQ(Caption1Of(0), L"A key 1");
      const std::vector<std::string> after = SavedFiles(2);
      EXPECT_TRUE(after[2] == before[2] && after[3] == before[3]) << "B's files untouched";
      StopMainWindow();
    }
  }
}

// A whole profile file imported into B, with its strings file or without
// one, and the list closed on B: Apply writes the imported record into B's
// file with the captions that came with it, none when none came (never
// A's, which name A's buttons); A's files untouched.
TEST_F(ProfileOwners, AnImportIsSavedWithItsOwnCaptionsOrNone) {
  for (const bool bWithStrings : {true, false}) {
    SCOPED_TRACE(bWithStrings ? "with its strings file" : "alone");
    WriteProfiles({L"A", L"B", L"C"}, 0);
    std::string imported = ReadBytes(ConfigFile(2));
    imported[1 + offsetof(ProfileSettings, m_abyReserved08) + 3] = '\xEE';
    WriteBytes(folder_.File("x.bin"), imported);
    std::remove(folder_.File("x.ini").c_str());
    if (bWithStrings) WriteBytes(folder_.File("x.ini"), ReadBytes(StringsFile(2)));
    const std::vector<std::string> filesOfA = {ReadBytes(ConfigFile(0)), ReadBytes(StringsFile(0))};
    Start();
    OpenList();
    ClickLine(1);
    ChooseFromMenu(1, 3, {}, L"x.bin");
    const std::wstring caption = bWithStrings ? L"C key 1" : L"";
    EXPECT_EQ(std::wstring(dlg_->m_btnAssign[0].m_strText), caption);
    CloseOnAndApply(1);
    ASSERT_TRUE(RecordOf(1).has_value());
    EXPECT_EQ(Marker(*RecordOf(1)), 0xEE) << "the imported record, B's now";
    EXPECT_EQ(Caption1Of(1), caption);
    EXPECT_TRUE((std::vector<std::string>{ReadBytes(ConfigFile(0)), ReadBytes(StringsFile(0))}) == filesOfA);
    StopMainWindow();
  }
}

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

// A record imported into B while the list is open is dropped when the
// window reads its current profile again, after an export or when the
// mouse comes back; the list closed on B then gives B its own record, and
// Apply writes B's own data into B's files, A's untouched.
TEST_F(ProfileOwners, AnImportDroppedByAReloadLeavesNoOtherProfilesRecord) {
  for (const bool bExport : {true, false}) {
    SCOPED_TRACE(bExport ? "export" : "mouse plugged in again");
    WriteProfiles({L"A", L"B"}, 0);
    std::string imported = ReadBytes(ConfigFile(0));
    imported[1 + offsetof(ProfileSettings, m_abyReserved08) + 3] = '\xEE';
    WriteBytes(folder_.File("x.bin"), imported);
    const std::string fileOfA = ReadBytes(ConfigFile(0));
    Start();
    OpenList();
    ClickLine(1);
    ChooseFromMenu(1, 3, {}, L"x.bin");
    ASSERT_EQ(Marker(g_Profile), 0xEE) << "imported";
    if (bExport) {
      ChooseFromMenu(1, 4, {}, L"out.bin");
    } else {
      UnplugMouse();
      PlugMouse();
      RestoreFromTray();
    }
    CloseOnAndApply(1);
    EXPECT_EQ(Marker(*RecordOf(1)), 0xA1) << "B's own record";
    EXPECT_EQ(Caption1Of(1), L"B key 1");
    EXPECT_TRUE(ReadBytes(ConfigFile(0)) == fileOfA);
    StopMainWindow();
  }
}

// With C deleted in the open list, D and E have moved up one line while
// their files are still at their old indexes until the list is saved.  A
// Load into E goes into E's own files, and Apply saves it there: after the
// close on E, E holds the imported record and D its own.  A new name has
// no files of its own yet: Load on it takes nothing (else Apply would have
// saved the import into D's files, which D then took with it).
TEST_F(ProfileOwners, ALoadIntoAMovedOrNewNameReachesNoOtherProfilesFiles) {
  for (const bool bNewName : {false, true}) {
    SCOPED_TRACE(bNewName ? "new name" : "moved name");
    WriteProfiles({L"A", L"B", L"C", L"D", L"E"}, 0);
    std::string imported = ReadBytes(ConfigFile(0));
    imported[1 + offsetof(ProfileSettings, m_abyReserved08) + 3] = '\xEE';
    WriteBytes(folder_.File("x.bin"), imported);
    Start();
    OpenList();
    ClickLine(2);
    ClickDelete();
    if (bNewName) ClickNew();
    ASSERT_EQ(Lines()[3], L"E");
    const int line = bNewName ? 4 : 3;
    ClickLine(line);
    ChooseFromMenu(line, 3, {}, L"x.bin");
    screen_.display().ClearSteps();  // the file dialog's steps, when none opened
    ClickButton(dlg_->m_btnApply);
    CloseOnAndApply(line);
    EXPECT_EQ(Marker(*RecordOf(2)), 0xA3) << "D's own record";
    EXPECT_EQ(Caption1Of(2), L"D key 1");
    if (bNewName) {
      EXPECT_EQ(Marker(*RecordOf(3)), 0xA4) << "E's own record";
      EXPECT_NE(Marker(*RecordOf(4)), 0xEE) << "the new name's factory record";
    } else {
      EXPECT_EQ(Marker(*RecordOf(3)), 0xEE) << "the import, E's now";
    }
    StopMainWindow();
  }
}

// A switch to C, whose file (or whose file and strings file) is gone:
// C gets the factory pair of its index in place of what it lacks, never
// A's record and captions, which the switch would have saved as C's.
TEST_F(ProfileOwners, ASwitchToAProfileWithoutItsFilesTakesNoneOfTheProfileLeft) {
  for (const bool bStringsGone : {false, true}) {
    SCOPED_TRACE(bStringsGone ? "both files gone" : "record file gone");
    WriteProfiles({L"A", L"B", L"C"}, 0);
    std::remove(ConfigFile(2).c_str());
    if (bStringsGone) std::remove(StringsFile(2).c_str());
    Start();
    SwitchTo(2);
    ASSERT_TRUE(RecordOf(2).has_value());
    EXPECT_NE(Marker(*RecordOf(2)), 0xA0) << "not A's record";
    EXPECT_EQ(RecordOf(2)->m_bySensitivityX, 5) << "the factory's";
    EXPECT_EQ(RecordOf(2)->m_byProfileNo, 2);
    EXPECT_EQ(Caption1Of(2), bStringsGone ? L"Factory key 1" : L"C key 1");
    EXPECT_EQ(std::wstring(dlg_->m_btnAssign[0].m_strText), Caption1Of(2));
    StopMainWindow();
  }
}

}  // namespace
