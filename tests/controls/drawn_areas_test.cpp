// vq::DrawnAreas in a window that paints three areas (close, OK, Cancel)
// by their hover flags, driven by the pointer on the headless display and
// the virtual clock, checked by the flags and the pixels the screen shows.
#include "controls/drawn_areas.h"

#include <string>
#include <vector>

#include "platform/gdi/afxgdi.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

constexpr RECT kClose{260, 6, 280, 24};
constexpr RECT kOk{140, 150, 200, 175};
constexpr RECT kCancel{210, 150, 270, 175};
constexpr COLORREF kNormal = RGB(40, 40, 40), kLit = RGB(0, 0, 200);
constexpr DWORD kHoverMs = 10;

// A window that draws each area in kLit while its flag is set, in kNormal
// otherwise, and counts its paints.
class AreasWindow : public CWnd {
 public:
  explicit AreasWindow(vq::DrawnAreas::Repaint repaint)
      : areas(*this, {{&kClose, &close}, {&kOk, &ok, &cancel}, {&kCancel, &cancel, &ok}}, kHoverMs, repaint) {}

  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    const CPoint point(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    if (m == WM_MOUSEMOVE) areas.OnMouseMove(point);
    if (m == WM_MOUSEHOVER) areas.OnMouseHover(point);
    if (m == WM_PAINT) {
      CPaintDC dc(this);
      dc.FillSolidRect(0, 0, 300, 200, kNormal);
      for (auto [pRect, flag] : {std::pair{&kClose, close}, std::pair{&kOk, ok}, std::pair{&kCancel, cancel}})
        dc.FillSolidRect(pRect, flag ? kLit : kNormal);
      ++paints;
      return 0;
    }
    return CWnd::WindowProc(m, wp, lp);
  }

  int close = 0, ok = 0, cancel = 0;
  int paints = 0;
  vq::DrawnAreas areas;
};

class DrawnAreas : public UserTest, public testing::WithParamInterface<vq::DrawnAreas::Repaint> {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    ASSERT_TRUE(wnd_.CreateEx(0, nullptr, L"areas", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
    Pump();
  }
  void TearDown() override {
    wnd_.DestroyWindow();
    UserTest::TearDown();
  }
  // The pointer rests at a client point for `ms` of virtual time.
  void RestAt(POINT client, std::uint64_t ms) {
    display().MoveTo(ScreenPoint(wnd_.m_hWnd, client));
    Pump();
    WaitVirtual(ms, 1);
  }
  // What the three areas show: kLit or kNormal, at their top-left pixels.
  std::vector<bool> Shown() {
    const vq::Surface shot = Screen();
    std::vector<bool> lit;
    for (const RECT* pRect : {&kClose, &kOk, &kCancel})
      lit.push_back(PixelAt(shot, ScreenPoint(wnd_.m_hWnd, {pRect->left, pRect->top})) == kLit);
    return lit;
  }
  std::vector<bool> Flags() const { return {wnd_.close != 0, wnd_.ok != 0, wnd_.cancel != 0}; }

  AreasWindow wnd_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Repaints, DrawnAreas,
                         testing::Values(vq::DrawnAreas::Repaint::kWindowNow, vq::DrawnAreas::Repaint::kAreas),
                         [](const auto& info) {
                           return std::string(info.param == vq::DrawnAreas::Repaint::kAreas ? "Areas" : "WindowNow");
                         });

// A click is in the area that holds its point; the right and bottom edges
// belong to none.
TEST_P(DrawnAreas, AClickFindsTheAreaOfItsPoint) {
  struct Case {
    POINT point;
    int area;
  };
  const Case cases[] = {{{260, 6}, 0},    {{279, 23}, 0},  {{280, 10}, -1}, {{140, 150}, 1},  {{199, 174}, 1},
                        {{200, 160}, -1}, {{210, 150}, 2}, {{269, 174}, 2}, {{150, 175}, -1}, {{5, 5}, -1}};
  for (const Case& c : cases) EXPECT_EQ(wnd_.areas.At(c.point), c.area) << c.point.x << "," << c.point.y;
}

// The pointer resting on an area lights it once the hover time has passed,
// and it shows lit; OK and Cancel put each other out, the close button
// leaves them as they are; leaving every area puts all of them out.
TEST_P(DrawnAreas, RestingOnAnAreaLightsItAndPutsItsPartnerOut) {
  using Lit = std::vector<bool>;
  RestAt({150, 160}, kHoverMs / 2);
  EXPECT_EQ(Flags(), (Lit{false, false, false})) << "not before the hover time";
  WaitVirtual(kHoverMs, 1);
  EXPECT_EQ(Flags(), (Lit{false, true, false}));
  EXPECT_EQ(Shown(), (Lit{false, true, false}));

  RestAt({220, 160}, 2 * kHoverMs);
  EXPECT_EQ(Flags(), (Lit{false, false, true})) << "Cancel puts OK out";
  EXPECT_EQ(Shown(), (Lit{false, false, true}));

  RestAt({265, 10}, 2 * kHoverMs);
  EXPECT_EQ(Flags(), (Lit{true, false, true})) << "the close button has no partner";
  EXPECT_EQ(Shown(), (Lit{true, false, true}));

  RestAt({20, 100}, 2 * kHoverMs);
  EXPECT_EQ(Flags(), (Lit{false, false, false}));
  EXPECT_EQ(Shown(), (Lit{false, false, false}));

  // Moves over no area with nothing lit repaint nothing.
  const int paints = wnd_.paints;
  RestAt({30, 120}, 2 * kHoverMs);
  RestAt({40, 60}, 2 * kHoverMs);
  EXPECT_EQ(wnd_.paints, paints);
}

}  // namespace
