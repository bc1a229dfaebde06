// The in-place list editor driven by real keys and clicks over a list box:
// what each mode writes back into the line, how the edit ends (Enter, Tab,
// Esc, a click elsewhere, another window taking the capture) and what the
// list box is told.
#include "controls/list_editor.h"

#include <cwchar>
#include <string>
#include <vector>

#include "ids/resource.h"
#include "platform/user/button.h"
#include "profile/app_state.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

// A list box that keeps every WM_LEBEDIT_END it receives.
class CEditedList : public CListBox {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> ends;

 protected:
  afx_msg LRESULT OnEditEnd(WPARAM wParam, LPARAM lParam) {
    ends.emplace_back(wParam, lParam);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CEditedList, CListBox)
ON_MESSAGE(WM_LEBEDIT_END, &CEditedList::OnEditEnd)
END_MESSAGE_MAP()

using Lines = std::vector<std::wstring>;

class ListEditor : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    vq::ResetListEditorForTesting();
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, L"parent", WS_POPUP | WS_VISIBLE, 100, 100, 320, 240, nullptr, nullptr));
    ASSERT_TRUE(
        list_.Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, CRect(20, 20, 220, 200), &parent_, 1006));
    font_.CreatePointFont(90, L"DejaVu Sans");
    list_.SetFont(&font_);
    Pump();
  }
  void TearDown() override {
    AppState().m_byListEditMode = 0;
    vq::ResetListEditorForTesting();
    parent_.DestroyWindow();
    UserTest::TearDown();
  }
  void Fill(const Lines& lines) {
    list_.ResetContent();
    for (const std::wstring& l : lines) list_.AddString(l.c_str());
  }
  Lines Shown() const {
    Lines out;
    for (int i = 0; i < list_.GetCount(); ++i) {
      CString s;
      list_.GetText(i, s);
      out.emplace_back(static_cast<LPCWSTR>(s));
    }
    return out;
  }
  // The editor over line `index`, opened as a caller opens it.
  HWND Open(int index, BYTE mode, bool numeric = false) {
    AppState().m_byListEditMode = mode;
    auto* editor = new CLBEditorWnd(&list_);
    EXPECT_TRUE(editor->BeginEdit(index, numeric));
    Pump();
    return Editor();
  }
  HWND Editor() const { return ::GetDlgItem(list_.m_hWnd, 1); }
  // The centre of a line, on the screen.
  POINT LinePoint(int index) const {
    CRect r;
    list_.GetItemRect(index, &r);
    return ScreenPoint(list_.m_hWnd, {r.left + 30, (r.top + r.bottom) / 2});
  }

  CWnd parent_;
  CEditedList list_;
  CFont font_;
};

TEST_F(ListEditor, OpensOverTheLineWithItsTextSelectedAndTheListFont) {
  Fill({L"Default", L"Gaming", L"Office"});
  HWND edit = Open(1, LIST_EDIT_PROFILE_NAME);
  ASSERT_NE(edit, nullptr);
  CRect line, box;
  list_.GetItemRect(1, &line);
  GetWindowRect(edit, &box);
  list_.ScreenToClient(&box);
  EXPECT_EQ(box, CRect(line.left - 1, line.top - 1, line.right + 1, line.bottom + 1));
  EXPECT_EQ(GetCapture(), edit);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), static_cast<HFONT>(font_));
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 6u);
  EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(g_strListEditOrigText)), L"Gaming");
  Type(L"Shoo");
  Pump();
  std::string shot = SaveScreenshot("editor_open");
  EXPECT_FALSE(shot.empty());
  Press(VK_ESCAPE);
  Pump();
}

// How a committed name is treated, by mode and by the way the edit ends.
TEST_F(ListEditor, CommittedNamesFollowTheMode) {
  enum class End { kEnter, kTab, kClickOutsideTheList, kClickOnAnotherLine };
  struct Case {
    const char* what;
    BYTE mode;
    std::wstring typed;
    End end;
    Lines want;
  };
  const Lines start = {L"Default", L"Gaming", L"Office"};
  // clang-format off
  const Case cases[] = {
    {"another line's name reverts",     LIST_EDIT_PROFILE_NAME, L"Office",  End::kEnter, start},
    {"its own name changes nothing",    LIST_EDIT_PROFILE_NAME, L"Gaming",  End::kTab,   start},
    {"case makes a name different",     LIST_EDIT_PROFILE_NAME, L"office",  End::kEnter, {L"Default", L"office", L"Office"}},
    {"a new profile name",              LIST_EDIT_PROFILE_NAME, L"Shooter", End::kClickOutsideTheList, {L"Default", L"Shooter", L"Office"}},
    {"a new macro name",                LIST_EDIT_MACRO_NAME,   L"Burst",   End::kClickOnAnotherLine,  {L"Default", L"Burst", L"Office"}},
    {"a macro name taken",              LIST_EDIT_MACRO_NAME,   L"Default", End::kTab,   start},
    {"no mode leaves the line",         0,                      L"Shooter", End::kEnter, start},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(start);
    list_.SetCurSel(0);
    list_.ends.clear();
    ASSERT_NE(Open(1, c.mode), nullptr);
    Type(c.typed);
    switch (c.end) {
      case End::kEnter: Press(VK_RETURN); break;
      case End::kTab: Press(VK_TAB); break;
      case End::kClickOutsideTheList: Click(ScreenPoint(parent_.m_hWnd, {280, 220})); break;
      case End::kClickOnAnotherLine: Click(LinePoint(2)); break;
    }
    Pump();
    EXPECT_EQ(Shown(), c.want);
    EXPECT_EQ(Editor(), nullptr) << "the editor is gone";
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(list_.ends.size(), 1u);
    EXPECT_EQ(list_.ends[0], std::make_pair(WPARAM{1}, LPARAM{1}));
    // A written line is selected; the click that committed was taken by
    // the editor and selected nothing.
    EXPECT_EQ(list_.GetCurSel(), c.mode ? 1 : 0);
  }
}

TEST_F(ListEditor, DelaysAreTheLeadingNumberCutTo65535) {
  struct Case {
    std::wstring typed;
    std::wstring want;
  };
  // "\b" empties the selected text; letters are refused as typed.
  const Case cases[] = {{L"250", L"250 ms"}, {L"70000", L"65535 ms"}, {L"65535", L"65535 ms"}, {L"0", L"0 ms"},
                        {L"\b", L"0 ms"},    {L"x7y", L"7 ms"},       {L"007", L"7 ms"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    Fill({L"10 ms", L"20 ms", L"30 ms"});
    ASSERT_NE(Open(1, LIST_EDIT_DELAY, true), nullptr);
    Type(c.typed + L"\r");
    Pump();
    EXPECT_EQ(Shown(), (Lines{L"10 ms", c.want, L"30 ms"}));
    EXPECT_EQ(Editor(), nullptr);
  }
}

TEST_F(ListEditor, EscChangesNothingYetTellsTheList) {
  Fill({L"Default", L"Gaming", L"Office"});
  ASSERT_NE(Open(2, LIST_EDIT_PROFILE_NAME), nullptr);
  Type(L"Changed\x1b");
  Pump();
  EXPECT_EQ(Shown(), (Lines{L"Default", L"Gaming", L"Office"}));
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(list_.ends.size(), 1u);
  EXPECT_EQ(list_.ends[0], std::make_pair(WPARAM{1}, LPARAM{2}));
}

TEST_F(ListEditor, BeginEditOutsideTheLinesFailsAndLeavesNoWindow) {
  Fill({L"Default", L"Gaming"});
  for (int index : {2, -1}) {
    AppState().m_byListEditMode = LIST_EDIT_PROFILE_NAME;
    auto* editor = new CLBEditorWnd(&list_);
    EXPECT_FALSE(editor->BeginEdit(index, false)) << index;  // and deletes itself
    EXPECT_EQ(GetWindow(list_.m_hWnd, GW_CHILD), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
  }
  Pump();
  EXPECT_TRUE(list_.ends.empty());
}

TEST_F(ListEditor, AClickInsideKeepsEditingAndTheFocusLeavingCommits) {
  Fill({L"Default", L"Gaming", L"Office"});
  HWND edit = Open(1, LIST_EDIT_PROFILE_NAME);
  ASSERT_NE(edit, nullptr);
  Type(L"Shoot");
  Click(ScreenPoint(edit, {150, 5}));  // after the text: the caret goes to its end
  Type(L"er");
  Pump();
  EXPECT_EQ(Editor(), edit) << "still editing";
  EXPECT_TRUE(list_.ends.empty());
  // The edit let the capture go when its button came up; the next click
  // reaches the list itself, which takes the focus from the editor.
  Click(LinePoint(0));
  Pump();
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(Shown(), (Lines{L"Default", L"Shooter", L"Office"}));
  EXPECT_EQ(list_.ends.size(), 1u);
}

// A popup menu of the list takes the capture when it opens: the edit is
// written back at once, so the menu's Delete shifting the lines cannot have
// the name written over another line later.
TEST_F(ListEditor, AnotherWindowTakingTheCaptureCommitsFirst) {
  Fill({L"Default", L"Gaming", L"Office"});
  CWnd menu;
  ASSERT_TRUE(menu.CreateEx(0, nullptr, L"menu", WS_POPUP | WS_VISIBLE, 300, 300, 60, 40, parent_.m_hWnd, nullptr));
  ASSERT_NE(Open(1, LIST_EDIT_PROFILE_NAME), nullptr);
  Type(L"Shooter");
  Pump();
  menu.SetCapture();
  EXPECT_EQ(GetCapture(), menu.m_hWnd) << "the menu keeps the capture it took";
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(Shown(), (Lines{L"Default", L"Shooter", L"Office"}));
  list_.DeleteString(0);  // the menu's Delete
  ReleaseCapture();
  Click(LinePoint(1));
  Pump();
  EXPECT_EQ(Shown(), (Lines{L"Shooter", L"Office"}));
  Pump();
  EXPECT_EQ(list_.ends.size(), 1u);
  menu.DestroyWindow();
}

// In a dialog the editor takes Enter, Tab and Esc before the dialog
// manager can make them its default button, the next control or Cancel.
std::vector<WPARAM>* g_commands;
INT_PTR CALLBACK RecordingDialogProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    g_commands->push_back(LOWORD(wParam));
  return msg == WM_INITDIALOG;
}

TEST_F(ListEditor, InADialogTheKeysEndTheEditNotTheDialog) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.cx = 200;
  t.cy = 120;
  t.faceName = L"MS Shell Dlg";
  t.items = {
      {L"ListBox", L"", 1006, WS_BORDER | LBS_NOTIFY | WS_TABSTOP | WS_VISIBLE, 0, 8, 8, 120, 80},
      {L"Edit", L"", 149, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 8, 94, 60, 12},
      {L"Button", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 140, 94, 50, 14},
  };
  std::vector<WPARAM> commands;
  g_commands = &commands;
  HWND dlg = CreateDialogIndirectParamW(nullptr, &t, nullptr, RecordingDialogProc, 0);
  ASSERT_NE(dlg, nullptr);
  CEditedList list;
  ASSERT_TRUE(list.SubclassDlgItem(1006, CWnd::FromHandle(dlg)));
  for (const wchar_t* s : {L"Default", L"Gaming", L"Office"}) list.AddString(s);
  auto pump = [&] {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageW(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
    }
  };
  struct Case {
    const wchar_t* typed;
    WORD end;  // through the dialog manager
    const wchar_t* want;
  };
  for (const Case& c :
       {Case{L"Solo", VK_ESCAPE, L"Gaming"}, Case{L"Solo", VK_RETURN, L"Solo"}, Case{L"Duo", VK_TAB, L"Duo"}}) {
    SCOPED_TRACE(std::string(c.want, c.want + std::wcslen(c.want)));
    AppState().m_byListEditMode = LIST_EDIT_PROFILE_NAME;
    auto* editor = new CLBEditorWnd(&list);
    ASSERT_TRUE(editor->BeginEdit(1, false));
    pump();
    Type(c.typed);
    display().Key(c.end);
    pump();
    CString line;
    list.GetText(1, line);
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(line)), c.want);
    EXPECT_EQ(::GetDlgItem(list.m_hWnd, 1), nullptr) << "the editor is gone";
    EXPECT_TRUE(IsWindow(dlg)) << "the dialog stays";
    EXPECT_TRUE(commands.empty()) << "neither OK nor Cancel";
    commands.clear();
  }
  list.UnsubclassWindow();
  DestroyWindow(dlg);
}

}  // namespace
