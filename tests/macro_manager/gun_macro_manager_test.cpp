// The gun-macro manager opened from the main window's Gun Manager header
// and driven by the user's input: the preset lock, New, Delete, the loop
// count, recording, the step editing and what record.ini holds after each.
#include <cstring>
#include <filesystem>

#include "macro/gun_macro_manager.h"
#include "profile/macro_bindings.h"
#include "tests/macro_manager/macro_fixture.h"

namespace vq::test {
namespace {

using Steps = std::vector<std::wstring>;

class GunManager : public MacroTest {
 protected:
  void TearDown() override {
    vq::ResetGunMacroManagerForTesting();
    MacroTest::TearDown();
  }

  // The shipped record.ini of the program folder as the test's store.
  void UseShippedStore() {
    const char* dist = std::getenv("VQ318_TEST_DIST");
    ASSERT_NE(dist, nullptr);
    std::filesystem::copy_file(std::filesystem::path(dist) / "record.ini", folder_.File("record.ini"),
                               std::filesystem::copy_options::overwrite_existing);
  }

  // A record.ini whose "GunMacroName" lists the gun macros (name, steps).
  void WriteGuns(const std::vector<std::pair<std::wstring, Steps>>& guns) {
    std::vector<std::wstring> names;
    for (const auto& [name, steps] : guns) names.push_back(name);
    WriteStore({}, names);
    for (const auto& [name, steps] : guns)
      if (!steps.empty()) RewriteMacroSection(ini_, {name, 0, L"1", steps});
  }

  // The manager opened by a click on the Gun Manager header; `steps` run in
  // its modal loop one after another; the last one closes it.
  void RunGuns(const std::vector<std::function<void()>>& steps) {
    AppState().m_strRecordIni = ini_.c_str();
    for (const auto& step : steps) screen_.display().Then(step);
    ClickButton(dlg_->m_btnHdrGun);
    EXPECT_EQ(screen_.display().PendingSteps(), 0u);
    screen_.display().ClearSteps();
    EXPECT_EQ(CDlgMacroGunMan::Open(), nullptr) << "the manager ended";
  }

  CDlgMacroGunMan& Gun() { return *CDlgMacroGunMan::Open(); }
  void Press(const CWnd& button) { screen_.display().Click(CentreOf(button.m_hWnd)); }
  static bool Enabled(const CWnd& w) { return IsWindowEnabled(w.m_hWnd) != FALSE; }
  // The step popup's one item, opened by a right click on line `line`.
  void DeleteStepByPopup(int line) {
    ClickLine(Gun().m_listSteps, line);
    RECT rc{};
    Gun().m_listSteps.GetItemRect(line, &rc);
    screen_.display().Click(ScreenPoint(Gun().m_listSteps.m_hWnd, {rc.left + 5, (rc.top + rc.bottom) / 2}), 1);
  }
  void ChoosePopupItem() {
    const std::vector<HWND> menus = MenuWindows();
    ASSERT_EQ(menus.size(), 1u);
    RECT rc{};
    GetWindowRect(menus[0], &rc);
    screen_.display().Click({rc.left + 30, (rc.top + rc.bottom) / 2});
  }
  void TypeLoopCount(const std::wstring& text) {
    Click(CentreOf(Gun().m_editLoop.m_hWnd));
    // Before the "1" it holds, then that "1" removed (an empty text would
    // become "1" again).
    vq::test::Press(VK_HOME);
    Type(text);
    vq::test::Press(VK_END);
    Type(L"\b");
  }
  std::vector<std::wstring> GunNames() const { return ReadMacroList(ini_, kGunMacroListSection); }
};

// The shipped store in each language: the first preset is shown and locked
// (only its name and the list stay open to the user); New makes a user gun
// macro that unlocks the editing and exists in record.ini at once.
TEST_F(GunManager, OpensOnTheShippedPresetsLockedAndNewUnlocks) {
  Start();
  for (const wchar_t* language : {L"EN", L"DE"}) {
    AppState().m_strLanguage = language;
    UseShippedStore();
    const std::string tag = language[0] == L'E' ? "EN" : "DE";
    RunGuns({
        [&] {
          EXPECT_EQ(Lines(Gun().m_listNames), (Steps{L"Snipe", L"AKM", L"Standard Gun"}));
          EXPECT_EQ(Gun().m_listNames.GetCurSel(), 0);
          EXPECT_EQ(Gun().m_listSteps.GetCount(), 400);
          for (const CWnd* pLocked : std::initializer_list<const CWnd*>{
                   &Gun().m_btnDelete, &Gun().m_btnRecord, &Gun().m_btnInsertKey, &Gun().m_btnInsertMouse,
                   &Gun().m_btnInsertCursor, &Gun().m_btnInsertDelay, &Gun().m_btnDelayTick, &Gun().m_btnLoopTick,
                   &Gun().m_editLoop})
            EXPECT_FALSE(Enabled(*pLocked));
          EXPECT_TRUE(Enabled(Gun().m_btnNew));
          SaveScreenshot("preset-" + tag);
          EXPECT_TRUE(EveryImageLoaded());
          // Clicks on the locked controls change nothing.
          Press(Gun().m_btnDelete);
          Press(Gun().m_btnRecord);
          Press(Gun().m_btnLoopTick);
        },
        [&] {
          EXPECT_EQ(Gun().m_listNames.GetCount(), 3);
          EXPECT_FALSE(g_bGunRecording);
          EXPECT_FALSE(g_bGunLoopCountOn);
          Press(Gun().m_btnNew);
        },
        [&] {
          EXPECT_EQ(Lines(Gun().m_listNames), (Steps{L"Snipe", L"AKM", L"Standard Gun", L"GUN_4"}));
          EXPECT_EQ(Gun().m_listNames.GetCurSel(), 3);
          EXPECT_EQ(Section(L"GUN_4"), (Steps{L"MacroLoopTimes=1"}));
          EXPECT_EQ(GunNames().size(), 3u) << "the list gets the name with the next save";
          EXPECT_TRUE(Enabled(Gun().m_btnRecord));
          EXPECT_TRUE(Enabled(Gun().m_btnInsertCursor));
          EXPECT_FALSE(Enabled(Gun().m_btnInsertDelay));
          Press(Gun().m_btnLoopTick);
        },
        [&] {
          EXPECT_TRUE(Enabled(Gun().m_editLoop));
          SaveScreenshot("user-" + tag);
          EXPECT_TRUE(EveryImageLoaded());
          Press(Gun().m_btnOk);
        },
    });
    EXPECT_EQ(GunNames(), (Steps{L"Snipe", L"AKM", L"Standard Gun", L"GUN_4"}));
    EXPECT_EQ(ReadMacro(ini_, L"Snipe").itemCount, 400) << "the preset keeps its steps";
  }
}

// New's name: the number after the last name's "_" plus one, the count
// plus one without "_", and a name already there skipped (two gun macros
// would share one section); nothing at twelve.
TEST_F(GunManager, NewNamesAGunMacroOnceAndStopsAtTwelve) {
  struct Case {
    Steps names;
    const wchar_t* expected;  // null: refused
  };
  Steps twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back(L"GUN_" + std::to_wstring(i));
  const Case cases[] = {
      {{L"A", L"B", L"GUN_7"}, L"GUN_8"},
      {{L"A", L"B", L"C"}, L"GUN_4"},
      {{L"A", L"GUN_1", L"My_Gun"}, L"GUN_2"},
      {twelve, nullptr},
  };
  Start();
  for (const Case& c : cases) {
    std::vector<std::pair<std::wstring, Steps>> guns;
    for (const std::wstring& name : c.names) guns.push_back({name, {L"A   Dn", L"A   Up"}});
    WriteGuns(guns);
    RunGuns({
        [&] { Press(Gun().m_btnNew); },
        [&] { Press(Gun().m_btnOk); },
    });
    Steps expected = c.names;
    if (c.expected) expected.push_back(c.expected);
    EXPECT_EQ(GunNames(), expected) << c.names.back();
    EXPECT_EQ(ReadMacro(ini_, c.names[1]).items.size(), 2u) << "no other gun macro's steps change";
  }
}

// Fewer than three gun macros are all presets; deleting the only user gun
// macro moves to index 2 and locks again.
TEST_F(GunManager, DeleteMovesToThePresetsAndLocks) {
  Start();
  WriteGuns({{L"A", {L"A   Dn", L"A   Up"}}, {L"B", {}}});
  RunGuns({
      [&] {
        EXPECT_FALSE(Enabled(Gun().m_btnDelete));
        ClickLine(Gun().m_listNames, 1);
      },
      [&] {
        EXPECT_FALSE(Enabled(Gun().m_btnDelete));
        Press(Gun().m_btnCancel);
      },
  });
  WriteGuns({{L"A", {}}, {L"B", {}}, {L"C", {L"C   Dn"}}, {L"Mine", {L"M   Dn", L"M   Up"}}});
  RunGuns({
      [&] { ClickLine(Gun().m_listNames, 3); },
      [&] {
        EXPECT_TRUE(Enabled(Gun().m_btnDelete));
        Press(Gun().m_btnDelete);
      },
      [&] {
        EXPECT_EQ(Gun().m_listNames.GetCurSel(), 2);
        EXPECT_EQ(Lines(Gun().m_listSteps), Steps{L"C   Dn"});
        EXPECT_FALSE(Enabled(Gun().m_btnDelete));
        EXPECT_FALSE(Enabled(Gun().m_btnRecord));
        Press(Gun().m_btnCancel);
      },
  });
  EXPECT_EQ(GunNames(), (Steps{L"A", L"B", L"C"}));
  EXPECT_TRUE(Section(L"Mine").empty());
}

// Guns bound to user gun macros follow a delete in the record, its backup,
// the saved profiles and their strings: guns 1..3 on positions 3, 4 and 5,
// guns 2 and 3 sharing button 10.  Deleting gun 2's gun macro leaves the
// button to gun 3; deleting gun 1's then leaves button 7 Deactivated; gun
// 3 moves down twice and Apply plays its gun macro.
TEST_F(GunManager, ADeleteMovesTheGunsWithTheirGunMacros) {
  Start();
  WriteGuns({{L"A", {}},
             {L"B", {}},
             {L"C", {}},
             {L"G3", {L"A   Dn", L"A   Up"}},
             {L"G4", {L"B   Dn", L"B   Up", L"20 ms"}},
             {L"G5", {L"X: 1", L"Y: -2", L"20 ms"}}});
  const BYTE buttons[3] = {7, 10, 10};
  auto bind = [&](ProfileSettings& record) {
    for (int g = 0; g < 3; ++g) {
      const int s = 6 + g;
      record.m_abyButtonKind[buttons[g]] = KIND_GUN;
      record.m_abyGunEnabled[g] = 1;
      record.m_abyGunButton[g] = buttons[g];
      record.m_abyMacroSlotInUse[s] = 1;
      record.m_abyMacroSlotIsGun[s] = 1;
      record.m_abyMacroSlotIndex[s] = static_cast<BYTE>(3 + g);
      record.m_abyMacroSlotButton[s] = buttons[g];
    }
  };
  bind(g_Profile);
  bind(g_ProfileBackup);
  const wchar_t* names[3] = {L"G3", L"G4", L"G5"};
  const std::wstring str1 = folder_.WFile("str1.ini");
  for (int g = 0; g < 3; ++g) {
    g_strGunName[g] = names[g];
    for (int key = 0; key < 12; ++key)
      WritePrivateProfileStringW((L"Key" + std::to_wstring(key)).c_str(), (L"Gun" + std::to_wstring(g)).c_str(),
                                 names[g], str1.c_str());
  }
  dlg_->m_btnAssign[7].SetText(L"G3");
  dlg_->m_btnAssign[10].SetText(L"G5");
  ASSERT_TRUE(vq::WriteProfileConfigFile(folder_.WFile("config1.bin").c_str()));
  auto strings = [&](const wchar_t* section, const std::wstring& key) {
    wchar_t text[64] = {};
    GetPrivateProfileStringW(section, key.c_str(), L"", text, 64, str1.c_str());
    return std::wstring(text);
  };
  auto fromFile = [&] {
    ProfileSettings record;
    const std::string file = ReadBytes(folder_.File("config1.bin"));
    EXPECT_EQ(file.size(), kProfileConfigFileSize);
    std::memcpy(&record, file.data() + 1, sizeof record);
    return record;
  };
  const std::wstring gun2 = static_cast<LPCWSTR>(g_UiTextTable[UI_TEXT_MENU_GUN_2]);

  // Gun 2's gun macro G4 goes: button 10 stays a gun button, named by gun 3.
  RunGuns({
      [&] { ClickLine(Gun().m_listNames, 4); },
      [&] { Press(Gun().m_btnDelete); },
      [&] { Press(Gun().m_btnOk); },
  });
  EXPECT_EQ(GunNames(), (Steps{L"A", L"B", L"C", L"G3", L"G5"}));
  for (const ProfileSettings& record : {g_Profile, g_ProfileBackup, fromFile()}) {
    EXPECT_EQ(record.m_abyMacroSlotIndex[6], 3);
    EXPECT_EQ(record.m_abyMacroSlotInUse[7], 0xFF);
    EXPECT_EQ(record.m_abyMacroSlotIndex[8], 4) << "G5 is now at position 4";
    EXPECT_EQ(record.m_abyGunEnabled[1], 0);
    EXPECT_EQ(record.m_abyGunButton[1], 0xFF);
    EXPECT_EQ(record.m_abyButtonKind[10], KIND_GUN);
    EXPECT_EQ(record.m_byGunMacroBudget, 2 + 3) << "the gun load of G3 and G5";
  }
  EXPECT_EQ(std::wstring(g_strGunName[1]), gun2);
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[10].m_strText), L"G5");
  EXPECT_EQ(strings(L"Key11", L"Gun1"), gun2);
  EXPECT_EQ(strings(L"Setting-EN", L"Item11"), L"G5");
  EXPECT_EQ(strings(L"Setting-DE", L"Item11"), L"G5");

  // Gun 1's G3 goes: button 7 is Deactivated, in every caption language.
  RunGuns({
      [&] { ClickLine(Gun().m_listNames, 3); },
      [&] { Press(Gun().m_btnDelete); },
      [&] { Press(Gun().m_btnCancel); },
  });
  EXPECT_EQ(GunNames(), (Steps{L"A", L"B", L"C", L"G5"}));
  for (const ProfileSettings& record : {g_Profile, g_ProfileBackup, fromFile()}) {
    EXPECT_EQ(record.m_abyMacroSlotInUse[6], 0xFF);
    EXPECT_EQ(record.m_abyMacroSlotIndex[8], 3);
    EXPECT_EQ(record.m_abyButtonKind[7], KIND_DEACTIVATED);
    EXPECT_EQ(record.m_byGunMacroBudget, 3);
  }
  EXPECT_EQ(std::wstring(g_strGunName[0]), std::wstring(g_UiTextTable[UI_TEXT_MENU_GUN_1]))
      << "the deleted name goes with its gun macro";
  EXPECT_EQ(strings(L"Key11", L"Gun0"), std::wstring(g_UiTextTable[UI_TEXT_MENU_GUN_1]));
  EXPECT_EQ(strings(L"Key0", L"Gun0"), std::wstring(g_UiTextTable[UI_TEXT_MENU_GUN_1]));
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[7].m_strText), std::wstring(g_UiTextTable[UI_TEXT_MENU_DEACTIVATED]));
  EXPECT_EQ(strings(L"Setting-EN", L"Item8"), L"Deactivated");
  EXPECT_EQ(strings(L"Setting-DE", L"Item8"), std::wstring(DeactivatedCaptionOfSection(L"Setting-DE")));

  // Apply: gun 3's slot plays G5; the freed slots give no segment.
  mouse_->ResetState();
  ClickButton(dlg_->m_btnApply);
  const sim::MouseState state = mouse_->State();
  std::vector<BYTE> expected = {0x00, 0x01, 0x0A, 0xFA, 0x01, 0xFE, 0x00, 0x00};  // move 1, -2 after 20 ms
  expected.resize(128, 0);
  EXPECT_EQ(sim::HexBytes(state.GunStream()), sim::HexBytes(expected));
  const int lengths[4] = {0, 0, 8, 0};
  for (int segment = 0; segment < 4; ++segment) EXPECT_EQ(state.GunSegmentLength(segment), lengths[segment]);
}

// Typed loop counts outside 1..65535 become 1 and reach record.ini at
// once; the loop tick off keeps the count.
TEST_F(GunManager, LoopCountIsClampedAndWrittenAtOnce) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* stored;
  };
  const Case cases[] = {{L"0", L"1"}, {L"70000", L"1"}, {L"250", L"250"}};
  Start();
  for (const Case& c : cases) {
    WriteGuns({{L"A", {}}, {L"B", {}}, {L"C", {}}, {L"Mine", {L"M   Dn", L"M   Up"}}});
    RunGuns({
        [&] { ClickLine(Gun().m_listNames, 3); },
        [&] { Press(Gun().m_btnLoopTick); },
        [&] { TypeLoopCount(c.typed); },
        [&] {
          EXPECT_EQ(ReadMacroStoreValue(ini_, L"Mine", kMacroLoopTimesKey), c.stored) << c.typed;
          Press(Gun().m_btnLoopTick);
        },
        [&] {
          EXPECT_FALSE(Enabled(Gun().m_editLoop));
          Press(Gun().m_btnCancel);
        },
    });
    EXPECT_EQ(ReadMacroStoreValue(ini_, L"Mine", kMacroLoopTimesKey), c.stored) << c.typed;
  }
}

// Keys typed while recording a user gun macro, with delays; a change of the
// selection ends the recording and keeps it under the name it started
// with; the presets' steps stay.
TEST_F(GunManager, RecordsTypedKeysIntoAUserGunMacro) {
  Start();
  WriteGuns({{L"A", {L"P   Dn"}}, {L"B", {}}, {L"C", {}}, {L"Mine", {L"M   Dn", L"M   Up"}}});
  auto& d = screen_.display();
  RunGuns({
      [&] { ClickLine(Gun().m_listNames, 3); },
      [&] { Press(Gun().m_btnDelayTick); },
      [&] { Press(Gun().m_btnRecord); },
      [&] {
        EXPECT_TRUE(g_bGunRecording);
        EXPECT_FALSE(g_bMacroRecording) << "the macro manager's recorder stays idle";
        d.KeyEvent('Q', true);
      },
      [&] {
        screen_.clock().Advance(25);
        d.KeyEvent('Q', false);
      },
      [&] {
        EXPECT_EQ(Lines(Gun().m_listSteps), (Steps{L"Q   Dn", L"25 ms", L"Q   Up"}));
        ClickLine(Gun().m_listNames, 0);
      },
      [&] {
        EXPECT_FALSE(g_bGunRecording);
        EXPECT_EQ(Lines(Gun().m_listSteps), Steps{L"P   Dn"});
        Press(Gun().m_btnCancel);
      },
  });
  EXPECT_EQ(ReadMacro(ini_, L"Mine").items.ToVector(), (Steps{L"Q   Dn", L"25 ms", L"Q   Up"}));
  EXPECT_EQ(ReadMacroStoreValue(ini_, L"Mine", kDelayTimeSelStatusKey), L"1");
  EXPECT_EQ(ReadMacro(ini_, L"A").items.ToVector(), Steps{L"P   Dn"});
}

// A hook that cannot be installed shows its box and leaves the gun macro's
// steps where they were, so OK keeps them.
TEST_F(GunManager, ARefusedHookKeepsTheSteps) {
  Start();
  WriteGuns({{L"A", {}}, {L"B", {}}, {L"C", {}}, {L"Mine", {L"M   Dn", L"M   Up"}}});
  vq::FailHooksForTesting(WH_KEYBOARD_LL, 8);
  RunGuns({
      [&] { ClickLine(Gun().m_listNames, 3); },
      [&] { Press(Gun().m_btnRecord); },
      [&] {
        ASSERT_NE(FindWindowW(L"#32770", nullptr), nullptr);
        EXPECT_FALSE(g_bGunRecording);
        screen_.display().Key(VK_RETURN);
      },
      [&] {
        EXPECT_EQ(Lines(Gun().m_listSteps), (Steps{L"M   Dn", L"M   Up"}));
        Press(Gun().m_btnOk);
      },
  });
  EXPECT_EQ(ReadMacro(ini_, L"Mine").items.ToVector(), (Steps{L"M   Dn", L"M   Up"}));
}

// The recorder and the insert dialog take a key by its place, whatever the
// user's layout calls it: a German keyboard's Z key (at the US Y key's place)
// records as "Y", its Ö key as ";", a French keyboard's A key inserts as "Q",
// so the mouse sends the key the user pressed.
TEST_F(GunManager, RecordedAndInsertedKeysAreTheKeysAtTheirPlace) {
  Start();
  WriteGuns({{L"A", {}}, {L"B", {}}, {L"C", {}}, {L"Mine", {}}});
  auto& d = screen_.display();
  auto stroke = [&](WORD vk, WORD scan) {
    d.KeyEvent(vk, true, scan);
    d.KeyEvent(vk, false, scan);
  };
  RunGuns({
      [&] { ClickLine(Gun().m_listNames, 3); },
      [&] { Press(Gun().m_btnRecord); },
      [&] {
        stroke('Z', 0x15);
        stroke(VK_OEM_3, 0x27);
      },
      [&] { Press(Gun().m_btnRecord); },
      [&] {
        EXPECT_EQ(Lines(Gun().m_listSteps), (Steps{L"Y   Dn", L"Y   Up", L";   Dn", L";   Up"}));
        Press(Gun().m_btnInsertKey);
      },
      [&] { stroke('A', 0x10); },
      [&] {
        d.Click(ScreenPoint(::GetLastActivePopup(Gun().m_hWnd), {297, 388}));
      },  // OK
      [&] {
        EXPECT_EQ(Lines(Gun().m_listSteps), (Steps{L"Y   Dn", L"Y   Up", L";   Dn", L";   Up", L"Q   Dn", L"Q   Up"}));
        Press(Gun().m_btnCancel);
      },
  });
  EXPECT_EQ(ReadMacro(ini_, L"Mine").items.ToVector(),
            (Steps{L"Y   Dn", L"Y   Up", L";   Dn", L";   Up", L"Q   Dn", L"Q   Up"}));
}

// The 257th key event of a recording stops it unrecorded.
TEST_F(GunManager, RecordingStopsPastItsEventLimit) {
  Start();
  WriteGuns({{L"A", {}}, {L"B", {}}, {L"C", {}}, {L"Mine", {}}});
  auto& d = screen_.display();
  RunGuns({
      [&] { ClickLine(Gun().m_listNames, 3); },
      [&] { Press(Gun().m_btnRecord); },
      [&] {
        for (int i = 0; i < 257; ++i) d.KeyEvent(i % 2 ? 'B' : 'A', i % 4 < 2);
      },
      [&] {
        EXPECT_FALSE(g_bGunRecording);
        EXPECT_EQ(Gun().m_listSteps.GetCount(), 256);
        Press(Gun().m_btnCancel);
      },
  });
  EXPECT_EQ(ReadMacro(ini_, L"Mine").itemCount, 256);
}

// The delay insert before the selected step, refused at step 0, at a delay
// and at a "Y:" step; the popup's delete takes a step with its partner.
TEST_F(GunManager, StepEditingKeepsPairsWhole) {
  Start();
  const Steps steps = {L"A   Dn", L"B   Dn", L"A   Up", L"X: 4", L"Y: -3", L"B   Up", L"A   Dn"};
  WriteGuns({{L"P", {}}, {L"Q", {}}, {L"R", {}}, {L"Mine", steps}});
  RunGuns({
      [&] { ClickLine(Gun().m_listNames, 3); },
      [&] { ClickLine(Gun().m_listSteps, 0); },
      [&] {
        EXPECT_FALSE(Enabled(Gun().m_btnInsertDelay)) << "step 0";
        ClickLine(Gun().m_listSteps, 4);
      },
      [&] { Press(Gun().m_btnInsertDelay); },
      [&] {
        EXPECT_EQ(Lines(Gun().m_listSteps), steps) << "not at a Y: step";
        ClickLine(Gun().m_listSteps, 2);
      },
      [&] { Press(Gun().m_btnInsertDelay); },
      [&] {
        EXPECT_EQ(Lines(Gun().m_listSteps),
                  (Steps{L"A   Dn", L"B   Dn", L"50 ms", L"A   Up", L"X: 4", L"Y: -3", L"B   Up", L"A   Dn"}));
        EXPECT_EQ(Gun().m_listSteps.GetCurSel(), 3);
        EXPECT_EQ(ReadMacro(ini_, L"Mine").items.size(), 8u);
        Press(Gun().m_btnInsertDelay);  // at "A   Up" after a delay: a second delay
      },
      [&] { DeleteStepByPopup(0); },
      [&] { ChoosePopupItem(); },
      [&] {
        EXPECT_EQ(Lines(Gun().m_listSteps),
                  (Steps{L"B   Dn", L"50 ms", L"50 ms", L"X: 4", L"Y: -3", L"B   Up", L"A   Dn"}));
        DeleteStepByPopup(4);
      },
      [&] { ChoosePopupItem(); },
      [&] {
        EXPECT_EQ(Lines(Gun().m_listSteps), (Steps{L"B   Dn", L"50 ms", L"50 ms", L"B   Up", L"A   Dn"}));
        DeleteStepByPopup(4);  // a press without a later release stays
      },
      [&] { ChoosePopupItem(); },
      [&] {
        EXPECT_EQ(Gun().m_listSteps.GetCount(), 5);
        DeleteStepByPopup(1);
      },
      [&] { ChoosePopupItem(); },
      [&] { Press(Gun().m_btnCancel); },
  });
  EXPECT_EQ(ReadMacro(ini_, L"Mine").items.ToVector(), (Steps{L"B   Dn", L"50 ms", L"B   Up", L"A   Dn"}));
}

// A preset refuses the step popup and the delay editor; a double click on
// its name still renames it, its steps going with the name.
TEST_F(GunManager, PresetsRefuseStepEditsButRename) {
  Start();
  WriteGuns({{L"Snipe", {L"X: 1", L"Y: 1", L"5 ms"}}, {L"B", {}}, {L"C", {}}});
  RunGuns({
      [&] { DeleteStepByPopup(0); },
      [&] {
        EXPECT_TRUE(MenuWindows().empty());
        ClickLine(Gun().m_listSteps, 2);
      },
      [&] { ClickLine(Gun().m_listSteps, 2); },
      [&] {
        EXPECT_EQ(Gun().m_listSteps.GetCount(), 3);
        DoubleClickLine(Gun().m_listNames, 0);
      },
      [&] {
        for (int i = 0; i < 5; ++i) screen_.display().Key(VK_BACK);
        Type(L"Sniper");
        screen_.display().Key(VK_TAB);
      },
      [&] { Press(Gun().m_btnOk); },
  });
  EXPECT_EQ(GunNames(), (Steps{L"Sniper", L"B", L"C"}));
  EXPECT_EQ(ReadMacro(ini_, L"Sniper").items.ToVector(), (Steps{L"X: 1", L"Y: 1", L"5 ms"}));
  EXPECT_TRUE(Section(L"Snipe").empty());
}

// The three insert dialogs by their input: a key captured through the
// hook, a mouse button chosen on its tile, a displacement dragged on the
// pad and typed with its sign; each pair lands where the rules put it and
// reaches record.ini at once.  A selected "X:" step refuses the inserts.
TEST_F(GunManager, InsertDialogsAddPairs) {
  Start();
  for (const wchar_t* language : {L"EN", L"DE"}) {
    AppState().m_strLanguage = language;
    const std::string tag = language[0] == L'E' ? "EN" : "DE";
    WriteGuns({{L"P", {}}, {L"Q", {}}, {L"R", {}}, {L"Mine", {}}});
    auto& d = screen_.display();
    // The insert dialog open over the manager.
    auto dialog = [&] {
      const HWND h = ::GetLastActivePopup(Gun().m_hWnd);
      EXPECT_NE(h, Gun().m_hWnd);
      return h;
    };
    auto clickIn = [&](HWND h, POINT client) { d.Click(ScreenPoint(h, client)); };
    RunGuns({
        [&] { ClickLine(Gun().m_listNames, 3); },
        [&] { Press(Gun().m_btnInsertKey); },
        [&] {
          d.KeyEvent(VK_RETURN, true, 0, LLKHF_EXTENDED);
          d.KeyEvent(VK_RETURN, false, 0, LLKHF_EXTENDED);
        },
        [&] {
          CString shown;
          ::GetWindowTextW(::GetDlgItem(dialog(), IDC_GUN_KEY_NAME), shown.GetBuffer(64), 64);
          shown.ReleaseBuffer();
          EXPECT_EQ(std::wstring(shown), L"Num Enter");
          SaveScreenshot("key-" + tag);
          EXPECT_TRUE(EveryImageLoaded());
          clickIn(dialog(), {297, 388});  // OK
        },
        [&] {
          EXPECT_EQ(Lines(Gun().m_listSteps), (Steps{L"Num Enter   Dn", L"Num Enter   Up"}));
          EXPECT_EQ(Gun().m_listSteps.GetCurSel(), 1);
          EXPECT_EQ(ReadMacro(ini_, L"Mine").items.size(), 2u);
          Press(Gun().m_btnInsertMouse);
        },
        [&] {
          clickIn(dialog(), {200, 240});
        },  // the fifth tile
        [&] {
          SaveScreenshot("mouse-" + tag);
          EXPECT_TRUE(EveryImageLoaded());
          clickIn(dialog(), {325, 402});  // OK
        },
        [&] {
          EXPECT_EQ(Gun().m_listSteps.GetCurSel(), 3);
          ClickLine(Gun().m_listSteps, 2);  // a click on a step opens the cursor insert
        },
        [&] { ClickLine(Gun().m_listSteps, 3); },
        [&] { Press(Gun().m_btnInsertCursor); },
        [&] {
          Drag(ScreenPoint(dialog(), {207, 203}), ScreenPoint(dialog(), {257, 153}));
        },
        [&] {
          const HWND hY = ::GetDlgItem(dialog(), IDC_GUN_CURSOR_Y);
          d.Click(CentreOf(hY));
          vq::test::Press(VK_END);
          Type(L"\b\b\b-30");
        },
        [&] {
          SaveScreenshot("cursor-" + tag);
          EXPECT_TRUE(EveryImageLoaded());
          clickIn(dialog(), {325, 407});  // OK
        },
        [&] {
          EXPECT_EQ(Lines(Gun().m_listSteps), (Steps{L"Num Enter   Dn", L"Num Enter   Up", L"Button 5   Dn",
                                                     L"Button 5   Up", L"X: 50", L"Y: -30"}));
          EXPECT_EQ(Gun().m_listSteps.GetCurSel(), 5);
          ClickLine(Gun().m_listSteps, 4);
        },
        [&] { Press(Gun().m_btnInsertMouse); },
        [&] {
          EXPECT_EQ(::GetLastActivePopup(Gun().m_hWnd), Gun().m_hWnd) << "no dialog at an X: step";
          Press(Gun().m_btnCancel);
        },
    });
    EXPECT_EQ(ReadMacro(ini_, L"Mine").items.ToVector(),
              (Steps{L"Num Enter   Dn", L"Num Enter   Up", L"Button 5   Dn", L"Button 5   Up", L"X: 50", L"Y: -30"}));
  }
}

// A damaged "GunMacroName" or gun macro section, opened, a gun macro
// selected, New and OK: the list shows every name its keys hold at their
// positions, a gun macro every step its section holds, and what the
// manager writes back keeps them all (names without sections included).
TEST_F(GunManager, ADamagedStoreLosesNothing) {
  Start();
  const std::string names = "0=A\r\n1=B\r\n2=C\r\n3=Mine\r\n";
  const std::string mine = "[Mine]\r\nMacroLoopTimes=1\r\nItemCount=2\r\nItem0=M   Dn\r\nItem1=M   Up\r\n";
  const std::string mineWithout = "[Mine]\r\nMacroLoopTimes=1\r\nItem0=M   Dn\r\nItem1=M   Up\r\n";
  struct Case {
    const char* what;
    std::string file;
    Steps shown;
  };
  const Steps four = {L"A", L"B", L"C", L"Mine"};
  const Case cases[] = {
      {"no count", "[GunMacroName]\r\n" + names + mine, four},
      {"a count that is no number", "[GunMacroName]\r\nMacroCount=many\r\n" + names + mine, four},
      {"a count too small", "[GunMacroName]\r\nMacroCount=2\r\n" + names + mine, four},
      {"a count too big", "[GunMacroName]\r\nMacroCount=6\r\n" + names + mine, {L"A", L"B", L"C", L"Mine", L"", L""}},
      {"a name without a section",
       "[GunMacroName]\r\nMacroCount=5\r\n" + names + "4=Ghost\r\n" + mine,
       {L"A", L"B", L"C", L"Mine", L"Ghost"}},
      {"steps without a count", "[GunMacroName]\r\nMacroCount=4\r\n" + names + mineWithout, four},
      {"a step count that is no number",
       "[GunMacroName]\r\nMacroCount=4\r\n" + names + "[Mine]\r\nItemCount=x\r\nItem0=M   Dn\r\nItem1=M   Up\r\n",
       four},
      {"a step count too big",
       "[GunMacroName]\r\nMacroCount=4\r\n" + names + "[Mine]\r\nItemCount=999\r\nItem0=M   Dn\r\nItem1=M   Up\r\n",
       four},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(folder_.File("record.ini"), c.file);
    RunGuns({
        [&] {
          EXPECT_EQ(Lines(Gun().m_listNames), c.shown);
          ClickLine(Gun().m_listNames, 3);
        },
        [&] {
          EXPECT_EQ(Lines(Gun().m_listSteps), (Steps{L"M   Dn", L"M   Up"}));
          Press(Gun().m_btnNew);
        },
        [&] { Press(Gun().m_btnOk); },
    });
    Steps expected = c.shown;
    expected.push_back(L"GUN_" + std::to_wstring(c.shown.size() + 1));
    EXPECT_EQ(GunNames(), expected);
    EXPECT_EQ(ReadMacro(ini_, L"Mine").items.ToVector(), (Steps{L"M   Dn", L"M   Up"}));
    EXPECT_EQ(ReadMacroItemCount(ini_, L"Mine"), 2);
    EXPECT_TRUE(Section(L"Ghost").empty());
  }
}

// A record.ini whose gun list holds a name that is a list section or an
// ordinary macro's section: the gun macro is listed, selected, saved and
// deleted as any other, but its section is never written or deleted, so
// the macro list and the macro keep what they hold.
TEST_F(GunManager, ANameOfAListOrAMacroLeavesItsSectionAlone) {
  const wchar_t* shared[] = {L"MacroName", L"MACRONAME ", L"GunMacroName", L"macro_1"};
  Start();
  for (const wchar_t* name : shared) {
    SCOPED_TRACE(testing::Message() << std::wstring(name));
    WriteStore({{L"Macro_1", {L"A   Dn", L"A   Up"}}}, {L"A", L"B", L"C", name});
    const std::vector<std::wstring> macroSection = Section(L"Macro_1");
    RunGuns({
        [&] { ClickLine(Gun().m_listNames, 3); },
        [&] { Press(Gun().m_btnOk); },
    });
    EXPECT_EQ(GunNames(), (Steps{L"A", L"B", L"C", name}));
    RunGuns({
        [&] { ClickLine(Gun().m_listNames, 3); },
        [&] { Press(Gun().m_btnDelete); },
        [&] { Press(Gun().m_btnOk); },
    });
    EXPECT_EQ(GunNames(), (Steps{L"A", L"B", L"C"}));
    EXPECT_EQ(Names(), Steps{L"Macro_1"});
    EXPECT_EQ(Section(L"Macro_1"), macroSection);
  }
}

// The cursor pad's corners and typed values past the range.
TEST_F(GunManager, CursorPadSpansMinus127To127) {
  Start();
  WriteGuns({{L"P", {}}, {L"Q", {}}, {L"R", {}}, {L"Mine", {}}});
  auto& d = screen_.display();
  auto pad = [&] { return ::GetLastActivePopup(Gun().m_hWnd); };
  auto edit = [&](int id) {
    CString s;
    ::GetWindowTextW(::GetDlgItem(pad(), id), s.GetBuffer(32), 32);
    s.ReleaseBuffer();
    return std::wstring(s);
  };
  RunGuns({
      [&] { Press(Gun().m_btnNew); },  // a new gun macro opens the cursor insert
      [&] { Press(Gun().m_btnInsertCursor); },
      [&] {
        Drag(ScreenPoint(pad(), {207, 203}), ScreenPoint(pad(), {80, 76}));
      },
      [&] {
        EXPECT_EQ(edit(IDC_GUN_CURSOR_X), L"-127");
        EXPECT_EQ(edit(IDC_GUN_CURSOR_Y), L"127");
        Drag(ScreenPoint(pad(), {80, 76}), ScreenPoint(pad(), {334, 330}));
      },
      [&] {
        EXPECT_EQ(edit(IDC_GUN_CURSOR_X), L"127");
        EXPECT_EQ(edit(IDC_GUN_CURSOR_Y), L"-127");
        d.Click(CentreOf(::GetDlgItem(pad(), IDC_GUN_CURSOR_X)));
        vq::test::Press(VK_END);
        Type(L"\b\b\b\b-300");
      },
      [&] {
        EXPECT_EQ(edit(IDC_GUN_CURSOR_X), L"-127");
        d.Click(ScreenPoint(pad(), {381, 407}));  // Cancel
      },
      [&] {
        EXPECT_TRUE(Lines(Gun().m_listSteps).empty()) << "nothing after Cancel";
        Press(Gun().m_btnCancel);
      },
  });
}

}  // namespace
}  // namespace vq::test
