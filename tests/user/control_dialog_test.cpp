// A dialog from a template holding every control class, painted with its
// own colours; its screenshot goes to the build folder.
#include <filesystem>

#include "platform/user/button.h"
#include "tests/support/control_test.h"

using namespace vq::test;

namespace {

class ControlDialog : public UserTest {};

// Owns the five brushes the dialog answers with, each also the colour the test later expects at
// some pixel; the destructor deletes all five, so the dialog must be gone before the Palette
// leaves scope.
struct Palette {
  HBRUSH dialog = CreateSolidBrush(RGB(30, 30, 30));
  HBRUSH stat = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH edit = CreateSolidBrush(RGB(34, 24, 21));
  HBRUSH list = CreateSolidBrush(RGB(109, 109, 109));
  HBRUSH bar = CreateSolidBrush(RGB(0, 60, 120));
  ~Palette() {
    for (HBRUSH b : {dialog, stat, edit, list, bar}) DeleteObject(b);
  }
} * g_palette;

// Gets its brushes only through g_palette, since a dialog procedure carries no state; wp is an HDC
// only for the WM_CTLCOLOR* messages, and dc goes unused for every other message.
INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wp);
  switch (msg) {
    case WM_INITDIALOG: {
      HWND list = GetDlgItem(dlg, 1012);
      // Each temporary string lives until the end of its full expression, so its pointer stays
      // valid for the whole SendMessageW.
      for (int i = 0; i < 25; ++i)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((L"Macro " + std::to_wstring(i + 1)).c_str()));
      SendMessageW(list, LB_SETCURSEL, 2, 0);
      for (int id : {100, 101}) {
        // Range 0 to 100 with a page of 25 and the thumb at 30, given to both scroll bars 100 and
        // 101.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 25, 30, 0};
        SetScrollInfo(GetDlgItem(dlg, id), SB_CTL, &si, TRUE);
      }
      // TRUE lets the dialog manager give the focus to the first tab stop, which the test checks
      // is edit 149.
      return TRUE;
    }
    // For the WM_CTLCOLOR* messages a dialog procedure returns the brush itself rather than TRUE.
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(g_palette->dialog);
    case WM_CTLCOLORSTATIC:
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<INT_PTR>(g_palette->stat);
    case WM_CTLCOLOREDIT:
      SetTextColor(dc, RGB(255, 255, 255));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<INT_PTR>(g_palette->edit);
    case WM_CTLCOLORLISTBOX: SetTextColor(dc, RGB(250, 250, 250)); return reinterpret_cast<INT_PTR>(g_palette->list);
    case WM_CTLCOLORSCROLLBAR: return reinterpret_cast<INT_PTR>(g_palette->bar);
  }
  return FALSE;
}

DialogTemplate EveryControl() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.x = 10;
  t.y = 10;
  t.cx = 220;
  t.cy = 140;
  t.faceName = L"MS Shell Dlg";
  // Items come in tab order; the static 502 has no WS_TABSTOP, so edit 149 is the first tab stop
  // and 2035 the next.
  t.items = {
      {L"Static", L"Key", 502, SS_CENTER | SS_CENTERIMAGE | WS_VISIBLE, 0, 8, 8, 80, 14},
      {L"Edit", L"250 ms", 149, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, 0, 8, 28, 80, 12},
      {L"Edit", L"3", 2035, WS_BORDER | ES_NUMBER | ES_CENTER | WS_TABSTOP | WS_VISIBLE, 0, 8, 46, 80, 12},
      {L"ListBox", L"", 1012, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP | WS_VISIBLE, 0,
       100, 8, 90, 80},
      {L"ScrollBar", L"", 100, SBS_VERT | WS_VISIBLE, 0, 200, 8, 10, 80},
      {L"ScrollBar", L"", 101, SBS_HORZ | WS_VISIBLE, 0, 100, 96, 110, 10},
      {L"Button", L"OK", IDOK, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 8, 116, 60, 16},
  };
  return t;
}

TEST_F(ControlDialog, EveryControlFromATemplatePaintsInItsParentsColours) {
  Palette palette;
  g_palette = &palette;
  DialogTemplate t = EveryControl();
  HWND dlg = CreateDialogIndirectParamW(nullptr, &t, nullptr, DialogProc, 0);
  ASSERT_TRUE(dlg) << "a template with every control class";
  Pump();
  for (int id : {502, 149, 2035, 1012, 100, 101, IDOK}) EXPECT_TRUE(GetDlgItem(dlg, id)) << id;
  EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(dlg, 1012), GWL_STYLE) & WS_VSCROLL) << "25 lines overflow";
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 149)) << "the first tab stop";
  DWORD a = 0, b = 0;
  SendDlgItemMessageW(dlg, 149, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  // "250 ms" is six characters, so a selection of the whole text gives b - a == 6.
  EXPECT_EQ(b - a, 6u) << "its text selected";

  vq::Surface shot = vq::ComposeWindow(dlg);
  std::filesystem::create_directories(VQ_SCREENSHOT_DIR);
  const std::string path = std::string(VQ_SCREENSHOT_DIR) + "/every_control.png";
  ASSERT_TRUE(vq::WriteSurfacePng(shot, std::wstring(path.begin(), path.end())));

  // Maps a point in a control's client area into the screenshot, whose origin is the dialog's
  // window rectangle, and drops the top byte so only the colour is compared.
  auto at = [&](int id, int x, int y) {
    POINT p{x, y};
    ClientToScreen(GetDlgItem(dlg, id), &p);
    RECT r;
    GetWindowRect(dlg, &r);
    return shot.Row(p.y - r.top)[p.x - r.left] & 0xFFFFFF;
  };
  // Packs as 0xRRGGBB, the layout of the masked surface pixels; Bgr(0, 60, 120) is 0x003C78.
  auto Bgr = [](BYTE r, BYTE g, BYTE b) { return static_cast<std::uint32_t>((r << 16) | (g << 8) | b); };
  EXPECT_EQ(at(502, 1, 1), Bgr(255, 255, 255)) << "static";
  EXPECT_EQ(at(2035, 1, 1), Bgr(34, 24, 21)) << "edit";
  EXPECT_EQ(at(1012, 10, 75), Bgr(109, 109, 109)) << "list box";
  RECT bar;
  GetClientRect(GetDlgItem(dlg, 100), &bar);
  // Half the bar's width across and bar.right + 3 pixels up from its bottom, a spot the test
  // expects to be bare track between the thumb, set at 30 of 0 to 100, and the lower end.
  EXPECT_EQ(at(100, bar.right / 2, bar.bottom - bar.right - 3), Bgr(0, 60, 120)) << "scroll-bar track";
  POINT outside{2, 2};
  // The surface is in the dialog's window coordinates, and (2, 2) lies left of and above every
  // control, which all start at least 8 dialog units in.
  EXPECT_EQ(shot.Row(outside.y)[outside.x] & 0xFFFFFF, Bgr(30, 30, 30)) << "dialog";

  // Tab walks the tab stops; the edit it reaches has all its text selected.
  vq::HeadlessDisplay& d = display();
  d.Key(VK_TAB);
  // IsDialogMessageW handles the Tab key for the dialog; any message it does not take is
  // dispatched as usual.
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessageW(dlg, &m)) DispatchMessageW(&m);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 2035));
  SendDlgItemMessageW(dlg, 2035, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 0u);
  // The text "3" is one character, selected whole as 0 to 1.
  EXPECT_EQ(b, 1u);
  DestroyWindow(dlg);
  // Cleared because palette, whose brushes it points to, ends with this scope.
  g_palette = nullptr;
}

}  // namespace
