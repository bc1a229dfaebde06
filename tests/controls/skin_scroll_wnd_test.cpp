// The skinned scroll frame around real windows with window scroll bars (a
// test window that scrolls by its own scroll bar, and a list box), driven
// by real pointer and key input through the headless display under the
// virtual clock: the layout, the pixels where the window's own bar was,
// the bars following the window however it scrolls, and the frame's end.
#include "controls/skin_scroll_wnd.h"

#include <algorithm>
#include <string>

#include "ids/resource.h"
#include "platform/user/listbox.h"
#include "resources/program_images.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

constexpr COLORREF kParentColour = RGB(60, 60, 60);
constexpr COLORREF kTargetColour = RGB(20, 40, 200);
constexpr COLORREF kCellBack = RGB(20, 20, 20);
constexpr COLORREF kArrow = RGB(255, 0, 0);
constexpr int kW = 13;  // the skin's cell width: the bars' thickness
constexpr int kTargetId = 1042;
constexpr POINT kParentOrigin{100, 100};
constexpr RECT kTargetRect{20, 30, 220, 180};  // in the parent, 200 x 150

// The window's own answer to its scroll bars: a line per step, a page of
// ten, the thumb's position as it is dropped.
Handler OwnScrolling() {
  return [](HWND self, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_VSCROLL && m != WM_HSCROLL) return false;
    const int bar = m == WM_VSCROLL ? SB_VERT : SB_HORZ;
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(self, bar, &si);
    switch (LOWORD(wp)) {
      case SB_LINEUP: si.nPos -= 1; break;
      case SB_LINEDOWN: si.nPos += 1; break;
      case SB_PAGEUP: si.nPos -= static_cast<int>(si.nPage); break;
      case SB_PAGEDOWN: si.nPos += static_cast<int>(si.nPage); break;
      case SB_THUMBPOSITION: si.nPos = HIWORD(wp); break;
      default: break;
    }
    si.fMask = SIF_POS;
    SetScrollInfo(self, bar, &si, TRUE);
    *r = 0;
    return true;
  };
}

// Counts the frames deleted.
int g_framesDeleted = 0;
class CountedFrame : public CSkinScrollWnd {
 public:
  ~CountedFrame() override { ++g_framesDeleted; }
};

CRect WindowRectIn(HWND hwnd, HWND in) {
  CRect rc;
  GetWindowRect(hwnd, &rc);
  MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

SCROLLINFO InfoOf(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &si);
  return si;
}

class SkinScrollWnd : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    g_framesDeleted = 0;
    vq::ResetSkinScrollForTesting();
    RegisterProgramImages();
    skin_ = LoadBitmapW(nullptr, MAKEINTRESOURCEW(IDB_SKINSCROLLBAR));
    ASSERT_NE(skin_, nullptr);
    parent_ = Make(WS_POPUP | WS_VISIBLE, kParentOrigin.x, kParentOrigin.y, 400, 300, nullptr, Paints(kParentColour));
  }
  void TearDown() override {
    if (IsWindow(parent_)) DestroyWindow(parent_);
    UserTest::TearDown();
    DeleteObject(skin_);
    vq::ResetSkinScrollForTesting();
  }

  // A test window with scroll bars that scrolls itself by them.
  void MakeTarget(DWORD style, DWORD exStyle = 0) {
    const CRect rc(kTargetRect);
    target_ = Make(WS_CHILD | WS_VISIBLE | style, rc.left, rc.top, rc.Width(), rc.Height(), parent_,
                   Paints(kTargetColour, OwnScrolling()), L"TestWnd", kTargetId, exStyle);
    for (int bar : {SB_VERT, SB_HORZ}) {
      if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
      SetScrollInfo(target_, bar, &si, TRUE);
    }
    Pump();
  }
  // A list box of `items` lines.
  void MakeList(int items) {
    const CRect rc(kTargetRect);
    target_ = CreateWindowExW(0, L"ListBox", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY, rc.left,
                              rc.top, rc.Width(), rc.Height(), parent_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTargetId)), nullptr, nullptr);
    for (int i = 0; i < items; ++i) {
      const std::wstring text = L"Macro " + std::to_wstring(i + 1);
      SendMessageW(target_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    Pump();
  }
  void Attach() {
    frame_ = new CountedFrame;
    ASSERT_TRUE(frame_->AttachToWindow(CWnd::FromHandle(target_), skin_));
    Pump();
  }
  // A point of the frame's client area on the screen.
  POINT InFrame(int x, int y) const { return ScreenPoint(frame_->m_hWnd, {x, y}); }
  CRect FrameClient() const {
    CRect rc;
    frame_->GetClientRect(&rc);
    return rc;
  }
  int BarPos(CSkinScrollBar& bar) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    bar.GetScrollInfo(&si, SIF_POS);
    return si.nPos;
  }

  HBITMAP skin_ = nullptr;
  HWND parent_ = nullptr;
  HWND target_ = nullptr;
  CSkinScrollWnd* frame_ = nullptr;
};

TEST_F(SkinScrollWnd, TheFrameTakesTheWindowsPlaceAndId) {
  MakeTarget(WS_VSCROLL);
  Attach();
  EXPECT_EQ(WindowRectIn(frame_->m_hWnd, parent_), CRect(kTargetRect));
  EXPECT_EQ(GetDlgItem(parent_, kTargetId), frame_->m_hWnd);
  EXPECT_EQ(frame_->GetDlgCtrlID(), kTargetId);
  wchar_t title[64];
  GetWindowTextW(frame_->m_hWnd, title, 64);
  EXPECT_EQ(std::wstring(title), L"SkinScrollBarFrame");
  GetWindowTextW(frame_->m_wndLimit.m_hWnd, title, 64);
  EXPECT_EQ(std::wstring(title), L"LIMIT");
  EXPECT_EQ(GetParent(target_), frame_->m_wndLimit.m_hWnd);
  EXPECT_EQ(frame_->m_wndLimit.GetDlgCtrlID(), 200);
  EXPECT_EQ(frame_->m_sbHorz.GetDlgCtrlID(), 100);
  EXPECT_EQ(frame_->m_sbVert.GetDlgCtrlID(), 101);
  EXPECT_EQ(reinterpret_cast<CSkinScrollWnd*>(GetWindowLongPtrW(target_, GWLP_USERDATA)), frame_);
  EXPECT_EQ(g_pSkinScrollOldParent->m_hWnd, parent_);
  EXPECT_EQ(frame_->m_nScrollWidth, kW);
}

// The clip child, the window inside it and the skinned bars for each kind
// of scroll bar the window has, in the frame's client coordinates.
TEST_F(SkinScrollWnd, LayoutFollowsTheWindowsBars) {
  struct Case {
    const char* what;
    DWORD style, exStyle;
    CRect frameClient, limit, target, vert, horz;  // empty: hidden
    int corner;
  } cases[] = {
      {"vertical on the right", WS_VSCROLL, 0, CRect(0, 0, 200, 150), CRect(0, 0, 187, 150), CRect(0, 0, 200, 150),
       CRect(187, 0, 200, 150), CRect(), 0},
      {"vertical on the left", WS_VSCROLL, WS_EX_LEFTSCROLLBAR, CRect(0, 0, 200, 150), CRect(13, 0, 200, 150),
       CRect(0, 0, 200, 150), CRect(0, 0, 13, 150), CRect(), 0},
      {"both, vertical on the right", WS_VSCROLL | WS_HSCROLL, 0, CRect(0, 0, 200, 150), CRect(0, 0, 187, 137),
       CRect(0, 0, 200, 150), CRect(187, 0, 200, 137), CRect(0, 137, 187, 150), 2},
      {"horizontal only", WS_HSCROLL, 0, CRect(0, 0, 200, 150), CRect(0, 0, 200, 137), CRect(0, 0, 200, 150), CRect(),
       CRect(0, 137, 200, 150), 0},
      // The border goes to the frame; the window inside is 2 x 1 pixels smaller.
      {"client edge", WS_VSCROLL, WS_EX_CLIENTEDGE, CRect(0, 0, 196, 146), CRect(0, 0, 183, 146), CRect(0, 0, 196, 146),
       CRect(183, 0, 196, 146), CRect(), 0},
      {"bordered", WS_VSCROLL | WS_BORDER, 0, CRect(0, 0, 198, 148), CRect(0, 0, 185, 148), CRect(0, 0, 198, 148),
       CRect(185, 0, 198, 148), CRect(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeTarget(c.style, c.exStyle);
    Attach();
    const HWND frame = frame_->m_hWnd;
    EXPECT_EQ(FrameClient(), c.frameClient);
    EXPECT_EQ((frame_->GetStyle() & WS_BORDER) != 0, (c.style & WS_BORDER) != 0);
    EXPECT_EQ(GetWindowLongPtrW(target_, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_EQ((frame_->GetExStyle() & WS_EX_CLIENTEDGE) != 0, (c.exStyle & WS_EX_CLIENTEDGE) != 0);
    EXPECT_EQ(GetWindowLongPtrW(target_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    const auto expectLayout = [&] {
      EXPECT_EQ(WindowRectIn(frame_->m_wndLimit.m_hWnd, frame), c.limit);
      EXPECT_EQ(WindowRectIn(target_, frame), c.target);
      EXPECT_EQ(frame_->m_sbVert.IsWindowVisible(), !c.vert.IsRectEmpty());
      EXPECT_EQ(frame_->m_sbHorz.IsWindowVisible(), !c.horz.IsRectEmpty());
      if (!c.vert.IsRectEmpty()) {
        EXPECT_EQ(WindowRectIn(frame_->m_sbVert.m_hWnd, frame), c.vert);
      }
      if (!c.horz.IsRectEmpty()) {
        EXPECT_EQ(WindowRectIn(frame_->m_sbHorz.m_hWnd, frame), c.horz);
      }
    };
    expectLayout();
    {
      // The window's frame asked for again where it stands now (moved left
      // of LIMIT's origin for a left-hand bar): the same layout.
      SCOPED_TRACE("after a frame change");
      SetWindowPos(target_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      Pump();
      expectLayout();
    }
    EXPECT_EQ(frame_->m_nCorner, c.corner);
    // Where the window's own vertical bar would show, the skinned bar's
    // pixels: its arrow and its dark track down the strip.
    if (!c.vert.IsRectEmpty()) {
      EXPECT_EQ(PixelAt(InFrame(c.vert.left + 6, 6)), kArrow);
      const vq::Surface shot = Screen();
      for (int y = kW; y < c.vert.bottom - kW; ++y) {
        const COLORREF px = PixelAt(shot, InFrame(c.vert.left + 1, y));
        EXPECT_EQ(px, kCellBack) << "strip at " << y;
        if (px != kCellBack) break;
      }
      // Beside it the window's client area, widened over the rest of its own bar.
      const int beside = c.exStyle & WS_EX_LEFTSCROLLBAR ? c.vert.right : c.vert.left - 1;
      EXPECT_EQ(PixelAt(InFrame(beside, 60)), kTargetColour);
    }
    // The corner square takes the skin's column 8 (black); without one the
    // parent shows through the frame there.
    const COLORREF corner = PixelAt(InFrame(c.frameClient.right - 3, c.frameClient.bottom - 3));
    if (c.corner == 2) {
      EXPECT_EQ(corner, RGB(0, 0, 0));
    }
    if (c.style == WS_VSCROLL && !(c.exStyle & WS_EX_LEFTSCROLLBAR)) {
      EXPECT_EQ(PixelAt(InFrame(c.vert.left + 6, c.frameClient.bottom - 6)), kArrow);  // the down arrow
    }
    std::string label = std::string("layout-") + c.what;
    std::replace_if(
        label.begin(), label.end(), [](char ch) { return ch == ' ' || ch == ','; }, '-');
    SaveScreenshot(label);
    DestroyWindow(frame);
    Pump();
  }
  EXPECT_EQ(g_framesDeleted, static_cast<int>(std::size(cases)));
}

TEST_F(SkinScrollWnd, TheSkinnedBarScrollsTheWindow) {
  MakeTarget(WS_VSCROLL);
  Attach();
  Log().clear();
  const CRect vert = WindowRectIn(frame_->m_sbVert.m_hWnd, frame_->m_hWnd);
  Click(InFrame(vert.left + 6, vert.bottom - 5));  // the down arrow
  ASSERT_EQ(Count(target_, WM_VSCROLL), 1);
  const auto it = std::find_if(Log().begin(), Log().end(), [&](const Rec& r) { return r.msg == WM_VSCROLL; });
  EXPECT_EQ(LOWORD(it->wp), SB_LINEDOWN);
  EXPECT_EQ(it->lp, 0) << "as if from its own bar";
  EXPECT_EQ(InfoOf(target_, SB_VERT).nPos, 1);
  EXPECT_EQ(BarPos(frame_->m_sbVert), 1);
  // The thumb dragged to the end: the window takes the last position.
  const CRect thumb = frame_->m_sbVert.GetPartRect(CSkinScrollBar::kThumb);
  Drag(InFrame(vert.left + 6, thumb.top + 3), InFrame(vert.left + 6, vert.bottom + 50));
  EXPECT_EQ(InfoOf(target_, SB_VERT).nPos, 90);
  EXPECT_EQ(BarPos(frame_->m_sbVert), 90);
  EXPECT_EQ(frame_->m_sbVert.GetPartRect(CSkinScrollBar::kThumb).bottom, vert.Height() - kW);
}

// However the window scrolls by itself, the skinned bar follows: at its
// next erase, or by the frame's timer within 500 ms.
TEST_F(SkinScrollWnd, TheBarFollowsTheWindowScrollingItself) {
  MakeTarget(WS_VSCROLL);
  Attach();
  // Its own WM_VSCROLL (what its keyboard handling would send).
  SendMessageW(target_, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(InfoOf(target_, SB_VERT).nPos, 10);
  WaitVirtual(500);
  EXPECT_EQ(BarPos(frame_->m_sbVert), 10);
  // A content change that repaints with erase: no wait.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 199, 0, 150, 0};
  SetScrollInfo(target_, SB_VERT, &si, FALSE);
  InvalidateRect(target_, nullptr, TRUE);
  Pump();
  SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
  frame_->m_sbVert.GetScrollInfo(&bar, SIF_ALL);
  EXPECT_EQ(bar.nMax, 199);
  EXPECT_EQ(bar.nPos, 150);
  EXPECT_TRUE(frame_->m_sbVert.IsWindowEnabled());
}

// The list box scrolls by the wheel, by keys and by the skinned bar; the
// frame keeps the bar in step and clicks still reach the lines.
TEST_F(SkinScrollWnd, AFramedListBox) {
  MakeList(40);
  const SCROLLINFO own = InfoOf(target_, SB_VERT);
  ASSERT_GT(own.nMax + 1, static_cast<int>(own.nPage)) << "more lines than fit";
  Attach();
  SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
  frame_->m_sbVert.GetScrollInfo(&bar, SIF_ALL);
  EXPECT_TRUE(frame_->m_sbVert.IsWindowVisible());
  EXPECT_EQ(bar.nMax, own.nMax);
  EXPECT_EQ(bar.nPage, own.nPage);
  EXPECT_EQ(bar.nPos, 0);
  SaveScreenshot("framed-list");

  Click(InFrame(40, 5));  // the first line: selected, and the list has the focus
  EXPECT_EQ(SendMessageW(target_, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(GetFocus(), target_);

  struct Step {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"end key", [&] { Press(VK_END); }},
      {"wheel up", [&] { Wheel(InFrame(60, 60), WHEEL_DELTA); }},
      {"home key", [&] { Press(VK_HOME); }},
      {"wheel down", [&] { Wheel(InFrame(60, 60), -WHEEL_DELTA); }},
      {"page down keys",
       [&] {
         Press(VK_NEXT);
         Press(VK_NEXT);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const int before = InfoOf(target_, SB_VERT).nPos;
    s.act();
    const int after = InfoOf(target_, SB_VERT).nPos;
    EXPECT_NE(after, before) << "the list scrolled";
    WaitVirtual(500);
    EXPECT_EQ(BarPos(frame_->m_sbVert), after);
    EXPECT_EQ(SendMessageW(target_, LB_GETTOPINDEX, 0, 0), after);
  }

  // The skinned thumb to the end: the last lines show.
  const CRect vert = WindowRectIn(frame_->m_sbVert.m_hWnd, frame_->m_hWnd);
  const CRect thumb = frame_->m_sbVert.GetPartRect(CSkinScrollBar::kThumb);
  Drag(InFrame(vert.left + 6, thumb.top + 3), InFrame(vert.left + 6, vert.bottom + 40));
  const int last = own.nMax - static_cast<int>(own.nPage) + 1;
  EXPECT_EQ(SendMessageW(target_, LB_GETTOPINDEX, 0, 0), last);
  EXPECT_EQ(BarPos(frame_->m_sbVert), last);
  SaveScreenshot("framed-list-at-end");
}

TEST_F(SkinScrollWnd, AListBoxThatFitsHasNoSkinnedBar) {
  MakeList(3);
  Attach();
  EXPECT_FALSE(frame_->m_sbVert.IsWindowVisible());
  EXPECT_EQ(WindowRectIn(frame_->m_wndLimit.m_hWnd, frame_->m_hWnd), FrameClient());
  // More lines: the list shows its bar, and the frame the skinned one.
  for (int i = 0; i < 40; ++i) SendMessageW(target_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"more"));
  Pump();
  EXPECT_TRUE(frame_->m_sbVert.IsWindowVisible());
  CRect limit = FrameClient();
  limit.right -= kW;
  EXPECT_EQ(WindowRectIn(frame_->m_wndLimit.m_hWnd, frame_->m_hWnd), limit);
}

// While the user drags the skinned thumb, the timer leaves that bar alone.
TEST_F(SkinScrollWnd, TheTimerLeavesADraggedBarAlone) {
  MakeTarget(WS_VSCROLL);
  Attach();
  const CRect vert = WindowRectIn(frame_->m_sbVert.m_hWnd, frame_->m_hWnd);
  display().MoveTo(InFrame(vert.left + 6, kW + 3));
  display().ButtonDown();
  Pump();
  display().MoveTo(InFrame(vert.left + 6, kW + 40));
  Pump();
  ASSERT_TRUE(frame_->m_sbVert.m_bDragging);
  const int track = frame_->m_sbVert.m_si.nTrackPos;
  SetScrollPos(target_, SB_VERT, 77, FALSE);
  WaitVirtual(1000);
  EXPECT_EQ(BarPos(frame_->m_sbVert), 0);
  EXPECT_EQ(frame_->m_sbVert.m_si.nTrackPos, track);
  display().ButtonUp();
  Pump();
  EXPECT_EQ(InfoOf(target_, SB_VERT).nPos, track);
  EXPECT_EQ(BarPos(frame_->m_sbVert), track);
}

TEST_F(SkinScrollWnd, ResizingTheFrameResizesTheWindow) {
  MakeTarget(WS_VSCROLL);
  Attach();
  frame_->MoveWindow(10, 10, 300, 250, TRUE);
  Pump();
  EXPECT_EQ(WindowRectIn(target_, frame_->m_hWnd), CRect(0, 0, 300, 250));
  EXPECT_EQ(WindowRectIn(frame_->m_wndLimit.m_hWnd, frame_->m_hWnd), CRect(0, 0, 287, 250));
  EXPECT_EQ(WindowRectIn(frame_->m_sbVert.m_hWnd, frame_->m_hWnd), CRect(287, 0, 300, 250));
}

// The parent destroyed with the frame in it (the program's main window
// closing): the frame and the window go with it, the frame object is
// deleted, and no window is told of a destruction that is not its own.
TEST_F(SkinScrollWnd, DestroyingTheParentTakesTheFrameAlong) {
  HWND bystander = Make(WS_POPUP | WS_VISIBLE, 600, 100, 50, 50);
  MakeList(40);
  Attach();
  const HWND frame = frame_->m_hWnd, limit = frame_->m_wndLimit.m_hWnd;
  Log().clear();
  DestroyWindow(parent_);
  Pump();
  EXPECT_FALSE(IsWindow(parent_));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_FALSE(IsWindow(limit));
  EXPECT_FALSE(IsWindow(target_));
  EXPECT_EQ(g_framesDeleted, 1);
  EXPECT_EQ(Count(parent_, WM_DESTROY), 1);
  EXPECT_EQ(Count(bystander, WM_DESTROY), 0);
  EXPECT_TRUE(IsWindow(bystander));
  EXPECT_EQ(g_pSkinScrollOldParent, nullptr);
  DestroyWindow(bystander);
}

// The window destroyed by itself: it goes where it is, and the empty frame
// closes after it.
TEST_F(SkinScrollWnd, DestroyingTheWindowClosesTheFrameAfterIt) {
  MakeTarget(WS_VSCROLL);
  Attach();
  const HWND frame = frame_->m_hWnd;
  Log().clear();
  DestroyWindow(target_);
  EXPECT_FALSE(IsWindow(target_));
  Pump();
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(g_framesDeleted, 1);
  EXPECT_EQ(Count(parent_, WM_DESTROY), 0);
  EXPECT_EQ(GetDlgItem(parent_, kTargetId), nullptr);
}

TEST_F(SkinScrollWnd, RemovingTheSkinPutsTheWindowBack) {
  MakeTarget(WS_VSCROLL);
  const auto ownProc = GetWindowLongPtrW(target_, GWLP_WNDPROC);
  Attach();
  EXPECT_NE(GetWindowLongPtrW(target_, GWLP_WNDPROC), ownProc);
  EXPECT_TRUE(RemoveSkinScroll(CWnd::FromHandle(target_)));
  Pump();
  EXPECT_EQ(g_framesDeleted, 1);
  EXPECT_EQ(GetParent(target_), parent_);
  EXPECT_EQ(WindowRectIn(target_, parent_), CRect(kTargetRect));
  EXPECT_EQ(GetWindowLongPtrW(target_, GWLP_WNDPROC), ownProc);
  EXPECT_EQ(GetWindowLongPtrW(target_, GWLP_USERDATA), 0);
  EXPECT_EQ(GetDlgItem(parent_, kTargetId), target_);
  EXPECT_TRUE(RemoveSkinScroll(CWnd::FromHandle(target_))) << "nothing to remove";
}

}  // namespace
