// The skinned scroll bar driven by real pointer input through the headless
// display under the virtual clock: the codes its parent gets, when the
// repeat starts and stops, the thumb drag, and the pixels of each look.
#include "controls/skin_scroll_bar.h"

#include <algorithm>
#include <vector>

#include "ids/resource.h"
#include "resources/program_images.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

// The skin's colours (bitmap 129).
constexpr COLORREF kCellBack = RGB(20, 20, 20);
constexpr COLORREF kArrowNormal = RGB(255, 0, 0);
constexpr COLORREF kArrowPressed = RGB(204, 51, 0);
constexpr COLORREF kThumbFlat = RGB(204, 51, 0);  // the hover and pressed rows

bool IsGradientRed(COLORREF c) { return GetRValue(c) >= 180 && GetBValue(c) == 0 && c != kThumbFlat; }

constexpr POINT kOwnerOrigin{100, 100};
constexpr POINT kBarAt{20, 20};  // in the owner's client area
constexpr int kA = 13;           // the cell width
constexpr int kLength = 200;

struct ScrollCall {
  UINT msg;
  int code;
  int pos;
  HWND from;
};

class SkinScrollBar : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    RegisterProgramImages();
    skin_ = LoadBitmapW(nullptr, MAKEINTRESOURCEW(IDB_SKINSCROLLBAR));
    ASSERT_NE(skin_, nullptr);
    owner_ = Make(WS_POPUP | WS_VISIBLE, kOwnerOrigin.x, kOwnerOrigin.y, 400, 300, nullptr,
                  [this](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
                    if (m != WM_VSCROLL && m != WM_HSCROLL) return false;
                    calls_.push_back({m, LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)});
                    if (follow_) Follow(LOWORD(wp), HIWORD(wp));
                    *r = 0;
                    return true;
                  });
    MakeBar(&bar_, SBS_VERT, kLength);
    SetInfo(0, 999, 100, 0);
    Pump();
  }
  void TearDown() override {
    bar_.DestroyWindow();
    horz_.DestroyWindow();
    DestroyWindow(owner_);
    DeleteObject(skin_);
    UserTest::TearDown();
  }

  void MakeBar(CSkinScrollBar* bar, DWORD style, int length) {
    const CRect rc = style & SBS_VERT ? CRect(kBarAt.x, kBarAt.y, kBarAt.x + 30, kBarAt.y + length)
                                      : CRect(kBarAt.x, kBarAt.y, kBarAt.x + length, kBarAt.y + 30);
    ASSERT_TRUE(bar->Create(WS_VISIBLE | style, rc, CWnd::FromHandle(owner_), 101));
    bar->SetBitmap(skin_);
  }
  void SetInfo(int nMin, int nMax, UINT nPage, int nPos, CSkinScrollBar* bar = nullptr) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, nMin, nMax, nPage, nPos, 0};
    (bar ? bar : &bar_)->SetScrollInfo(&si, TRUE);
  }
  int Pos() {
    SCROLLINFO si{sizeof si, SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0};
    bar_.GetScrollInfo(&si, SIF_POS | SIF_TRACKPOS);
    return si.nPos;
  }
  int TrackPos() {
    SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    bar_.GetScrollInfo(&si, SIF_TRACKPOS);
    return si.nTrackPos;
  }
  // What a scrolled window does with the codes: it moves and tells the bar
  // (not while the thumb is dragged, as the scroll frame does).
  void Follow(int code, int pos) {
    if (code == SB_THUMBTRACK) return;
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    bar_.GetScrollInfo(&si, SIF_ALL);
    int p = si.nPos;
    if (code == SB_LINEUP) p -= 1;
    if (code == SB_LINEDOWN) p += 1;
    if (code == SB_PAGEUP) p -= static_cast<int>(si.nPage);
    if (code == SB_PAGEDOWN) p += static_cast<int>(si.nPage);
    if (code == SB_THUMBPOSITION) p = pos;
    p = std::clamp(p, si.nMin, si.nMax - static_cast<int>(si.nPage) + 1);
    SCROLLINFO set{sizeof set, SIF_POS, 0, 0, 0, p, 0};
    bar_.SetScrollInfo(&set, TRUE);
  }
  int Sent(int code) const {
    int n = 0;
    for (const ScrollCall& c : calls_) n += c.code == code;
    return n;
  }
  // A point on the bar, `along` pixels from its start, in the cell's thumb column.
  static POINT OnBar(int along, int across = 4) {
    return {kOwnerOrigin.x + kBarAt.x + across, kOwnerOrigin.y + kBarAt.y + along};
  }
  void Press(POINT pt) {
    display().MoveTo(pt);
    display().ButtonDown();
    Pump();
  }
  void Release() {
    display().ButtonUp();
    Pump();
  }

  HBITMAP skin_ = nullptr;
  HWND owner_ = nullptr;
  CSkinScrollBar bar_, horz_;
  std::vector<ScrollCall> calls_;
  bool follow_ = false;
};

TEST_F(SkinScrollBar, TheSkinMakesItOneCellThick) {
  CRect rc;
  bar_.GetWindowRect(&rc);
  EXPECT_EQ(rc, CRect(OnBar(0, 0), CSize(kA, kLength)));
  EXPECT_EQ(bar_.m_nCellWidth, kA);
  EXPECT_EQ(bar_.m_nCellHeight, 16);
  EXPECT_EQ(bar_.m_nLength, kLength);
  MakeBar(&horz_, SBS_HORZ, 150);
  horz_.GetWindowRect(&rc);
  EXPECT_EQ(rc, CRect(OnBar(0, 0), CSize(150, kA)));
}

// Along the bar: arrows, the page parts and the thumb, by the scroll
// information and the length; checked by the rectangles, the hit test and
// the pixels drawn.
TEST_F(SkinScrollBar, PartsFollowTheScrollInformation) {
  struct Case {
    int length, nMin, nMax;
    UINT nPage;
    int nPos;
    int arrow, thumbTop, thumbBottom;  // thumbTop == thumbBottom: none drawn
  } cases[] = {
      // T = 174, h = 174 * 100 / 1000 = 17, D = 900, o = p * 157 / 900.
      {200, 0, 999, 100, 0, 13, 13, 30},
      {200, 0, 999, 100, 900, 13, 170, 187},
      {200, 0, 999, 100, 450, 13, 13 + 78, 13 + 78 + 17},
      // A page of ten lines in a hundred: h = 174 / 10 = 17.
      {200, 0, 99, 10, 45, 13, 13 + 45 * 157 / 90, 13 + 45 * 157 / 90 + 17},
      // A short page: the thumb keeps 12 pixels.
      {200, 0, 9999, 10, 0, 13, 13, 25},
      // Track shorter than 12: no thumb.
      {37, 0, 99, 10, 0, 13, 13, 13},
      // Shorter than two arrows: each half, no track.
      {20, 0, 99, 10, 0, 10, 10, 10},
      // Nothing to scroll (D = 0): no thumb drawn.
      {200, 0, 99, 100, 0, 13, 100, 100},  // o = (T - 0) / 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " range " << c.nMin << ".." << c.nMax << " page "
                                    << c.nPage << " pos " << c.nPos);
    bar_.MoveWindow(kBarAt.x, kBarAt.y, kA, c.length, TRUE);
    SetInfo(c.nMin, c.nMax, c.nPage, c.nPos);
    bar_.Invalidate();
    Pump();
    EXPECT_EQ(bar_.GetPartRect(CSkinScrollBar::kLineUp), CRect(0, 0, kA, c.arrow));
    EXPECT_EQ(bar_.GetPartRect(CSkinScrollBar::kLineDown), CRect(0, c.length - c.arrow, kA, c.length));
    EXPECT_EQ(bar_.GetPartRect(CSkinScrollBar::kThumb), CRect(0, c.thumbTop, kA, c.thumbBottom));
    EXPECT_EQ(bar_.GetPartRect(CSkinScrollBar::kPageUp), CRect(0, c.arrow, kA, c.thumbTop));
    EXPECT_EQ(bar_.GetPartRect(CSkinScrollBar::kPageDown), CRect(0, c.thumbBottom, kA, c.length - c.arrow));
    EXPECT_EQ(bar_.HitTest(CPoint(4, -1)), CSkinScrollBar::kNoPart);
    EXPECT_EQ(bar_.HitTest(CPoint(4, 0)), CSkinScrollBar::kLineUp);
    EXPECT_EQ(bar_.HitTest(CPoint(4, c.length + 30)), CSkinScrollBar::kLineDown);
    // The pixels: the thumb's gradient down its length, the track elsewhere.
    const vq::Surface shot = Screen();
    for (int y = c.arrow; y < c.length - c.arrow; ++y) {
      const COLORREF px = PixelAt(shot, OnBar(y));
      if (y >= c.thumbTop + 1 && y < c.thumbBottom) {
        EXPECT_TRUE(IsGradientRed(px)) << "thumb at " << y;
      } else if (y < c.thumbTop || y >= c.thumbBottom) {
        EXPECT_EQ(px, kCellBack) << "track at " << y;
      }
    }
    if (c.arrow == kA) {
      EXPECT_EQ(PixelAt(OnBar(6, 6)), kArrowNormal);  // the up triangle
    }
  }
  // With nothing to scroll the track still takes a press as the thumb's.
  EXPECT_EQ(bar_.HitTest(CPoint(4, 100)), CSkinScrollBar::kThumb);
}

// A held arrow or page part: its code at the press, the repeat from 500 ms
// on every 100 ms, the end of it at the release, at the first position
// (line up) or when the thumb reaches the pointer (page).
TEST_F(SkinScrollBar, HeldPartsRepeatByTimer) {
  follow_ = true;
  struct Case {
    const char* what;
    int startPos;
    int along;  // where the press is
    int code;
    int heldMs;
    int expectedSent;
    int expectedPos;
  } cases[] = {
      // At the press, at 500 ms, then every 100 ms: 1 + 1 + 5 by 1050 ms.
      {"line down", 0, 195, SB_LINEDOWN, 1050, 7, 7},
      {"line down, released early", 0, 195, SB_LINEDOWN, 400, 1, 1},
      {"line up", 10, 5, SB_LINEUP, 950, 6, 4},
      // Already at the first position: the first tick ends the repeat.
      {"line up at the top", 0, 5, SB_LINEUP, 2000, 1, 0},
      // The thumb (o = p * 157 / 900) takes y = 150 in at p = 700, after which the repeat ends.
      {"page down to the pointer", 0, 150, SB_PAGEDOWN, 3000, 7, 700},
      {"page up to the pointer", 800, 40, SB_PAGEUP, 3000, 7, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetInfo(0, 999, 100, c.startPos);
    calls_.clear();
    Press(OnBar(c.along));
    EXPECT_EQ(Sent(c.code), 1) << "at the press";
    WaitVirtual(c.heldMs);
    Release();
    WaitVirtual(1000);  // nothing after the release
    EXPECT_EQ(Sent(c.code), c.expectedSent);
    EXPECT_EQ(static_cast<int>(calls_.size()), c.expectedSent) << "only that code";
    EXPECT_EQ(Pos(), c.expectedPos);
    for (const ScrollCall& call : calls_) {
      EXPECT_EQ(call.msg, static_cast<UINT>(WM_VSCROLL));
      EXPECT_EQ(call.pos, 0);
      EXPECT_EQ(call.from, bar_.m_hWnd);
    }
  }
}

TEST_F(SkinScrollBar, TheRepeatPausesWhileThePointerIsOffThePart) {
  Press(OnBar(195));
  WaitVirtual(650);  // repeating: the press, 500 and 600 ms
  EXPECT_EQ(Sent(SB_LINEDOWN), 3);
  display().MoveTo(OnBar(100));  // onto the track: the arrow is left
  Pump();
  EXPECT_EQ(PixelAt(OnBar(192, 6)), kArrowNormal);
  WaitVirtual(500);
  EXPECT_EQ(Sent(SB_LINEDOWN), 3);
  display().MoveTo(OnBar(195));
  Pump();
  EXPECT_EQ(PixelAt(OnBar(192, 6)), kArrowPressed);
  WaitVirtual(200);
  EXPECT_EQ(Sent(SB_LINEDOWN), 5);
  Release();
  EXPECT_EQ(PixelAt(OnBar(192, 6)), kArrowNormal);
}

TEST_F(SkinScrollBar, ADoubleClickOnAnArrowScrollsOneStep) {
  follow_ = true;
  DoubleClick(OnBar(195));
  WaitVirtual(1000);
  EXPECT_EQ(Sent(SB_LINEDOWN), 1);
  EXPECT_EQ(Pos(), 1);
}

// The thumb follows the pointer by D / S per pixel (S = T - h = 157, D =
// 900), also once the pointer has left the bar while it holds the capture;
// the release gives the position.
TEST_F(SkinScrollBar, AThumbDragOutsideTheBarKeepsItsPosition) {
  follow_ = true;
  Press(OnBar(20));
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(TrackPos(), 0);
  display().MoveTo(OnBar(70));
  Pump();
  const int expected = 50 * 900 / 157;
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.back().code, SB_THUMBTRACK);
  EXPECT_EQ(calls_.back().pos, expected);
  EXPECT_EQ(TrackPos(), expected);
  // Off to the side, well outside the bar: no leave jumps the thumb home.
  display().MoveTo(OnBar(70, 150));
  Pump();
  WaitVirtual(100);
  EXPECT_EQ(TrackPos(), expected);
  EXPECT_EQ(calls_.back().pos, expected);
  const CRect thumb = bar_.GetPartRect(CSkinScrollBar::kThumb);
  EXPECT_EQ(thumb.top, 13 + expected * 157 / 900);
  EXPECT_EQ(PixelAt(OnBar(thumb.top + 8)), kThumbFlat) << "the pressed thumb";
  SaveScreenshot("dragging");
  Release();
  EXPECT_EQ(calls_.back().code, SB_THUMBPOSITION);
  EXPECT_EQ(calls_.back().pos, expected);
  EXPECT_EQ(Sent(SB_THUMBTRACK), 1);
  EXPECT_EQ(Pos(), expected);
  EXPECT_EQ(TrackPos(), -1);
  EXPECT_FALSE(bar_.m_bDragging);
  // Past the end the position stops at the last one.
  Press(OnBar(bar_.GetPartRect(CSkinScrollBar::kThumb).top + 2));
  display().MoveTo(OnBar(400));
  Pump();
  Release();
  EXPECT_EQ(Pos(), 900);
}

// When another window takes the capture, no release comes: the repeat
// stops and a drag ends where it was.
TEST_F(SkinScrollBar, LosingTheCaptureEndsThePress) {
  HWND other = Make(WS_POPUP | WS_VISIBLE, 600, 100, 50, 50);
  Press(OnBar(195));
  WaitVirtual(650);
  const int sent = Sent(SB_LINEDOWN);
  EXPECT_EQ(sent, 3);
  SetCapture(other);
  Pump();
  WaitVirtual(1000);
  EXPECT_EQ(Sent(SB_LINEDOWN), sent);
  EXPECT_EQ(PixelAt(OnBar(192, 6)), kArrowNormal);
  Release();
  ReleaseCapture();

  follow_ = true;
  calls_.clear();
  Press(OnBar(20));
  display().MoveTo(OnBar(50));
  Pump();
  const int track = TrackPos();
  EXPECT_GT(track, 0);
  SetCapture(other);
  Pump();
  EXPECT_FALSE(bar_.m_bDragging);
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.back().code, SB_THUMBPOSITION);
  EXPECT_EQ(calls_.back().pos, track);
  EXPECT_EQ(TrackPos(), -1);
  const size_t n = calls_.size();
  display().MoveTo(OnBar(120));  // no longer dragging
  Pump();
  Release();
  EXPECT_EQ(calls_.size(), n);
  ReleaseCapture();
  DestroyWindow(other);
}

// Hover shows the part in the hover row until the pointer leaves the bar.
TEST_F(SkinScrollBar, HoverAndLeave) {
  SetInfo(0, 999, 100, 450);
  Pump();
  const CRect thumb = bar_.GetPartRect(CSkinScrollBar::kThumb);
  SaveScreenshot("normal");
  EXPECT_TRUE(IsGradientRed(PixelAt(OnBar(thumb.top + 8))));
  display().MoveTo(OnBar(thumb.top + 5));
  Pump();
  EXPECT_EQ(PixelAt(OnBar(thumb.top + 8)), kThumbFlat);
  SaveScreenshot("hover-thumb");
  display().MoveTo(OnBar(100, 100));  // off the bar
  Pump();
  EXPECT_TRUE(IsGradientRed(PixelAt(OnBar(thumb.top + 8))));
  EXPECT_EQ(bar_.m_nHoverPart, CSkinScrollBar::kNoPart);
  Press(OnBar(5));
  EXPECT_EQ(PixelAt(OnBar(6, 6)), kArrowPressed);
  SaveScreenshot("pressed-arrow");
  Release();
}

TEST_F(SkinScrollBar, ScrollInformationIsItsOwn) {
  SetInfo(0, 50, 10, 20);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(bar_.GetScrollInfo(&si, SIF_ALL));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 50);
  EXPECT_EQ(si.nPage, 10u);
  EXPECT_EQ(si.nPos, 20);
  EXPECT_EQ(si.nTrackPos, -1);  // outside a drag
  // Only what the mask names changes.
  SCROLLINFO pos{sizeof pos, SIF_POS, 5, 7, 3, 30, 0};
  bar_.SetScrollInfo(&pos, TRUE);
  bar_.GetScrollInfo(&si, SIF_ALL);
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 50);
  EXPECT_EQ(si.nPage, 10u);
  EXPECT_EQ(si.nPos, 30);
}

// The frame disables a bar with nothing to scroll: it keeps the skin.
TEST_F(SkinScrollBar, EnablingAndDisablingKeepTheSkin) {
  for (BOOL enable : {FALSE, TRUE}) {
    bar_.EnableWindow(enable);
    Pump();
    EXPECT_EQ(PixelAt(OnBar(6, 6)), kArrowNormal);
    EXPECT_EQ(PixelAt(OnBar(100)), kCellBack);
    EXPECT_TRUE(IsGradientRed(PixelAt(OnBar(20))));
  }
}

TEST_F(SkinScrollBar, AHorizontalBarSendsHScroll) {
  bar_.DestroyWindow();
  MakeBar(&horz_, SBS_HORZ, kLength);
  SetInfo(0, 999, 100, 0, &horz_);
  Pump();
  Click({kOwnerOrigin.x + kBarAt.x + 195, kOwnerOrigin.y + kBarAt.y + 5});
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].msg, static_cast<UINT>(WM_HSCROLL));
  EXPECT_EQ(calls_[0].code, SB_LINEDOWN);
  EXPECT_EQ(calls_[0].from, horz_.m_hWnd);
  EXPECT_EQ(horz_.GetPartRect(CSkinScrollBar::kThumb), CRect(13, 0, 30, kA));
}

}  // namespace
