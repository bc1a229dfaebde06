// Keys the program captures, and text typed into its rename box, on X
// servers with the German, French, UK and US layouts.  The key-capture
// dialog and the gun-macro manager's key insert dialog take a key by its
// place on the keyboard: the name and usage of the US key there, which the
// user's own layout turns back into the key pressed when the mouse sends
// it.  The rename box takes the text the layout types.
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/dialog_templates.h"
#include "app/key_capture.h"
#include "controls/list_editor.h"
#include "macro/gun_insert_key.h"
#include "profile/app_state.h"
#include "profile/key_tables.h"
#include "tests/support/program_fixture.h"
#include "tests/x11/x11_fixture.h"

using namespace vq::test;

namespace {

// A key at its place (X key code: evdev code + 8) and what the dialogs
// make of it.
struct PlacedKey {
  unsigned keycode;
  const wchar_t* name;
  BYTE usage;
};
struct LayoutCase {
  const char* layout;    // setxkbmap's arguments
  const char* language;  // of the dialogs
  std::vector<PlacedKey> keys;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.layout; }

// The program's dialogs on an X server whose keyboard has the layout of
// the case, set before the display opens, as in the user's session.
class X11ProgramKeys : public X11Test {
 protected:
  // The layout set and the program's state put back before the display opens.
  void SetUpFor(const char* layout, const char* language) {
    SetKeyboardLayout(layout);
    ResetProgramGlobals();
    vq::RegisterProgramDialogTemplates();
    GetProgramFolder();                 // as the main window's start finds it
    vq::Headless().SetAppActive(true);  // whatever an earlier test left
    Pump();
    AppState().m_strLanguage = language;
    X11Test::SetUp();
  }
  void TearDown() override {
    X11Test::TearDown();
    ResetProgramGlobals();
  }

  // Runs a dialog modally while a hand on another connection waits for it
  // on the screen with the X focus, presses the key, takes a screenshot
  // (when named) and clicks at `ok` in it.
  template <class Dialog>
  INT_PTR RunWithKey(Dialog& dlg, unsigned keycode, POINT ok, const std::string& screenshot) {
    std::thread hand([&] {
      XClient client(server_);
      ::Window shown = 0;
      const bool ready = WaitFor(
          [&] {
            shown = client.Find([](::Window, const XWindowAttributes& a) {
              return a.map_state == IsViewable && a.width < 500;  // not the owner
            });
            ::Window focus = 0;
            int revert;
            XGetInputFocus(client.display(), &focus, &revert);
            return shown && focus == shown;
          },
          10000);
      if (!ready) {
        ::PostMessageW(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);  // the test fails rather than hangs
        return;
      }
      XTestFakeKeyEvent(client.display(), keycode, True, CurrentTime);
      XTestFakeKeyEvent(client.display(), keycode, False, CurrentTime);
      XSync(client.display(), False);
      client.Steady(shown);
      if (!screenshot.empty()) client.Screenshot(screenshot);
      client.Click(client.At(shown, ok));
    });
    const INT_PTR result = dlg.DoModal();
    hand.join();
    return result;
  }
};

class X11KeyPlaces : public X11ProgramKeys, public testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override { SetUpFor(GetParam().layout, GetParam().language); }
  ProgramFolder folder_{ProgramFiles::kSkins};
};

TEST_P(X11KeyPlaces, BothKeyDialogsNameTheUsKeyAtThePlacePressed) {
  const LayoutCase& c = GetParam();
  // The dialogs' owner, as the main window and the gun-macro manager are.
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 50, 50, 500, 450, nullptr, nullptr));
  ASSERT_TRUE(Shown(owner.m_hWnd));
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == owner.m_hWnd; }));
  for (size_t i = 0; i < c.keys.size(); ++i) {
    const PlacedKey& key = c.keys[i];
    SCOPED_TRACE(testing::Message() << "key code " << key.keycode);
    const std::string shot = i == 0 ? std::string("keys-") + c.language + "-" + c.layout : "";
    {
      CSingleDialog dlg(&owner);
      ASSERT_EQ(RunWithKey(dlg, key.keycode, {270, 262}, shot.empty() ? "" : shot + "-capture.png"), IDOK);
      EXPECT_EQ(std::wstring(dlg.m_strKey), key.name);
      EXPECT_EQ(KeyNameToUsage(dlg.m_strKey), key.usage) << "the usage the assignment sends";
    }
    {
      CDlgMacroGunInsertKB dlg(&owner);
      ASSERT_EQ(RunWithKey(dlg, key.keycode, {297, 388}, shot.empty() ? "" : shot + "-insert.png"), IDOK);
      EXPECT_EQ(std::wstring(dlg.m_strKey), key.name);
    }
  }
  owner.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, X11KeyPlaces,
    testing::Values(
        LayoutCase{"us", "EN", {{29, L"Y", 0x1C}, {48, L"'", 0x34}, {38, L"A", 0x04}, {20, L"-", 0x2D}}},
        // Z and Y trade places; Ä Ö Ü ß sit where ' ; [ - are.
        LayoutCase{"de",
                   "DE",
                   {{29, L"Y", 0x1C},
                    {52, L"Z", 0x1D},
                    {48, L"'", 0x34},
                    {47, L";", 0x33},
                    {34, L"[", 0x2F},
                    {20, L"-", 0x2D}}},
        // A, Z and M of AZERTY at the US Q, W and ; places; the
        // digit row types & é " ... unshifted.
        LayoutCase{
            "fr", "EN", {{24, L"Q", 0x14}, {38, L"A", 0x04}, {25, L"W", 0x1A}, {47, L";", 0x33}, {10, L"1", 0x1E}}},
        LayoutCase{"gb", "EN", {{51, L"\\", 0x31}, {48, L"'", 0x34}, {49, L"`", 0x35}, {12, L"3", 0x20}}}),
    [](const testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.layout); });

// The rename box of a list (the profile names' editor) takes the text the
// layout types, and Enter writes it into the line.
struct RenameCase {
  const char* layout;
  const char* language;
  std::vector<std::pair<unsigned, bool>> keys;  // key code, with Shift
  std::wstring typed;
};
void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.layout; }

class X11RenameBox : public X11ProgramKeys, public testing::WithParamInterface<RenameCase> {
 protected:
  void SetUp() override {
    SetUpFor(GetParam().layout, GetParam().language);
    vq::ResetListEditorForTesting();
  }
  void TearDown() override {
    AppState().m_byListEditMode = 0;
    vq::ResetListEditorForTesting();
    X11ProgramKeys::TearDown();
  }
};

TEST_P(X11RenameBox, TheLayoutsTextIsTypedAndKept) {
  const RenameCase& c = GetParam();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP | WS_VISIBLE, 100, 100, 320, 160, nullptr, nullptr));
  CListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LBS_NOTIFY, CRect(20, 20, 300, 140), &parent, 1006));
  CFont font;
  font.CreatePointFont(110, L"DejaVu Sans");
  list.SetFont(&font);
  list.AddString(L"Profile A");
  list.AddString(L"Profile B");
  ASSERT_TRUE(Shown(parent.m_hWnd));
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == parent.m_hWnd; }));
  AppState().m_byListEditMode = 1;
  auto* editor = new CLBEditorWnd(&list);
  ASSERT_TRUE(editor->BeginEdit(1, false));
  const HWND edit = ::GetDlgItem(list.m_hWnd, 1);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
  for (const auto& [keycode, shift] : c.keys) {
    if (shift) XTestFakeKeyEvent(dpy_, 50, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, keycode, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, keycode, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy_, 50, False, CurrentTime);
  }
  XSync(dpy_, False);
  auto text = [&] {
    wchar_t buf[64] = {};
    ::GetWindowTextW(edit, buf, 64);
    return std::wstring(buf);
  };
  EXPECT_TRUE(PumpUntil([&] { return text() == c.typed; }, 3000)) << vq::WideToUtf8(text());
  Settle(300);
  Screenshot(std::string("rename-") + c.language + ".png");
  Type(XK_Return);
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(edit); }));
  CString line;
  list.GetText(1, line);
  EXPECT_EQ(std::wstring(line), c.typed);
  parent.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, X11RenameBox,
    testing::Values(
        RenameCase{"us",
                   "EN",
                   {{58, true}, {32, false}, {30, false}, {39, false}, {26, false}, {65, false}, {11, true}},
                   L"Mouse @"},
        // Ä with Shift at the US ' key, the slash on Shift+7, ß at the US - key.
        RenameCase{"de",
                   "DE",
                   {{58, true},
                    {26, false},
                    {31, false},
                    {57, false},
                    {65, false},
                    {48, true},
                    {27, false},
                    {42, false},
                    {26, false},
                    {27, false},
                    {16, true},
                    {20, false}},
                   L"Mein Ärger/ß"}),
    [](const testing::TestParamInfo<RenameCase>& i) { return std::string(i.param.layout); });

}  // namespace
