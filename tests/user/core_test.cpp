// The window system measured against Windows' documented behaviour in the
// places where it once differed.
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

class Core : public UserTest {};

// The handler takes WM_PAINT only and fills the whole client rectangle, leaving BeginPaint's
// clipping to limit the change to the update region; rcPaint is recorded when a vector is given,
// and returning true with 0 skips default handling.
Handler PaintColour(COLORREF c, std::vector<RECT>* painted = nullptr) {
  return [c, painted](HWND self, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(self, &ps);
    if (painted) painted->push_back(ps.rcPaint);
    RECT rc;
    GetClientRect(self, &rc);
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    EndPaint(self, &ps);
    *r = 0;
    return true;
  };
}

// Composes the window afresh and reads one pixel at window coordinates, masked to 0xRRGGBB.
std::uint32_t At(HWND top, int x, int y) { return vq::ComposeWindow(top).Row(y)[x] & 0xFFFFFF; }

TEST_F(Core, QuitComesWhateverTheRangeAndAWindowFilterTakesItsChildren) {
  HWND top = Make(WS_POPUP, 0, 0, 50, 50);
  HWND child = Make(WS_CHILD, 0, 0, 10, 10, top);
  PostMessageW(child, WM_USER + 5, 0, 0);
  MSG m;
  // A filter window of top still takes a message posted to its child.
  ASSERT_TRUE(PeekMessageW(&m, top, WM_USER + 5, WM_USER + 5, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  PostQuitMessage(3);
  // WM_QUIT comes even though the filter covers only keyboard messages.
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  PostQuitMessage(4);
  // GetMessageW returns FALSE for WM_QUIT, with the exit code in wParam, even under a mouse-only
  // filter.
  EXPECT_FALSE(GetMessageW(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST));
  EXPECT_EQ(m.wParam, 4u);
}

WPARAM g_hookWParam = 99;
// For WH_CALLWNDPROC, lp points to a CWPSTRUCT and wp is nonzero when the current thread sent the
// message; only WM_USER + 9 is recorded.
LRESULT CALLBACK RecordHook(int code, WPARAM wp, LPARAM lp) {
  if (reinterpret_cast<CWPSTRUCT*>(lp)->message == WM_USER + 9) g_hookWParam = wp;
  return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(Core, TheCallWndProcHookTellsASendOfThisThread) {
  HWND w = Make(WS_POPUP, 0, 0, 10, 10);
  HHOOK h = SetWindowsHookExW(WH_CALLWNDPROC, RecordHook, nullptr, GetCurrentThreadId());
  SendMessageW(w, WM_USER + 9, 0, 0);
  EXPECT_NE(g_hookWParam, 0u);
  UnhookWindowsHookEx(h);
}

TEST_F(Core, PositionMessagesFrameChangesAndTheRepaintOfAResize) {
  std::vector<RECT> painted;
  HWND w = Make(WS_POPUP, 0, 0, 100, 100, nullptr, PaintColour(RGB(1, 2, 3), &painted), L"TestPlain");
  Log().clear();
  ShowWindow(w, SW_SHOW);
  EXPECT_EQ(Seen(w, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
            (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
  EXPECT_EQ(Count(w, WM_SIZE), 0) << "showing changes no size";
  Pump();
  painted.clear();
  // A frame added: the client area shrinks, so WM_SIZE comes.
  Log().clear();
  // The style change alone leaves the frame as it was; SWP_FRAMECHANGED makes the window recompute
  // it.
  SetWindowLongPtrW(w, GWL_STYLE, GetWindowLongPtrW(w, GWL_STYLE) | WS_BORDER);
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(Count(w, WM_SIZE), 1);
  EXPECT_EQ(Count(w, WM_MOVE), 1) << "the client area moved inside the window";
  Pump();
  painted.clear();
  // Growing without CS_HREDRAW/CS_VREDRAW: only the uncovered strip.
  SetWindowPos(w, nullptr, 0, 0, 130, 100, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  ASSERT_EQ(painted.size(), 1u);
  // The border takes a pixel on each side, so the client grows from 98 to 128 wide and only x 98
  // to 128 is invalid.
  EXPECT_EQ(painted[0].left, 98);
  EXPECT_EQ(painted[0].right, 128);
  Log().clear();
  ShowWindow(w, SW_HIDE);
  // Hiding sends exactly one WM_WINDOWPOSCHANGED.
  EXPECT_EQ(Count(w, WM_WINDOWPOSCHANGED), 1);
}

TEST_F(Core, AClassWithRedrawFlagsRepaintsAllOnResize) {
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = L"TestRedraw";
  RegisterClassW(&wc);
  std::vector<RECT> painted;
  HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, PaintColour(RGB(1, 2, 3), &painted), L"TestRedraw");
  Pump();
  painted.clear();
  // With CS_HREDRAW | CS_VREDRAW the resize invalidates the whole client, so rcPaint spans 0 to
  // 120 rather than just the new strip.
  SetWindowPos(w, nullptr, 0, 0, 120, 100, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].left, 0);
  EXPECT_EQ(painted[0].right, 120);
}

TEST_F(Core, CreationAsksTopLevelWindowsForTheirLimitsAndTellsParents) {
  Log().clear();
  // The handler caps the tracking size at 200 by 150, and with WS_THICKFRAME creation keeps the
  // asked 300 by 300 within it.
  HWND top = Make(WS_POPUP | WS_THICKFRAME, 0, 0, 300, 300, nullptr, [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    if (m != WM_GETMINMAXINFO) return false;
    reinterpret_cast<MINMAXINFO*>(lp)->ptMaxTrackSize = {200, 150};
    *r = 0;
    return true;
  });
  EXPECT_EQ(Seen(top).front(), static_cast<UINT>(WM_GETMINMAXINFO));
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, 200) << "a sizing frame keeps to the limits";
  EXPECT_EQ(r.bottom - r.top, 150);
  // The last argument becomes the child's ID, which WM_PARENTNOTIFY carries in the high word of wp
  // (6 for leaf).
  HWND mid = Make(WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top, nullptr, L"TestWnd", 5);
  EXPECT_EQ(Count(mid, WM_GETMINMAXINFO), 0);
  Log().clear();
  HWND leaf = Make(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, mid, nullptr, L"TestWnd", 6);
  std::vector<Rec> notes;
  for (const Rec& x : Log())
    if (x.msg == WM_PARENTNOTIFY) notes.push_back(x);
  // WM_PARENTNOTIFY climbs the chain, first to mid and then to top, with WM_CREATE, the ID and the
  // new child's handle.
  ASSERT_EQ(notes.size(), 2u) << "the parent and its parent";
  EXPECT_EQ(notes[0].hwnd, mid);
  EXPECT_EQ(notes[1].hwnd, top);
  EXPECT_EQ(LOWORD(notes[0].wp), WM_CREATE);
  EXPECT_EQ(HIWORD(notes[0].wp), 6);
  EXPECT_EQ(reinterpret_cast<HWND>(notes[0].lp), leaf);
  ShowWindow(top, SW_SHOW);
  Log().clear();
  POINT press{3, 4};
  ClientToScreen(leaf, &press);
  display().Click(press);
  Pump();
  ASSERT_EQ(Count(mid, WM_PARENTNOTIFY), 1) << "a press on the child";
  for (const Rec& x : Log())
    if (x.msg == WM_PARENTNOTIFY && x.hwnd == mid) {
      EXPECT_EQ(LOWORD(x.wp), WM_LBUTTONDOWN);
      // The press at (3, 4) in leaf, which sits at (5, 5) in mid, arrives in mid's client
      // coordinates as (8, 9).
      EXPECT_EQ(GET_X_LPARAM(x.lp), 8);
      EXPECT_EQ(GET_Y_LPARAM(x.lp), 9);
    }
  Log().clear();
  SetWindowLongPtrW(leaf, GWL_EXSTYLE, WS_EX_NOPARENTNOTIFY);
  DestroyWindow(leaf);
  EXPECT_EQ(Count(mid, WM_PARENTNOTIFY), 0) << "WS_EX_NOPARENTNOTIFY";
  DestroyWindow(mid);
  // mid lacks WS_EX_NOPARENTNOTIFY, so its destruction is told to top, once.
  EXPECT_EQ(Count(top, WM_PARENTNOTIFY), 1);
}

TEST_F(Core, DisablingCancelsTheModeAndCommonControlsThatDoNotExistFail) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  SetCapture(w);
  Log().clear();
  EnableWindow(w, FALSE);
  // WM_CANCELMODE comes before WM_ENABLE, and the capture is released by the time EnableWindow
  // returns.
  EXPECT_EQ(Seen(w, {WM_CANCELMODE, WM_ENABLE}), (std::vector<UINT>{WM_CANCELMODE, WM_ENABLE}));
  EXPECT_EQ(GetCapture(), nullptr);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  EXPECT_FALSE(InitCommonControlsEx(&icc));
  icc.dwICC = ICC_PROGRESS_CLASS;
  EXPECT_FALSE(InitCommonControlsEx(&icc));
  icc.dwICC = 0;
  // Both class sets asked for fail, while an empty set succeeds.
  EXPECT_TRUE(InitCommonControlsEx(&icc));
}

TEST_F(Core, InvalidatingAParentWithoutClipChildrenRepaintsTheChildrenBeneath) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, PaintColour(RGB(10, 10, 10)));
  HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, top, PaintColour(RGB(200, 0, 0)));
  HWND far = Make(WS_CHILD | WS_VISIBLE, 60, 60, 30, 30, top, PaintColour(RGB(0, 200, 0)));
  Pump();
  Log().clear();
  RECT part{0, 0, 20, 20};
  // Without WS_CLIPCHILDREN the parent's invalidation reaches children beneath it: child at 10 to
  // 40 overlaps 0 to 20, far at 60 to 90 does not.
  InvalidateRect(top, &part, TRUE);
  Pump();
  EXPECT_EQ(Count(child, WM_PAINT), 1) << "the child under the rectangle";
  EXPECT_EQ(Count(far, WM_PAINT), 0);
  Log().clear();
  // RDW_NOCHILDREN invalidates top alone.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  Pump();
  EXPECT_EQ(Count(child, WM_PAINT), 0) << "RDW_NOCHILDREN";
  SetWindowLongPtrW(top, GWL_STYLE, GetWindowLongPtrW(top, GWL_STYLE) | WS_CLIPCHILDREN);
  Log().clear();
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Count(child, WM_PAINT), 0) << "WS_CLIPCHILDREN";
}

TEST_F(Core, TheUpdateRegionIsARegion) {
  std::vector<RECT> painted;
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, PaintColour(RGB(10, 10, 10), &painted));
  Pump();
  // From here top paints red, so the pixels show which parts the next paint covered.
  Handlers()[top] = PaintColour(RGB(250, 0, 0), &painted);
  RECT a{0, 0, 10, 10}, b{90, 90, 100, 100};
  InvalidateRect(top, &a, TRUE);
  InvalidateRect(top, &b, TRUE);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // Two disjoint corners make a COMPLEXREGION, not their bounding box.
  EXPECT_EQ(GetUpdateRgn(top, rgn, FALSE), COMPLEXREGION);
  DeleteObject(rgn);
  Pump();
  EXPECT_EQ(At(top, 5, 5), 0xFA0000u);
  EXPECT_EQ(At(top, 95, 95), 0xFA0000u);
  EXPECT_EQ(At(top, 50, 50), 0x0A0A0Au) << "between the two rectangles nothing was painted";
  EXPECT_EQ(painted.back().left, 0);
  EXPECT_EQ(painted.back().right, 100) << "rcPaint is the bounding box";
  // RedrawWindow honours its region; validating a part leaves the rest.
  Handlers()[top] = PaintColour(RGB(0, 250, 0));
  HRGN r2 = CreateRectRgn(40, 40, 50, 50);
  // RDW_UPDATENOW paints before returning, so no Pump is needed; only the 40 to 50 square turns
  // green.
  RedrawWindow(top, nullptr, r2, RDW_INVALIDATE | RDW_UPDATENOW);
  DeleteObject(r2);
  EXPECT_EQ(At(top, 45, 45), 0x00FA00u);
  EXPECT_EQ(At(top, 5, 5), 0xFA0000u);
  InvalidateRect(top, nullptr, TRUE);
  RECT left{0, 0, 50, 100};
  ValidateRect(top, &left);
  RECT upd;
  EXPECT_TRUE(GetUpdateRect(top, &upd, FALSE));
  // Validating the left half leaves an update rectangle starting at x 50.
  EXPECT_EQ(upd.left, 50);
}

}  // namespace
