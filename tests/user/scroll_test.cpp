/*
 * Checks scroll bars under the ControlTest fixture. The tests cover how SetScrollInfo clamps the
 * page and position, when an unneeded window bar is disabled or removed, and how calls on an
 * SB_CTL bar are routed as SBM_* messages. They also check the WM_VSCROLL notifications the parent
 * gets for an arrow click and a thumb drag, and the fixed system metrics.
 */
#include "tests/support/control_test.h"

using namespace vq::test;

namespace {

class Scroll : public ControlTest {};

// The page is clamped to the range size and the position to min..max - page + 1. Some traced
// cases: 0..99 with page 10 and position 95 gives 90. 0..9 with page 30 gives page 10 and position
// 0. 10..20 with position 0 is raised to 10. -5..5 with page 3 and position 4 gives 3. With page
// 0, position 120 is cut to 99.
TEST_F(Scroll, SetScrollInfoClampsAsWindows) {
  HWND w = Make(WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100, parent_);
  struct Case {
    int min, max;
    UINT page;
    int pos;
    UINT wantPage;
    int wantPos;
  } cases[] = {
      {0, 99, 10, 50, 10, 50}, {0, 99, 10, 95, 10, 90}, {0, 99, 0, 120, 0, 99},  {0, 9, 30, 5, 10, 0},
      {10, 20, 1, 0, 1, 10},   {-5, 5, 3, 4, 3, 3},     {0, 99, 100, 7, 100, 0},
  };
  for (const Case& c : cases) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, c.min, c.max, c.page, c.pos, 0};
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), c.wantPos);
    SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &got));
    EXPECT_EQ(got.nPage, c.wantPage) << c.min << ".." << c.max << " page " << c.page;
    EXPECT_EQ(got.nPos, c.wantPos);
    EXPECT_EQ(got.nTrackPos, c.wantPos);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), c.wantPos);
  }
  // SetScrollPos returns the previous position, which is 0 from the last case. The range stays at
  // that case's 0..99.
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 1, TRUE), 0);
  int lo = 0, hi = 0;
  GetScrollRange(w, SB_VERT, &lo, &hi);
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 99));
}

// The bar takes SM_CXVSCROLL pixels from the client width. Range 0..9 with page 10 leaves nothing
// to scroll. With SIF_DISABLENOSCROLL the bar is kept and disabled; without it the bar is removed
// and the client width goes back to 100. Raising nMax to 30 brings it back.
TEST_F(Scroll, AnUnneededBarGoesOrIsOnlyDisabled) {
  HWND w = Make(WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100, parent_);
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL) << "kept, disabled";
  si.fMask = SIF_RANGE | SIF_PAGE;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL) << "removed";
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 100);
  EXPECT_GE(Count(w, WM_SIZE), 2) << "the client area changed size";
  si.nMax = 30;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL) << "needed again: shown";
  ShowScrollBar(w, SB_VERT, FALSE);
  EXPECT_FALSE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL);
  SCROLLINFO kept{sizeof kept, SIF_RANGE, 0, 0, 0, 0, 0};
  EXPECT_TRUE(GetScrollInfo(w, SB_VERT, &kept)) << "the values stay while the bar is hidden";
  EXPECT_EQ(kept.nMax, 30);
}

// A subclass of the control that records the SBM_* messages it is sent.
std::vector<UINT> g_sbm;
WNDPROC g_scrollProc;
// The range check covers the SBM_* messages from SBM_SETPOS to SBM_GETSCROLLINFO, so only those
// are recorded.
LRESULT CALLBACK RecordingBar(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m >= SBM_SETPOS && m <= SBM_GETSCROLLINFO) g_sbm.push_back(m);
  return CallWindowProcW(g_scrollProc, h, m, wp, lp);
}

TEST_F(Scroll, ControlCallsArriveAsMessagesAndAPressNotifiesTheParent) {
  HWND bar = Control(L"ScrollBar", SBS_VERT, 300, 10, 17, 200, 100);
  ASSERT_TRUE(bar);
  g_sbm.clear();
  g_scrollProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingBar)));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 40, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 40);
  // The call returns the old position, 40. The requested 90 is clamped to 100 - 20 + 1 = 81.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 90, TRUE), 40);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 81) << "clamped to max - page + 1";
  for (UINT m : g_sbm) EXPECT_TRUE(m == SBM_SETSCROLLINFO || m == SBM_GETSCROLLINFO) << std::hex << m;
  EXPECT_FALSE(g_sbm.empty());

  std::vector<std::pair<WORD, WORD>> scrolls;
  std::vector<HWND> from;
  // The previous handler is copied into the lambda, so everything other than WM_VSCROLL still
  // reaches it.
  Handlers()[parent_] = [&, old = Handlers()[parent_]](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (m == WM_VSCROLL) {
      scrolls.push_back({LOWORD(wp), HIWORD(wp)});
      from.push_back(reinterpret_cast<HWND>(lp));
      *r = 0;
      return true;
    }
    return old(h, m, wp, lp, r);
  };
  Click(ScreenPoint(bar, {8, 195}));  // the down arrow
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_EQ(scrolls[0].first, SB_LINEDOWN);
  EXPECT_EQ(scrolls[1].first, SB_ENDSCROLL);
  EXPECT_EQ(from[0], bar);
  EXPECT_NE(GetFocus(), bar) << "a scroll bar takes no focus";
  scrolls.clear();
  // The thumb: tracked positions, then the final one.
  SetScrollPos(bar, SB_CTL, 0, TRUE);
  // The drag starts 5 pixels below offset 17 with the position at 0 and moves down 60 pixels. The
  // parent gets WM_VSCROLL with SB_THUMBTRACK and a non-zero position, then SB_THUMBPOSITION with
  // the same position, then SB_ENDSCROLL.
  display().MoveTo(ScreenPoint(bar, {8, 17 + 5}));
  display().ButtonDown();
  display().MoveTo(ScreenPoint(bar, {8, 17 + 5 + 60}));
  display().ButtonUp();
  Pump();
  ASSERT_GE(scrolls.size(), 3u);
  EXPECT_EQ(scrolls[0].first, SB_THUMBTRACK);
  const WORD tracked = scrolls[0].second;
  EXPECT_GT(tracked, 0);
  EXPECT_EQ(scrolls[scrolls.size() - 2], (std::pair<WORD, WORD>{SB_THUMBPOSITION, tracked}));
  EXPECT_EQ(scrolls.back().first, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the owner moves the position, not the bar";
  // The bar's original procedure is put back, so RecordingBar no longer sees its messages.
  SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_scrollProc));
}

// The screen is 1920 by 1080 and the scroll bars are 17 wide and high; an unknown index such as -5
// gives 0.
TEST_F(Scroll, SystemMetrics) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
  EXPECT_EQ(GetSystemMetrics(-5), 0);
}

}  // namespace
