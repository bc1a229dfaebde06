// The profile list window driven by the user's input: its look in English
// and Simplified Chinese, adding, renaming, copying, deleting and switching
// profiles, the context menu's five commands, the limit box, and the list
// that selects the current profile, keeps a section it could not read and
// never makes a name twice.
#include "tests/profile_list/profile_list_fixture.h"

#include <set>

using namespace vq::test;

namespace {

class ProfileList : public ProfileListTest {};

class ProfileListLook : public ProfileListTest, public testing::WithParamInterface<const char*> {};

TEST_P(ProfileListLook, SixNamesTheEditorAndTheContextMenu) {
  const std::string lan = GetParam();
  WriteProfiles({L"P1", L"P2", L"FPS", L"MOBA", L"RTS 5", L"射击"}, 2, lan);
  Start();
  OpenList();
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"P1", L"P2", L"FPS", L"MOBA", L"RTS 5", L"射击"}));
  EXPECT_EQ(List().m_list.GetCurSel(), 2) << "the current profile";
  EXPECT_EQ(g_nProfileListIndex, 2);
  EXPECT_FALSE(IsWindowVisible(dlg_->m_btnHdrAssign.m_hWnd)) << "the headers hidden under the list";
  EXPECT_FALSE(IsWindowEnabled(dlg_->m_btnApply.m_hWnd));
  RECT rc{};
  GetWindowRect(List().m_hWnd, &rc);
  EXPECT_EQ(rc.right - rc.left, 263);
  EXPECT_EQ(rc.bottom - rc.top, 600);
  EXPECT_EQ(List().m_strTitle, CString(lan == "EN" ? L"Configuration" : L"配置"));
  SaveScreenshot(lan + "-six-names");
  EXPECT_TRUE(EveryImageLoaded());

  // The editor over entry 3, by a double click.
  DoubleClick(LineCentre(3));
  PumpProgram();
  HWND hEdit = GetWindow(List().m_list.m_hWnd, GW_CHILD);
  ASSERT_NE(hEdit, nullptr);
  EXPECT_TRUE(IsWindowVisible(hEdit));
  SaveScreenshot(lan + "-editor");
  Press(VK_TAB);
  PumpProgram();
  EXPECT_EQ(GetWindow(List().m_list.m_hWnd, GW_CHILD), nullptr);

  // The context menu, with the window's own texts.
  ChooseFromMenu(1, 5 /* below the items: closes it */, [&] {
    SaveScreenshot(lan + "-context-menu");
    EXPECT_TRUE(EveryImageLoaded());
  });
  EXPECT_EQ(Lines().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Languages, ProfileListLook, testing::Values("EN", "CHS"));

// New, a rename in place (a duplicate refused), Copy, Delete and the
// switch the close box asks for: the files saved, the window showing the
// switched profile, and the next Apply writing it to the mouse.
TEST_F(ProfileList, AddRenameCopyDeleteAndSwitch) {
  WriteProfiles({L"A", L"B"}, 0);
  Start();
  OpenList();
  // Entries 0 and 1 are neither renamed nor deleted.
  ClickLine(1);
  ClickLine(1);
  EXPECT_FALSE(EditorOpen());
  ClickDelete();
  EXPECT_EQ(Lines().size(), 2u);
  ClickNew();
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"A", L"B", L"Profile 1"}));
  EXPECT_EQ(List().m_list.GetCurSel(), 2);
  Rename(2, L"FPS");
  EXPECT_EQ(Lines()[2], L"FPS");
  Rename(2, L"B");
  EXPECT_EQ(Lines()[2], L"FPS") << "a name another line has is refused";
  // A copy of FPS (still selected), and one of B that is deleted again.
  ChooseFromMenu(2, 2);
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"A", L"B", L"FPS", L"Copy FPS"}));
  ClickLine(1);
  ChooseFromMenu(1, 2);
  ClickLine(4);
  ClickDelete();
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"A", L"B", L"FPS", L"Copy FPS"}));
  EXPECT_EQ(List().m_list.GetCurSel(), 3) << "the new last name";

  // Closed on FPS: the list written, FPS loaded and shown.
  ClickLine(2);
  ClickClose();
  PumpProgram();
  EXPECT_EQ(g_pConfigDialog, nullptr);
  EXPECT_EQ(ListedNames(), (std::vector<std::wstring>{L"A", L"B", L"FPS", L"Copy FPS"}));
  EXPECT_EQ(Value(L"Profile", L"CurProfileName", folder_.WFile("str.ini")), L"FPS");
  EXPECT_EQ(AppState().m_nCurProfile, 2);
  EXPECT_EQ(g_nProfileListIndex, 2);
  const ProfileSettings factory = vq::FactoryProfileRecord(CString(folder_.WFile("").c_str()), 2);
  EXPECT_TRUE(RecordBytes(g_Profile) == RecordBytes(factory)) << "a new name starts from the factory profile";
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[0].m_strText), L"Factory key 1");
  EXPECT_TRUE(RecordBytes(*RecordOf(3)) == RecordBytes(factory).replace(0, 1, 1, '\x03')) << "its copy";
  EXPECT_EQ(Caption1Of(3), L"Factory key 1");
  EXPECT_EQ(Value(L"Profile", L"ItemCount", folder_.WFile("str2.ini")), L"") << "no list in a profile's strings";
  EXPECT_TRUE(IsWindowVisible(dlg_->m_btnHdrAssign.m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(dlg_->m_btnApply.m_hWnd));

  // Apply writes the switched profile to the mouse and into its own file.
  ClickButton(dlg_->m_btnHdrAxis);
  DragSliderTo(dlg_->m_markerX, 8);
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ((*mouse_->State().sensitivity)[0], 8 * 20);
  EXPECT_EQ(RecordOf(2)->m_bySensitivityX, 8);
  EXPECT_EQ(RecordOf(0)->m_bySensitivityX, 1) << "A untouched";
  EXPECT_EQ(RecordOf(3)->m_bySensitivityX, 5) << "the copy untouched";
}

// The five commands of the context menu, the limit box of New and a Copy
// that does nothing with six names.
TEST_F(ProfileList, ContextMenuCommandsAndTheLimitBox) {
  WriteProfiles({L"A", L"B", L"C", L"D"}, 0);
  Start();
  OpenList();
  // Delete (entry 3), Edit (entry 2), Copy (entry 2).
  ClickLine(3);
  ChooseFromMenu(3, 0);
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  ClickLine(2);
  vq::HeadlessDisplay& d = screen_.display();
  ChooseFromMenu(2, 1);
  ASSERT_NE(GetWindow(List().m_list.m_hWnd, GW_CHILD), nullptr) << "Edit opens the editor";
  Type(L"Gaming\t");
  PumpProgram();
  ChooseFromMenu(2, 2);
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"A", L"B", L"Gaming", L"Copy Gaming"}));

  // Save exports the selected profile (made current) through the file dialog.
  ClickLine(1);
  ChooseFromMenu(1, 4, {}, L"out.bin");
  PumpProgram();
  EXPECT_TRUE(Exists(folder_.File("out.bin")));
  EXPECT_TRUE(Exists(folder_.File("out.ini")));
  ASSERT_NE(g_pConfigDialog, nullptr) << "the list stays open";
  // Load imports it into entry 1 (B), which the list then closes on.
  g_Profile.m_bySensitivityX = 9;
  ChooseFromMenu(1, 3, {}, L"out.bin");
  PumpProgram();
  EXPECT_TRUE(g_bJustImported);
  EXPECT_EQ(g_nJustImportedProfile, 1);

  // Six names: New shows the limit box, Copy does nothing.
  ClickNew();
  ClickNew();
  ASSERT_EQ(Lines().size(), 6u);
  bool bBoxShown = false;
  d.Then([&] {
    bBoxShown = FindWindowW(nullptr, L"ATTENTION!") != nullptr;
    SaveScreenshot("limit-box");
    d.Key(VK_RETURN);
  });
  ClickNew();
  PumpProgram();
  EXPECT_TRUE(bBoxShown);
  ChooseFromMenu(2, 2);
  EXPECT_EQ(Lines().size(), 6u);
  // Enter, Esc, Space and F1 do nothing to the list.
  for (WORD vk : {VK_RETURN, VK_ESCAPE, VK_SPACE, VK_F1}) {
    d.Key(vk);
    PumpProgram();
  }
  ASSERT_NE(g_pConfigDialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(List().m_hWnd));

  // Closed on B: the imported record is kept for B and is B's at Apply.
  ClickLine(1);
  ClickClose();
  PumpProgram();
  EXPECT_EQ(g_nProfileListIndex, 1);
  EXPECT_EQ(g_Profile.m_bySensitivityX, 1) << "A's record, exported and imported into B";
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ(RecordOf(1)->m_bySensitivityX, 1);
  EXPECT_EQ(Marker(*RecordOf(0)), 0xA0) << "A's file is A's";
}

// With "FPS 2" before the current "FPS" the list selects "FPS"; closing it
// unchanged switches nothing and the next Apply writes FPS's file.
TEST_F(ProfileList, SelectsTheCurrentProfileByItsIndex) {
  WriteProfiles({L"A", L"B", L"FPS 2", L"FPS"}, 3);
  Start();
  ASSERT_EQ(AppState().m_nCurProfile, 3);
  OpenList();
  EXPECT_EQ(List().m_list.GetCurSel(), 3);
  ClickClose();
  PumpProgram();
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ(Marker(*RecordOf(2)), 0xA2) << "FPS 2 keeps its own file";
  EXPECT_EQ(Marker(*RecordOf(3)), 0xA3);
}

// A section the list could not read is shown empty and, when the user
// adds nothing, left as it was (failed_list_save_test.cpp: names added
// repair it).
TEST_F(ProfileList, AnUnreadableListIsLeftAsItWasWhenNothingIsAdded) {
  for (const wchar_t* count : {L"7", L"0", L"x"}) {
    WriteProfiles({L"A", L"B", L"C"}, 0);
    WritePrivateProfileStringW(L"Profile", L"ItemCount", count, folder_.WFile("str.ini").c_str());
    const std::string before = ReadBytes(folder_.File("str.ini"));
    Start();
    OpenList();
    EXPECT_EQ(List().m_list.GetCount(), 0) << count;
    ClickClose();
    PumpProgram();
    EXPECT_EQ(ReadBytes(folder_.File("str.ini")), before) << count;
    EXPECT_EQ(g_pConfigDialog, nullptr);
    StopMainWindow();
  }
}

// New and Copy never make a name the list holds.
TEST_F(ProfileList, NewAndCopyMakeNamesTheListDoesNotHold) {
  WriteProfiles({L"Profile 1", L"Profile 2", L"Copy Profile 2"}, 0);
  Start();
  OpenList();
  ClickNew();
  EXPECT_EQ(Lines()[3], L"Profile 3") << "past the names the list holds";
  ClickLine(1);
  ChooseFromMenu(1, 2);
  EXPECT_EQ(Lines()[4], L"Copy Profile 2 (2)");
  const std::vector<std::wstring> lines = Lines();
  EXPECT_EQ(std::set<std::wstring>(lines.begin(), lines.end()).size(), lines.size());
}

// An import of a file that is no profile file and has no companion strings
// changes nothing: the captions stay.
TEST_F(ProfileList, AnImportThatReadsNothingChangesNothing) {
  WriteProfiles({L"A", L"B"}, 0);
  WriteBytes(folder_.File("junk.bin"), "not a profile");
  Start();
  OpenList();
  const std::string record = RecordBytes(g_Profile);
  ChooseFromMenu(0, 3, {}, L"junk.bin");
  PumpProgram();
  EXPECT_FALSE(g_bJustImported);
  EXPECT_TRUE(RecordBytes(g_Profile) == record);
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[0].m_strText), L"A key 1");
  ClickClose();
  PumpProgram();
  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ(Caption1Of(0), L"A key 1") << "the captions saved as they were";
}

}  // namespace
