// The mouse picture and the left column as the screen shows them: the hot
// spot lit for the selected assignment button, the view tabs, and the
// folding of the two left sections.
#include "platform/user/inspect.h"
#include "tests/main_window/main_window_fixture.h"

using namespace vq::test;

namespace {

class Picture : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PlugMouse();
    Start();
  }
  // A point inside each hot spot's shape, in the window's client area.
  struct Spot {
    int k;
    POINT inside;
  };
  static constexpr Spot kFront[] = {{0, {470, 150}}, {1, {600, 150}}, {2, {540, 185}}, {3, {540, 265}},
                                    {4, {400, 252}}, {5, {400, 196}}, {6, {540, 223}}};
  static constexpr Spot kSide[] = {
      {7, {616, 315}}, {8, {583, 268}}, {9, {537, 258}}, {10, {529, 309}}, {11, {491, 261}}};
  // The glow of a lit spot is red; an unlit one is grey.
  static bool Lit(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 110 && GetBValue(c) < 90; }
  static bool Unlit(COLORREF c) {
    return GetRValue(c) < 110 && std::abs(GetRValue(c) - GetGValue(c)) < 12 && GetRValue(c) > 30;
  }
  // The spots of the view shown that are lit, in the main window as it
  // draws itself (a menu or a box over it does not count).
  std::vector<int> LitSpots(const Spot* first, const Spot* last) {
    Pump();
    const vq::Surface shot = vq::ComposeWindow(hMain_);
    std::vector<int> lit;
    for (const Spot* s = first; s != last; ++s) {
      const std::uint32_t argb = shot.Row(s->inside.y)[s->inside.x];
      const COLORREF c = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
      if (Lit(c))
        lit.push_back(s->k);
      else
        EXPECT_TRUE(Unlit(c)) << "spot of k " << s->k << " shows " << std::hex << c;
    }
    return lit;
  }
};

TEST_F(Picture, TheSelectedButtonLightsItsSpotAndOnlyThat) {
  // Nothing selected: every spot of the front view unlit.
  EXPECT_EQ(LitSpots(std::begin(kFront), std::end(kFront)), std::vector<int>{});
  ClickButton(dlg_->m_btnHdrAssign);  // the assignment buttons show
  struct Case {
    int view;  // the tab clicked first
    int k;     // the button clicked
  } cases[] = {{MOUSE_VIEW_FRONT, 3}, {MOUSE_VIEW_FRONT, 5}, {MOUSE_VIEW_FRONT, 0}, {MOUSE_VIEW_SIDE, 7},
               {MOUSE_VIEW_SIDE, 11}, {MOUSE_VIEW_SIDE, 9},  {MOUSE_VIEW_FRONT, 6}, {MOUSE_VIEW_FRONT, 1},
               {MOUSE_VIEW_SIDE, 10}, {MOUSE_VIEW_SIDE, 8},  {MOUSE_VIEW_FRONT, 4}, {MOUSE_VIEW_FRONT, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("k " + std::to_string(c.k));
    ClickButton(c.view == MOUSE_VIEW_FRONT ? dlg_->m_btnViewFront : dlg_->m_btnViewSide);
    ASSERT_TRUE(IsWindowVisible(dlg_->m_btnAssign[c.k].m_hWnd)) << "on the view's page";
    // Selected while its menu is open (k 0, the only Click button, has a
    // refusal box over the picture instead).
    ClickAssignButton(c.k, [&] {
      EXPECT_EQ(g_nSelectedButton, c.k);
      EXPECT_TRUE(dlg_->m_btnAssign[c.k].m_bChecked);
      if (c.view == MOUSE_VIEW_FRONT)
        EXPECT_EQ(LitSpots(std::begin(kFront), std::end(kFront)), std::vector<int>{c.k});
      else
        EXPECT_EQ(LitSpots(std::begin(kSide), std::end(kSide)), std::vector<int>{c.k});
      SaveScreenshot("k" + std::to_string(c.k));
      EXPECT_TRUE(EveryImageLoaded());
    });
    // The menu closed clears the selection.
    EXPECT_EQ(g_nSelectedButton, -1);
    EXPECT_FALSE(dlg_->m_btnAssign[c.k].m_bChecked);
    if (c.view == MOUSE_VIEW_FRONT) {
      EXPECT_EQ(LitSpots(std::begin(kFront), std::end(kFront)), std::vector<int>{});
    }
  }
}

TEST_F(Picture, SwitchingTheViewClearsTheSelection) {
  ClickButton(dlg_->m_btnHdrAssign);
  ClickAssignButton(1, [] { EXPECT_EQ(g_nSelectedButton, 1); });
  ClickButton(dlg_->m_btnViewSide);
  EXPECT_EQ(g_nSelectedButton, -1);
  EXPECT_EQ(g_nMouseView, MOUSE_VIEW_SIDE);
  EXPECT_EQ(g_nAssignPage, 1);
  EXPECT_TRUE(dlg_->m_btnViewSide.m_bChecked);
  EXPECT_FALSE(dlg_->m_btnViewFront.m_bChecked);
  EXPECT_EQ(LitSpots(std::begin(kSide), std::end(kSide)), std::vector<int>{});
  // The side page: k 7..11 only, "Button 8" beside k 11.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(IsWindowVisible(dlg_->m_btnAssign[k].m_hWnd) != FALSE, k >= 7) << k;
  EXPECT_EQ(ClientRectOf(dlg_->m_btnAssign[11]).top, 154);
  EXPECT_EQ(ClientRectOf(dlg_->m_btnAssign[7]).top, 154 + 4 * 20);
}

// The section below a header moves down by the height of the section
// above it that is unfolded; the sliders always sit 25 and 70 pixels below
// the top of their section, and its background moves with them.
TEST_F(Picture, FoldingMovesTheSectionsBelow) {
  const int h = g_nAssignPanelHeight;
  ASSERT_EQ(h, 174);
  // The slider groove's left edge in the sensitivity background, beside
  // the X slider of a section whose body starts at c.
  auto grooveShownAt = [&](int c) { return PixelAt(At(36, c + 30)) == RGB(56, 56, 60); };
  struct Step {
    const char* what;
    CBitmapBtn CMouseConfigurationDlg::*header;
    bool assignOpen, sensOpen;
  } steps[] = {
      {"axis unfolded", &CMouseConfigurationDlg::m_btnHdrAxis, false, true},
      {"assignment unfolded too", &CMouseConfigurationDlg::m_btnHdrAssign, true, true},
      {"axis folded", &CMouseConfigurationDlg::m_btnHdrAxis, true, false},
      {"axis unfolded again", &CMouseConfigurationDlg::m_btnHdrAxis, true, true},
      {"assignment folded", &CMouseConfigurationDlg::m_btnHdrAssign, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ClickButton((*dlg_).*s.header);
    const int dy = s.assignOpen ? h : 0;
    const int c = 202 + dy;
    EXPECT_EQ(dlg_->m_bAssignCollapsed, !s.assignOpen);
    EXPECT_EQ(dlg_->m_bSensCollapsed, !s.sensOpen);
    EXPECT_EQ(ClientRectOf(dlg_->m_btnHdrMacro).top, 132 + dy);
    EXPECT_EQ(ClientRectOf(dlg_->m_btnHdrGun).top, 157 + dy);
    EXPECT_EQ(ClientRectOf(dlg_->m_btnHdrAxis).top, 182 + dy);
    EXPECT_EQ(VisibleAssignButtons(), s.assignOpen ? 7 : 0);
    EXPECT_EQ(IsWindowVisible(dlg_->m_markerX.m_hWnd) != FALSE, s.sensOpen);
    EXPECT_EQ(ClientRectOf(dlg_->m_markerX).top, c + 25);
    EXPECT_EQ(ClientRectOf(dlg_->m_markerY).top, c + 70);
    EXPECT_EQ(dlg_->m_markerX.m_rect.top, c + 25);
    EXPECT_EQ(grooveShownAt(c), s.sensOpen);
    EXPECT_FALSE(grooveShownAt(s.assignOpen ? 202 : 202 + h)) << "nothing left where the section is not";
    if (s.assignOpen) {
      // Page 0 puts k 0, 1, 2, 4, 3, 5, 6 in rows 0..6.
      const int rowOf[7] = {0, 1, 2, 4, 3, 5, 6};
      for (int k = 0; k < 7; ++k) EXPECT_EQ(ClientRectOf(dlg_->m_btnAssign[k]).top, 154 + 20 * rowOf[k]) << k;
    }
  }
  SaveScreenshot("assignment-folded-axis-open");
  EXPECT_TRUE(EveryImageLoaded());
}

}  // namespace
