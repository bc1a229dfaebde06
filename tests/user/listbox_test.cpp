#include "tests/support/control_test.h"

using namespace vq::test;

namespace {

class ListBox : public ControlTest {
 protected:
  HWND List(DWORD style, int height = 100, int lines = 3) {
    HWND l = Control(L"ListBox", style | LBS_NOINTEGRALHEIGHT, 10, 10, 120, height, 130);
    // The temporary wstring lives until the end of the full expression, so its pointer stays valid
    // for the whole SendMessageW call.
    for (int i = 0; i < lines; ++i)
      SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((L"line " + std::to_wstring(i)).c_str()));
    Pump();
    return l;
  }
  int Line(HWND l) { return static_cast<int>(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0)); }
  int Top(HWND l) { return static_cast<int>(SendMessageW(l, LB_GETTOPINDEX, 0, 0)); }
  int Sel(HWND l) { return static_cast<int>(SendMessageW(l, LB_GETCURSEL, 0, 0)); }
};

TEST_F(ListBox, EveryClickOfANotifyingListNotifiesAndADoubleClickAddsNoChange) {
  HWND l = List(LBS_NOTIFY);
  const int h = Line(l);
  // y = h + 2 falls inside the second line, index 1.
  SlowClickAt(l, 5, h + 2);
  EXPECT_EQ(Sel(l), 1);
  SlowClickAt(l, 5, h + 2);
  EXPECT_EQ(Notes(LBN_SELCHANGE, l), 2) << "a second click on the same line notifies again";
  SlowClickAt(l, 5, 2);
  Click(ScreenPoint(l, {5, 2}));  // the second press of a double click
  EXPECT_EQ(Notes(LBN_SELCHANGE, l), 3);
  EXPECT_EQ(Notes(LBN_DBLCLK, l), 1);
  SlowClickAt(l, 5, 90);  // below the last line: the last line
  EXPECT_EQ(Sel(l), 2);
  EXPECT_EQ(GetFocus(), l);

  HWND quiet = List(0);
  // Both lists are created at (10,10); moving the second aside keeps its clicks off the first.
  MoveWindow(quiet, 200, 10, 120, 100, TRUE);
  SlowClickAt(quiet, 5, 2);
  EXPECT_EQ(Sel(quiet), 0);
  EXPECT_EQ(Notes(LBN_SELCHANGE, quiet), 0) << "without LBS_NOTIFY";
}

TEST_F(ListBox, SurvivesItsOwnDestructionInItsSelChange) {
  HWND l = List(LBS_NOTIFY);
  // The notification handler destroys the list from inside its own LBN_SELCHANGE; the list must
  // come out of the click with no capture left and no second notification.
  onCommand_ = [&](WORD, WORD code, HWND from) {
    if (code == LBN_SELCHANGE) DestroyWindow(from);
  };
  SlowClickAt(l, 5, 2);
  EXPECT_FALSE(IsWindow(l));
  EXPECT_EQ(Notes(LBN_SELCHANGE), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBox, StringOperations) {
  HWND l = List(0, 100, 0);
  // Items stay in insertion order: 0 Alpha, 1 beta, 2 Gamma, 3 alphabet.
  for (const wchar_t* s : {L"Alpha", L"beta", L"Gamma", L"alphabet"})
    SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // LB_FINDSTRING matches a case-insensitive prefix, searching after start and wrapping, or from
  // the first item for -1: from 0, "AL" skips beta and Gamma to alphabet (3); from 3 it wraps to
  // Alpha (0); from 2, "beta" passes alphabet and Alpha before reaching beta (1).
  struct Find {
    int start;
    const wchar_t* text;
    int found;
  } finds[] = {{-1, L"al", 0}, {0, L"AL", 3}, {3, L"al", 0}, {1, L"g", 2}, {-1, L"x", LB_ERR}, {2, L"beta", 1}};
  for (const Find& f : finds)
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, f.start, reinterpret_cast<LPARAM>(f.text)), f.found) << "from " << f.start;
  // The exact search is also case-insensitive but needs the whole text, so "ALPHA" matches Alpha
  // and not alphabet.
  EXPECT_EQ(SendMessageW(l, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(L"ALPHA")), 0);

  EXPECT_EQ(Sel(l), LB_ERR);
  EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 2, 0), 2);
  // Inserting above the selection shifts it, so Gamma moves from 2 to 3.
  SendMessageW(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(L"first"));
  EXPECT_EQ(Sel(l), 3) << "the selection stays on its line";
  // Deleting returns the remaining count. Removing Alpha (1) leaves first, beta, Gamma, alphabet
  // and moves the selection back to 2; removing Gamma (2) then leaves first, beta, alphabet with
  // nothing selected.
  EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 1, 0), 4);
  EXPECT_EQ(Sel(l), 2);
  EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 2, 0), 3);
  EXPECT_EQ(Sel(l), LB_ERR) << "deleting the selected line leaves none";
  EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 7, 0), LB_ERR);
  wchar_t buf[32];
  EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buf)), 4);
  EXPECT_EQ(std::wstring(buf), L"beta");
  // Index 2 is now alphabet, eight characters long; index 3 no longer exists.
  EXPECT_EQ(SendMessageW(l, LB_GETTEXTLEN, 2, 0), 8);
  EXPECT_EQ(SendMessageW(l, LB_GETTEXTLEN, 3, 0), LB_ERR);
  RECT r{};
  EXPECT_EQ(SendMessageW(l, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
  EXPECT_EQ(r.top, 2 * Line(l));
  EXPECT_EQ(r.bottom - r.top, Line(l));
  RECT client;
  GetClientRect(l, &client);
  EXPECT_EQ(r.right, client.right);
  SendMessageW(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(notes_.empty()) << "no operation notifies";
}

TEST_F(ListBox, SetCurSelScrollsIntoViewAndTheBarComesWithOverflow) {
  // The height of 0 is replaced by five line heights just below; with only two lines the list has
  // no overflow.
  HWND l = List(LBS_NOTIFY | WS_VSCROLL, 0, 2);
  const int h = Line(l);
  MoveWindow(l, 10, 10, 120, 5 * h, TRUE);
  EXPECT_FALSE(GetWindowLongPtrW(l, GWL_STYLE) & WS_VSCROLL) << "two lines fit: no bar";
  // Twenty lines in a five-line view: the bar appears with a range of 0..19 and a page of 5.
  for (int i = 2; i < 20; ++i)
    SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((L"line " + std::to_wstring(i)).c_str()));
  EXPECT_TRUE(GetWindowLongPtrW(l, GWL_STYLE) & WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 19);
  EXPECT_EQ(si.nPage, 5u);
  // Selecting a line below the view scrolls just far enough to make it the last visible line (12 -
  // 5 + 1 = 8), while selecting one above the view makes it the top line; neither programmatic
  // selection notifies.
  SendMessageW(l, LB_SETCURSEL, 12, 0);
  EXPECT_EQ(Top(l), 8);
  EXPECT_EQ(GetScrollPos(l, SB_VERT), 8);
  SendMessageW(l, LB_SETCURSEL, 3, 0);
  EXPECT_EQ(Top(l), 3);
  EXPECT_EQ(Notes(LBN_SELCHANGE), 0);
  while (SendMessageW(l, LB_GETCOUNT, 0, 0) > 3) SendMessageW(l, LB_DELETESTRING, 0, 0);
  EXPECT_FALSE(GetWindowLongPtrW(l, GWL_STYLE) & WS_VSCROLL) << "gone again without overflow";
  // Losing the overflow also resets the top index to 0.
  EXPECT_EQ(Top(l), 0);
}

TEST_F(ListBox, ScrollBarByArrowPageAndThumb) {
  HWND l = List(WS_VSCROLL, 0, 30);
  const int h = Line(l);
  MoveWindow(l, 10, 10, 120, 6 * h, TRUE);
  Pump();
  RECT wr;
  GetWindowRect(l, &wr);
  // barX is the middle of the vertical bar at the window's right edge, and the arrows are taken to
  // be as tall as the bar is wide.
  const int barX = wr.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  // The down arrow: one line.
  display().Click({barX, wr.bottom - arrow / 2});
  Pump();
  EXPECT_EQ(Top(l), 1);
  display().Click({barX, wr.top + arrow / 2});
  Pump();
  EXPECT_EQ(Top(l), 0);
  // The page below the thumb: a page less one line.
  clock().Advance(1000);
  display().Click({barX, wr.bottom - arrow - 2});
  Pump();
  EXPECT_EQ(Top(l), 5);
  // Held on the page, it repeats by timer until the thumb reaches the pointer.
  clock().Advance(1000);
  display().MoveTo({barX, wr.bottom - arrow - 2});
  display().ButtonDown();
  // The button is released once the repeat reaches top 24, thirty lines less a six-line page.
  display().ThenWhen([&] { return Top(l) >= 24; }, [&] { display().ButtonUp(); });
  Pump();
  EXPECT_EQ(Top(l), 24) << "the last page";
  EXPECT_EQ(GetCapture(), nullptr);
  // The thumb, dragged back to the top.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(l, SB_VERT, &si);
  // The thumb length is the track scaled by page over range, so a page of 6 in 30 lines gives a
  // fifth of the track; at top 24 the thumb sits against the down arrow, and thumbY is its middle.
  const int track = (wr.bottom - wr.top) - 2 * arrow;
  const int thumbLength = static_cast<int>(track * si.nPage / (si.nMax - si.nMin + 1));
  const int thumbY = wr.bottom - arrow - thumbLength / 2;
  clock().Advance(1000);
  display().MoveTo({barX, thumbY});
  display().ButtonDown();
  // The three steps drag the thumb halfway up, check that the list has already scrolled, then drag
  // to the window top and release.
  display()
      .Then([&] {
        display().MoveTo({barX, thumbY - track / 2});
      })
      .Then([&] {
        EXPECT_LT(Top(l), 24) << "the list follows the thumb while it moves";
        display().MoveTo({barX, wr.top});
      })
      .Then([&] { display().ButtonUp(); });
  Pump();
  EXPECT_EQ(Top(l), 0);
  EXPECT_EQ(GetScrollPos(l, SB_VERT), 0);
}

TEST_F(ListBox, KeysMoveTheSelectionAndTheWheelScrolls) {
  HWND l = List(LBS_NOTIFY, 0, 30);
  MoveWindow(l, 10, 10, 120, 5 * Line(l), TRUE);
  SetFocus(l);
  Press(VK_DOWN);
  EXPECT_EQ(Sel(l), 0);
  Press(VK_DOWN);
  Press(VK_NEXT);
  EXPECT_EQ(Sel(l), 5);
  EXPECT_EQ(Top(l), 1);
  Press(VK_END);
  EXPECT_EQ(Sel(l), 29);
  Press(VK_HOME);
  EXPECT_EQ(Sel(l), 0);
  // Each of the five keys changed the selection, so each one notified.
  EXPECT_EQ(Notes(LBN_SELCHANGE), 5);
  display().MoveTo(ScreenPoint(l, {5, 5}));
  // One notch down from top 0 scrolls three lines.
  display().Wheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(Top(l), 3);
  EXPECT_EQ(Sel(l), 0) << "the wheel moves no selection";
}

TEST_F(ListBox, LineHeightFollowsTheFontAndTheHeightIsWholeLines) {
  HFONT big = CreateFontW(22, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  HWND l = Control(L"ListBox", 0, 10, 10, 120, 100, 5);
  HDC dc = GetDC(l);
  SelectObject(dc, big);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  ReleaseDC(l, dc);
  // The font's metrics were read through the list's own DC first, so the item height can be
  // compared with tmHeight.
  SendMessageW(l, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  EXPECT_EQ(SendMessageW(l, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0), tm.tmHeight);
  RECT c;
  GetClientRect(l, &c);
  // Without LBS_NOINTEGRALHEIGHT the client height is trimmed to whole lines.
  EXPECT_EQ(c.bottom % tm.tmHeight, 0) << "without LBS_NOINTEGRALHEIGHT";
  // The list is destroyed before the font is deleted, since it still refers to the font handle it
  // was given.
  DestroyWindow(l);
  DeleteObject(big);
}

TEST_F(ListBox, ColoursComeFromTheParentsAnswer) {
  // Judged by the expectations below, the first colour is the answered text colour and the second
  // the background brush.
  AnswerColors(RGB(250, 250, 250), RGB(40, 40, 40));
  HWND l = List(0);
  SendMessageW(l, LB_SETCURSEL, 1, 0);
  const int h = Line(l);
  EXPECT_EQ(PixelIn(l, 100, 80), Bgr(40, 40, 40)) << "background from the brush";
  const COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(PixelIn(l, 118, h + h / 2), Bgr(GetRValue(hi), GetGValue(hi), GetBValue(hi)))
      << "the selected line in the highlight colour";
  EXPECT_NE(std::find(ctlColor_.begin(), ctlColor_.end(), static_cast<UINT>(WM_CTLCOLORLISTBOX)), ctlColor_.end());
  // Text pixels of the first line are in the answer's text colour (the brightest ones).
  vq::Surface s = vq::ComposeWindow(parent_);
  // o is the list's client origin on screen; subtracting the parent's window origin turns it into
  // a position in the composed surface.
  POINT o = ScreenPoint(l, {0, 0});
  RECT pr;
  GetWindowRect(parent_, &pr);
  std::uint32_t brightest = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 60; ++x) brightest = std::max(brightest, s.Row(o.y - pr.top + y)[o.x - pr.left + x] & 0xFFu);
  EXPECT_EQ(brightest, 250u);
}

TEST_F(ListBox, HostsAChildWindow) {
  HWND l = List(0);
  HWND e = Control(L"Edit", WS_BORDER, 0, 0, 80, Line(l) + 2, 1, L"", l);
  ASSERT_TRUE(e);
  EXPECT_EQ(GetParent(e), l);
  SendMessageW(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"x"));
  Click(ScreenPoint(e, {40, 3}));
  EXPECT_EQ(GetFocus(), e) << "clicks over the child reach the child";
  EXPECT_EQ(Sel(l), LB_ERR);
}

}  // namespace
