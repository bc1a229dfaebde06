// Every name of the profile list keeps its own files through the list's
// edits: deleting a name in the middle moves the files of the names behind
// it with them, and the main window's profile indexes follow; a kill at
// any stage of the list's save and the next start leave the list and its
// files all as before the save or all as after it.
#include <cerrno>
#include <map>

#include "controls/save_failure.h"
#include "platform/user/inspect.h"

#include "tests/profile_list/profile_list_fixture.h"
#include "tests/support/killed_runs.h"

using namespace vq::test;

namespace {

const std::vector<std::wstring> kNames{L"P1", L"P2", L"FPS", L"MOBA", L"RTS"};

class FilesFollowNames : public ProfileListTest {};

// The deletion example: with RTS current and edited, MOBA deleted; every
// name then loads its own settings, RTS's edit is kept under its new
// index and the next Apply writes it there.
TEST_F(FilesFollowNames, DeletingAMiddleNameMovesTheFilesBehindIt) {
  WriteProfiles(kNames, 4);
  Start();
  ASSERT_EQ(Marker(g_Profile), 0xA4);
  ClickButton(dlg_->m_btnHdrAxis);
  DragSliderTo(dlg_->m_markerX, 10);
  OpenList();
  ClickLine(3);
  ClickDelete();
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"P1", L"P2", L"FPS", L"RTS"}));
  ClickClose();
  PumpProgram();
  EXPECT_EQ(ListedNames(), (std::vector<std::wstring>{L"P1", L"P2", L"FPS", L"RTS"}));
  EXPECT_FALSE(Exists(ConfigFile(4)));
  EXPECT_FALSE(Exists(StringsFile(4)));
  EXPECT_EQ(WriteLeftovers(folder_.File("")), std::vector<std::string>{});
  // RTS is still the current profile, with its edit, at index 3.
  EXPECT_EQ(AppState().m_nCurProfile, 3);
  EXPECT_EQ(g_nProfileListIndex, 3);
  EXPECT_EQ(Marker(g_Profile), 0xA4);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 10);
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[0].m_strText), L"RTS key 1");
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ(RecordOf(3)->m_bySensitivityX, 10);
  EXPECT_EQ(Marker(*RecordOf(3)), 0xA4);
  EXPECT_EQ(RecordOf(3)->m_byProfileNo, 3);
  EXPECT_EQ(Caption1Of(3), L"RTS key 1");

  // Each name loads its own settings.
  const std::map<int, BYTE> own{{0, 0xA0}, {1, 0xA1}, {2, 0xA2}, {3, 0xA4}};
  for (int i : {2, 0, 3, 1}) {
    SwitchTo(i);
    EXPECT_EQ(Marker(g_Profile), own.at(i)) << i;
    EXPECT_EQ(std::wstring(dlg_->m_btnAssign[0].m_strText), kNames[i == 3 ? 4 : i] + L" key 1") << i;
  }
}

// Deleting the current profile: the list closes on the name that moved
// into its place, whose own files are loaded; Cancel goes back to that
// profile's file, not to the deleted one's backup.
TEST_F(FilesFollowNames, DeletingTheCurrentProfileSwitchesToTheOneTheListClosesOn) {
  WriteProfiles(kNames, 3);
  Start();
  ASSERT_EQ(Marker(g_Profile), 0xA3);
  OpenList();
  ClickDelete();
  ClickClose();
  PumpProgram();
  EXPECT_EQ(AppState().m_nCurProfile, 3);
  EXPECT_EQ(Marker(g_Profile), 0xA4) << "RTS, moved to index 3";
  g_Profile.m_bySensitivityX = 11;
  ClickButton(dlg_->m_btnCancel);
  EXPECT_EQ(Marker(g_Profile), 0xA4);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 5);
}

// A file of the save that cannot be written (the record that moves into
// the deleted name's place, refused as a full disk refuses it): the list
// and every profile file stay as they were, nothing of the save is left,
// and the user sees the box that names the file.
TEST_F(FilesFollowNames, ASaveWhoseFilesCannotAllBeWrittenChangesNothingAndSaysSo) {
  WriteProfiles(kNames, 4);
  Start();
  std::vector<std::string> files{folder_.File("str.ini")};
  for (int n = 0; n < 6; ++n) {
    files.push_back(ConfigFile(n));
    files.push_back(StringsFile(n));
  }
  const FileBytes before = ReadFiles(files);
  OpenList();
  ClickLine(3);
  ClickDelete();
  vq::SetAtomicWriteHookForTesting([](vq::AtomicWriteStage stage, const std::string& path) {
    return stage == vq::AtomicWriteStage::kWrite && path.find("/.config3.bin.") != std::string::npos ? ENOSPC : 0;
  });
  std::wstring text;
  screen_.display().Then([&] {
    HWND box = GetActiveWindow();
    text = vq::MessageBoxText(box);
    screen_.display().Click(CentreOf(GetDlgItem(box, IDOK)));
  });
  ClickClose();
  PumpProgram();
  vq::SetAtomicWriteHookForTesting({});
  EXPECT_NE(text.find(L"config3.bin"), std::wstring::npos) << std::string(text.begin(), text.end());
  EXPECT_NE(text.find(vq::SaveFailureReason(ERROR_DISK_FULL)), std::wstring::npos);
  const FileBytes after = ReadFiles(files);
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(after[i] == before[i]) << files[i];
  EXPECT_EQ(WriteLeftovers(folder_.File("")), std::vector<std::string>{});
}

// A SIGKILL at each stage of the file writes of one save (MOBA deleted, FPS
// copied, a new name added, the list closed on RTS), then the program
// started again: the list and every profile file are all as before the
// save or all as after it, and nothing of the save is left beside them.
TEST_F(FilesFollowNames, AKillAtAnyStageOfTheSaveLeavesTheListAndItsFilesAllOldOrAllNew) {
  // What each name's files hold: its own profile's marker and caption; the
  // new name has the factory's.
  const std::map<std::wstring, std::pair<BYTE, std::wstring>> own{
      {L"P1", {0xA0, L"P1"}},     {L"P2", {0xA1, L"P2"}},   {L"FPS", {0xA2, L"FPS"}},
      {L"MOBA", {0xA3, L"MOBA"}}, {L"RTS", {0xA4, L"RTS"}}, {L"Copy FPS", {0xA2, L"FPS"}},
  };
  const std::vector<std::wstring> kSaved{L"P1", L"P2", L"FPS", L"RTS", L"Copy FPS", L"Profile 1"};
  const CString folder(folder_.WFile("").c_str());
  int nKilledAfterTheList = 0;
  const int nKilled = KillAtEachStep(
      [&] {
        WriteProfiles(kNames, 4);
        Start();
        OpenList();
        ClickLine(3);
        ClickDelete();
        ClickLine(2);
        ChooseFromMenu(2, 2);
        ClickNew();
        ClickLine(3);
        ASSERT_EQ(Lines(), kSaved);
      },
      [&](int nKillAt) {
        KillAtAtomicWriteStage(nKillAt);
        ClickClose();
      },
      [&](bool bKilled) {
        if (bKilled) {
          // The next start.
          StopMainWindow();
          Start();
        }
        const std::vector<std::wstring> listed = ListedNames();
        ASSERT_TRUE(listed == kNames || listed == kSaved);
        nKilledAfterTheList += bKilled && listed == kSaved;
        for (int j = 0; j < static_cast<int>(listed.size()); ++j) {
          const std::optional<ProfileSettings> record = RecordOf(j);
          ASSERT_TRUE(record.has_value()) << "whole config" << j;
          if (listed[j] == L"Profile 1") {
            EXPECT_EQ(RecordBytes(*record), RecordBytes(vq::FactoryProfileRecord(folder, j)));
            EXPECT_EQ(Caption1Of(j), L"Factory key 1");
            continue;
          }
          EXPECT_EQ(Marker(*record), own.at(listed[j]).first) << listed[j] << " at " << j;
          EXPECT_EQ(Caption1Of(j), own.at(listed[j]).second + L" key 1") << listed[j] << " at " << j;
        }
        for (int j = static_cast<int>(listed.size()); j < 6; ++j) EXPECT_FALSE(Exists(ConfigFile(j))) << j;
        EXPECT_EQ(WriteLeftovers(folder_.File("")), std::vector<std::string>{});
        StopMainWindow();
      });
  EXPECT_GE(nKilled, 10) << "the save made that many writes";
  EXPECT_GT(nKilledAfterTheList, 0) << "some kills came after the set was committed";
}

}  // namespace
