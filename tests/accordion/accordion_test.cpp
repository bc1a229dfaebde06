// The accordion's sections by header clicks: their stacking, the content
// measure and the scroll range, folding all of them, and scrolling with
// the skinned bar and the wheel at the system's wheel lines.
#include "tests/accordion/accordion_fixture.h"

#include "controls/skin_scroll_wnd.h"
#include "platform/shell/spi.h"

using namespace vq::test;

namespace {

class Accordion : public AccordionTest {
 protected:
  void SetUp() override {
    AccordionTest::SetUp();
    Start();
  }
  int PanelHeight(int k) const { return g_anPanelImageSize[k].cy; }
  // Every header top from header 1's, each under the section above it.
  void ExpectStacked() const {
    for (int j = 1; j < SECTION_COUNT; ++j) {
      const bool open = Acc().m_abCollapsed[j - 1] == 0;
      const int above = open ? PanelRect(j - 1).bottom : HeaderTop(j - 1) + 20;
      EXPECT_EQ(HeaderTop(j), above + (open && j - 1 == SECTION_LIGHTING ? 0 : 5)) << j;
      EXPECT_EQ(g_rcSectionHeader[j].top, HeaderTop(j) + Acc().m_nScrollPos) << j;
      if (Acc().m_abCollapsed[j] == 0) {
        EXPECT_EQ(PanelRect(j).top, HeaderTop(j) + 20) << j;
      }
    }
  }
  CSkinScrollBar& Bar() const {
    auto* frame = static_cast<CSkinScrollWnd*>(CWnd::FromHandlePermanent(::GetParent(::GetParent(Acc().m_hWnd))));
    return frame->m_sbVert;
  }
};

TEST_F(Accordion, SectionsOpenAndCloseAndTheOthersFollow) {
  // At start: all closed, 25 px apart, Angle Snapping's header hidden.
  for (int k = 0; k < SECTION_COUNT; ++k) {
    EXPECT_EQ(Acc().m_abCollapsed[k], 1);
    EXPECT_EQ(HeaderTop(k), 2 + 25 * k);
    EXPECT_EQ(IsWindowVisible(Acc().m_btnHeader[k].m_hWnd) != 0, k != SECTION_ANGLE_SNAP);
  }
  EXPECT_EQ(g_nPanelContentHeight, 120);
  EXPECT_EQ(Acc().m_nContentHeight, 563);
  for (int k = 0; k < SECTION_COUNT; ++k) EXPECT_EQ(g_anPanelImageSize[k].cx, 242) << k;

  // Lighting open: Polling Rate's header directly under its panel.
  ClickHeader(SECTION_LIGHTING);
  EXPECT_TRUE(IsWindowVisible(Acc().m_dlgLighting.m_hWnd));
  ExpectStacked();
  EXPECT_EQ(HeaderTop(SECTION_REPORT_RATE), HeaderTop(SECTION_LIGHTING) + 20 + PanelHeight(SECTION_LIGHTING));
  // DPI and Mouse Speed open as well: everything below moves down.
  ClickHeader(SECTION_DPI);
  ClickHeader(SECTION_MOUSE_SPEED);
  ExpectStacked();
  const int open =
      120 + PanelHeight(SECTION_DPI) + PanelHeight(SECTION_LIGHTING) + PanelHeight(SECTION_MOUSE_SPEED) + 30;
  EXPECT_EQ(g_nPanelContentHeight, open);
  EXPECT_EQ(Acc().m_nContentHeight, std::max(563, open));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  Acc().GetScrollInfo(SB_VERT, &si);
  EXPECT_EQ(si.nMax, Acc().m_nContentHeight - 1);
  EXPECT_EQ(static_cast<int>(si.nPage), 561);
  // DPI closed again: the sections below, open panels with them, move up.
  ClickHeader(SECTION_DPI);
  EXPECT_FALSE(IsWindowVisible(Acc().m_dlgDPISetting.m_hWnd));
  EXPECT_EQ(HeaderTop(SECTION_LIGHTING), 27);
  ExpectStacked();
  // Folding all brings every header back 25 px apart.
  Acc().CollapseAllSections();
  EXPECT_EQ(g_nPanelContentHeight, 120);
  for (int k = 0; k < SECTION_COUNT; ++k) {
    EXPECT_EQ(HeaderTop(k), 2 + 25 * k) << k;
    EXPECT_FALSE(IsWindowVisible(Acc().Panel(k).m_hWnd)) << k;
  }
}

TEST_F(Accordion, AHeaderClickClearsTheButtonSelection) {
  ClickButton(dlg_->m_btnHdrAssign);
  // Selected while its menu is open; the menu closed, a header click
  // leaves nothing selected.
  ClickAssignButton(2, [] { EXPECT_EQ(g_nSelectedButton, 2); });
  ClickHeader(SECTION_WHEEL);
  EXPECT_EQ(g_nSelectedButton, -1);
}

TEST_F(Accordion, ScrollsWithTheSkinnedBarAndTheWheelWithinItsRange) {
  for (int k = SECTION_WHEEL; k >= SECTION_DPI; --k) ClickHeader(k);  // the lower first, while all show
  const int limit = Acc().m_nContentHeight - Acc().m_nScrollPage;
  ASSERT_GT(limit, 240);
  const int top = HeaderTop(SECTION_DPI);
  auto expectAt = [&](int pos, const char* what) {
    EXPECT_EQ(Acc().m_nScrollPos, pos) << what;
    EXPECT_EQ(HeaderTop(SECTION_DPI), top - pos) << what << ": the contents moved with it";
    WaitVirtual(600);  // the frame's timer copies the position to the skinned bar
    EXPECT_EQ(Bar().m_si.nPos, pos) << what;
  };
  // The skinned bar's arrows step 60 px.
  const CRect bar = [&] {
    CRect rc;
    Bar().GetWindowRect(&rc);
    return rc;
  }();
  ClickAt({bar.CenterPoint().x, bar.bottom - 4});
  expectAt(60, "line down");
  ClickAt({bar.CenterPoint().x, bar.top + 4});
  expectAt(0, "line up");
  ClickAt({bar.CenterPoint().x, bar.top + 4});
  expectAt(0, "never above 0");

  // The wheel: one notch is one step up to five lines, lines / 3 steps
  // from six, one page at the one-screen setting; never beyond the range.
  struct Case {
    UINT lines;
    int delta;
    int expected;
  };
  ClickIn(Acc(), 245, 10);  // the focus to the accordion, by its background
  for (Case c : {Case{3, -120, 60}, Case{3, -40, 60}, Case{6, -120, 120}, Case{WHEEL_PAGESCROLL, -120, 561},
                 Case{10, -360, 600}}) {
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0));
    Wheel(In(Acc(), 100, 100), 120 * 20);
    ASSERT_EQ(Acc().m_nScrollPos, 0);
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, c.lines, nullptr, 0));
    Wheel(In(Acc(), 100, 100), c.delta);
    expectAt(std::min(c.expected, limit), std::to_string(c.lines).c_str());
  }
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0));
  Wheel(In(Acc(), 100, 100), 120);
  expectAt(0, "a page up from the end, not above 0");
}

}  // namespace
