// The test kit itself: each input helper reaches the window under the
// pointer or the focus as a user's input would, waits move only the virtual
// clock, and the probes read what the screen shows.
#include "tests/support/window_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

// Adds nothing to UserTest; every test below uses the fixture's Make, Pump, Log and input helpers
// as they are.
class WindowKit : public UserTest {};

// The messages of one window with the given codes, with their parameters.
std::vector<Rec> Received(HWND hwnd, std::initializer_list<UINT> which) {
  // Walks the whole recorded log in order, so the result keeps the order in which the window
  // received the messages; an empty `which` gives an empty vector.
  std::vector<Rec> out;
  for (const Rec& r : Log())
    if (r.hwnd == hwnd && std::find(which.begin(), which.end(), r.msg) != which.end()) out.push_back(r);
  return out;
}

TEST_F(WindowKit, ClicksByPointWindowAndControlIdLandWhereAimed) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
  // A class without double clicks: the two clicks on it stay two.
  HWND child = Make(WS_CHILD | WS_VISIBLE, 50, 40, 60, 20, top, nullptr, L"TestPlain", 1042);
  // Pumping and then clearing the log drops the messages from creating and showing the windows, so
  // only the clicks are counted.
  Pump();
  Log().clear();

  // The top window's client area starts at screen (100, 100), so screen (110, 120) is client (10,
  // 20).
  Click(POINT{110, 120});   // client (10, 20) of the top window
  // The child is 60 by 20, so its centre is (30, 10) in its own client coordinates.
  ClickControl(top, 1042);  // the child's centre, client (30, 10)
  Click(child);
  // Only the first click lands on the top window; the other two are aimed at the child, so exactly
  // one press is expected here.
  const std::vector<Rec> downs = Received(top, {WM_LBUTTONDOWN});
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].lp, MAKELPARAM(10, 20));
  const std::vector<Rec> childDowns = Received(child, {WM_LBUTTONDOWN, WM_LBUTTONUP});
  // Two clicks on the child, each a press and a release, give four records, and all four carry the
  // centre.
  ASSERT_EQ(childDowns.size(), 4u);
  for (const Rec& r : childDowns) EXPECT_EQ(r.lp, MAKELPARAM(30, 10));
  EXPECT_EQ(Control(top, 1042), child);
  // ScreenPoint adds the window's origin to the client point: 100 + 5 = 105.
  EXPECT_EQ(ScreenPoint(top, {5, 6}).x, 105);
}

TEST_F(WindowKit, DragPressesMovesInStepsAndReleasesAtTheEnd) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  Pump();
  Log().clear();
  Drag({10, 10}, {110, 60}, 4);
  // One move reaches the start, then the press, four steps to the end point and the release there.
  EXPECT_EQ(Seen(top, {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}),
            (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE,
                               WM_LBUTTONUP}));
  const std::vector<Rec> up = Received(top, {WM_LBUTTONUP});
  ASSERT_EQ(up.size(), 1u);
  // The window sits at (0, 0), so screen and client coordinates agree and the release carries the
  // end point itself.
  EXPECT_EQ(up[0].lp, MAKELPARAM(110, 60));
}

TEST_F(WindowKit, WheelAndTypingGoToTheFocusWindow) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  Pump();
  SetFocus(top);
  Log().clear();
  Wheel(top, -WHEEL_DELTA);
  const std::vector<Rec> wheel = Received(top, {WM_MOUSEWHEEL});
  ASSERT_EQ(wheel.size(), 1u);
  // The wheel delta is in the high word of wParam; casting it to short keeps the negative sign.
  EXPECT_EQ(static_cast<short>(HIWORD(wheel[0].wp)), -WHEEL_DELTA);

  Type(L"aB1.?");
  std::wstring typed;
  for (const Rec& r : Received(top, {WM_CHAR})) typed += static_cast<wchar_t>(r.wp);
  EXPECT_EQ(typed, L"aB1.?");
  // Five keys, and shift held around two of them.
  EXPECT_EQ(Count(top, WM_KEYDOWN), 7);
  Press(VK_F1);
  const std::vector<Rec> downs = Received(top, {WM_KEYDOWN});
  // F1 adds one more key-down, the last in the log.
  ASSERT_EQ(downs.size(), 8u);
  EXPECT_EQ(downs.back().wp, static_cast<WPARAM>(VK_F1));
}

TEST_F(WindowKit, WaitVirtualFiresTimersWhenTheyAreDueAndOnlyThen) {
  int fired = 0;
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_TIMER) ++fired;
    return false;
  });
  SetTimer(top, 1, 100, nullptr);
  // At 90 ms the 100 ms timer is not yet due.
  WaitVirtual(90);
  EXPECT_EQ(fired, 0);
  // 110 ms in all: the timer has fired once.
  WaitVirtual(20);
  EXPECT_EQ(fired, 1);
  WaitVirtual(300);
  // 410 ms in all: it has also fired at 200, 300 and 400 ms, four times in total.
  EXPECT_EQ(fired, 4);
  KillTimer(top, 1);
}

TEST_F(WindowKit, ProbesReadThePaintedPixelsAndTheScreenshotIsWritten) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 20, 30, 80, 60, nullptr, [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT left = {0, 0, 40, 60}, right = {40, 0, 80, 60};
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 200));
    FillRect(dc, &left, red);
    FillRect(dc, &right, blue);
    DeleteObject(red);
    DeleteObject(blue);
    EndPaint(h, &ps);
    return true;
  });
  // The window's client area starts at (20, 30), so screen (21, 31) is client (1, 1), in the red
  // left half.
  EXPECT_EQ(PixelAt({21, 31}), RGB(200, 0, 0));
  // Client (79, 59) is the bottom-right pixel, in the blue right half.
  EXPECT_EQ(PixelOf(top, {79, 59}), RGB(0, 0, 200));
  EXPECT_EQ(PixelAt({5, 5}), RGB(0, 0, 0)) << "the desktop";
  // The window spans screen x 20 to 100 and y 30 to 90, inside the 200 by 200 square, so the whole
  // 40 by 60 blue half is counted: 2400 pixels.
  EXPECT_EQ(CountPixels({0, 0, 200, 200}, [](COLORREF c) { return c == RGB(0, 0, 200); }), 40 * 60);
  const std::string path = SaveScreenshot("two_halves");
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  // The file name joins the suite name, the test name and the name given to SaveScreenshot.
  EXPECT_NE(path.find("WindowKit.ProbesReadThePaintedPixelsAndTheScreenshotIsWritten-two_halves.png"),
            std::string::npos);
}

}  // namespace
