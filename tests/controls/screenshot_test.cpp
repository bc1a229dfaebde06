// A window of owner-drawn buttons made from the generated skin images, with
// Latin and Chinese captions, composed headless and probed pixel by pixel.
#include <cstdlib>

#include "controls/png_draw.h"
#include "platform/base/unicode.h"
#include "platform/gdi/png.h"
#include "platform/user/button.h"
#include "tests/gdi/gdi_test_util.h"
#include "tests/user/harness.h"

using namespace test;

namespace {

class Screenshot : public UserTest {};

struct Caption {
  const wchar_t* text;
  const wchar_t* face;
};

TEST_F(Screenshot, SkinnedButtonsWithLatinAndChineseCaptions) {
  const char* dist = std::getenv("VQ318_TEST_DIST");
  ASSERT_NE(dist, nullptr);
  const std::wstring skins = vq::Utf8ToWide(dist) + L"\\skins\\";
  std::map<HWND, Caption> captions;
  HWND pressed = nullptr;

  HWND top = Make(WS_POPUP | WS_VISIBLE, 50, 50, 260, 60, nullptr, [&](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (m == WM_ERASEBKGND) {
      RECT rc;
      GetClientRect(h, &rc);
      CDC::FromHandle(reinterpret_cast<HDC>(wp))->FillSolidRect(&rc, RGB(30, 30, 30));
      *r = TRUE;
      return true;
    }
    if (m != WM_DRAWITEM) return false;
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    CDC* dc = CDC::FromHandle(dis->hDC);
    const wchar_t* state = (dis->itemState & ODS_SELECTED) || dis->hwndItem == pressed ? L"button-cancel-leave.png"
                                                                                        : L"button-cancel-normal.png";
    DrawPng(dc, (skins + state).c_str(), 0, 0);
    const Caption& c = captions[dis->hwndItem];
    CFont font;
    font.CreateFont(13, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, FF_MODERN, c.face);
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(253, 253, 253));
    CRect rc(dis->rcItem);
    rc.left += 4;
    rc.right -= 5;
    dc->DrawText(c.text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc->SelectObject(old);
    *r = TRUE;
    return true;
  });
  const Caption texts[] = {{L"Apply", L"Arial"}, {L"应用", L"黑体"}, {L"Übernehmen jetzt", L"Arial"}, {L"重置", L"宋体"}};
  HWND buttons[4];
  for (int i = 0; i < 4; ++i) {
    buttons[i] = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 5 + 63 * i, 15, 57, 30, top,
                                 nullptr, nullptr, nullptr);
    captions[buttons[i]] = texts[i];
  }
  pressed = buttons[3];
  Pump();

  vq::Surface screen = vq::ComposeScreen();
  // Kept for a look at it: <temp>/vq_screenshot_*/skinned_buttons.png.
  vq::WritePng(vqtest::FreshDir("screenshot") + "/skinned_buttons.png", screen, false);
  auto at = [&](int x, int y) { return screen.Row(y)[x] & 0xFFFFFFu; };
  auto bright = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += ((at(x, y) >> 8) & 0xFF) > 150;
    return n;
  };
  for (int i = 0; i < 4; ++i) {
    const int left = 55 + 63 * i, topY = 65;
    EXPECT_GT(bright(left + 4, topY + 5, left + 52, topY + 25), 10) << "caption of button " << i;
    EXPECT_EQ(bright(left + 4, topY + 1, left + 52, topY + 5), 0) << "caption centred vertically, button " << i;
  }
  // The long caption is cut with an ellipsis inside the button.
  EXPECT_EQ(bright(55 + 126 + 52, 70, 55 + 126 + 57, 90), 0);
  // Normal buttons grey, the pressed one red.
  const std::uint32_t normal = at(55 + 10, 65 + 26), red = at(55 + 189 + 10, 65 + 26);
  EXPECT_LT(std::abs(static_cast<int>(normal >> 16) - static_cast<int>(normal & 0xFF)), 10);
  EXPECT_GT((red >> 16) & 0xFF, 2 * (red & 0xFF));
}

}  // namespace
