// A rename in either manager reaches everything that shows the name: the
// captions of the buttons bound to the macro (on the main window and in
// every saved strings file, each in its section's language) and the name
// of a gun bound to a gun macro with its button's caption.  A delete or a
// rename whose files cannot all be written changes none of them and tells
// the user in the save-failure box.
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/save_failure.h"
#include "macro/gun_macro_manager.h"
#include "platform/ini/atomic_file.h"
#include "platform/user/inspect.h"
#include "profile/macro_bindings.h"
#include "tests/macro_manager/macro_fixture.h"
#include "tests/support/killed_runs.h"

namespace vq::test {
namespace {

using Steps = std::vector<std::wstring>;

class RenameFollow : public MacroTest {
 protected:
  void TearDown() override {
    SetAtomicWriteHookForTesting({});
    vq::ResetGunMacroManagerForTesting();
    MacroTest::TearDown();
  }

  // Button 3 bound to macro M0 (position 0), gun 0 on button 6 bound to the
  // gun macro "Mine" (position 3), in memory and in the saved profile 1.
  void Bind() {
    for (ProfileSettings* record : {&g_Profile, &g_ProfileBackup}) {
      BindThreeMacros(*record);
      BindGunToMine(*record);
    }
    for (int k = 3; k < 6; ++k) dlg_->m_btnAssign[k].SetText(L"Macro:M" + std::to_wstring(k - 3));
    dlg_->m_btnAssign[6].SetText(L"Mine");
    g_strGunName[0] = L"Mine";
    g_Profile.m_byProfileNo = 1;
    ASSERT_TRUE(vq::WriteProfileConfigFile(folder_.WFile("config1.bin").c_str()));
    g_Profile.m_byProfileNo = 0;
    const std::wstring str = Strings1();
    for (int key = 0; key < 12; ++key)
      WritePrivateProfileStringW((L"Key" + std::to_wstring(key)).c_str(), L"Gun0", L"Mine", str.c_str());
    for (const wchar_t* section : {L"Setting-EN", L"Setting-DE"}) {
      WritePrivateProfileStringW(section, L"Item4", L"Macro:M0", str.c_str());
      WritePrivateProfileStringW(section, L"Item7", L"Mine", str.c_str());
    }
  }
  std::wstring Strings1() const { return folder_.WFile("str1.ini"); }
  std::wstring Value(const wchar_t* section, const wchar_t* key) const {
    WCHAR buffer[256];
    GetPrivateProfileStringW(section, key, L"", buffer, 256, Strings1().c_str());
    return buffer;
  }
  std::wstring Caption(int k) const { return std::wstring(dlg_->m_btnAssign[k].GetText()); }

  // The gun manager opened by its header; `steps` run in its modal loop.
  void RunGunManager(const std::vector<std::function<void()>>& steps) {
    AppState().m_strRecordIni = ini_.c_str();
    for (const auto& step : steps) screen_.display().Then(step);
    ClickButton(dlg_->m_btnHdrGun);
    screen_.display().ClearSteps();
  }
  CDlgMacroGunMan& Gun() { return *CDlgMacroGunMan::Open(); }
  // Line `line` of a name list renamed by input: a double click, the old
  // name erased and the new one typed, Tab; then `after`.
  std::vector<std::function<void()>> Rename(CListBox& (RenameFollow::*names)(), int line, const std::wstring& to,
                                            std::vector<std::function<void()>> after) {
    std::vector<std::function<void()>> steps{[this, names, line] { DoubleClickLine((this->*names)(), line); },
                                             [to] {
                                               for (int i = 0; i < 8; ++i) vq::test::Press(VK_BACK);
                                               Type(to);
                                             },
                                             [this] { screen_.display().Key(VK_TAB); }};
    steps.insert(steps.end(), after.begin(), after.end());
    return steps;
  }

 public:
  CListBox& MacroNames() { return Manager().m_listNames; }
  CListBox& GunNames() { return Gun().m_listNames; }

 protected:
  // A step for the box then active: its text read, then its OK clicked.
  std::function<void()> ReadBoxAndOk(std::wstring& text) {
    return [this, &text] {
      HWND box = GetActiveWindow();
      text = vq::MessageBoxText(box);
      screen_.display().Click(CentreOf(GetDlgItem(box, IDOK)));
    };
  }
};

const std::vector<std::pair<std::wstring, Steps>> kMacros = {{L"M0", {L"A   Dn"}}, {L"M1", {L"B   Dn"}}};
const Steps kGuns = {L"P", L"Q", L"R", L"Mine"};

TEST_F(RenameFollow, AMacroRenameRetitlesItsButtonsOnTheWindowAndInTheSavedStrings) {
  Start();
  WriteStore(kMacros, kGuns);
  Bind();
  RunManager(Rename(&RenameFollow::MacroNames, 0, L"Fire", {[&] { ClickIn(g_rcMacroOk); }}));
  ASSERT_EQ(Names(), (Steps{L"Fire", L"M1"}));
  EXPECT_EQ(Caption(3), L"Macro:Fire");
  EXPECT_EQ(Caption(4), L"Macro:M1");
  EXPECT_EQ(Value(L"Setting-EN", L"Item4"), L"Macro:Fire");
  EXPECT_EQ(Value(L"Setting-DE", L"Item4"), std::wstring(vq::MacroCaptionOfSection(L"Setting-DE", L"Fire")));
  EXPECT_EQ(Value(L"Setting-EN", L"Item7"), L"Mine") << "a gun's caption is not a macro's";
  // The freed name taken by a new macro names no bound button.
  std::vector<std::function<void()>> steps{[&] { ClickIn(g_rcMacroNew); }};
  for (auto& step : Rename(&RenameFollow::MacroNames, 2, L"M0", {[&] { ClickIn(g_rcMacroOk); }})) steps.push_back(step);
  RunManager(steps);
  ASSERT_EQ(Names(), (Steps{L"Fire", L"M1", L"M0"}));
  EXPECT_EQ(Caption(3), L"Macro:Fire");
  ClickButton(dlg_->m_btnHdrAssign);
  SaveScreenshot("captions-EN");
}

TEST_F(RenameFollow, AGunMacroRenameRenamesItsGunAndItsButton) {
  Start();
  WriteStore(kMacros, kGuns);
  RewriteMacroSection(ini_, {L"Mine", 0, L"1", {L"M   Dn", L"M   Up"}});
  Bind();
  std::vector<std::function<void()>> steps{[&] { ClickLine(Gun().m_listNames, 3); }};
  for (auto& step : Rename(&RenameFollow::GunNames, 3, L"Fire", {[&] { Click(CentreOf(Gun().m_btnOk.m_hWnd)); }}))
    steps.push_back(step);
  RunGunManager(steps);
  ASSERT_EQ(ReadMacroList(ini_, kGunMacroListSection), (Steps{L"P", L"Q", L"R", L"Fire"}));
  EXPECT_EQ(std::wstring(g_strGunName[0]), L"Fire");
  EXPECT_EQ(Caption(6), L"Fire");
  EXPECT_EQ(Value(L"Key11", L"Gun0"), L"Fire");
  EXPECT_EQ(Value(L"Key0", L"Gun0"), L"Fire");
  EXPECT_EQ(Value(L"Setting-EN", L"Item7"), L"Fire");
  EXPECT_EQ(Value(L"Setting-EN", L"Item4"), L"Macro:M0");
}

// Saved profile 1's strings file damaged (random bytes around a few lines
// of text), in each manager: a rename or a delete of the macro bound to its
// button 3 keeps the damaged file aside and replaces it by a new one of its
// lines that read as text with the button's caption in the program's own
// caption section, the one the window reads after a restart; a gun macro's
// rename finds nothing of its old name in it and leaves it as it is.
TEST_F(RenameFollow, CaptionsFollowIntoADamagedStringsFile) {
  Start();
  using namespace std::string_literals;
  std::string damaged = "\x01\xFE\0\x93[Setting-EN]\0Item4=Old\r\n[Setting-DE]\r\nItem2=Kept\r\n\xFF\xFE\0"s;
  for (int i = 0; i < 512; ++i) damaged += static_cast<char>((i * 37) & 0xFF);
  const std::string strings = folder_.File("str1.ini");
  struct Case {
    const char* name;
    std::function<void()> run;
    const wchar_t* caption;  // button 3's in "Setting-EN"; nullptr: the file stays as it was
  };
  const Case kCases[] = {
      {"rename", [&] { RunManager(Rename(&RenameFollow::MacroNames, 0, L"Fire", {[&] { ClickIn(g_rcMacroOk); }})); },
       L"Macro:Fire"},
      {"delete",
       [&] {
         RunManager({[&] { ClickLine(Manager().m_listNames, 0); }, [&] { ClickIn(g_rcMacroDelete); },
                     [&] { ClickIn(g_rcMacroOk); }});
       },
       L"Deactivated"},
      {"gun rename",
       [&] {
         std::vector<std::function<void()>> steps{[&] { ClickLine(Gun().m_listNames, 3); }};
         for (auto& step :
              Rename(&RenameFollow::GunNames, 3, L"Fire", {[&] { Click(CentreOf(Gun().m_btnOk.m_hWnd)); }}))
           steps.push_back(step);
         RunGunManager(steps);
       },
       nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteStore(kMacros, kGuns);
    RewriteMacroSection(ini_, {L"Mine", 0, L"1", {L"M   Dn", L"M   Up"}});
    Bind();
    WriteBytes(strings, damaged);
    std::remove((strings + ".damaged").c_str());
    c.run();
    if (!c.caption) {
      EXPECT_EQ(ReadMacroList(ini_, kGunMacroListSection), (Steps{L"P", L"Q", L"R", L"Fire"}));
      EXPECT_EQ(ReadBytes(strings), damaged);
      EXPECT_FALSE(Exists(strings + ".damaged"));
      continue;
    }
    EXPECT_EQ(ReadBytes(strings + ".damaged"), damaged);
    EXPECT_EQ(Value(L"Setting-EN", L"Item4"), c.caption);
    EXPECT_EQ(Value(L"Setting-DE", L"Item2"), L"Kept") << "the lines that read as text";
    EXPECT_EQ(Value(L"Setting-DE", L"Item4"), L"") << "a section that held no caption for the button";
  }
}

// A write of the set that fails (the saved profile's record or strings,
// refused as a full disk refuses it), in either manager: the store, the
// record and the strings stay, the window keeps its captions and bindings,
// the manager shows the file as it is, and the box names the file.
TEST_F(RenameFollow, ADeleteOrRenameWhoseFilesCannotAllBeWrittenChangesNothing) {
  Start();
  WriteStore(kMacros, kGuns);
  // Each gun macro with its section, as the gun manager's opening leaves it.
  for (const std::wstring& name : kGuns) RewriteMacroSection(ini_, {name, 0, L"1", {L"G   Dn"}});
  Bind();
  const std::vector<std::string> files{folder_.File("record.ini"), folder_.File("config1.bin"),
                                       folder_.File("str1.ini")};
  const FileBytes before = ReadFiles(files);
  const ProfileSettings record = g_Profile;
  struct Case {
    const char* name;
    const char* failing;  // the file whose write fails
    std::vector<std::function<void()>> input;
  };
  std::wstring text;
  const Case kCases[] = {
      {"delete", "config1.bin", {[&] { ClickLine(Manager().m_listNames, 0); }, [&] { ClickIn(g_rcMacroDelete); }}},
      {"rename", "str1.ini", Rename(&RenameFollow::MacroNames, 0, L"Fire", {})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    text.clear();
    const std::string failing = std::string("/.") + c.failing + ".";
    SetAtomicWriteHookForTesting([failing](AtomicWriteStage stage, const std::string& path) {
      return stage == AtomicWriteStage::kWrite && path.find(failing) != std::string::npos ? ENOSPC : 0;
    });
    std::vector<std::function<void()>> steps = c.input;
    steps.push_back(ReadBoxAndOk(text));
    steps.push_back([&] {
      EXPECT_EQ(Lines(Manager().m_listNames), (Steps{L"M0", L"M1"})) << "the names the file holds";
      ClickIn(g_rcMacroCancel);
    });
    RunManager(steps);
    SetAtomicWriteHookForTesting({});
    EXPECT_NE(text.find(std::wstring(c.failing, c.failing + std::string(c.failing).size())), std::wstring::npos)
        << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(vq::SaveFailureReason(ERROR_DISK_FULL)), std::wstring::npos);
    EXPECT_TRUE(ReadFiles(files) == before);
    EXPECT_EQ(WriteLeftovers(folder_.File("")), std::vector<std::string>{});
    EXPECT_EQ(std::memcmp(&g_Profile, &record, sizeof record), 0);
    EXPECT_EQ(Caption(3), L"Macro:M0");
  }
  // The gun manager's delete of the gun macro bound to gun 0.
  SetAtomicWriteHookForTesting([](AtomicWriteStage stage, const std::string& path) {
    return stage == AtomicWriteStage::kWrite && path.find("/.config1.bin.") != std::string::npos ? ENOSPC : 0;
  });
  text.clear();
  RunGunManager({[&] { ClickLine(Gun().m_listNames, 3); }, [&] { Click(CentreOf(Gun().m_btnDelete.m_hWnd)); },
                 ReadBoxAndOk(text),
                 [&] {
                   EXPECT_EQ(Lines(Gun().m_listNames), kGuns) << "the names the file holds";
                   Click(CentreOf(Gun().m_btnCancel.m_hWnd));
                 }});
  SetAtomicWriteHookForTesting({});
  EXPECT_NE(text.find(L"config1.bin"), std::wstring::npos);
  EXPECT_TRUE(ReadFiles(files) == before);
  EXPECT_EQ(std::memcmp(&g_Profile, &record, sizeof record), 0);
  EXPECT_EQ(Caption(6), L"Mine");
}

}  // namespace
}  // namespace vq::test
