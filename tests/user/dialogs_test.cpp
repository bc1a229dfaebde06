/*
 * Exercises dialogs built from DialogTemplate: modal ones through DialogBoxIndirectParamW and
 * modeless ones through CreateDialogParamW with a template registered under a number. Each
 * display().Then callback is queued before the modal call blocks and runs while its loop is going,
 * so inside it GetActiveWindow is the dialog. The callbacks press keys or post messages that end
 * the dialog, and the call's return value is then checked against the ID that ended it.
 */
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

class Dialogs : public UserTest {};

std::vector<std::pair<UINT, WPARAM>> g_cmds;
// Records each WM_COMMAND and ends the dialog with the ID for IDOK or IDCANCEL; TRUE for
// WM_INITDIALOG lets the default focus go to the first tab stop.
INT_PTR CALLBACK RecordingProc(HWND dlg, UINT m, WPARAM wp, LPARAM) {
  if (m == WM_COMMAND) {
    g_cmds.emplace_back(m, wp);
    if (LOWORD(wp) == IDCANCEL || LOWORD(wp) == IDOK) EndDialog(dlg, LOWORD(wp));
    return TRUE;
  }
  return m == WM_INITDIALOG;
}

DialogTemplate TwoEdits() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.x = 8;
  t.y = 8;
  t.cx = 100;
  t.cy = 60;
  // Three controls; 1002 has no WS_TABSTOP, so Tab from 1001 lands on 1003.
  t.items = {{L"TestWnd", L"", 1001, WS_VISIBLE | WS_TABSTOP, 0, 5, 5, 40, 12},
             {L"TestWnd", L"", 1002, WS_VISIBLE, 0, 5, 20, 40, 12},
             {L"TestWnd", L"", 1003, WS_VISIBLE | WS_TABSTOP, 0, 5, 35, 40, 12}};
  return t;
}

TEST_F(Dialogs, ModalDialogDisablesItsOwnerAndEndsByKeysAndClose) {
  RegisterTestClasses();
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
  DialogTemplate t = TwoEdits();
  g_cmds.clear();
  display()
      .Then([&] {
        HWND dlg = GetActiveWindow();
        EXPECT_NE(dlg, owner);
        EXPECT_FALSE(IsWindowEnabled(owner));
        RECT r;
        GetWindowRect(dlg, &r);
        // The dialog's x of 8 dialog units comes out as 12 pixels, 1.5 pixels a unit, the same
        // scale that makes 40 units 60 pixels in the modeless test.
        EXPECT_EQ(r.left, 100 + 12) << "popup templates sit relative to the owner's client area";
        HWND first = GetDlgItem(dlg, 1001);
        EXPECT_EQ(GetFocus(), first) << "the first tab stop takes the focus";
        display().Key(VK_TAB);
      })
      .Then([&] {
        HWND dlg = GetActiveWindow();
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1003)) << "Tab skips controls without WS_TABSTOP";
        // Enter presses the default button, arriving as IDOK with BN_CLICKED in the high word.
        display().Key(VK_RETURN);
      });
  // The proc ends on IDOK.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, owner, RecordingProc, 0), IDOK);
  ASSERT_EQ(g_cmds.size(), 1u);
  EXPECT_EQ(HIWORD(g_cmds[0].second), BN_CLICKED);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);

  g_cmds.clear();
  display().Then([&] { PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, owner, RecordingProc, 0), IDCANCEL) << "WM_CLOSE becomes IDCANCEL";
  g_cmds.clear();
  display().Then([&] { display().Key(VK_ESCAPE); });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, owner, RecordingProc, 0), IDCANCEL);
}

TEST_F(Dialogs, ControlsThatWantAllKeysGetTabAndEnter) {
  DialogTemplate t = TwoEdits();
  // Static so the captureless lambdas, which must convert to a dialog procedure pointer, can still
  // reach it.
  static std::vector<WPARAM> keysToEditor;
  keysToEditor.clear();
  auto proc = [](HWND dlg, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) {
      // DLGC_WANTALLKEYS makes the dialog manager pass Tab and Enter on to 1001 as WM_KEYDOWN
      // instead of moving the focus or ending the dialog; false for the rest keeps default
      // handling.
      Handlers()[GetDlgItem(dlg, 1001)] = [](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT* r) {
        if (msg == WM_GETDLGCODE) {
          *r = DLGC_WANTALLKEYS;
          return true;
        }
        if (msg == WM_KEYDOWN) keysToEditor.push_back(wp);
        return false;
      };
      return TRUE;
    }
    return FALSE;
  };
  display()
      .Then([&] {
        display().Key(VK_TAB);
        display().Key(VK_RETURN);
      })
      .Then([&] {
        EXPECT_EQ(keysToEditor, (std::vector<WPARAM>{VK_TAB, VK_RETURN}));
        EndDialog(GetActiveWindow(), 9);
      });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, nullptr, proc, 0), 9);
}

TEST_F(Dialogs, QuitEndsTheModalLoopAndIsPostedAgain) {
  DialogTemplate t = TwoEdits();
  display().Then([] { PostQuitMessage(4); });
  auto proc = [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; };
  // Returns on WM_QUIT, which is then posted again, so the PeekMessageW after the call still finds
  // it with code 4.
  DialogBoxIndirectParamW(nullptr, &t, nullptr, proc, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 4u);
}

TEST_F(Dialogs, ModelessChildDialogFromARegisteredTemplate) {
  HWND main = Make(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  DialogTemplate t;
  t.style = WS_CHILD | WS_VISIBLE;
  t.cx = 40;
  t.cy = 40;
  vq::RegisterDialogTemplate(144, t);
  auto proc = [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; };
  HWND child = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(144), main, proc, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), main);
  EXPECT_TRUE(IsWindowVisible(child));
  RECT r;
  GetWindowRect(child, &r);
  // t.x is never set and main sits at 0, so the child starts at 0.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 60);  // 40 dialog units
  EndDialog(child, 0);
  EXPECT_TRUE(IsWindow(child)) << "EndDialog only hides a modeless dialog";
  EXPECT_FALSE(IsWindowVisible(child));
  // An unregistered number yields no dialog.
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(999), main, proc, 0), nullptr);
}

}  // namespace
