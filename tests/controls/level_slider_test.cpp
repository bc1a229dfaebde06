// The level sliders driven by real pointer input through the headless
// display, checked by the values their parent is told and by the pixels of
// the fill.
#include "controls/level_slider.h"

#include <cstdlib>
#include <vector>

#include "ids/resource.h"
#include "platform/base/unicode.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

constexpr COLORREF kSurface = RGB(30, 30, 30);
constexpr COLORREF kBack = RGB(10, 60, 10);
constexpr COLORREF kFill = RGB(250, 20, 20);

// The dark surface the sliders sit on; it keeps the WM_MARKER_CHANGED it gets.
class Panel : public CWnd {
 public:
  struct Change {
    WPARAM pos;
    LPARAM id;
  };
  std::vector<Change> changes;
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if (m == WM_MARKER_CHANGED) changes.push_back({wp, lp});
    if (m == WM_ERASEBKGND) {
      RECT rc;
      GetClientRect(&rc);
      CDC::FromHandle(reinterpret_cast<HDC>(wp))->FillSolidRect(&rc, kSurface);
      return TRUE;
    }
    return CWnd::WindowProc(m, wp, lp);
  }
};

// A bitmap of one colour.
void MakeSolid(CBitmap& bmp, int w, int h, COLORREF c) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  bmp.CreateCompatibleBitmap(&dc, w, h);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, w, h, c);
  dc.SelectObject(old);
}

constexpr int kHorzId = 2025, kVertId = 2031;
// In the panel's client area, which starts at (100, 100) on the screen.
constexpr RECT kHorzRect{20, 20, 120, 28};    // W = 100, range 1..6
constexpr RECT kVertRect{200, 20, 207, 190};  // H = 170, range 1..54
constexpr POINT kPanelOrigin{100, 100};

class LevelSlider : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    ASSERT_TRUE(panel_.CreateEx(0, nullptr, L"panel", WS_POPUP | WS_VISIBLE, kPanelOrigin.x, kPanelOrigin.y, 320, 240,
                                nullptr, nullptr));
    ASSERT_TRUE(horz_.Create(kHorzRect, &panel_, kHorzId));
    ASSERT_TRUE(vert_.Create(kVertRect, &panel_, kVertId));
    CBitmap back, fill;
    MakeSolid(back, 100, 170, kBack);
    MakeSolid(fill, 100, 170, kFill);
    horz_.SetBitmaps(CRect(0, 0, 100, 8), &back, &fill);
    vert_.SetBitmaps(CRect(0, 0, 7, 170), &back, &fill);
    horz_.m_nMin = 1;
    horz_.m_nMax = 6;
    vert_.m_nMin = 1;
    vert_.m_nMax = 54;
    horz_.SetPos(1);
    vert_.SetPos(1);
    Pump();
  }
  void TearDown() override {
    horz_.DestroyWindow();
    vert_.DestroyWindow();
    panel_.DestroyWindow();
    UserTest::TearDown();
  }
  // Screen points relative to a slider's top-left corner.
  static POINT OnHorz(int dx, int dy = 4) {
    return {kPanelOrigin.x + kHorzRect.left + dx, kPanelOrigin.y + kHorzRect.top + dy};
  }
  static POINT OnVert(int dy, int dx = 3) {
    return {kPanelOrigin.x + kVertRect.left + dx, kPanelOrigin.y + kVertRect.top + dy};
  }
  // Fill pixels along the middle row (column) of a slider.
  int HorzFill() {
    const POINT p = OnHorz(0);
    return CountPixels({p.x, p.y, p.x + 100, p.y + 1}, [](COLORREF c) { return c == kFill; });
  }
  int VertFill() {
    const POINT p = OnVert(0);
    return CountPixels({p.x, p.y, p.x + 1, p.y + 170}, [](COLORREF c) { return c == kFill; });
  }

  Panel panel_;
  CDMarker horz_;
  CDMarkerV vert_;
};

TEST_F(LevelSlider, CreationGivesAVisibleTabStopChildWithTheDefaultRange) {
  CDMarker fresh;
  ASSERT_TRUE(fresh.Create(CRect(10, 200, 60, 208), &panel_, 77));
  EXPECT_EQ(fresh.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_TABSTOP),
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
  EXPECT_EQ(fresh.GetDlgCtrlID(), 77);
  EXPECT_EQ(fresh.m_nMin, 0);
  EXPECT_EQ(fresh.m_nMax, 10);
  EXPECT_EQ(fresh.m_nPos, 0);
  EXPECT_TRUE(fresh.m_bEnabled);
  EXPECT_FALSE(fresh.m_bDragging);
  EXPECT_EQ(CRect(fresh.m_rect), CRect(10, 200, 60, 208));
  fresh.DestroyWindow();
}

TEST_F(LevelSlider, AReleaseTellsTheParentTheValueUnderThePointer) {
  struct Case {
    bool vertical;
    POINT press, release;
    int expected;
  } cases[] = {
      // Horizontal 1..6 over 100 pixels: v = 1 + dx * 5 / 100, at least the left edge.
      {false, OnHorz(10), OnHorz(10), 1},
      {false, OnHorz(0), OnHorz(0), 1},
      {false, OnHorz(50), OnHorz(50), 3},
      {false, OnHorz(99), OnHorz(99), 5},
      {false, OnHorz(50), OnHorz(150), 6},  // dragged past the right edge
      {false, OnHorz(50), OnHorz(-40), 1},  // and past the left one
      // Vertical 1..54 over 170 pixels: v = 1 + (bottom - y) * 53 / 170.
      {true, OnVert(169), OnVert(169), 1},  // the bottom row
      {true, OnVert(0), OnVert(0), 54},     // the top row
      {true, OnVert(85), OnVert(85), 27},
      {true, OnVert(85), OnVert(-30), 54},  // above the slider
      {true, OnVert(85), OnVert(220), 1},   // below it
  };
  for (const Case& c : cases) {
    panel_.changes.clear();
    WaitVirtual(1000);  // no press makes a double click with the one before
    Drag(c.press, c.release);
    Pump();
    ASSERT_EQ(panel_.changes.size(), 1u) << c.vertical << " " << c.release.x << "," << c.release.y;
    EXPECT_EQ(panel_.changes[0].pos, static_cast<WPARAM>(c.expected)) << c.release.x << "," << c.release.y;
    EXPECT_EQ(panel_.changes[0].id, c.vertical ? kVertId : kHorzId);
    EXPECT_EQ(c.vertical ? vert_.m_nPos : horz_.m_nPos, c.expected);
    EXPECT_EQ(GetCapture(), nullptr) << "the release gives the capture back";
  }
}

TEST_F(LevelSlider, TheValueFollowsTheDragAndOnlyTheReleasePosts) {
  display().MoveTo(OnHorz(5));
  display().ButtonDown();
  Pump();
  EXPECT_EQ(GetCapture(), horz_.m_hWnd);
  EXPECT_TRUE(horz_.m_bDragging);
  EXPECT_EQ(horz_.m_nPos, 1) << "the press alone sets nothing";
  display().MoveTo(OnHorz(70, 40));  // off the slider, still captured
  Pump();
  EXPECT_EQ(horz_.m_nPos, 4);
  EXPECT_EQ(HorzFill(), 60);
  display().MoveTo(OnHorz(300));
  Pump();
  EXPECT_EQ(horz_.m_nPos, 6);
  EXPECT_TRUE(panel_.changes.empty());
  display().ButtonUp();
  Pump();
  ASSERT_EQ(panel_.changes.size(), 1u);
  EXPECT_EQ(panel_.changes[0].pos, 6u);
  EXPECT_FALSE(horz_.m_bDragging);
}

TEST_F(LevelSlider, AReleaseAfterAPressElsewhereSetsNothing) {
  horz_.SetPos(3);
  vert_.SetPos(10);
  for (POINT over : {OnHorz(90), OnVert(5)}) {
    display().MoveTo({kPanelOrigin.x + 60, kPanelOrigin.y + 150});  // the panel, which takes no capture
    display().ButtonDown();
    Pump();
    display().MoveTo(over);
    Pump();
    display().ButtonUp();
    Pump();
  }
  EXPECT_TRUE(panel_.changes.empty());
  EXPECT_EQ(horz_.m_nPos, 3);
  EXPECT_EQ(vert_.m_nPos, 10);
  Click(OnHorz(90));
  ASSERT_EQ(panel_.changes.size(), 1u) << "a whole click on it still counts";
  EXPECT_EQ(panel_.changes[0].pos, 5u);
  // The second press of a double click is no press to a slider: its
  // release sets nothing either.
  Click(OnHorz(91));
  EXPECT_EQ(panel_.changes.size(), 1u);
}

TEST_F(LevelSlider, AReleaseOnADisabledSliderSetsNothing) {
  horz_.m_bEnabled = FALSE;
  Click(OnHorz(90));
  EXPECT_TRUE(panel_.changes.empty());
  EXPECT_EQ(horz_.m_nPos, 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A drag that ends without a release, because another window took the
// capture or the focus: the parent is told nothing and the slider shows
// again the value it had, whatever the pointer does until the next press.
TEST_F(LevelSlider, ADragCutShortPutsTheValueBack) {
  enum class Cut { Capture, Focus };
  for (Cut cut : {Cut::Capture, Cut::Focus}) {
    horz_.SetPos(2);
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(20, 100, 60, 140), &panel_, 5));
    horz_.SetFocus();
    WaitVirtual(1000);
    display().MoveTo(OnHorz(10));
    display().ButtonDown();
    Pump();
    display().MoveTo(OnHorz(90));
    Pump();
    ASSERT_EQ(horz_.m_nPos, 5);
    if (cut == Cut::Capture)
      other.SetCapture();
    else
      other.SetFocus();
    Pump();
    EXPECT_FALSE(horz_.m_bDragging);
    EXPECT_EQ(horz_.m_nPos, 2);
    EXPECT_EQ(HorzFill(), 20);
    if (cut == Cut::Capture) {
      EXPECT_EQ(GetCapture(), other.m_hWnd) << "the new capture stays with its taker";
      ReleaseCapture();
    } else {
      EXPECT_EQ(GetCapture(), nullptr) << "no capture is left behind";
    }
    display().MoveTo(OnHorz(60));
    Pump();
    display().ButtonUp();
    Pump();
    EXPECT_EQ(horz_.m_nPos, 2);
    EXPECT_TRUE(panel_.changes.empty());
    other.DestroyWindow();
  }
}

TEST_F(LevelSlider, TheFillCoversTheWholeRangeInEqualSteps) {
  // Horizontal 1..6: 0, 1/5 ... 5/5 of the width; levels 5 and 6 differ.
  for (int level = 1; level <= 6; ++level) {
    horz_.SetPos(level);
    EXPECT_EQ(HorzFill(), 100 * (level - 1) / 5) << "level " << level;
    EXPECT_EQ(PixelOf(horz_, {99, 4}), level == 6 ? kFill : kBack) << "level " << level;
  }
  // Vertical 1..54: from the bottom up, 170 * (v - 1) / 53 rows.
  for (int level : {1, 2, 27, 53, 54}) {
    vert_.SetPos(level);
    const int f = 170 * (level - 1) / 53;
    EXPECT_EQ(VertFill(), f) << "level " << level;
    if (f > 0) {
      EXPECT_EQ(PixelOf(vert_, {3, 170 - f}), kFill) << "the fill stands on the bottom edge";
    }
    if (f < 170) {
      EXPECT_EQ(PixelOf(vert_, {3, 169 - f}), kBack);
    }
  }
}

TEST_F(LevelSlider, SetPosKeepsToTheRangeAndPostsNothing) {
  struct Case {
    int in, horz, vert;
  } cases[] = {{0, 1, 1}, {7, 1, 7}, {99, 1, 54}, {4, 4, 4}, {-5, 1, 1}};
  for (const Case& c : cases) {
    horz_.SetPos(c.in);
    vert_.SetPos(c.in);
    EXPECT_EQ(horz_.m_nPos, c.horz) << c.in;
    EXPECT_EQ(vert_.m_nPos, c.vert) << c.in;
    EXPECT_FALSE(GetUpdateRect(horz_.m_hWnd, nullptr, FALSE)) << "painted at once";
  }
  Pump();
  EXPECT_TRUE(panel_.changes.empty());
}

TEST_F(LevelSlider, AnEmptyRangeOrRectangleShowsNoFillAndKeepsTheLowest) {
  horz_.m_nMax = horz_.m_nMin;
  horz_.SetPos(1);
  EXPECT_EQ(HorzFill(), 0);
  Click(OnHorz(90));
  ASSERT_EQ(panel_.changes.size(), 1u);
  EXPECT_EQ(panel_.changes[0].pos, 1u);
  CDMarkerV empty;
  ASSERT_TRUE(empty.Create(CRect(0, 0, 0, 0), &panel_, 9));
  empty.m_nMin = 1;
  empty.m_nMax = 54;
  empty.SetPos(20);
  Pump();
  EXPECT_EQ(empty.m_nPos, 20);
  empty.DestroyWindow();
}

// The generated skins on sliders of the program's sizes: lighting levels
// 1..6 (128 x 8 windows cut from (1, 0)), a sensitivity slider (208 x 9)
// being dragged, and six DPI stages (7 x 170).
TEST_F(LevelSlider, ScreenshotOfTheSkinnedSlidersInEachState) {
  const char* dist = std::getenv("VQ318_TEST_DIST");
  ASSERT_NE(dist, nullptr);
  auto load = [&](const wchar_t* path, CBitmap& bmp) {
    CImage image;
    ASSERT_EQ(image.Load((vq::Utf8ToWide(dist) + path).c_str()), S_OK) << vq::WideToUtf8(path);
    bmp.Attach(image.Detach());
  };
  CBitmap track, fill, stageTrack, stageFill;
  load(L"\\skins\\StageSlider\\1.png", track);
  load(L"\\skins\\StageSlider\\10.png", fill);
  load(L"\\skins\\DPISetting\\DPIStage\\0.png", stageTrack);
  load(L"\\skins\\DPISetting\\DPIStage\\164.png", stageFill);
  horz_.ShowWindow(SW_HIDE);
  vert_.ShowWindow(SW_HIDE);

  CDMarker lighting[6];
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(lighting[i].Create(CRect(10, 10 + 14 * i, 138, 18 + 14 * i), &panel_, 3000 + i));
    lighting[i].SetBitmaps(CRect(1, 0, 128, 11), &track, &fill);
    lighting[i].m_nMin = 1;
    lighting[i].m_nMax = 6;
    lighting[i].SetPos(i + 1);
  }
  CDMarker sensitivity;
  ASSERT_TRUE(sensitivity.Create(CRect(10, 110, 218, 119), &panel_, 2026));
  sensitivity.SetBitmaps(CRect(0, 0, 206, 14), &track, &fill);
  sensitivity.m_nMin = 1;
  sensitivity.m_nMax = 11;
  CDMarkerV stages[6];
  const int stageValues[6] = {1, 10, 20, 27, 53, 54};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(stages[i].Create(CRect(230 + 14 * i, 20, 237 + 14 * i, 190), &panel_, 3100 + i));
    stages[i].SetBitmaps(CRect(0, 0, 7, 169), &stageTrack, &stageFill);
    stages[i].m_nMin = 1;
    stages[i].m_nMax = 54;
    stages[i].SetPos(stageValues[i]);
  }
  // The sensitivity slider mid-drag, at step 5 of 11.
  display().MoveTo({kPanelOrigin.x + 12, kPanelOrigin.y + 114});
  display().ButtonDown();
  Pump();
  display().MoveTo({kPanelOrigin.x + 10 + 100, kPanelOrigin.y + 130});
  Pump();
  EXPECT_EQ(sensitivity.m_nPos, 1 + 100 * 10 / 208);
  SaveScreenshot("skinned_sliders");

  // Lighting: level 1 shows only the track, level 6 the fill to its end,
  // and each level one fifth more of the width than the one before.
  auto isFill = [](COLORREF c) { return GetRValue(c) > 120 && GetGValue(c) < 100; };
  for (int i = 0; i < 6; ++i) {
    const int y = kPanelOrigin.y + 10 + 14 * i + 4;
    const int filled = CountPixels({kPanelOrigin.x + 10, y, kPanelOrigin.x + 138, y + 1}, isFill);
    EXPECT_EQ(filled, std::min(127, 128 * i / 5)) << "lighting level " << i + 1 << " (one column has no source)";
  }
  for (int i = 0; i < 6; ++i) {
    const int x = kPanelOrigin.x + 232 + 14 * i;
    const int filled = CountPixels({x, kPanelOrigin.y + 20, x + 1, kPanelOrigin.y + 190}, isFill);
    EXPECT_EQ(filled, std::min(169, 170 * (stageValues[i] - 1) / 53)) << "stage " << i << " (one row has no source)";
  }
  display().ButtonUp();
  Pump();
  for (auto& s : lighting) s.DestroyWindow();
  for (auto& s : stages) s.DestroyWindow();
  sensitivity.DestroyWindow();
}

}  // namespace
