// The accordion with each section open in turn, in English and German:
// screenshots for the eye, and no skin image missing.
#include "tests/accordion/accordion_fixture.h"

using namespace vq::test;

namespace {

class AccordionLanguages : public AccordionTest, public testing::WithParamInterface<const char*> {};

TEST_P(AccordionLanguages, EachSectionOpen) {
  WriteProgramFolder(GetParam());
  PlugMouse();
  Start();
  SaveScreenshot(std::string(GetParam()) + "-closed");
  for (int k = SECTION_DPI; k < SECTION_ANGLE_SNAP; ++k) {
    ClickHeader(k);
    ASSERT_EQ(Acc().m_abCollapsed[k], 0) << k;
    SaveScreenshot(std::string(GetParam()) + "-section" + std::to_string(k + 1));
    EXPECT_TRUE(EveryImageLoaded()) << k;
    ClickHeader(k);
  }
}

// A DPI value being typed: the edit over the value box shows the whole
// value in the panel's font, unscrolled.  The edit draws its text on the
// black text background the panel asks for, so the columns holding black
// are the text's cell; the caret beside it is white.
TEST_P(AccordionLanguages, ADpiValueBeingTyped) {
  WriteProgramFolder(GetParam());
  PlugMouse();
  Start();
  ClickHeader(SECTION_DPI);
  TypeStage(2, L"4800");
  const HWND edit = Dpi().m_editStage[2].m_hWnd;
  ASSERT_EQ(EditText(Dpi().m_editStage[2]), CString(L"4800"));
  SaveScreenshot(std::string(GetParam()) + "-dpi-typed");
  EXPECT_TRUE(EveryImageLoaded());
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CFont* old = mem.SelectObject(&Dpi().m_font);
  const CSize extent = mem.GetTextExtent(CString(L"4800"));
  mem.SelectObject(old);
  RECT rc;
  GetWindowRect(edit, &rc);
  const vq::Surface shot = Screen();
  int first = -1, last = -1;
  for (int x = rc.left; x < rc.right; ++x)
    for (int y = rc.top; y < rc.bottom; ++y)
      if (PixelAt(shot, {x, y}) == RGB(0, 0, 0)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  EXPECT_EQ(last - first + 1, extent.cx) << "the whole value shows";
  EXPECT_GT(first, rc.left);
  EXPECT_LT(last, rc.right - 1);
  // Five digits are wider than the box: the caret stays in view at the end.
  TypeOver(L"12000");
  SaveScreenshot(std::string(GetParam()) + "-dpi-typed-five");
}

INSTANTIATE_TEST_SUITE_P(Accordion, AccordionLanguages, testing::Values("EN", "DE"));

}  // namespace
