// "Assign Keyboard Key" by real input: the key-capture dialog names the
// key pressed (keypad Enter, right-hand modifiers, a key without a name),
// OK assigns it, Cancel and the close area change nothing, no key reaches
// anything else while it is open; its hook refused and its skin missing;
// and the menu with a submenu open and the dialog in three languages.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/debug.h"
#include "platform/base/unicode.h"
#include "tests/assign_menu/assign_fixture.h"

using namespace vq::test;

namespace {

struct KeyCase {
  const char* label;
  WORD vk;
  DWORD flags;
  std::wstring shown;    // in the key field
  std::wstring caption;  // of the button after OK; empty: no change
  BYTE usage;
  WORD scan = 0;  // the key's place on the keyboard (0: none given)
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.label; }

class KeyCapture : public AssignMenuTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCapture, TheKeyPressedIsShownAndOkAssignsIt) {
  const KeyCase c = GetParam();
  StartWithMouse();
  const ProfileSettings before = g_Profile;
  const CString strBefore = dlg_->m_btnAssign[4].m_strText;
  std::wstring shown;
  vq::DebugCapture debug;
  ShowPageOf(4);
  ScheduleMenuPath({kItemKey});
  ScheduleKeyDialog(
      {{c.vk, c.flags, c.scan}}, [&] { shown = KeyField(); }, kKeyOk);
  ClickButton(dlg_->m_btnAssign[4]);
  Pump();
  EXPECT_EQ(shown, c.shown);
  EXPECT_FALSE(IsWindow(g_hSingleKeyDlg));
  if (c.caption.empty()) {
    EXPECT_EQ(RecordBytes(g_Profile), RecordBytes(before)) << "nothing changes";
    EXPECT_EQ(dlg_->m_btnAssign[4].m_strText, strBefore);
    return;
  }
  EXPECT_EQ(g_Profile.m_abyButtonKind[4], KIND_KEY);
  EXPECT_EQ(g_Profile.m_abyKeyCode[4], c.usage);
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[4].m_strText), c.caption);
  EXPECT_EQ(std::wstring(dlg_->m_profileFiles.m_strItem[4]), c.caption);
  // The hook's line for the press.
  CString strLine;
  strLine.Format(L"vk code=%x,", static_cast<unsigned>(c.vk));
  EXPECT_TRUE(debug.Contains(static_cast<LPCWSTR>(strLine))) << vq::WideToUtf8(debug.Text());
  ClickButton(dlg_->m_btnApply);
  const std::vector<BYTE> entry = {0x00, 0x00, c.usage, 0x00};
  const auto got = mouse_->State().KeyEntry(0, MatrixPosition(4));
  EXPECT_EQ(std::vector<BYTE>(got.begin(), got.end()), entry);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCapture,
    testing::Values(
        KeyCase{"A", 'A', 0, L"A", L"Assign Keyboard Key-A", 0x04},
        KeyCase{"Enter", VK_RETURN, 0, L"Enter", L"Assign Keyboard Key-Enter", 0x28},
        KeyCase{"KeypadEnter", VK_RETURN, LLKHF_EXTENDED, L"Num Enter", L"Assign Keyboard Key-Num Enter", 0x58},
        KeyCase{"LeftShift", VK_LSHIFT, 0, L"Shift", L"Assign Keyboard Key-Shift", 0xE1},
        KeyCase{"RightShift", VK_RSHIFT, 0, L"Right Shift", L"Assign Keyboard Key-Right Shift", 0xE5},
        KeyCase{"RightCtrl", VK_RCONTROL, LLKHF_EXTENDED, L"Right Ctrl", L"Assign Keyboard Key-Right Ctrl", 0xE4},
        KeyCase{"Escape", VK_ESCAPE, 0, L"Esc", L"Assign Keyboard Key-Esc", 0x29},
        // The App key is the table's "Application".
        KeyCase{"App", VK_APPS, LLKHF_EXTENDED, L"App", L"Assign Keyboard Key-Application", 0x65},
        // Named, but with no usage: nothing changes.
        KeyCase{"Help", VK_HELP, 0, L"Help", L"", 0},
        // No name at all: the field empties, nothing changes.
        KeyCase{"NoName", 0x7C, 0, L"", L"", 0},
        // A key is taken by its place, whatever the user's layout calls it:
        // the mouse sends its usage and the layout makes it that key again.
        // (The codes are those the layouts give the keys.)
        KeyCase{"GermanZ", 'Z', 0, L"Y", L"Assign Keyboard Key-Y", 0x1C, 0x15},
        KeyCase{"GermanY", 'Y', 0, L"Z", L"Assign Keyboard Key-Z", 0x1D, 0x2C},
        KeyCase{"GermanAUmlaut", VK_OEM_7, 0, L"'", L"Assign Keyboard Key-'", 0x34, 0x28},
        KeyCase{"GermanOUmlaut", VK_OEM_3, 0, L";", L"Assign Keyboard Key-;", 0x33, 0x27},
        KeyCase{"GermanUUmlaut", VK_OEM_1, 0, L"[", L"Assign Keyboard Key-[", 0x2F, 0x1A},
        KeyCase{"GermanSharpS", VK_OEM_4, 0, L"-", L"Assign Keyboard Key--", 0x2D, 0x0C},
        KeyCase{"FrenchA", 'A', 0, L"Q", L"Assign Keyboard Key-Q", 0x14, 0x10},
        KeyCase{"FrenchM", 'M', 0, L";", L"Assign Keyboard Key-;", 0x33, 0x27},
        KeyCase{"FrenchDigitOne", '1', 0, L"1", L"Assign Keyboard Key-1", 0x1E, 0x02},
        KeyCase{"UkHash", VK_OEM_7, 0, L"\\", L"Assign Keyboard Key-\\", 0x31, 0x2B},
        // Keys whose meaning no layout changes keep their code.
        KeyCase{"KeypadSevenAtItsPlace", VK_NUMPAD7, 0, L"Num 7", L"Assign Keyboard Key-Num 7", 0x5F, 0x47},
        KeyCase{"RightAltAtItsPlace", VK_RMENU, LLKHF_EXTENDED, L"Right Alt", L"Assign Keyboard Key-Right Alt", 0xE6,
                0x38}),
    [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.label); });

// The dialog opens at the main window's client origin at its skin's size
// and shows the button's key before any is pressed; while it is open no
// key reaches another hook or window; Cancel and the close area change
// nothing, and its hook goes with it.
TEST_F(AssignMenuTest, TheKeyDialogSwallowsEveryKeyAndCancelChangesNothing) {
  WriteRecord([](ProfileSettings& p) {
    p.m_abyButtonKind[11] = KIND_KEY;
    p.m_abyKeyCode[11] = 0x05;
  });
  StartWithMouse();
  // A hook of the test's own, below the dialog's in the chain.
  static int s_keysSeen = 0;
  s_keysSeen = 0;
  HHOOK hook = SetWindowsHookExW(
      WH_KEYBOARD_LL,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        ++s_keysSeen;
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, 0);
  const ProfileSettings before = g_Profile;
  for (POINT close : {kKeyCancel, kKeyClose}) {
    std::wstring preset;
    RECT rc{};
    ShowPageOf(11);
    ScheduleMenuPath({kItemKey});
    screen_.display().ThenWhen(KeyDialogOpen, [&] {
      preset = KeyField();
      GetWindowRect(g_hSingleKeyDlg, &rc);
    });
    ScheduleKeyDialog(
        {{'Q', 0}, {VK_RETURN, 0}, {VK_ESCAPE, 0}}, [&] { EXPECT_EQ(KeyField(), L"Esc"); }, close);
    ClickButton(dlg_->m_btnAssign[11]);
    Pump();
    EXPECT_EQ(preset, L"B") << "button 12's key";
    const POINT origin = ScreenPoint(hMain_, {0, 0});
    EXPECT_EQ(rc.left, origin.x);
    EXPECT_EQ(rc.top, origin.y);
    EXPECT_EQ(rc.right - rc.left, 380);
    EXPECT_EQ(rc.bottom - rc.top, 290);
    EXPECT_EQ(s_keysSeen, 0) << "every key swallowed";
    EXPECT_EQ(RecordBytes(g_Profile), RecordBytes(before));
  }
  Press('Z');
  Pump();
  EXPECT_EQ(s_keysSeen, 2) << "the dialog's hook is gone";
  UnhookWindowsHookEx(hook);
}

// The hook refused: the box with the system's error code under the
// application's title, then the dialog without capture, whose OK returns
// the preset name.
TEST_F(AssignMenuTest, ARefusedHookIsReportedAndTheDialogRunsWithoutCapture) {
  WriteRecord([](ProfileSettings& p) { p.m_abyKeyCode[11] = 0x05; });
  StartWithMouse();
  vq::FailHooksForTesting(WH_KEYBOARD_LL, 5);
  std::wstring text, caption;
  ShowPageOf(11);
  ScheduleMenuPath({kItemKey});
  ScheduleBoxOk(text, caption);
  ScheduleKeyDialog(
      {{'Q', 0}}, [&] { EXPECT_EQ(KeyField(), L"B") << "not captured"; }, kKeyOk);
  ClickButton(dlg_->m_btnAssign[11]);
  Pump();
  EXPECT_EQ(text, L"JournalRecordHook Install error code :5\n");
  EXPECT_EQ(caption, vq::ApplicationTitle());
  EXPECT_EQ(g_Profile.m_abyButtonKind[11], KIND_KEY);
  EXPECT_EQ(g_Profile.m_abyKeyCode[11], 0x05);
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[11].m_strText), L"Assign Keyboard Key-B");
}

// Without its skin the dialog says so and ends as Cancel: nothing changes.
TEST_F(AssignMenuTest, WithoutItsSkinTheKeyDialogReportsAndEnds) {
  // The program folder's own copy of the skins (it links the build's),
  // without the dialog's picture.
  namespace fs = std::filesystem;
  const fs::path skins = folder_.File("Skins");
  const fs::path built = fs::read_symlink(skins);
  fs::remove(skins);
  fs::copy(built, skins, fs::copy_options::recursive);
  fs::remove(skins / "single-key.png");
  StartWithMouse();
  const ProfileSettings before = g_Profile;
  std::wstring text, caption;
  ShowPageOf(4);
  ScheduleMenuPath({kItemKey});
  ScheduleBoxOk(text, caption);
  ClickButton(dlg_->m_btnAssign[4]);
  Pump();
  EXPECT_EQ(text, L"error");
  EXPECT_EQ(caption, L"Single Key Dialog Load background image failed!!!");
  EXPECT_FALSE(IsWindow(g_hSingleKeyDlg));
  EXPECT_EQ(RecordBytes(g_Profile), RecordBytes(before));
}

// The menu with a submenu open, and the key-capture dialog, in three
// languages; every text fits its item.
class AssignScreens : public AssignMenuTest, public testing::WithParamInterface<const char*> {};

TEST_P(AssignScreens, MenuWithASubmenuOpenAndTheKeyDialog) {
  WriteProgramFolder(GetParam());
  WriteRecord([](ProfileSettings&) {});
  StartWithMouse();
  const std::string lan = GetParam();
  // The basic commands' submenu holds the longest texts.
  ShowPageOf(1);
  vq::HeadlessDisplay& d = screen_.display();
  d.ThenWhen([] { return MenuWindows().size() == 1; }, [&] { d.Click(MenuItemCentre(0, kItemBasic)); });
  d.ThenWhen([] { return MenuWindows().size() == 2; },
             [&] {
               SaveScreenshot(lan + "-menu");
               EXPECT_TRUE(EveryImageLoaded());
               for (HWND menu : MenuWindows()) {
                 RECT rc;
                 GetWindowRect(menu, &rc);
                 EXPECT_GE(rc.right - rc.left, 50);
               }
               d.Click({5, 1075});  // outside: the menu closes
             });
  ClickButton(dlg_->m_btnAssign[1]);
  Pump();
  EXPECT_TRUE(MenuWindows().empty());
  ScheduleMenuPath({kItemKey});
  ScheduleKeyDialog(
      {{VK_RSHIFT, 0}},
      [&] {
        SaveScreenshot(lan + "-key-dialog");
        EXPECT_TRUE(EveryImageLoaded());
      },
      kKeyCancel);
  ClickButton(dlg_->m_btnAssign[1]);
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Languages, AssignScreens, testing::Values("EN", "CHT", "DE"));

}  // namespace
