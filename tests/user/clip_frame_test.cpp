// A window moved into a clip child and given other scroll bars: the window
// core as a scroll frame uses it.  The window (the target) is re-parented
// into a clip child ("LIMIT") of a frame that takes its place, its window
// procedure is replaced by one that narrows its own vertical scroll bar in
// WM_NCCALCSIZE and puts a bar window of the frame in its place, and the
// frame forwards that bar's scroll messages to the target as if they came
// from the target's own bar.  Everything below is plain Win32 on test
// windows: the pixels, the hit testing, the messages.
#include "platform/user/listbox.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

constexpr COLORREF kParentColour = RGB(60, 60, 60);
constexpr COLORREF kTargetColour = RGB(20, 40, 200);
constexpr COLORREF kBarColour = RGB(20, 200, 40);
constexpr UINT kRelayout = WM_USER + 100;
constexpr int kBarWidth = 13;  // the frame's bar, narrower than the system's 17
constexpr int kTargetId = 42;

// The frame around one target: the target's parent, the frame in its
// place, the clip child and the bar.
struct ClipFrame {
  HWND parent = nullptr;
  HWND target = nullptr;
  HWND frame = nullptr;
  HWND limit = nullptr;
  HWND bar = nullptr;
  WNDPROC oldProc = nullptr;
  bool busy = false;  // the frame is sending into the target
  int erases = 0;     // WM_ERASEBKGND the target's procedure passed on
};

// The target's replaced procedure: its own procedure first, then the frame's edits.
LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* f = reinterpret_cast<ClipFrame*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  const LRESULT result = CallWindowProcW(f->oldProc, hwnd, msg, wp, lp);
  if (f->busy) return result;
  if (msg == WM_ERASEBKGND) ++f->erases;
  if (msg == WM_NCCALCSIZE && wp) {
    RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0];
    const bool vertical = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VSCROLL) != 0;
    if (vertical) {
      r.right += GetSystemMetrics(SM_CXVSCROLL) - kBarWidth;
      // The target stands at the clip child's origin, which is the frame's:
      // its rect, in the clip child's coordinates, is in the frame's too.
      MoveWindow(f->bar, r.right, 0, kBarWidth, r.bottom, TRUE);
      ShowWindow(f->bar, SW_SHOW);
    } else {
      ShowWindow(f->bar, SW_HIDE);
    }
    PostMessageW(f->frame, kRelayout, vertical, 0);
  }
  return result;
}

class ClipFrameTest : public UserTest {
 protected:
  // A target of `w` x `h` at (20, 30) in a parent at (100, 100) on the screen.
  void MakeTarget(DWORD style, int w, int h, const wchar_t* cls = L"TestWnd", Handler handler = nullptr) {
    f_.parent = Make(WS_POPUP | WS_VISIBLE, 100, 100, 320, 240, nullptr, Paints(kParentColour));
    f_.target = Make(WS_CHILD | WS_VISIBLE | style, 20, 30, w, h, f_.parent,
                     handler ? handler : Paints(kTargetColour, OwnScrolling()), cls, kTargetId);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    if (!std::wstring(cls).compare(L"TestWnd")) SetScrollInfo(f_.target, SB_VERT, &si, TRUE);
    Pump();
  }
  // The target's own answer to its scroll bar: one line per step.
  static Handler OwnScrolling() {
    return [](HWND self, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
      if (m != WM_VSCROLL) return false;
      SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
      GetScrollInfo(self, SB_VERT, &si);
      if (LOWORD(wp) == SB_LINEDOWN) si.nPos += 1;
      if (LOWORD(wp) == SB_THUMBPOSITION) si.nPos = static_cast<short>(HIWORD(wp));
      si.fMask = SIF_POS;
      SetScrollInfo(self, SB_VERT, &si, TRUE);
      *r = 0;
      return true;
    };
  }
  // The frame takes the target's place and id, the target goes into the
  // clip child, its procedure is replaced and it moves to the frame's origin.
  void Attach() {
    RECT rc;
    GetWindowRect(f_.target, &rc);
    MapWindowPoints(nullptr, f_.parent, reinterpret_cast<POINT*>(&rc), 2);
    f_.frame = Make(
        WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, f_.parent,
        [this](HWND self, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
          if (m == kRelayout) {
            f_.busy = true;
            RECT c;
            GetClientRect(self, &c);
            MoveWindow(f_.limit, 0, 0, c.right - (wp ? kBarWidth : 0), c.bottom, TRUE);
            SetWindowPos(f_.target, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            f_.busy = false;
            *r = 0;
            return true;
          }
          if (m == WM_VSCROLL && reinterpret_cast<HWND>(lp) == f_.bar) {
            f_.busy = true;
            SendMessageW(f_.target, WM_VSCROLL, wp, 0);
            f_.busy = false;
            *r = 0;
            return true;
          }
          return false;
        },
        L"TestPlain", kTargetId);
    f_.limit = Make(WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, f_.frame, nullptr, L"TestPlain", 200);
    f_.bar = Make(WS_CHILD, 0, 0, 0, 0, f_.frame,
                  Paints(kBarColour,
                         [this](HWND self, UINT m, WPARAM, LPARAM, LRESULT* r) {
                           if (m != WM_LBUTTONDOWN) return false;
                           SendMessageW(f_.frame, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(self));
                           *r = 0;
                           return true;
                         }),
                  L"TestPlain", 101);
    SetParent(f_.target, f_.limit);
    SetWindowLongPtrW(f_.target, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&f_));
    f_.oldProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(f_.target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TargetProc)));
    MoveWindow(f_.target, 0, 0, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    Pump();
  }
  // Screen point of the frame's client area.
  POINT OnFrame(int x, int y) { return ScreenPoint(f_.frame, {x, y}); }

  ClipFrame f_;
};

TEST_F(ClipFrameTest, EveryMoveAsksTheWindowForItsClientAreaAndTheEditHolds) {
  MakeTarget(WS_VSCROLL, 160, 120);
  f_.frame = f_.parent;  // no frame: the relayout notice goes nowhere that cares
  f_.bar = Make(WS_CHILD, 0, 0, 0, 0, f_.parent, nullptr, L"TestPlain");
  f_.oldProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(f_.target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TargetProc)));
  SetWindowLongPtrW(f_.target, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&f_));
  Log().clear();
  // A move of the same size: Windows recomputes the client area all the same.
  MoveWindow(f_.target, 10, 10, 160, 120, TRUE);
  EXPECT_EQ(Count(f_.target, WM_NCCALCSIZE), 1);
  RECT c;
  GetClientRect(f_.target, &c);
  EXPECT_EQ(c.right, 160 - kBarWidth) << "the edited client area, not the default one";
  ASSERT_EQ(Count(f_.target, WM_SIZE), 1);
  for (const Rec& r : Log())
    if (r.hwnd == f_.target && r.msg == WM_SIZE) {
      EXPECT_EQ(LOWORD(r.lp), 160 - kBarWidth);
    }
  Pump();
  EXPECT_EQ(PixelOf(f_.target, {160 - kBarWidth - 1, 60}), kTargetColour) << "the uncovered column is painted";
  // Nothing asks again without a size or a frame change...
  Log().clear();
  SetWindowPos(f_.target, nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Count(f_.target, WM_NCCALCSIZE), 0);
  // ...and a frame change asks even without a size change.
  SetWindowLongPtrW(f_.target, GWL_STYLE, GetWindowLongPtrW(f_.target, GWL_STYLE) | WS_BORDER);
  SetWindowPos(f_.target, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(Count(f_.target, WM_NCCALCSIZE), 1);
  GetClientRect(f_.target, &c);
  EXPECT_EQ(c.right, 160 - 2 - kBarWidth);
  EXPECT_EQ(c.bottom, 118);
}

TEST_F(ClipFrameTest, TheTargetShowsOnlyThroughItsClipChild) {
  MakeTarget(WS_VSCROLL, 160, 120);
  Attach();
  EXPECT_EQ(GetParent(f_.target), f_.limit);
  EXPECT_EQ(GetDlgItem(f_.parent, kTargetId), f_.frame) << "the frame took the target's place and id";
  RECT r;
  GetClientRect(f_.limit, &r);
  EXPECT_EQ(r.right, 160 - kBarWidth);
  EXPECT_EQ(r.bottom, 120);
  GetClientRect(f_.target, &r);
  EXPECT_EQ(r.right, 160 - kBarWidth);
  GetWindowRect(f_.bar, &r);
  EXPECT_EQ(r.left, OnFrame(160 - kBarWidth, 0).x);
  EXPECT_EQ(r.bottom - r.top, 120);
  SaveScreenshot("framed");
  // Every pixel of the frame is the target's client area or the bar: the
  // target's own scroll bar is cut away by the clip child.
  const RECT all{OnFrame(0, 0).x, OnFrame(0, 0).y, OnFrame(160, 120).x, OnFrame(160, 120).y};
  EXPECT_EQ(CountPixels(all, [](COLORREF c) { return c == kTargetColour; }), (160 - kBarWidth) * 120);
  EXPECT_EQ(CountPixels(all, [](COLORREF c) { return c == kBarColour; }), kBarWidth * 120);
  // The pointer finds the same: the bar strip is the bar's, not the target's.
  EXPECT_EQ(WindowFromPoint(OnFrame(160 - 3, 60)), f_.bar);
  EXPECT_EQ(WindowFromPoint(OnFrame(20, 60)), f_.target);
}

TEST_F(ClipFrameTest, TheBarsClicksReachTheTargetAsItsOwnScrollMessages) {
  MakeTarget(WS_VSCROLL, 160, 120);
  Attach();
  Log().clear();
  Click(OnFrame(160 - 5, 60));
  Click(OnFrame(160 - 5, 60));
  EXPECT_EQ(Count(f_.target, WM_LBUTTONDOWN), 0);
  std::vector<Rec> scrolls;
  for (const Rec& r : Log())
    if (r.hwnd == f_.target && r.msg == WM_VSCROLL) scrolls.push_back(r);
  ASSERT_EQ(scrolls.size(), 2u) << "through the replaced procedure to the target's own";
  EXPECT_EQ(LOWORD(scrolls[0].wp), SB_LINEDOWN);
  EXPECT_EQ(scrolls[0].lp, 0) << "as if from its own bar";
  EXPECT_EQ(GetScrollPos(f_.target, SB_VERT), 2);
}

TEST_F(ClipFrameTest, ABorderMovesToTheFrameThroughAFrameChange) {
  MakeTarget(WS_VSCROLL | WS_BORDER, 160, 120);
  // The frame shows the border; the target loses it and shrinks by it.
  SetWindowLongPtrW(f_.target, GWL_STYLE, GetWindowLongPtrW(f_.target, GWL_STYLE) & ~WS_BORDER);
  Attach();
  SetWindowLongPtrW(f_.frame, GWL_STYLE, GetWindowLongPtrW(f_.frame, GWL_STYLE) | WS_BORDER);
  SetWindowPos(f_.frame, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  MoveWindow(f_.target, 0, 0, 158, 118, TRUE);
  Pump();
  RECT r;
  GetClientRect(f_.frame, &r);
  EXPECT_EQ(r.right, 158);
  GetClientRect(f_.limit, &r);
  EXPECT_EQ(r.right, 158 - kBarWidth);
  EXPECT_EQ(r.bottom, 118);
  EXPECT_EQ(PixelAt(OnFrame(158 - 3, 50)), kBarColour);
  EXPECT_EQ(PixelAt(OnFrame(0, 50)), kTargetColour);
  RECT wr;
  GetWindowRect(f_.frame, &wr);
  EXPECT_NE(PixelAt({wr.left, wr.top + 50}), kTargetColour) << "the frame's border";
}

TEST_F(ClipFrameTest, TheBarsLeaveNoticeWaitsForTheEndOfItsCapture) {
  MakeTarget(WS_VSCROLL, 160, 120);
  Attach();
  display().MoveTo(OnFrame(160 - 5, 60));
  Pump();
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, f_.bar, 1};
  ASSERT_TRUE(TrackMouseEvent(&t));
  SetCapture(f_.bar);
  Log().clear();
  for (POINT p : {OnFrame(80, 60), OnFrame(160 - 5, 60), POINT{500, 500}}) {
    display().MoveTo(p);
    Pump();
  }
  EXPECT_EQ(Count(f_.bar, WM_MOUSEMOVE), 3) << "every move comes to the capture";
  EXPECT_EQ(Count(f_.bar, WM_MOUSELEAVE), 0);
  ReleaseCapture();
  Pump();
  EXPECT_EQ(Count(f_.bar, WM_MOUSELEAVE), 1);

  // Asked for while captured with the pointer already outside: the notice
  // comes once the capture goes, even without another move.
  SetCapture(f_.bar);
  ASSERT_TRUE(TrackMouseEvent(&t));
  Pump();
  EXPECT_EQ(Count(f_.bar, WM_MOUSELEAVE), 1);
  ReleaseCapture();
  Pump();
  EXPECT_EQ(Count(f_.bar, WM_MOUSELEAVE), 2);
}

TEST_F(ClipFrameTest, PuttingTheTargetBackGivesItItsOwnBarAgain) {
  MakeTarget(WS_VSCROLL, 160, 120);
  Attach();
  RECT rc;
  GetWindowRect(f_.frame, &rc);
  MapWindowPoints(nullptr, f_.parent, reinterpret_cast<POINT*>(&rc), 2);
  SetWindowLongPtrW(f_.target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(f_.oldProc));
  SetWindowLongPtrW(f_.target, GWLP_USERDATA, 0);
  SetParent(f_.target, f_.parent);
  MoveWindow(f_.target, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
  DestroyWindow(f_.frame);
  Pump();
  EXPECT_EQ(GetParent(f_.target), f_.parent);
  EXPECT_EQ(GetDlgItem(f_.parent, kTargetId), f_.target);
  RECT c;
  GetClientRect(f_.target, &c);
  EXPECT_EQ(c.right, 160 - GetSystemMetrics(SM_CXVSCROLL));
  const POINT bar = ScreenPoint(f_.target, {160 - 8, 60});
  EXPECT_NE(PixelAt(bar), kTargetColour);
  EXPECT_NE(PixelAt(bar), kBarColour);
  EXPECT_NE(PixelAt(bar), kParentColour) << "its own scroll bar";
}

TEST_F(ClipFrameTest, DestroyingTheParentTakesTheFramedTargetWithIt) {
  MakeTarget(WS_VSCROLL, 160, 120);
  Attach();
  Log().clear();
  DestroyWindow(f_.parent);
  EXPECT_FALSE(IsWindow(f_.target));
  EXPECT_FALSE(IsWindow(f_.frame));
  std::vector<HWND> destroyed;
  for (const Rec& r : Log())
    if (r.msg == WM_DESTROY) destroyed.push_back(r.hwnd);
  EXPECT_EQ(destroyed, (std::vector<HWND>{f_.parent, f_.frame, f_.limit, f_.target, f_.bar}))
      << "parents first, each parent's children top first";
}

// A list box with more items than fit, framed the same way: its own bar is
// cut away and the frame's bar scrolls it; its own scrolling (wheel,
// keyboard) passes through the replaced procedure, which sees the erase
// that follows each.
TEST_F(ClipFrameTest, AFramedListBoxScrollsFromTheBarAndFromItself) {
  MakeTarget(WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 160, 120, L"ListBox");
  for (int i = 0; i < 40; ++i) {
    const std::wstring item = L"Item " + std::to_wstring(i);
    SendMessageW(f_.target, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  Attach();
  SaveScreenshot("framed_list");
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(f_.target, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 39);
  EXPECT_GT(si.nPage, 0u);
  RECT c;
  GetClientRect(f_.target, &c);
  EXPECT_EQ(c.right, 160 - kBarWidth);
  // Nothing of the list box's own bar shows in the bar strip.
  const RECT strip{OnFrame(160 - kBarWidth, 0).x, OnFrame(0, 0).y, OnFrame(160, 0).x, OnFrame(0, 120).y};
  EXPECT_EQ(CountPixels(strip, [](COLORREF col) { return col == kBarColour; }), kBarWidth * 120);

  Click(OnFrame(160 - 5, 60));  // the bar: one line down
  EXPECT_EQ(SendMessageW(f_.target, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetScrollPos(f_.target, SB_VERT), 1);

  f_.erases = 0;
  SetFocus(f_.target);
  Wheel(OnFrame(40, 40), -WHEEL_DELTA);
  const int afterWheel = GetScrollPos(f_.target, SB_VERT);
  EXPECT_GT(afterWheel, 1);
  EXPECT_GT(f_.erases, 0) << "the replaced procedure sees the repaint of its own scrolling";
  f_.erases = 0;
  Press(VK_END);
  EXPECT_EQ(GetScrollPos(f_.target, SB_VERT), 40 - static_cast<int>(si.nPage));
  EXPECT_GT(f_.erases, 0);
  SendMessageW(f_.target, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
  EXPECT_EQ(SendMessageW(f_.target, LB_GETTOPINDEX, 0, 0), 5);
}

}  // namespace
