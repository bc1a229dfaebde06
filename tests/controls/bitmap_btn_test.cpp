// CBitmapBtn driven by real pointer input through the headless display,
// checked by the pixels it shows and the messages its parent gets.
#include "controls/bitmap_btn.h"
#include "platform/gdi/surface.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

// A parent window that logs what reaches it.
class Parent : public CWnd {
 public:
  struct Entry {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
  };
  std::vector<Entry> log;
  // Logs only commands, moves and button-ups, then passes every message on, so the parent's
  // default handling still runs.
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if (m == WM_COMMAND || m == WM_MOUSEMOVE || m == WM_LBUTTONUP) log.push_back({m, wp, lp});
    return CWnd::WindowProc(m, wp, lp);
  }
  int Count(UINT m) const {
    int n = 0;
    for (const Entry& e : log) n += e.msg == m;
    return n;
  }
};

// One colour per image, in the order SetBitmaps takes them (normal, hover, pressed, disabled); all
// four differ, so one pixel tells which image is shown.
constexpr COLORREF kNormal = RGB(40, 40, 40), kHover = RGB(0, 0, 200), kPressed = RGB(200, 0, 0),
                   kDisabled = RGB(0, 200, 0);

class BitmapBtn : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // The parent sits at screen (100,100) and the button at its client (20,20)-(80,44), so the
    // button covers screen (120,120)-(180,144). (130,125) is on the button and (250,250) is over
    // the parent.
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, L"parent", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(button_.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 80, 44), &parent_, 0));
    CBitmap sources[4];
    const COLORREF colours[4] = {kNormal, kHover, kPressed, kDisabled};
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // Each source image is the button's 60x24 size in a solid colour; the old bitmap is selected
    // back before the next one is filled.
    for (int i = 0; i < 4; ++i) {
      sources[i].CreateCompatibleBitmap(&dc, 60, 24);
      CBitmap* old = dc.SelectObject(&sources[i]);
      dc.FillSolidRect(0, 0, 60, 24, colours[i]);
      dc.SelectObject(old);
    }
    button_.SetBitmaps(CRect(0, 0, 60, 24), &sources[0], &sources[1], &sources[2], &sources[3]);
    // The first paint is done before any test reads pixels.
    Pump();
  }
  void TearDown() override {
    // The child is destroyed before its parent.
    button_.DestroyWindow();
    parent_.DestroyWindow();
    UserTest::TearDown();
  }
  // The colour the screen shows at a point of the button.
  COLORREF Shown(int x = 1, int y = 1) { return PixelOf(button_, {x, y}); }

  Parent parent_;
  CBitmapBtn button_;
};

TEST_F(BitmapBtn, HoverShowsTheHoverImageAndRelaysMovesInScreenCoordinates) {
  EXPECT_EQ(Shown(), kNormal);
  EXPECT_EQ(button_.GetStyle() & (WS_BORDER | WS_TABSTOP), 0u);
  display().MoveTo({130, 125});
  // Hovering takes the capture, so the button keeps getting moves and can see the pointer leave.
  EXPECT_EQ(Shown(), kHover);
  EXPECT_TRUE(button_.m_bHover);
  EXPECT_EQ(GetCapture(), button_.m_hWnd);
  display().MoveTo({135, 126});
  Pump();
  ASSERT_GE(parent_.Count(WM_MOUSEMOVE), 1);
  const Parent::Entry last = parent_.log.back();
  EXPECT_EQ(last.msg, static_cast<UINT>(WM_MOUSEMOVE));
  // Button client (15,6) is screen (135,126), because the button's origin is at screen (120,120).
  EXPECT_EQ(GET_X_LPARAM(last.lp), 135) << "screen, not client coordinates";
  EXPECT_EQ(GET_Y_LPARAM(last.lp), 126);

  display().MoveTo({250, 250});  // off the button, over the parent
  EXPECT_EQ(Shown(), kNormal);
  EXPECT_FALSE(button_.m_bHover);
  // Leaving the button releases the capture and clears the hover flag.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(BitmapBtn, AClickShowsPressedAndCommandsBeforeThePostedButtonUp) {
  display().MoveTo({130, 125});
  display().ButtonDown();
  EXPECT_EQ(Shown(), kPressed);
  parent_.log.clear();
  display().ButtonUp();
  Pump();
  std::vector<Parent::Entry> seen;
  // Moves are dropped because pointer motion can log any number of them.
  for (const auto& e : parent_.log)
    if (e.msg != WM_MOUSEMOVE) seen.push_back(e);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].msg, static_cast<UINT>(WM_COMMAND));
  // The command carries id 0 from Create's last argument and BN_CLICKED, then the button's handle;
  // the WM_LBUTTONUP posted to the parent follows it with both parameters 0.
  EXPECT_EQ(seen[0].wp, MAKEWPARAM(0, BN_CLICKED));
  EXPECT_EQ(seen[0].lp, reinterpret_cast<LPARAM>(button_.m_hWnd));
  EXPECT_EQ(seen[1].msg, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(seen[1].wp, 0u);
  EXPECT_EQ(seen[1].lp, 0);
}

TEST_F(BitmapBtn, CheckedShowsPressedDisabledWinsAndAnUnchangedCheckDoesNotRepaint) {
  // A checked button shows the pressed image; setting the same check again leaves no update
  // region, and only a change invalidates.
  button_.SetCheck(1);
  EXPECT_EQ(Shown(), kPressed);
  EXPECT_FALSE(GetUpdateRect(button_.m_hWnd, nullptr, FALSE));
  button_.SetCheck(1);
  EXPECT_FALSE(GetUpdateRect(button_.m_hWnd, nullptr, FALSE)) << "no change, no repaint";
  button_.SetCheck(0);
  EXPECT_TRUE(GetUpdateRect(button_.m_hWnd, nullptr, FALSE));
  button_.SetCheck(1);
  // The disabled image wins over the checked one.
  button_.EnableWindow(FALSE);
  EXPECT_EQ(Shown(), kDisabled);
}

TEST_F(BitmapBtn, NoHoverWhileTheLeftButtonIsHeldFromElsewhere) {
  display().MoveTo({250, 250});
  // The press starts over the parent, so when the pointer then crosses the button while held, no
  // hover, no capture and no relayed moves are expected.
  display().ButtonDown();  // on the parent, which takes no capture
  Pump();
  parent_.log.clear();
  display().MoveTo({130, 125});
  EXPECT_EQ(Shown(), kNormal);
  EXPECT_FALSE(button_.m_bHover);
  EXPECT_EQ(parent_.Count(WM_MOUSEMOVE), 0);
  display().ButtonUp();
  Pump();
}

TEST_F(BitmapBtn, CaptionIsCentredAndCutWithAnEllipsis) {
  // Counts pixels whose bits 8 to 15 exceed 150 within a rectangle of button-client coordinates;
  // 120 is the button's screen origin. The normal image has 40 in every channel, so only caption
  // ink counts.
  auto ink = [&](int x0, int y0, int x1, int y1) {
    Pump();
    vq::Surface s = vq::ComposeScreen();
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += ((s.Row(120 + y)[120 + x] >> 8) & 0xFF) > 150;
    return n;
  };
  EXPECT_EQ(ink(0, 0, 60, 24), 0) << "no caption: only the image";
  button_.m_nAlign = 0;
  button_.SetText(L"A caption far too long");
  button_.Invalidate(TRUE);
  // The caption ink is expected inside x 4..55 and y 5..19 and nowhere in the margins around it.
  EXPECT_GT(ink(4, 5, 55, 19), 20);
  EXPECT_EQ(ink(0, 0, 60, 4), 0) << "vertically centred";
  EXPECT_EQ(ink(0, 20, 60, 24), 0);
  EXPECT_EQ(ink(0, 0, 4, 24) + ink(55, 0, 60, 24), 0) << "cut inside the text rectangle";
  // The stored caption stays whole, even though the drawn one is cut.
  EXPECT_EQ(button_.GetText(), CString(L"A caption far too long"));
}

}  // namespace

namespace {

TEST_F(BitmapBtn, LosingTheHoverCaptureLeavesTheNewCaptureAlone) {
  display().MoveTo({130, 125});
  Pump();
  ASSERT_TRUE(button_.m_bHover);
  CWnd other;
  ASSERT_TRUE(other.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(200, 100, 250, 150), &parent_, 5));
  other.SetCapture();
  Pump();
  // Another window that takes the capture while the button is hovered keeps it, and the button's
  // hover flag stays set.
  EXPECT_EQ(GetCapture(), other.m_hWnd) << "a drag or a menu keeps the capture it took";
  EXPECT_TRUE(button_.m_bHover) << "capture loss alone keeps the flag";
  ReleaseCapture();
  other.DestroyWindow();
}

}  // namespace
