// The macro manager opened from the main window and driven by the user's
// input: recording typed keys, the step popup, names, rename, delete and
// what record.ini holds after each.
#include "tests/macro_manager/macro_fixture.h"

#include <algorithm>

#include "controls/list_editor.h"
#include "device/device_macros.h"
#include "profile/macro_bindings.h"

namespace vq::test {
namespace {

using Steps = std::vector<std::wstring>;

class MacroManager : public MacroTest {};

// Keys typed while recording, with the record-delay tick on and off; the
// auto-repeat of a held key is let through unrecorded; keypad Enter has
// its own name; the delays are the virtual clock's.
TEST_F(MacroManager, RecordsTypedKeysWithAndWithoutDelays) {
  struct Case {
    bool bDelays;
    const wchar_t* language;
    Steps expected;
  };
  const Steps withDelays = {L"A   Dn", L"120 ms", L"A   Up", L"30 ms", L"Num Enter   Dn", L"40 ms", L"Num Enter   Up"};
  const Case cases[] = {
      {false, L"EN", {L"A   Dn", L"A   Up", L"Num Enter   Dn", L"Num Enter   Up"}},
      {true, L"EN", withDelays},
      {true, L"CHS", withDelays},
  };
  Start();
  for (const Case& c : cases) {
    AppState().m_strLanguage = c.language;
    WriteStore({{L"Macro_1", {L"B   Dn", L"B   Up"}}});
    auto& d = screen_.display();
    RunManager({
        [&] {
          if (c.bDelays) ClickIn(g_rcMacroDelayTick);
          ClickRecord();
        },
        [&] {
          EXPECT_TRUE(g_bMacroRecording);
          EXPECT_TRUE(Lines(Manager().m_listSteps).empty()) << "the recording replaces the steps";
          d.KeyEvent('A', true);
        },
        [&] {
          screen_.clock().Advance(60);
          d.KeyEvent('A', true);  // the keyboard's repeat
        },
        [&] {
          screen_.clock().Advance(60);
          d.KeyEvent('A', false);
        },
        [&] {
          screen_.clock().Advance(30);
          d.KeyEvent(VK_RETURN, true, 0, LLKHF_EXTENDED);
        },
        [&] {
          screen_.clock().Advance(40);
          d.KeyEvent(VK_RETURN, false, 0, LLKHF_EXTENDED);
        },
        [&] {
          if (c.bDelays) {
            SaveScreenshot(std::string("recording-") + (c.language[0] == L'E' ? "EN" : "CHS"));
            EXPECT_TRUE(EveryImageLoaded());
          }
          ClickRecord();
        },
        [&] {
          EXPECT_FALSE(g_bMacroRecording);
          ClickIn(g_rcMacroOk);
        },
    });
    std::vector<std::wstring> section = {L"DelayTimeSelStatus=" + std::wstring(c.bDelays ? L"1" : L"0"),
                                         L"MacroLoopTimes=1", L"ItemCount=" + std::to_wstring(c.expected.size())};
    for (size_t i = 0; i < c.expected.size(); ++i)
      section.push_back(L"Item" + std::to_wstring(i) + L"=" + c.expected[i]);
    EXPECT_EQ(Section(L"Macro_1"), section) << "delays " << c.bDelays;
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Macro_1"});
    // OK copied the loop block of position 0 (count 1) into the device macro area.
    EXPECT_EQ(g_Profile.m_abyMacroData[0][0], 0);
    EXPECT_EQ(g_Profile.m_abyMacroData[0][1], 1);
  }
}

// A recorded key is the key at its place, whatever the user's layout calls
// it (the codes are those the layouts give): German Z, Ä and ß, French A.
TEST_F(MacroManager, ARecordedKeyIsTheKeyAtItsPlace) {
  Start();
  WriteStore({{L"Macro_1", {}}});
  auto& d = screen_.display();
  RunManager({
      [&] { ClickRecord(); },
      [&] {
        for (const auto& [vk, scan] :
             {std::pair<WORD, WORD>{'Z', 0x15}, {VK_OEM_7, 0x28}, {VK_OEM_4, 0x0C}, {'A', 0x10}})
          d.KeyEvent(vk, true, scan);
      },
      [&] { ClickRecord(); },
      [&] { ClickIn(g_rcMacroOk); },
  });
  EXPECT_EQ(Section(L"Macro_1"),
            (std::vector<std::wstring>{L"DelayTimeSelStatus=0", L"MacroLoopTimes=1", L"ItemCount=4", L"Item0=Y   Dn",
                                       L"Item1='   Dn", L"Item2=-   Dn", L"Item3=Q   Dn"}));
}

// The 65th transition stops the recording: 64 key steps are kept, and the
// transitions after the stop reach neither the list nor the file.
TEST_F(MacroManager, ARecordingTakesAtMostSixtyFourEvents) {
  Start();
  WriteStore({{L"Macro_1", {}}});
  auto& d = screen_.display();
  RunManager({
      [&] { ClickRecord(); },
      [&] {
        for (int i = 0; i < 40; ++i) d.Key(static_cast<WORD>('A' + i % 20));
      },
      [&] {
        EXPECT_FALSE(g_bMacroRecording);
        EXPECT_EQ(Lines(Manager().m_listSteps).size(), 64u);
        ClickIn(g_rcMacroCancel);
      },
  });
  const MacroRecord macro = ReadMacro(ini_, L"Macro_1");
  ASSERT_EQ(macro.items.size(), 64u);
  EXPECT_EQ(macro.items[0], L"A   Dn");
  EXPECT_EQ(macro.items[63], L"L   Up");  // the 32nd key, 'A' + 31 % 20
}

// A hook that cannot be installed shows its box and leaves the macro's
// steps where they were, so OK keeps them.
TEST_F(MacroManager, ARefusedHookKeepsTheSteps) {
  Start();
  WriteStore({{L"Macro_1", {L"B   Dn", L"B   Up"}}});
  vq::FailHooksForTesting(WH_KEYBOARD_LL, 8);
  RunManager({
      [&] { ClickRecord(); },
      [&] {
        HWND box = FindWindowW(L"#32770", nullptr);
        ASSERT_NE(box, nullptr);
        wchar_t caption[64] = {};
        GetWindowTextW(box, caption, 64);
        EXPECT_FALSE(g_bMacroRecording);
        screen_.display().Key(VK_RETURN);
      },
      [&] {
        EXPECT_EQ(Lines(Manager().m_listSteps), (Steps{L"B   Dn", L"B   Up"}));
        ClickIn(g_rcMacroOk);
      },
  });
  EXPECT_EQ(ReadMacro(ini_, L"Macro_1").items.ToVector(), (Steps{L"B   Dn", L"B   Up"}));
}

// The step popup: buttons and a delay inserted where the rules put them,
// a step deleted; each reaches record.ini at once.
TEST_F(MacroManager, ThePopupInsertsAndDeletesSteps) {
  Start();
  WriteStore({{L"Macro_1", {L"A   Dn", L"A   Up"}}});
  // A right click on a step opens the popup at the pointer; then its item.
  auto rightClick = [&](int line) {
    ClickLine(Manager().m_listSteps, line);
    RECT rc{};
    Manager().m_listSteps.GetItemRect(line, &rc);
    screen_.display().Click(ScreenPoint(Manager().m_listSteps.m_hWnd, {rc.left + 5, (rc.top + rc.bottom) / 2}), 1);
  };
  auto choose = [&](int item) {
    const std::vector<HWND> menus = MenuWindows();
    ASSERT_EQ(menus.size(), 1u);
    RECT rc{};
    GetWindowRect(menus[0], &rc);
    const int itemHeight = (rc.bottom - rc.top) / 5;
    screen_.display().Click({rc.left + 30, rc.top + itemHeight * item + itemHeight / 2});
  };
  RunManager({
      [&] { rightClick(1); },
      [&] { choose(1); },  // left button after "A   Up"
      [&] {
        EXPECT_EQ(Lines(Manager().m_listSteps), (Steps{L"A   Dn", L"A   Up", L"L-Button   Dn", L"L-Button   Up"}));
        EXPECT_EQ(ReadMacro(ini_, L"Macro_1").items.size(), 4u);
        rightClick(1);
      },
      [&] { choose(4); },  // a delay before "A   Up"
      [&] {
        EXPECT_EQ(Lines(Manager().m_listSteps),
                  (Steps{L"A   Dn", L"50 ms", L"A   Up", L"L-Button   Dn", L"L-Button   Up"}));
        EXPECT_EQ(Manager().m_listSteps.GetCurSel(), 2);
        rightClick(0);
      },
      [&] { choose(0); },  // the first step deleted
      [&] { ClickIn(g_rcMacroCancel); },
  });
  EXPECT_EQ(ReadMacro(ini_, L"Macro_1").items.ToVector(),
            (Steps{L"50 ms", L"A   Up", L"L-Button   Dn", L"L-Button   Up"}));
}

// A new name that shares a section with another macro or a list, or that
// the section syntax cannot hold, is refused: the old name comes back and
// both sections keep their steps.
TEST_F(MacroManager, NamesThatShareASectionAreRefused) {
  const wchar_t* refused[] = {L"macro_1", L"Gun_B", L"MacroName", L"gunmacroname", L"x]y", L"  "};
  Start();
  for (const wchar_t* name : refused) {
    WriteStore({{L"Macro_1", {L"A   Dn"}}, {L"Other", {L"B   Dn"}}});
    RunManager({
        [&] { ClickLine(Manager().m_listNames, 1); },
        [&] { DoubleClickLine(Manager().m_listNames, 1); },
        [&] {
          for (int i = 0; i < 5; ++i) screen_.display().Key(VK_BACK);  // the caret is at the end
          Type(name);
          screen_.display().Key(VK_TAB);
        },
        [&] {
          EXPECT_EQ(Lines(Manager().m_listNames), (Steps{L"Macro_1", L"Other"})) << name;
          ClickIn(g_rcMacroOk);
        },
    });
    EXPECT_EQ(Names(), (Steps{L"Macro_1", L"Other"})) << name;
    EXPECT_EQ(ReadMacro(ini_, L"Macro_1").items.ToVector(), Steps{L"A   Dn"}) << name;
    EXPECT_EQ(ReadMacro(ini_, L"Other").items.ToVector(), Steps{L"B   Dn"}) << name;
  }
}

// New skips names that exist: after a last name My_Macro the number 1 is
// taken by Macro_1 already.
TEST_F(MacroManager, NewSkipsToAFreeName) {
  Start();
  WriteStore({{L"Macro_1", {L"A   Dn"}}, {L"My_Macro", {}}});
  RunManager({
      [&] { ClickIn(g_rcMacroNew); },
      [&] {
        EXPECT_EQ(Lines(Manager().m_listNames), (Steps{L"Macro_1", L"My_Macro", L"Macro_2"}));
        ClickIn(g_rcMacroOk);
      },
  });
  EXPECT_EQ(Names(), (Steps{L"Macro_1", L"My_Macro", L"Macro_2"}));
  EXPECT_EQ(ReadMacro(ini_, L"Macro_1").items.ToVector(), Steps{L"A   Dn"});
}

// A rename ended by the window closing (as a lost mouse closes it) loses
// no step; a committed rename moves the section; a rename that changes
// only the case keeps the one section.
TEST_F(MacroManager, RenamesLoseNoSteps) {
  struct Case {
    const wchar_t* typed;
    bool bCloseWindow;
    Steps names;
  };
  const Case cases[] = {
      {L"Renamed", true, {L"Macro_1"}},
      {L"Renamed", false, {L"Renamed"}},
      {L"MACRO_1", false, {L"MACRO_1"}},
  };
  Start();
  for (const Case& c : cases) {
    WriteStore({{L"Macro_1", {L"A   Dn", L"A   Up"}}});
    std::vector<std::function<void()>> steps = {
        [&] { DoubleClickLine(Manager().m_listNames, 0); },
        [&] {
          for (int i = 0; i < 7; ++i) screen_.display().Key(VK_BACK);
          Type(c.typed);
        },
    };
    if (c.bCloseWindow) {
      steps.push_back([&] { Manager().PostMessage(WM_CLOSE); });
    } else {
      steps.push_back([&] { screen_.display().Key(VK_TAB); });
      steps.push_back([&] { ClickIn(g_rcMacroCancel); });
    }
    RunManager(steps);
    EXPECT_EQ(Names(), c.names) << c.typed;
    EXPECT_EQ(ReadMacro(ini_, c.names[0]).items.ToVector(), (Steps{L"A   Dn", L"A   Up"})) << c.typed;
    if (c.names[0] == L"Renamed") {
      EXPECT_TRUE(Section(L"Macro_1").empty());
    }
  }
}

// A delete moves the later macros down; the buttons bound to them follow
// in the record, its backup and the saved files, and a button bound to
// the deleted macro is deactivated with a caption saying so.
TEST_F(MacroManager, ADeleteRenumbersTheBindings) {
  Start();
  WriteStore({{L"M0", {L"A   Dn"}}, {L"M1", {L"B   Dn"}}, {L"M2", {L"C   Dn"}}});
  BindThreeMacros(g_Profile);
  BindThreeMacros(g_ProfileBackup);
  const ProfileSettings saved = g_Profile;
  for (int k = 3; k < 6; ++k) dlg_->m_btnAssign[k].SetText(L"Macro:M" + std::to_wstring(k - 3));
  ASSERT_TRUE(vq::WriteProfileConfigFile(folder_.WFile("config1.bin").c_str()));
  RunManager({
      [&] { ClickLine(Manager().m_listNames, 1); },
      [&] { ClickIn(g_rcMacroDelete); },
      [&] { ClickIn(g_rcMacroOk); },
  });
  EXPECT_EQ(Names(), (Steps{L"M0", L"M2"}));
  EXPECT_TRUE(Section(L"M1").empty());
  ProfileSettings expected = saved;
  EXPECT_EQ(vq::RenumberMacroBindings(expected, 1), std::vector<int>{4});
  for (const ProfileSettings* record : {&g_Profile, &g_ProfileBackup}) {
    EXPECT_EQ(record->m_abyMacroSlotIndex[0], 0);
    EXPECT_EQ(record->m_abyMacroSlotIndex[2], 1) << "M2 is now at position 1";
    EXPECT_EQ(record->m_abyMacroSlotInUse[1], 0xFF);
    EXPECT_EQ(record->m_abyButtonKind[4], KIND_DEACTIVATED);
  }
  const std::string file = ReadBytes(folder_.File("config1.bin"));
  ASSERT_EQ(file.size(), kProfileConfigFileSize);
  ProfileSettings fromFile;
  std::memcpy(&fromFile, file.data() + 1, sizeof fromFile);
  EXPECT_EQ(fromFile.m_abyMacroSlotIndex[2], 1);
  EXPECT_EQ(fromFile.m_abyButtonKind[4], KIND_DEACTIVATED);
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[4].GetText()), std::wstring(g_UiTextTable[UI_TEXT_MENU_DEACTIVATED]));
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[5].GetText()), L"Macro:M2");
  // The saved profile's strings name no macro that is gone.
  wchar_t caption[64] = {};
  GetPrivateProfileStringW(L"Setting-EN", L"Item5", L"", caption, 64, folder_.WFile("str1.ini").c_str());
  EXPECT_EQ(std::wstring(caption), L"Deactivated");
  // Apply: the mouse gets, in the slots of buttons 3 and 5, the macros
  // their captions name.
  ClickButton(dlg_->m_btnApply);
  const sim::MouseState state = mouse_->State();
  for (auto [slot, name] : {std::pair{0, L"M0"}, std::pair{2, L"M2"}}) {
    std::vector<BYTE> block(kMacroBlockSize, 0);
    MacroStepReader reader(ini_, name);
    EncodeDeviceMacro(
        L"1", 1, false, [&](int i) { return reader(i); }, block.data());
    ASSERT_TRUE(state.macroBlocks.count(slot + 1)) << name;
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 128, state.macroBlocks.at(slot + 1).begin())) << name;
  }
}

// Twelve macros: New shows the limit box and adds nothing.  Loop counts
// typed outside 1..65535 become 1, in the edit and in the file.
TEST_F(MacroManager, TheLimitsOfNamesAndLoopCounts) {
  Start();
  std::vector<std::pair<std::wstring, std::vector<std::wstring>>> macros;
  for (int i = 1; i <= 12; ++i) macros.push_back({L"Macro_" + std::to_wstring(i), {L"A   Dn", L"A   Up"}});
  WriteStore(macros);
  RunManager({
      [&] { ClickIn(g_rcMacroNew); },
      [&] {
        HWND box = FindWindowW(L"#32770", nullptr);
        ASSERT_NE(box, nullptr);
        wchar_t caption[64] = {};
        GetWindowTextW(box, caption, 64);
        EXPECT_EQ(std::wstring(caption), L"ATTENTION!");
        screen_.display().Key(VK_RETURN);
      },
      [&] {
        EXPECT_EQ(Manager().m_listNames.GetCount(), 12);
        ClickIn(g_rcMacroLoopTick);  // the loop edit takes input
      },
      [&] {
        Click(CentreOf(Manager().m_editLoop.m_hWnd));
        Press(VK_END);
        Type(L"99999");  // "199999" is past 65535
      },
      [&] {
        CString text;
        Manager().m_editLoop.GetWindowText(text);
        EXPECT_EQ(std::wstring(text), L"1");
        ClickIn(g_rcMacroCancel);
      },
  });
  EXPECT_EQ(Names().size(), 12u);
  EXPECT_EQ(ReadMacro(ini_, L"Macro_1").loopText, L"1");
}

// A record.ini with more names than a list shows, a damaged count and a
// section name broken by hand: the manager shows what it can read and a
// list rewrite keeps every name it did not show; counts that are missing
// hide no name and no step.
TEST_F(MacroManager, ADamagedStoreLosesNothingItDidNotShow) {
  Start();
  WriteBytes(folder_.File("record.ini"), "");
  std::vector<std::wstring> names;
  for (int i = 0; i < 260; ++i) names.push_back(L"N" + std::to_wstring(i));
  RewriteMacroList(ini_, kMacroListSection, names);
  RewriteMacroSection(ini_, {L"N0", 0, L"1", {L"A   Dn"}});
  RunManager({
      [&] {
        EXPECT_EQ(Manager().m_listNames.GetCount(), kMaxMacroListPositions);
        ClickIn(g_rcMacroOk);
      },
  });
  EXPECT_EQ(ReadMacroListCount(ini_, kMacroListSection), 260);
  EXPECT_EQ(ReadMacroListName(ini_, kMacroListSection, 259), L"N259");

  // No count in the list, none in the macro: every name and step is shown
  // where its key puts it, and OK writes the counts.
  WriteBytes(folder_.File("record.ini"),
             "[MacroName]\r\n0=N0\r\n2=N2\r\n[N2]\r\nMacroLoopTimes=1\r\nItem0=A   Dn\r\nItem1=A   Up\r\n");
  RunManager({
      [&] {
        EXPECT_EQ(Lines(Manager().m_listNames), (Steps{L"N0", L"", L"N2"}));
        ClickLine(Manager().m_listNames, 2);
      },
      [&] {
        EXPECT_EQ(Lines(Manager().m_listSteps), (Steps{L"A   Dn", L"A   Up"}));
        ClickIn(g_rcMacroOk);
      },
  });
  EXPECT_EQ(Names(), (Steps{L"N0", L"", L"N2"}));
  EXPECT_EQ(ReadMacroItemCount(ini_, L"N2"), 2);
}

// A record.ini whose macro list holds a name that is a list section or a
// gun macro's section: the name is listed, selected, saved and deleted as
// any other, but its section is never written or deleted, so the lists and
// the gun macro keep what they hold.
TEST_F(MacroManager, ANameOfAListOrAGunMacroLeavesItsSectionAlone) {
  const wchar_t* shared[] = {L"GunMacroName", L"gunmacroname", L" MacroName", L"GUN_B"};
  const Steps gunSteps = {L"G   Dn", L"G   Up"};
  Start();
  for (const wchar_t* name : shared) {
    SCOPED_TRACE(testing::Message() << std::wstring(name));
    WriteStore({{L"Macro_1", {L"A   Dn"}}, {name, {}}});
    RewriteMacroSection(ini_, {L"Gun_B", 0, L"1", gunSteps});
    const std::vector<std::wstring> gunSection = Section(L"Gun_B");
    RunManager({
        [&] { ClickLine(Manager().m_listNames, 1); },
        [&] { ClickIn(g_rcMacroOk); },
    });
    EXPECT_EQ(Names(), (Steps{L"Macro_1", name}));
    RunManager({
        [&] { ClickLine(Manager().m_listNames, 1); },
        [&] { ClickIn(g_rcMacroDelete); },
        [&] { ClickIn(g_rcMacroOk); },
    });
    EXPECT_EQ(Names(), Steps{L"Macro_1"});
    EXPECT_EQ(ReadMacro(ini_, L"Macro_1").items.ToVector(), Steps{L"A   Dn"});
    EXPECT_EQ(ReadMacroList(ini_, kGunMacroListSection), (Steps{L"Gun_A", L"Gun_B", L"Gun_C"}));
    EXPECT_EQ(Section(L"Gun_B"), gunSection);
  }
}

// A name longer than a read's buffer is the name of its own section: the
// manager shows its steps, and OK keeps the name whole in the list and
// the steps in that section, without a second section under the cut name.
TEST_F(MacroManager, ANameLongerThanAReadKeepsItsOwnSection) {
  const std::wstring longName = std::wstring(1100, L'L');
  const std::wstring cutName = longName.substr(0, kMacroStoreValueChars - 1);
  Start();
  WriteStore({{L"Macro_1", {L"A   Dn"}}, {longName, {L"B   Dn", L"B   Up"}}});
  RunManager({
      [&] { ClickLine(Manager().m_listNames, 1); },
      [&] {
        EXPECT_EQ(Lines(Manager().m_listSteps), (Steps{L"B   Dn", L"B   Up"}));
        ClickIn(g_rcMacroOk);
      },
  });
  std::vector<std::wstring> listed;
  vq::ForEachIniValue(kMacroListSection, ini_.c_str(),
                      [&](std::wstring_view, std::wstring_view value) { listed.emplace_back(value); });
  EXPECT_EQ(listed, (Steps{L"2", L"Macro_1", longName}));
  EXPECT_EQ(ReadMacro(ini_, longName).items.ToVector(), (Steps{L"B   Dn", L"B   Up"}));
  EXPECT_TRUE(Section(cutName).empty());
}

}  // namespace
}  // namespace vq::test
