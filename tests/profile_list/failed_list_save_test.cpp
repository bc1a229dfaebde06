// The profile list's save when str.ini is damaged or cannot be written: a
// str.ini that is not text is kept aside and replaced, and the files follow
// the names as always; a section that cannot be written moves no file,
// switches to nothing and says so, and the next close writes it; a section
// that could not be read is repaired with the names the user gave it.  An
// export that cannot be written says where, as the file system names it.
#include <cerrno>
#include <filesystem>

#include "controls/save_failure.h"
#include "platform/base/unicode.h"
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

// The list's Save into a folder far below the program's, on a full disk:
// one box names the profile file as the file system has it (no Windows
// separators), whole and inside the box, a path too long for a line
// wrapped after its separators; in the profile's language.
class FailedExport : public FailedListSave, public testing::WithParamInterface<const char*> {};

TEST_P(FailedExport, TheBoxNamesTheFileWholeWhereTheUserChoseIt) {
  WriteProfiles({L"A", L"B"}, 0, GetParam());
  const std::string deep =
      "Exported profiles/of the gaming mouse/kept_for_the_tournament_season_of_the_year_2027_and_after/team";
  std::filesystem::create_directories(folder_.File(deep));
  Start();
  OpenList();
  vq::SetAtomicWriteHookForTesting([](vq::AtomicWriteStage stage, const std::string& temp) {
    return stage == vq::AtomicWriteStage::kWrite && temp.find("/.Practice.bin.") != std::string::npos ? ENOSPC : 0;
  });
  std::wstring text;
  RECT rcBox{};
  int boxes = 0;
  vq::HeadlessDisplay& d = screen_.display();
  auto readBox = [&d, &text, &rcBox, &boxes] {
    HWND box = GetActiveWindow();
    if (boxes++ == 0) SaveScreenshot("box");
    text = vq::MessageBoxText(box);
    GetWindowRect(box, &rcBox);
    d.Click(CentreOf(GetDlgItem(box, IDOK)));
  };
  // Queued from the menu, after the file dialog's steps.
  ChooseFromMenu(
      0, 4,
      [&] {
        for (int i = 0; i < 2; ++i) d.ThenWhen([] { return !vq::MessageBoxText(GetActiveWindow()).empty(); }, readBox);
      },
      vq::Utf8ToWide(deep + "/Practice.bin"));
  PumpProgram();
  d.ClearSteps();
  EXPECT_EQ(boxes, 1);
  const std::wstring file = folder_.WFile(deep + "/Practice.bin");
  EXPECT_EQ(text, vq::SaveFailureText({file, ERROR_DISK_FULL}));
  EXPECT_NE(text.find(file), std::wstring::npos) << vq::WideToUtf8(text);
  EXPECT_EQ(text.find(L'\\'), std::wstring::npos) << vq::WideToUtf8(text);
  const RECT work = vq::GetWorkArea();
  EXPECT_GE(rcBox.left, work.left);
  EXPECT_LE(rcBox.right, work.right);
  EXPECT_LE(rcBox.right - rcBox.left, 14 + 420 + 14) << "the box keeps its text width";
  EXPECT_TRUE(EveryImageLoaded());
}

INSTANTIATE_TEST_SUITE_P(Languages, FailedExport, testing::Values("EN", "DE", "CHS", "CHT"));

}  // namespace
