// The profile list's save when str.ini is damaged or cannot be written: a
// str.ini that is not text is kept aside and replaced, and the files follow
// the names as always; a section that cannot be written moves no file,
// switches to nothing and says so, and the next close writes it; a section
// that could not be read is repaired with the names the user gave it.
#include <cerrno>

#include "platform/ini/atomic_file.h"
#include "platform/user/inspect.h"
#include "tests/profile_list/profile_list_fixture.h"

using namespace vq::test;

namespace {

const std::vector<std::wstring> kNames{L"P1", L"P2", L"FPS", L"MOBA", L"RTS"};

class FailedListSave : public ProfileListTest {
 protected:
  void TearDown() override {
    vq::SetAtomicWriteHookForTesting({});
    ProfileListTest::TearDown();
  }
  std::string StrIni() const { return folder_.File("str.ini"); }
  // Every file of the folder's profiles, index by index.
  std::vector<std::string> ProfileFiles() const {
    std::vector<std::string> files;
    for (int n = 0; n < 6; ++n) files.push_back(ReadBytes(ConfigFile(n)) + "|" + ReadBytes(StringsFile(n)));
    return files;
  }
};

// One NUL byte after the list: the deletion is written into a new str.ini
// (the old one kept as str.ini.damaged), the factory strings stay, and
// every remaining name keeps its own record.
TEST_F(FailedListSave, ADamagedListIsReplacedAndTheFilesFollowTheNames) {
  WriteProfiles(kNames, 0);
  const std::string damaged = ReadBytes(StrIni()) + std::string(1, '\0');
  WriteBytes(StrIni(), damaged);
  Start();
  OpenList();
  ClickLine(3);
  ClickDelete();
  ClickClose();
  PumpProgram();
  EXPECT_EQ(g_pConfigDialog, nullptr);
  EXPECT_EQ(ListedNames(), (std::vector<std::wstring>{L"P1", L"P2", L"FPS", L"RTS"}));
  EXPECT_EQ(ReadBytes(StrIni() + ".damaged"), damaged);
  EXPECT_EQ(Value(CaptionSection(), L"Item1", folder_.WFile("str.ini")), L"Factory key 1");
  const std::vector<BYTE> own{0xA0, 0xA1, 0xA2, 0xA4};
  for (int n = 0; n < 4; ++n) {
    ASSERT_TRUE(RecordOf(n)) << n;
    EXPECT_EQ(Marker(*RecordOf(n)), own[n]) << n;
  }
  EXPECT_FALSE(Exists(ConfigFile(4)));
}

// A full disk at the list's rewrite: one box names str.ini and the reason,
// no file moves, the window stays open on its edited list and no switch is
// made; the next close, with room again, saves it.
TEST_F(FailedListSave, AListThatCannotBeWrittenMovesNothingAndSaysSo) {
  WriteProfiles(kNames, 4);
  Start();
  OpenList();
  ClickLine(3);
  ClickDelete();
  const std::string oldList = ReadBytes(StrIni());
  const std::vector<std::string> oldFiles = ProfileFiles();
  vq::SetAtomicWriteHookForTesting([](vq::AtomicWriteStage stage, const std::string& temp) {
    return stage == vq::AtomicWriteStage::kWrite && temp.find("/.str.ini.") != std::string::npos ? ENOSPC : 0;
  });
  std::wstring text;
  int boxes = 0;
  vq::HeadlessDisplay& d = screen_.display();
  for (int i = 0; i < 2; ++i) {
    d.ThenWhen([] { return GetDlgItem(GetActiveWindow(), IDOK) != nullptr; },
               [&d, &text, &boxes] {
                 HWND box = GetActiveWindow();
                 text = vq::MessageBoxText(box);
                 ++boxes;
                 d.Click(CentreOf(GetDlgItem(box, IDOK)));
               });
  }
  ClickClose();
  PumpProgram();
  d.ClearSteps();
  EXPECT_EQ(boxes, 1);
  EXPECT_NE(text.find(L"/str.ini\n"), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"The disk is full."), std::wstring::npos) << text;
  ASSERT_NE(g_pConfigDialog, nullptr);
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"P1", L"P2", L"FPS", L"RTS"}));
  EXPECT_EQ(ReadBytes(StrIni()), oldList);
  EXPECT_TRUE(ProfileFiles() == oldFiles);  // no file moved (bytes too long to print)
  EXPECT_EQ(g_nProfileListIndex, 4);
  EXPECT_EQ(AppState().m_nCurProfile, 4);
  EXPECT_EQ(Marker(g_Profile), 0xA4);

  vq::SetAtomicWriteHookForTesting({});
  ClickClose();
  PumpProgram();
  EXPECT_EQ(g_pConfigDialog, nullptr);
  EXPECT_EQ(ListedNames(), (std::vector<std::wstring>{L"P1", L"P2", L"FPS", L"RTS"}));
  EXPECT_EQ(Marker(*RecordOf(3)), 0xA4);
  EXPECT_EQ(AppState().m_nCurProfile, 3);
}

// A count that is no number of 1..6: the list opens empty; the names the
// user adds are written as a valid section at the close, each keeping the
// files at its index, and no file is moved or removed.
TEST_F(FailedListSave, AListThatCouldNotBeReadIsRepairedWithTheNamesAdded) {
  for (const wchar_t* count : {L"7", L"0", L"x"}) {
    SCOPED_TRACE(testing::Message() << "ItemCount " << static_cast<char>(count[0]));
    WriteProfiles(kNames, 0);
    WritePrivateProfileStringW(L"Profile", L"ItemCount", count, folder_.WFile("str.ini").c_str());
    Start();
    OpenList();
    EXPECT_TRUE(Lines().empty());
    ClickNew();
    ClickNew();
    ClickClose();
    PumpProgram();
    EXPECT_EQ(g_pConfigDialog, nullptr);
    EXPECT_EQ(ListedNames(), (std::vector<std::wstring>{L"Profile 1", L"Profile 2"}));
    for (int n = 0; n < 5; ++n) {
      ASSERT_TRUE(RecordOf(n)) << n;
      EXPECT_EQ(Marker(*RecordOf(n)), 0xA0 + n) << n;
      EXPECT_EQ(Caption1Of(n), kNames[n] + L" key 1") << n;
    }
    // The list closed on the second name, whose own files are loaded now.
    EXPECT_EQ(AppState().m_nCurProfile, 1);
    EXPECT_EQ(Marker(g_Profile), 0xA1);
    StopMainWindow();
  }
}

}  // namespace
