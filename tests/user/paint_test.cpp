/*
 * Checks painting in the user layer. One group of tests covers the order and number of frame,
 * client and erase messages, including a frame-paint handler that hides its own window and a
 * window subclassed from a WH_CALLWNDPROC hook. Another group composes retained window surfaces
 * with vq::ComposeScreen and vq::ComposeWindow and reads their pixels. That group covers child
 * stacking and clipping, LockWindowUpdate and ScrollWindow. FillOnPaint builds the paint handlers,
 * Pixel reads a surface, and Bgr builds the value to compare against.
 */
#include <filesystem>

#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

class Paint : public UserTest {};

// The handler fills the whole client rectangle between BeginPaint and EndPaint, which also
// validates it. It returns true with result 0, so only WM_PAINT is taken over and every other
// message returns false.
Handler FillOnPaint(COLORREF color) {
  return [color](HWND self, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(self, &ps);
    HBRUSH b = CreateSolidBrush(color);
    RECT rc;
    GetClientRect(self, &rc);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    EndPaint(self, &ps);
    *r = 0;
    return true;
  };
}

// The top byte is masked off, so only the 24 colour bits are compared.
std::uint32_t Pixel(const vq::Surface& s, int x, int y) { return s.Row(y)[x] & 0xFFFFFF; }
// Red goes in bits 16 to 23, unlike the RGB macro, which puts red in the low byte. So Bgr(255, 0,
// 0) is 0xFF0000, the value a red surface pixel must hold.
constexpr std::uint32_t Bgr(BYTE r, BYTE g, BYTE b) { return (r << 16) | (g << 8) | b; }

// hides starts at 2, so the first two shows each get one WM_NCPAINT, and the handler hides the
// window from inside it. The third show finds hides at 0, lets the message through and stays
// visible. That gives 3 WM_NCPAINT in all, one per show, each before any WM_PAINT.
TEST_F(Paint, OneNcPaintPerShowBeforeTheFirstPaint) {
  int hides = 2;
  HWND main = Make(WS_POPUP, 0, 0, 100, 100, nullptr, [&](HWND self, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_NCPAINT || hides == 0) return false;
    --hides;
    ShowWindow(self, SW_HIDE);  // hides itself from its frame paint
    *r = 0;
    return true;
  });
  HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main);
  ShowWindow(main, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(main));
  ShowWindow(main, SW_SHOWNORMAL);
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_EQ(hides, 0);
  ShowWindow(main, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(main));
  Pump();
  EXPECT_EQ(Count(main, WM_NCPAINT), 3);
  EXPECT_EQ(Seen(child, {WM_NCPAINT, WM_PAINT}), (std::vector<UINT>{WM_NCPAINT, WM_PAINT}));
  Log().clear();
  InvalidateRect(main, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Count(main, WM_NCPAINT), 0) << "a client invalidation does not repaint the frame";
  EXPECT_EQ(Count(main, WM_PAINT), 1);
  SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  Pump();
  EXPECT_EQ(Count(main, WM_NCPAINT), 1) << "a frame change does";
}

std::vector<HWND> g_subclassedNcPaint;
WNDPROC g_oldProc;
// FrameProc records the window of every WM_NCPAINT it sees and passes every message on to the
// procedure it replaced.
LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCPAINT) g_subclassedNcPaint.push_back(h);
  return CallWindowProcW(g_oldProc, h, m, wp, lp);
}
LRESULT CALLBACK SubclassOnCreate(int code, WPARAM wp, LPARAM lp) {
  auto* c = reinterpret_cast<CWPSTRUCT*>(lp);
  if (code == HC_ACTION && c->message == WM_CREATE) {
    wchar_t name[10];
    // GetClassNameW must return 9, the length of "TestPlain", before the names are compared.
    // g_oldProc holds one saved procedure, so only one window is subclassed at a time.
    if (GetClassNameW(c->hwnd, name, 10) == 9 && std::wstring(name) == L"TestPlain")
      g_oldProc =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrW(c->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrameProc)));
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// The hook is removed right after creation. The subclass it set during WM_CREATE must still be in
// place, and the single WM_NCPAINT from SW_SHOWNA must reach FrameProc.
TEST_F(Paint, WindowSubclassedFromTheHookGetsItsNcPaint) {
  g_subclassedNcPaint.clear();
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, SubclassOnCreate, nullptr, GetCurrentThreadId());
  HWND menu = Make(WS_POPUP | WS_BORDER, 10, 10, 80, 60, nullptr, nullptr, L"TestPlain");
  UnhookWindowsHookEx(hook);
  ShowWindow(menu, SW_SHOWNA);
  EXPECT_EQ(g_subclassedNcPaint, std::vector<HWND>{menu});
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(menu, GWLP_WNDPROC)), FrameProc);
}

// The parent gets WM_PAINT and its erase before the child does. The child's handler reports that
// it did not erase.
TEST_F(Paint, ParentBeforeChildrenWithEraseFromBeginPaint) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_ERASEBKGND) return false;
    *r = FALSE;  // did not erase
    return true;
  });
  Pump();
  std::vector<std::pair<HWND, UINT>> got;
  for (const Rec& r : Log())
    if (r.msg == WM_PAINT || r.msg == WM_ERASEBKGND) got.emplace_back(r.hwnd, r.msg);
  std::vector<std::pair<HWND, UINT>> want = {
      {top, WM_PAINT}, {top, WM_ERASEBKGND}, {child, WM_PAINT}, {child, WM_ERASEBKGND}};
  EXPECT_EQ(got, want);
  // fErase tells the painter the background is still to be erased.
  BOOL fErase = -1;
  // The replacement handler again reports no erase and records ps.fErase. It starts at -1, so a
  // paint that never ran would show. Invalidating with erase must give TRUE, and invalidating
  // without erase must give FALSE.
  Handlers()[child] = [&](HWND self, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m == WM_ERASEBKGND) {
      *r = 0;
      return true;
    }
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(self, &ps);
    fErase = ps.fErase;
    EndPaint(self, &ps);
    return true;
  };
  InvalidateRect(child, nullptr, TRUE);
  UpdateWindow(child);
  EXPECT_EQ(fErase, TRUE);
  InvalidateRect(child, nullptr, FALSE);
  UpdateWindow(child);
  EXPECT_EQ(fErase, FALSE);
}

// Nothing here has a frame, so top covers screen 10..110 in red. limit covers 20..60 and paints
// nothing. inner would cover 40..100, but it is cut to limit, leaving blue only on 40..60. The
// checked points follow from that. At (15,15) only top shows; (25,25) falls on limit, which shows
// top's red; (45,45) is inner's blue. (70,70) is inside inner's own rectangle but outside limit,
// so it shows red, and (5,5) lies outside top, on the desktop.
TEST_F(Paint, RetainedSurfacesComposeChildrenOverParentsClippedToAncestors) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, FillOnPaint(RGB(255, 0, 0)));
  HWND limit = Make(WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, top);  // paints nothing: transparent
  HWND inner = Make(WS_CHILD | WS_VISIBLE, 20, 20, 60, 60, limit, FillOnPaint(RGB(0, 0, 255)));
  (void)inner;
  Pump();
  vq::Surface screen = vq::ComposeScreen();
  EXPECT_EQ(Pixel(screen, 15, 15), Bgr(255, 0, 0));
  EXPECT_EQ(Pixel(screen, 25, 25), Bgr(255, 0, 0)) << "the unpainted clip window lets the parent show";
  EXPECT_EQ(Pixel(screen, 45, 45), Bgr(0, 0, 255));
  EXPECT_EQ(Pixel(screen, 70, 70), Bgr(255, 0, 0)) << "inner is cut to LIMIT's client area";
  EXPECT_EQ(Pixel(screen, 5, 5), 0u) << "the desktop";
  // Drawing over the whole client area later does not hide the children.
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  screen = vq::ComposeScreen();
  EXPECT_EQ(Pixel(screen, 45, 45), Bgr(0, 0, 255));
  // The process id in the name keeps runs that share the temporary directory apart. The file must
  // be non-empty and is removed afterwards.
  std::string path = testing::TempDir() + "/user_compose_" + std::to_string(GetCurrentProcessId()) + ".png";
  ASSERT_TRUE(vq::WriteSurfacePng(vq::ComposeWindow(top), std::wstring(path.begin(), path.end())));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  std::filesystem::remove(path);
}

// The handler calls FillOnPaint afresh on each message and captures color by reference, so it
// always paints the current colour. While top is locked, neither the repaint in yellow nor the
// white fill through GetDC may change it from green. After unlocking, the pending repaint shows
// yellow.
TEST_F(Paint, LockWindowUpdateSuppressesDrawingUntilUnlocked) {
  COLORREF color = RGB(0, 255, 0);
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, [&](HWND self, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    return FillOnPaint(color)(self, m, w, l, r);
  });
  Pump();
  ASSERT_TRUE(LockWindowUpdate(top));
  EXPECT_FALSE(LockWindowUpdate(top)) << "one window at a time";
  color = RGB(255, 255, 0);
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  HDC dc = GetDC(top);
  RECT rc{0, 0, 50, 50};
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(top, dc);
  EXPECT_EQ(Pixel(vq::ComposeWindow(top), 5, 5), Bgr(0, 255, 0));
  LockWindowUpdate(nullptr);
  Pump();
  EXPECT_EQ(Pixel(vq::ComposeWindow(top), 5, 5), Bgr(255, 255, 0));
  DestroyWindow(top);  // its procedure reads `color`, a local of this test
}

// top spans y 0..200. Scrolling by -30 moves the panel from 50 to 20 and exposes the bottom strip
// from 200 - 30 = 170 to 200 as the update region.
TEST_F(Paint, ScrollWindowMovesChildrenAndInvalidatesTheStrip) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 200);
  HWND panel = Make(WS_CHILD | WS_VISIBLE, 0, 50, 100, 20, top);
  Pump();
  ScrollWindow(top, 0, -30, nullptr, nullptr);
  RECT r;
  GetWindowRect(panel, &r);
  EXPECT_EQ(r.top, 20);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(top, &u, FALSE));
  EXPECT_EQ(u.top, 170);
  EXPECT_EQ(u.bottom, 200);
}

}  // namespace
