// A window of skinned buttons made from the generated skin images, with
// Latin and Chinese captions, composed headless and probed pixel by pixel.
#include <cstdlib>

#include "controls/bitmap_btn.h"
#include "platform/base/unicode.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

// The fixture is UserTest as it is, with nothing added.
class Screenshot : public UserTest {};

// The dark surface the buttons sit on.
class Panel : public CWnd {
 public:
  // The panel paints a dark grey background on erase, so bright caption pixels stand out against
  // it. Returning TRUE marks the background as already erased.
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if (m == WM_ERASEBKGND) {
      RECT rc;
      GetClientRect(&rc);
      CDC::FromHandle(reinterpret_cast<HDC>(wp))->FillSolidRect(&rc, RGB(30, 30, 30));
      return TRUE;
    }
    return CWnd::WindowProc(m, wp, lp);
  }
};

TEST_F(Screenshot, SkinnedButtonsWithLatinAndChineseCaptions) {
  // This variable gives the generated program folder, and the test fails at once without it.
  const char* dist = std::getenv("VQ318_TEST_DIST");
  ASSERT_NE(dist, nullptr);
  const std::wstring skins = vq::Utf8ToWide(dist) + L"\\skins\\";
  CBitmap images[3];
  const wchar_t* files[3] = {L"button-cancel-normal.png", L"button-cancel-over.png", L"button-cancel-leave.png"};
  for (int i = 0; i < 3; ++i) {
    CImage image;
    ASSERT_EQ(image.Load((skins + files[i]).c_str()), S_OK);
    // Detach hands the HBITMAP over, so the CBitmap keeps owning it after the CImage is destroyed.
    images[i].Attach(image.Detach());
  }

  Panel panel;
  // The panel's client area starts at screen (50,50). Button i therefore appears with its left
  // edge at 55 + 63i and its top at 65, and the probes below use these coordinates.
  ASSERT_TRUE(panel.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 50, 50, 260, 60, nullptr, nullptr));
  struct Caption {
    const wchar_t* text;
    const wchar_t* face;
  } captions[] = {{L"Apply", L"Arial"}, {L"应用", L"黑体"}, {L"Übernehmen jetzt", L"Arial"}, {L"重置", L"宋体"}};
  CBitmapBtn buttons[4];
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(buttons[i].Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(5 + 63 * i, 15, 62 + 63 * i, 45),
                                  &panel, 0));
    // Each button crops 57x30 from the images, with the normal image used for both the first and
    // last slots.
    buttons[i].SetBitmaps(CRect(0, 0, 57, 30), &images[0], &images[1], &images[2], &images[0]);
    buttons[i].m_strText = captions[i].text;
    buttons[i].m_strFontName = captions[i].face;
    buttons[i].m_nFontHeight = 13;
    buttons[i].m_nAlign = 0;
  }
  // Only the fourth button is checked, so the colour check below expects red at that one.
  buttons[3].SetCheck(1);
  Pump();

  const vq::Surface screen = Screen();
  SaveScreenshot("skinned_buttons");  // kept for a look at it, in <build>/screenshots
  auto at = [&](int x, int y) { return screen.Row(y)[x] & 0xFFFFFFu; };
  // This counts the pixels in the box whose green byte exceeds 150, taken as caption strokes on
  // the dark panel.
  auto bright = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += ((at(x, y) >> 8) & 0xFF) > 150;
    return n;
  };
  for (int i = 0; i < 4; ++i) {
    const int left = 55 + 63 * i, top = 65;
    EXPECT_GT(bright(left + 4, top + 5, left + 52, top + 25), 10) << "caption of button " << i;
    // The band just under the button's top edge must stay free of strokes.
    EXPECT_EQ(bright(left + 4, top + 1, left + 52, top + 5), 0) << "caption centred vertically, button " << i;
  }
  // Columns 52 to 56 of the third button, which holds the long German caption, must stay dark.
  EXPECT_EQ(bright(55 + 126 + 52, 70, 55 + 126 + 57, 90), 0) << "the long caption is cut inside the button";
  // Normal buttons grey, the checked one red.
  const std::uint32_t normal = at(55 + 10, 65 + 26), red = at(55 + 189 + 10, 65 + 26);
  // Grey means the red and blue bytes differ by less than 10, while red means the red byte is more
  // than twice the blue byte.
  EXPECT_LT(std::abs(static_cast<int>(normal >> 16) - static_cast<int>(normal & 0xFF)), 10);
  EXPECT_GT((red >> 16) & 0xFF, 2 * (red & 0xFF));
  for (auto& b : buttons) b.DestroyWindow();
  panel.DestroyWindow();
}

}  // namespace
