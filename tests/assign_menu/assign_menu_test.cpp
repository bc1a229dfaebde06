// The assignment menu by real input: every command writes its kind,
// parameter and caption and the next Apply sends the mouse its entry; the
// last Click button is refused; the gun submenu's entries and commands;
// the Shift partner rule; the help menu's version item.
#include <array>
#include <string>
#include <vector>

#include "tests/assign_menu/assign_fixture.h"
#include "texts/command_names.h"

using namespace vq::test;

namespace {

using Entry = std::array<BYTE, 4>;

std::string Hex(const Entry& e) { return vq::sim::HexBytes(std::vector<BYTE>(e.begin(), e.end())); }

// One command: the items clicked, the kind, the caption and the key-matrix
// entry the rule gives it.
struct CommandCase {
  std::vector<int> path;
  BYTE kind;
  std::wstring caption;
  Entry entry;
};

std::vector<CommandCase> CommandCases() {
  const auto en = [](const LPCWSTR* names, int i) { return std::wstring(names[i]); };
  std::vector<CommandCase> cases = {
      {{kItemClick}, KIND_CLICK, L"Click", {0x01, 0x00, 0xF0, 0x00}},
      {{kItemMenu}, KIND_MENU, L"Menu", {0x01, 0x00, 0xF1, 0x00}},
      {{kItemScroll}, KIND_SCROLL, L"Scroll ", {0x01, 0x00, 0xF2, 0x00}},
      {{kItemForward}, KIND_FORWARD, L"Forward", {0x01, 0x00, 0xF4, 0x00}},
      {{kItemRun}, KIND_RUN, L"RUN", {0x00, 0x00, 0x2E, 0x00}},
      {{kItemBack}, KIND_BACK, L"Back", {0x01, 0x00, 0xF3, 0x00}},
      {{kItemFireMode}, KIND_KEY, L"Fire Mode", {0x00, 0x00, 0x05, 0x00}},
      {{kItemDoubleClick}, KIND_DOUBLE_CLICK, L"Double-Click", {0x0A, 0xF0, 0x1E, 0x02}},
      {{kItemTiltLeft}, KIND_TILT_LEFT, L"Left Tilt Scroll", {0x01, 0x00, 0xF5, 0x00}},
      {{kItemSkipLeft}, KIND_SKIP_LEFT, L"Skip Left", {0x00, 0x00, 0x04, 0x2C}},
      {{kItemTiltRight}, KIND_TILT_RIGHT, L"Right Tilt Scroll", {0x01, 0x00, 0xF6, 0x00}},
      {{kItemSkipRight}, KIND_SKIP_RIGHT, L"Skip Right", {0x00, 0x00, 0x07, 0x2C}},
      {{kItemDeactivated}, KIND_DEACTIVATED, L"Deactivated", {0x00, 0x00, 0x00, 0x00}},
  };
  const wchar_t* dpi[3] = {L"DPI +", L"DPI -", L"DPI Loop"};
  for (int i = 0; i < 3; ++i)
    cases.push_back({{kItemDpi, i}, KIND_DPI, dpi[i], {0x07, 0x00, static_cast<BYTE>(i + 1), 0x00}});
  const BYTE media[8] = {0x83, 0xB5, 0xB6, 0xB7, 0xCD, 0xE2, 0xE9, 0xEA};
  for (int i = 0; i < 8; ++i)
    cases.push_back({{kItemMultimedia, i},
                     KIND_MULTIMEDIA,
                     en(MultimediaCommandNames[UI_LANG_EN], i),
                     {0x03, 0x00, media[i], static_cast<BYTE>(media[i] == 0x83 ? 0x01 : 0x00)}});
  const BYTE basic[10] = {0x11, 0x1B, 0x06, 0x19, 0x16, 0x13, 0x09, 0x1C, 0x1D, 0x04};
  for (int i = 0; i < 10; ++i)
    cases.push_back(
        {{kItemBasic, i}, KIND_BASIC_COMMAND, en(BasicCommandNames[UI_LANG_EN], i), {0x00, 0x00, 0xE0, basic[i]}});
  const Entry additional[7] = {{0x03, 0x00, 0x94, 0x01}, {0x03, 0x00, 0x23, 0x02}, {0x03, 0x00, 0x21, 0x02},
                               {0x00, 0x04, 0x2C, 0x1B}, {0x00, 0x04, 0x2C, 0x11}, {0x00, 0x00, 0xE3, 0x07},
                               {0x00, 0x00, 0xE3, 0x15}};
  for (int i = 0; i < 7; ++i)
    cases.push_back(
        {{kItemAdditional, i}, KIND_ADDITIONAL_COMMAND, en(AdditionalCommandNames[UI_LANG_EN], i), additional[i]});
  return cases;
}

TEST_F(AssignMenuTest, EveryCommandWritesItsKindAndCaptionAndTheNextApplySendsItsEntry) {
  StartWithMouse();
  const std::vector<CommandCase> cases = CommandCases();
  // Rounds of buttons 1..11 (button 0 stays the Click button), one Apply each.
  for (size_t first = 0; first < cases.size(); first += 11) {
    std::vector<std::pair<int, const CommandCase*>> round;
    for (size_t i = first; i < cases.size() && i < first + 11; ++i)
      round.emplace_back(static_cast<int>(i - first) + 1, &cases[i]);
    for (const auto& [k, c] : round) {
      SCOPED_TRACE("button " + std::to_string(k) + ": " + vq::WideToUtf8(c->caption));
      Choose(k, c->path);
      EXPECT_EQ(g_Profile.m_abyButtonKind[k], c->kind);
      EXPECT_EQ(std::wstring(dlg_->m_btnAssign[k].m_strText), c->caption);
      EXPECT_EQ(std::wstring(dlg_->m_profileFiles.m_strItem[k]), c->caption) << "the caption cached";
    }
    ClickButton(dlg_->m_btnApply);
    const vq::sim::MouseState state = mouse_->State();
    EXPECT_TRUE(mouse_->ProtocolErrors().empty());
    for (const auto& [k, c] : round) {
      SCOPED_TRACE("button " + std::to_string(k) + ": " + vq::WideToUtf8(c->caption));
      EXPECT_EQ(Hex(state.KeyEntry(0, MatrixPosition(k))), Hex(c->entry));
      EXPECT_EQ(SavedCaption(k), c->caption.substr(0, c->caption.find_last_not_of(L' ') + 1))
          << "the strings file after Apply";
    }
  }
}

TEST_F(AssignMenuTest, NothingIsSentBeforeApply) {
  StartWithMouse();
  mouse_->ClearTranscript();
  const BYTE byApplied = g_ProfileBackup.m_abyButtonKind[3];
  Choose(3, {kItemMenu});
  Choose(8, {kItemBasic, 2});
  EXPECT_TRUE(mouse_->Transcript().empty());
  EXPECT_EQ(g_ProfileBackup.m_abyButtonKind[3], byApplied) << "the applied copy keeps the old kind";
}

TEST_F(AssignMenuTest, TheLastClickButtonRefusesItsMenu) {
  StartWithMouse();
  // The refusal box, answered with OK; no menu opens.
  auto expectRefusal = [&](int k) {
    std::wstring caption, text;
    size_t menus = 99;
    screen_.display().Then([&] {
      HWND box = GetActiveWindow();
      wchar_t buf[64] = {};
      GetWindowTextW(box, buf, 64);
      caption = buf;
      text = vq::MessageBoxText(box);
      menus = MenuWindows().size();
      SaveScreenshot("refusal");
      EXPECT_TRUE(EveryImageLoaded());
      screen_.display().Click(CentreOf(GetDlgItem(box, IDOK)));
    });
    const int before = dlg_->m_nMenuButton;
    ShowPageOf(k);
    ClickButton(dlg_->m_btnAssign[k]);
    EXPECT_EQ(caption, L"ATTENTION!!");
    EXPECT_EQ(text, L"At least one button must be set as the \"click\" function.");
    EXPECT_EQ(menus, 0u);
    EXPECT_EQ(dlg_->m_nMenuButton, before) << "the menu's button stays";
    EXPECT_EQ(g_nSelectedButton, -1);
    EXPECT_FALSE(dlg_->m_btnAssign[k].m_bChecked);
    EXPECT_EQ(g_Profile.m_abyButtonKind[k], KIND_CLICK);
  };
  expectRefusal(0);
  // With two Click buttons either opens its menu, and one may become
  // something else; then the other is the last one.
  Choose(4, {kItemClick});
  Choose(0, {kItemMenu});
  EXPECT_EQ(g_Profile.m_abyButtonKind[0], KIND_MENU);
  expectRefusal(4);
}

// The gun submenu: a gun not enabled has its submenu under its default
// label, a gun bound to this button under its name, a gun bound elsewhere
// is a plain item that does nothing, and so is "Standard Key Switch".
TEST_F(AssignMenuTest, TheGunSubmenuEnablesAndDisablesGuns) {
  StartWithMouse();
  const std::string before = RecordBytes(g_Profile);
  // Button 7 (gun 1): guns 2 and 3 are bound elsewhere, items of nothing.
  for (int item : {1, 2, 3}) Choose(7, {kItemGun, item});
  EXPECT_EQ(RecordBytes(g_Profile), before);
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[7].m_strText), Caption(0, 7)) << "nothing written";

  // Gun 1 disabled on its only button: the button is deactivated.
  Choose(7, {kItemGun, 0, kGunDisable});
  EXPECT_EQ(g_Profile.m_abyButtonKind[7], KIND_DEACTIVATED);
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[7].m_strText), L"Deactivated");
  EXPECT_EQ(g_Profile.m_abyGunEnabled[0], 0);
  EXPECT_EQ(g_Profile.m_abyGunButton[0], 0xFF);
  EXPECT_EQ(std::wstring(g_strGunName[0]), L"Snipe") << "it keeps its name";
  EXPECT_EQ(g_Profile.m_abyMacroSlotInUse[6], 1) << "and its slot";

  // Enabled on a button that is no gun button: bound, named, the kind stays.
  const BYTE byKind3 = g_Profile.m_abyButtonKind[3];
  ASSERT_NE(byKind3, KIND_GUN);
  Choose(3, {kItemGun, 0, kGunEnable});
  EXPECT_EQ(g_Profile.m_abyButtonKind[3], byKind3);
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[3].m_strText), L"Snipe");
  EXPECT_EQ(g_Profile.m_abyGunEnabled[0], 1);
  EXPECT_EQ(g_Profile.m_abyGunButton[0], 3);

  // Button 10 gets gun 3 besides gun 2; disabling gun 2 keeps it a gun
  // button, gives gun 2 its default label and shows gun 3's name.
  Choose(9, {kItemGun, 2, kGunDisable});
  EXPECT_EQ(g_Profile.m_abyButtonKind[9], KIND_DEACTIVATED);
  Choose(10, {kItemGun, 2, kGunEnable});
  Choose(10, {kItemGun, 1, kGunDisable});
  EXPECT_EQ(g_Profile.m_abyButtonKind[10], KIND_GUN);
  EXPECT_EQ(std::wstring(g_strGunName[1]), L"Gun2");
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[10].m_strText), L"Standard Gun");

  // What the mouse gets: button 10 switches to gun 3's matrix, buttons 7
  // and 9 do nothing; in gun 3's matrix button 10 switches back.
  ClickButton(dlg_->m_btnApply);
  const vq::sim::MouseState state = mouse_->State();
  EXPECT_EQ(Hex(state.KeyEntry(0, MatrixPosition(10))), "08 00 01 03");
  EXPECT_EQ(Hex(state.KeyEntry(0, MatrixPosition(7))), "00 00 00 00");
  EXPECT_EQ(Hex(state.KeyEntry(0, MatrixPosition(9))), "00 00 00 00");
  EXPECT_EQ(Hex(state.KeyEntry(3, MatrixPosition(10))), "08 00 01 00");
  EXPECT_EQ(SavedCaption(10), L"Standard Gun");
}

// A gun disabled on its button and enabled on another takes its gun macro
// along: a command on the button it came from leaves the macro to it, and
// Apply still sends it.  A gun whose gun macro went with the button it was
// disabled on is enabled under its default name, not the name of what it
// no longer plays.
TEST_F(AssignMenuTest, EnableTakesTheGunsMacroAlong) {
  StartWithMouse();
  ClickButton(dlg_->m_btnApply);
  const int nSnipeLength = mouse_->State().GunSegmentLength(0);
  ASSERT_GT(nSnipeLength, 0);
  const BYTE byBudget = g_Profile.m_byGunMacroBudget;

  Choose(7, {kItemGun, 0, kGunDisable});
  Choose(3, {kItemGun, 0, kGunEnable});
  Choose(7, {kItemBack});
  EXPECT_EQ(g_Profile.m_abyGunEnabled[0], 1);
  EXPECT_EQ(g_Profile.m_abyGunButton[0], 3);
  EXPECT_EQ(g_Profile.m_abyMacroSlotInUse[6], 1);
  EXPECT_EQ(g_Profile.m_abyMacroSlotButton[6], 3);
  EXPECT_EQ(g_Profile.m_byGunMacroBudget, byBudget);

  // Gun 2 disabled on button 10, which then gets another command: its
  // gun macro is freed with the button.
  Choose(10, {kItemGun, 1, kGunDisable});
  Choose(10, {kItemBack});
  ASSERT_EQ(g_Profile.m_abyMacroSlotInUse[7], 0xFF);
  Choose(4, {kItemGun, 1, kGunEnable});
  EXPECT_EQ(std::wstring(g_strGunName[1]), L"Gun2");
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[4].m_strText), L"Gun2");

  ClickButton(dlg_->m_btnApply);
  const vq::sim::MouseState state = mouse_->State();
  EXPECT_EQ(state.GunSegmentLength(0), nSnipeLength);
  EXPECT_EQ(state.GunSegmentLength(1), 0);
  EXPECT_EQ(SavedCaption(4), L"Gun2");
}

// A command on a button that switched to a gun releases the gun and frees
// its slot: the next Apply sends that gun's segment empty.
TEST_F(AssignMenuTest, ACommandOnAGunButtonReleasesTheGunAndItsSlot) {
  StartWithMouse();
  Choose(7, {kItemBack});
  EXPECT_EQ(g_Profile.m_abyGunEnabled[0], 0);
  EXPECT_EQ(g_Profile.m_abyGunButton[0], 0xFF);
  EXPECT_EQ(g_Profile.m_abyMacroSlotInUse[6], 0xFF);
  EXPECT_EQ(g_Profile.m_abyMacroSlotButton[6], 0xFF);
  EXPECT_EQ(g_Profile.m_abyMacroSlotInUse[7], 1) << "the other guns keep theirs";
  EXPECT_EQ(g_Profile.m_byGunMacroBudget, (146 + 32) & 0xFF) << "the load of the slots in use";
  ClickButton(dlg_->m_btnApply);
  const vq::sim::MouseState state = mouse_->State();
  EXPECT_EQ(state.GunSegmentLength(0), 0);
  EXPECT_EQ(state.GunSegmentLength(1), 292);
  EXPECT_EQ(Hex(state.KeyEntry(0, MatrixPosition(7))), "01 00 F3 00");
  EXPECT_EQ(Hex(state.KeyEntry(1, MatrixPosition(7))), "01 00 F3 00") << "no longer a switch in gun 1's matrix";
}

// Cancel brings back the captions and gun names with the record they
// belong to: the window shows them, and the next Apply saves them with
// that record.
TEST_F(AssignMenuTest, CancelBringsBackTheCaptionsAndGunNamesWithTheRecord) {
  StartWithMouse();
  const std::string applied = RecordBytes(g_Profile);
  Choose(1, {kItemDeactivated});
  Choose(9, {kItemGun, 2, kGunDisable});
  Choose(10, {kItemGun, 2, kGunEnable});
  Choose(10, {kItemGun, 1, kGunDisable});
  ASSERT_EQ(std::wstring(dlg_->m_btnAssign[1].m_strText), L"Deactivated");
  ASSERT_EQ(std::wstring(g_strGunName[1]), L"Gun2");
  ClickButton(dlg_->m_btnCancel);
  ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));
  Pump();
  EXPECT_EQ(RecordBytes(g_Profile), applied);
  for (int k : {1, 9, 10}) EXPECT_EQ(std::wstring(dlg_->m_btnAssign[k].m_strText), Caption(0, k)) << k;
  EXPECT_EQ(std::wstring(g_strGunName[1]), L"AKM");
  ClickButton(dlg_->m_btnApply);
  for (int k : {1, 9, 10}) EXPECT_EQ(SavedCaption(k), Caption(0, k)) << k;
  wchar_t name[64] = {};
  GetPrivateProfileStringW(L"Key0", L"Gun1", L"", name, 64, folder_.WFile("str0.ini").c_str());
  EXPECT_EQ(std::wstring(name), L"AKM");
}

// A Shift button that gets another function deactivates its partner; the
// pairs hold both ways round, and buttons 5 and 6 have none.
struct ShiftCase {
  int k, partner;
};
class ShiftPartner : public AssignMenuTest, public testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftPartner, AShiftButtonChangedDeactivatesItsPartner) {
  const ShiftCase c = GetParam();
  WriteRecord([&](ProfileSettings& p) {
    p.m_abyButtonKind[c.k] = KIND_SHIFT;
    if (c.partner >= 0) p.m_abyButtonKind[c.partner] = KIND_SHIFT;
    p.m_abyButtonKind[1] = KIND_CLICK;  // a second Click button, so that button 0 may change
  });
  StartWithMouse();
  const ProfileSettings before = g_Profile;
  Choose(c.k, {kItemForward});
  EXPECT_EQ(g_Profile.m_abyButtonKind[c.k], KIND_FORWARD);
  for (int k = 0; k < 12; ++k) {
    if (k == c.k) continue;
    EXPECT_EQ(g_Profile.m_abyButtonKind[k], k == c.partner ? BYTE{KIND_DEACTIVATED} : before.m_abyButtonKind[k]) << k;
  }
  if (c.partner >= 0) {
    EXPECT_EQ(std::wstring(dlg_->m_btnAssign[c.partner].m_strText), L"Deactivated");
    EXPECT_EQ(std::wstring(dlg_->m_profileFiles.m_strItem[c.partner]), L"Deactivated") << "cached";
  }
  // A second command on the button, no longer a Shift one, leaves the
  // others alone.
  const ProfileSettings after = g_Profile;
  Choose(c.k, {kItemBack});
  for (int k = 0; k < 12; ++k) {
    if (k == c.k) continue;
    EXPECT_EQ(g_Profile.m_abyButtonKind[k], after.m_abyButtonKind[k]) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ShiftPartner,
                         testing::Values(ShiftCase{3, 11}, ShiftCase{11, 3}, ShiftCase{0, 7}, ShiftCase{10, 4},
                                         ShiftCase{5, -1}),
                         [](const testing::TestParamInfo<ShiftCase>& i) {
                           return "Button" + std::to_string(i.param.k);
                         });

// "Version:1.3" of the help menu is a command of the assignment range: it
// redraws the last menu's button and caches its caption, and so changes
// nothing; before any assignment menu it does nothing at all.
TEST_F(AssignMenuTest, TheHelpMenusVersionItemChangesNothing) {
  StartWithMouse();
  auto chooseVersion = [&] {
    const POINT pointer = CentreOf(dlg_->m_btnHelp.m_hWnd);
    screen_.display().Then([&, pointer] { screen_.display().Click({pointer.x + 20, pointer.y + 8 + 40}); });
    ClickButton(dlg_->m_btnHelp);
    Pump();
  };
  const std::string record = RecordBytes(g_Profile);
  chooseVersion();
  EXPECT_EQ(dlg_->m_nMenuButton, -1);
  EXPECT_EQ(RecordBytes(g_Profile), record);
  ClickAssignButton(5);  // opened and dismissed
  EXPECT_EQ(dlg_->m_nMenuButton, 5);
  EXPECT_EQ(g_byPrevButtonKind, g_Profile.m_abyButtonKind[5]);
  chooseVersion();
  EXPECT_EQ(RecordBytes(g_Profile), record);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(std::wstring(dlg_->m_profileFiles.m_strItem[k]), Caption(0, k)) << k;
}

}  // namespace
