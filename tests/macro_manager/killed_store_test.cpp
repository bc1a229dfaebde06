// The program killed (SIGKILL) at each stage of the file writes of every
// action of the two macro managers, then started again: record.ini and the
// saved profile files and strings files that follow a delete or a rename
// hold their old bytes all together or their new ones all together, and
// the manager opened again over what was left shows the names the file
// holds.
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "macro/gun_macro_manager.h"
#include "profile/profile_list_files.h"
#include "tests/macro_manager/macro_fixture.h"
#include "tests/support/killed_runs.h"

namespace vq::test {
namespace {

using Steps = std::vector<std::wstring>;
using Input = std::function<void()>;

class KilledStore : public MacroTest {
 protected:
  void TearDown() override {
    vq::ResetGunMacroManagerForTesting();
    MacroTest::TearDown();
  }

  // The manager of the action opened by its header; `steps` run in its
  // modal loop one after another.
  void Open(bool bGun, const std::vector<Input>& steps) {
    AppState().m_strRecordIni = ini_.c_str();
    for (const Input& step : steps) screen_.display().Then(step);
    ClickButton(bGun ? dlg_->m_btnHdrGun : dlg_->m_btnHdrMacro);
    screen_.display().ClearSteps();
  }
  CDlgMacroGunMan& Gun() { return *CDlgMacroGunMan::Open(); }
  CListBox& NameList(bool bGun) { return bGun ? Gun().m_listNames : Manager().m_listNames; }
  CListBox& StepList(bool bGun) { return bGun ? Gun().m_listSteps : Manager().m_listSteps; }
  void Press(const CWnd& button) { screen_.display().Click(CentreOf(button.m_hWnd)); }
  void RightClickStep(bool bGun, int line) {
    CListBox& list = StepList(bGun);
    ClickLine(list, line);
    RECT rc{};
    list.GetItemRect(line, &rc);
    screen_.display().Click(ScreenPoint(list.m_hWnd, {rc.left + 5, (rc.top + rc.bottom) / 2}), 1);
  }
  // Item `item` of the open step popup of `items` items.
  void ChoosePopupItem(int item, int items) {
    const std::vector<HWND> menus = MenuWindows();
    ASSERT_EQ(menus.size(), 1u);
    RECT rc{};
    GetWindowRect(menus[0], &rc);
    const int itemHeight = (rc.bottom - rc.top) / items;
    screen_.display().Click({rc.left + 30, rc.top + itemHeight * item + itemHeight / 2});
  }

  // The saved profiles 0 and 1 bind buttons 3, 4 and 5 to the macros at
  // positions 0, 1 and 2, and gun 0 on button 6 to the gun macro "Mine" at
  // position 3, so a delete renumbers them in both files and a rename
  // changes their strings.
  void BindSavedProfiles() {
    for (int n = 0; n < 2; ++n) {
      g_Profile.m_byProfileNo = static_cast<BYTE>(n);
      BindThreeMacros(g_Profile);
      BindGunToMine(g_Profile);
      ASSERT_TRUE(vq::WriteProfileConfigFile(folder_.WFile("config" + std::to_string(n) + ".bin").c_str()));
      const std::wstring str = folder_.WFile("str" + std::to_string(n) + ".ini");
      for (int key = 0; key < 12; ++key)
        WritePrivateProfileStringW((L"Key" + std::to_wstring(key)).c_str(), L"Gun0", L"Mine", str.c_str());
      WritePrivateProfileStringW(L"Setting-EN", L"Item7", L"Mine", str.c_str());
    }
    g_Profile.m_byProfileNo = 0;
  }

  std::vector<std::string> WatchedFiles() const {
    return {folder_.File("record.ini"), ConfigFile(0), ConfigFile(1), folder_.File("str0.ini"),
            folder_.File("str1.ini")};
  }
};

const std::vector<std::pair<std::wstring, Steps>> kMacros = {
    {L"M0", {L"A   Dn", L"A   Up"}}, {L"M1", {L"B   Dn", L"50 ms", L"B   Up"}}, {L"M2", {L"C   Dn"}}};
const Steps kGuns = {L"P", L"Q", L"R", L"Mine"};  // the first three are the presets
const Steps kMine = {L"M   Dn", L"50 ms", L"M   Up"};

TEST_F(KilledStore, EveryActionLeavesEachFileOldOrNewAndTheManagerOpensOnIt) {
  // One manager action: the input that leads up to it, then the input that
  // makes it.
  struct Action {
    const char* name;
    bool bGun;
    std::vector<Input> lead;
    Input act;
  };

  // The input of each action; its write is what the kills stop.
  const Action kActions[] = {
      {"new", false, {}, [this] { ClickIn(g_rcMacroNew); }},
      {"record",
       false,
       {[this] { ClickRecord(); }, [this] { screen_.display().KeyEvent('Q', true); },
        [this] { screen_.display().KeyEvent('Q', false); }},
       [this] { ClickRecord(); }},
      {"insert step", false, {[this] { RightClickStep(false, 1); }}, [this] { ChoosePopupItem(1, 5); }},
      {"delete step", false, {[this] { RightClickStep(false, 0); }}, [this] { ChoosePopupItem(0, 5); }},
      {"delay edit",
       false,
       {[this] { ClickLine(Manager().m_listNames, 1); }, [this] { ClickLine(Manager().m_listSteps, 1); },
        [this] { ClickLine(Manager().m_listSteps, 1); }, [] { Type(L"75"); }},
       [this] { screen_.display().Key(VK_TAB); }},
      {"loop count",
       false,
       {[this] { ClickIn(g_rcMacroLoopTick); },
        [this] {
          Click(CentreOf(Manager().m_editLoop.m_hWnd));
          vq::test::Press(VK_END);
        }},
       [] { Type(L"5"); }},
      {"rename",
       false,
       {[this] { DoubleClickLine(Manager().m_listNames, 0); },
        [] {
          for (int i = 0; i < 2; ++i) vq::test::Press(VK_BACK);
          Type(L"Renamed");
        }},
       [this] { screen_.display().Key(VK_TAB); }},
      {"delete macro", false, {[this] { ClickLine(Manager().m_listNames, 1); }}, [this] { ClickIn(g_rcMacroDelete); }},

      {"gun new", true, {}, [this] { Press(Gun().m_btnNew); }},
      {"gun record",
       true,
       {[this] { ClickLine(Gun().m_listNames, 3); }, [this] { Press(Gun().m_btnRecord); },
        [this] { screen_.display().KeyEvent('Q', true); }, [this] { screen_.display().KeyEvent('Q', false); }},
       [this] { Press(Gun().m_btnRecord); }},
      {"gun insert step",
       true,
       {[this] { ClickLine(Gun().m_listNames, 3); }, [this] { ClickLine(Gun().m_listSteps, 2); }},
       [this] { Press(Gun().m_btnInsertDelay); }},
      {"gun delete step",
       true,
       {[this] { ClickLine(Gun().m_listNames, 3); }, [this] { RightClickStep(true, 0); }},
       [this] { ChoosePopupItem(0, 1); }},
      {"gun delay edit",
       true,
       {[this] { ClickLine(Gun().m_listNames, 3); }, [this] { ClickLine(Gun().m_listSteps, 1); },
        [this] { ClickLine(Gun().m_listSteps, 1); }, [] { Type(L"75"); }},
       [this] { screen_.display().Key(VK_TAB); }},
      {"gun loop count",
       true,
       {[this] { ClickLine(Gun().m_listNames, 3); }, [this] { Press(Gun().m_btnLoopTick); },
        [this] {
          Click(CentreOf(Gun().m_editLoop.m_hWnd));
          vq::test::Press(VK_END);
        }},
       [] { Type(L"5"); }},
      {"gun rename",
       true,
       {[this] { DoubleClickLine(Gun().m_listNames, 3); },
        [] {
          for (int i = 0; i < 4; ++i) vq::test::Press(VK_BACK);
          Type(L"Renamed");
        }},
       [this] { screen_.display().Key(VK_TAB); }},
      {"gun rename without steps",
       true,
       {[this] { Press(Gun().m_btnNew); }, [this] { DoubleClickLine(Gun().m_listNames, 4); },
        [] {
          for (int i = 0; i < 5; ++i) vq::test::Press(VK_BACK);
          Type(L"Renamed");
        }},
       [this] { screen_.display().Key(VK_TAB); }},
      {"gun delete macro", true, {[this] { ClickLine(Gun().m_listNames, 3); }}, [this] { Press(Gun().m_btnDelete); }},
  };

  Start();
  BindSavedProfiles();
  for (const Action& action : kActions) {
    SCOPED_TRACE(action.name);
    WriteStore(kMacros, kGuns);
    RewriteMacroSection(ini_, {L"Mine", 0, L"1", kMine});
    const bool bGun = action.bGun;
    const KilledWrites writes = KillAtEveryWrite(
        WatchedFiles(),
        [&](const std::function<void()>& arm) {
          std::vector<Input> steps;
          for (const Input& lead : action.lead) steps.push_back(lead);
          steps.push_back([&] {
            arm();
            action.act();
          });
          steps.push_back([] { _exit(0); });  // the action was handled
          Open(bGun, steps);
        },
        [&] {
          // The manager over what the kill left: it shows the names of the file.
          const Steps names = ReadMacroList(ini_, bGun ? kGunMacroListSection : kMacroListSection);
          Open(bGun, {[&] {
                 EXPECT_EQ(Lines(NameList(bGun)), names);
                 if (bGun)
                   Press(Gun().m_btnCancel);
                 else
                   ClickIn(g_rcMacroCancel);
               }});
          EXPECT_EQ(
              bGun ? static_cast<const void*>(CDlgMacroGunMan::Open()) : static_cast<const void*>(Manager().m_hWnd),
              nullptr);
        },
        [&] { vq::RecoverProgramFiles(CString(folder_.WFile("").c_str())); });
    const std::string name = action.name;
    if (name == "delete macro" || name == "gun delete macro") {
      // The record.ini and both profiles' records and strings changed.
      ASSERT_EQ(writes.after.size(), 5u);
      for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(writes.after[i] != writes.before[i]) << WatchedFiles()[i];
    }
    if (name == "rename" || name == "gun rename") {
      // The record.ini and both profiles' strings changed; a rename moves no binding.
      ASSERT_EQ(writes.after.size(), 5u);
      for (std::size_t i : {0, 3, 4}) EXPECT_TRUE(writes.after[i] != writes.before[i]) << WatchedFiles()[i];
      for (std::size_t i : {1, 2}) EXPECT_TRUE(writes.after[i] == writes.before[i]) << WatchedFiles()[i];
    }
  }
}

}  // namespace
}  // namespace vq::test
