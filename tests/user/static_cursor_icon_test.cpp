/*
 * Checks static controls, control fonts, pointer cursors and icons through the ControlTest
 * fixture. Each test makes windows, drives the pointer or sends messages, then reads back pixels,
 * logged messages, notifications and handles. Cursor checks read the display's recorded pointer
 * shape, and icon checks read the images registered for an icon.
 */
#include "tests/support/control_test.h"

using namespace vq::test;

namespace {

class Static : public ControlTest {};

TEST_F(Static, PaintsOnTheParentsBrushAndLetsClicksThrough) {
  // The parent answers the control-colour messages with these colours; the white at (2, 2) is the
  // background painted from that answer.
  AnswerColors(RGB(0, 0, 0), RGB(255, 255, 255));
  HWND s = Control(L"Static", SS_CENTER | SS_CENTERIMAGE, 20, 20, 120, 30, 502, L"Ctrl");
  EXPECT_EQ(PixelIn(s, 2, 2), Bgr(255, 255, 255));
  EXPECT_EQ(ctlColor_.back(), static_cast<UINT>(WM_CTLCOLORSTATIC));
  // The text lies in the middle: its dark pixels straddle the centre.
  vq::Surface shot = vq::ComposeWindow(parent_);
  POINT o = ScreenPoint(s, {0, 0});
  RECT pr;
  GetWindowRect(parent_, &pr);
  // Bounding box of dark pixels in control coordinates; subtracting the parent's window origin
  // maps each point into the composed surface, and a low byte under 128 counts as dark.
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x)
      if ((shot.Row(o.y - pr.top + y)[o.x - pr.left + x] & 0xFF) < 128) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0);
  // The box midpoint must lie within 3 of (60, 15), half of 120 and 30: text spanning x 45 to 75
  // gives 60.
  EXPECT_NEAR((minX + maxX) / 2, 60, 3);
  EXPECT_NEAR((minY + maxY) / 2, 15, 3);
  Log().clear();
  Click(ScreenPoint(s, {5, 5}));
  EXPECT_EQ(Count(parent_, WM_LBUTTONDOWN), 1) << "HTTRANSPARENT: the parent gets the click";
  SetWindowTextW(s, L"New");
  Pump();
  EXPECT_EQ(Text(s), L"New");

  // With SS_NOTIFY the click instead yields exactly one STN_CLICKED notice.
  HWND notify = Control(L"Static", SS_NOTIFY, 200, 20, 50, 20, 503, L"n");
  Click(ScreenPoint(notify, {5, 5}));
  EXPECT_EQ(Notes(STN_CLICKED, notify), 1);
}

TEST_F(Static, ControlsKeepTheirFontAndUseTheSystemFontWithoutOne) {
  HWND s = Control(L"Static", 0, 20, 20, 120, 30, 1, L"x");
  EXPECT_EQ(SendMessageW(s, WM_GETFONT, 0, 0), 0);
  HFONT f = CreateFontW(13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  // Every class, the fixture's TestWnd included, must hand back the font it was given; each
  // control is destroyed before the next one reuses id 9, and the font is deleted only after all
  // of them.
  for (const wchar_t* cls : {L"Static", L"Edit", L"ListBox", L"Button", L"TestWnd"}) {
    HWND c = Control(cls, 0, 0, 0, 50, 50, 9);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    EXPECT_EQ(SendMessageW(c, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(f));
    DestroyWindow(c);
  }
  DeleteObject(f);
}

class Cursors : public ControlTest {};

TEST_F(Cursors, TheClassCursorFollowsThePointerAndTheWaitCursorNests) {
  HWND e = Control(L"Edit", 0, 20, 20, 100, 20, 1);
  HWND l = Control(L"ListBox", 0, 20, 60, 100, 60, 2);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_NE(LoadCursorW(nullptr, IDC_IBEAM), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  display().MoveTo(ScreenPoint(e, {5, 5}));
  Pump();
  EXPECT_EQ(display().Cursor(), vq::PointerShape::kIBeam);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM));
  display().MoveTo(ScreenPoint(l, {5, 5}));
  Pump();
  EXPECT_EQ(display().Cursor(), vq::PointerShape::kArrow);
  // Begins nest: the wait shape stays after the first EndWaitCursor and through pointer moves.
  vq::BeginWaitCursor();
  vq::BeginWaitCursor();
  EXPECT_EQ(display().Cursor(), vq::PointerShape::kWait);
  display().MoveTo(ScreenPoint(e, {6, 5}));
  Pump();
  EXPECT_EQ(display().Cursor(), vq::PointerShape::kWait) << "kept while waiting";
  vq::EndWaitCursor();
  EXPECT_EQ(display().Cursor(), vq::PointerShape::kWait);
  vq::EndWaitCursor();
  // After the last end the shape is the arrow held when waiting began, not the I-beam of the edit
  // now under the pointer.
  EXPECT_EQ(display().Cursor(), vq::PointerShape::kArrow) << "back to the cursor before";
  SetCursor(nullptr);
  EXPECT_EQ(display().Cursor(), vq::PointerShape::kHidden);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

class Icons : public ControlTest {};

TEST_F(Icons, LoadDrawAndKeepOnAWindow) {
  // The small image is opaque everywhere; the big one is transparent except a 16 x 16 opaque
  // square from 8 to 23.
  vq::IconImage small{16, 16, std::vector<std::uint32_t>(256, 0xFFFF0000u)};
  vq::IconImage big{32, 32, std::vector<std::uint32_t>(1024, 0x00000000u)};
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) big.pixels[y * 32 + x] = 0xFF00FF00u;  // an opaque green middle
  vq::RegisterIconResource(4242, {small, big});
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(4242));
  ASSERT_TRUE(icon);
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(4242)), icon);
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(4243)), nullptr);
  EXPECT_TRUE(LoadIconW(nullptr, IDI_APPLICATION));
  EXPECT_EQ(vq::IconImageFor(icon, 16)->width, 16);
  EXPECT_EQ(vq::IconImageFor(icon, 48)->width, 32);

  HWND w = Make(WS_CHILD | WS_VISIBLE, 0, 0, 80, 40, parent_, [&](HWND self, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(self, &ps);
    RECT rc{0, 0, 80, 40};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // At 32 the big image is used, so (2, 2) keeps the black fill and (16, 16) is green; at 16
    // from x = 40, (44, 4) is pixel (4, 4) of the small image.
    DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    DrawIconEx(dc, 40, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    EndPaint(self, &ps);
    *r = 0;
    return true;
  });
  EXPECT_EQ(PixelIn(w, 2, 2), 0u) << "transparent corner: the background shows";
  EXPECT_EQ(PixelIn(w, 16, 16), Bgr(0, 255, 0));
  EXPECT_EQ(PixelIn(w, 44, 4), Bgr(255, 0, 0)) << "the 16-pixel image for 16 pixels";

  // WM_SETICON returns the icon it replaces: 0 the first time, the icon when it is cleared. Only
  // ICON_SMALL2 falls back to the big icon.
  EXPECT_EQ(SendMessageW(parent_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
  EXPECT_EQ(SendMessageW(parent_, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));
  EXPECT_EQ(SendMessageW(parent_, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(SendMessageW(parent_, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(icon));
  EXPECT_EQ(SendMessageW(parent_, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));
}

}  // namespace
