// Input through the X server: the same window messages the headless tests
// expect, from pointer and keys a user would use.
#include <atomic>
#include <thread>

#include "platform/base/clock.h"
#include "tests/x11/x11_fixture.h"

#include <X11/keysym.h>

using namespace vq::test;

namespace {

// Fixture that adds filtering of the shared message log by window and message, so a test can read
// the parameters of each record in the order they were logged.
class X11Input : public X11Test {
 protected:
  // Copies the matching records out of Log(), so a later Log().clear() or new input leaves the
  // returned vector unchanged; an empty vector means nothing matched yet.
  std::vector<Rec> Of(HWND hwnd, UINT msg) {
    std::vector<Rec> v;
    for (const Rec& r : Log())
      if (r.hwnd == hwnd && r.msg == msg) v.push_back(r);
    return v;
  }
};

TEST_F(X11Input, ClicksAndDoubleClicksReachTheWindowUnderThePointer) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
  HWND left = Make(WS_CHILD | WS_VISIBLE, 0, 0, 150, 200, top);
  HWND right = Make(WS_CHILD | WS_VISIBLE, 150, 0, 150, 200, top, nullptr, L"TestPlain");
  ASSERT_TRUE(Shown(top));
  Log().clear();
  // The top window's client area starts at screen 100,100, so 130,140 is client 30,40, which is
  // inside left (0..150 wide); the down's lParam below must carry exactly that point.
  Click(130, 140);
  ASSERT_TRUE(PumpUntil([&] { return Count(left, WM_LBUTTONUP) == 1; }));
  std::vector<Rec> downs = Of(left, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(downs[0].lp), 30);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lp), 40);
  EXPECT_TRUE(downs[0].wp & MK_LBUTTON);
  // A second click at the same spot must become a double click on left, while right, made with the
  // TestPlain class, must get two plain downs.
  Click(130, 140);
  EXPECT_TRUE(PumpUntil([&] { return Count(left, WM_LBUTTONDBLCLK) == 1; })) << "a class with CS_DBLCLKS";
  // Button 3 is the right button; x=300 is client 200 of top, inside right (150..300), so right
  // gets the right-button messages.
  Click(300, 140, 3);
  Click(300, 140, 3);
  EXPECT_TRUE(PumpUntil([&] { return Count(right, WM_RBUTTONUP) == 2; }));
  EXPECT_EQ(Count(right, WM_RBUTTONDOWN), 2) << "no double click for a class without CS_DBLCLKS";
  // The wheel goes to the focus window.
  SetFocus(right);
  Log().clear();
  MoveTo(130, 140);
  // X reports each wheel notch as a press and release of button 4 (up) or 5 (down); each pair must
  // give one WM_MOUSEWHEEL of +120 or -120, delivered to the focus window right although the
  // pointer is over left.
  Button(4, true);
  Button(4, false);
  Button(5, true);
  Button(5, false);
  ASSERT_TRUE(PumpUntil([&] { return Count(right, WM_MOUSEWHEEL) == 2; }));
  std::vector<Rec> wheel = Of(right, WM_MOUSEWHEEL);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wp), 120);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[1].wp), -120);
  POINT pt;
  // The cursor position is read in screen coordinates, so it equals the root position MoveTo set.
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 130);
  EXPECT_EQ(pt.y, 140);
}

// Clicks, the wheel and keys the server sends while the program is busy (a
// long write: nothing reads the connection meanwhile) are dropped when the
// busy stretch ends, not replayed; input after it arrives as always.
TEST_F(X11Input, InputMadeWhileTheProgramIsBusyIsDropped) {
  // Sleep inside the busy stretch runs on this virtual clock, so the 5000 stands for the write's
  // pacing without a real five-second wait.
  vq::ScopedVirtualClock clock(1000);
  bool busyDone = false;
  HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    // Only the first button-up starts the busy stretch; returning false leaves the message to its
    // normal handling.
    if (m != WM_LBUTTONUP || busyDone) return false;
    busyDone = true;
    vq::BeginBusy();
    // Everything sent here (three left clicks, a right click, a wheel notch and a space key)
    // reaches the server while no one reads the connection, and all of it must be dropped.
    for (int i = 0; i < 3; ++i) Click(200, 180);
    Click(200, 180, 3);
    Button(4, true);
    Button(4, false);
    Type(XK_space);
    Sleep(5000);  // the write's pacing, on the virtual clock
    vq::EndBusy();
    return false;
  });
  ASSERT_TRUE(Shown(top));
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; }));
  Click(200, 180);
  ASSERT_TRUE(PumpUntil([&] { return busyDone; }));
  // Gives any input still queued from the busy stretch time to arrive before the counts are taken.
  Settle(300);
  // The one down is the click that started the busy stretch.
  EXPECT_EQ(Count(top, WM_LBUTTONDOWN), 1) << "the clicks made while busy are dropped";
  EXPECT_EQ(Count(top, WM_RBUTTONDOWN), 0);
  EXPECT_EQ(Count(top, WM_MOUSEWHEEL), 0);
  EXPECT_EQ(Count(top, WM_KEYDOWN) + Count(top, WM_SYSKEYDOWN), 0);

  Click(200, 180);
  Type(XK_space);
  EXPECT_TRUE(PumpUntil([&] { return Count(top, WM_LBUTTONDOWN) == 2; })) << "a click after it arrives";
  EXPECT_TRUE(PumpUntil([&] { return Count(top, WM_KEYDOWN) + Count(top, WM_SYSKEYDOWN) == 1; }));
}

TEST_F(X11Input, TheCaptureHoldsThePointerOutsideTheWindow) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND other = Make(WS_POPUP | WS_VISIBLE, 400, 100, 200, 200);
  // The knob's screen origin is 110,110 (top at 100,100 plus 10,10); it takes the capture on its
  // own button-down and releases it on button-up.
  HWND knob = Make(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, [](HWND self, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_LBUTTONDOWN) SetCapture(self);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    return false;
  });
  ASSERT_TRUE(Shown(top) && Shown(other));
  Log().clear();
  MoveTo(115, 115);
  Button(1, true);
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() == knob; }));
  MoveTo(50, 60);    // outside every window
  MoveTo(450, 150);  // over the other window
  ASSERT_TRUE(PumpUntil([&] {
    // With a capture, positions stay relative to the knob's origin: 450-110=340 and 150-110=40 lie
    // far outside its 20x20 area, which shows the capture holds.
    return Of(knob, WM_MOUSEMOVE).size() >= 2 && Of(knob, WM_MOUSEMOVE).back().lp == MAKELPARAM(450 - 110, 150 - 110);
  }));
  // The window actually under the pointer gets no moves while the knob holds the capture.
  EXPECT_EQ(Count(other, WM_MOUSEMOVE), 0);
  Button(1, false);
  ASSERT_TRUE(PumpUntil([&] { return Count(knob, WM_LBUTTONUP) == 1; }));
  EXPECT_EQ(GetCapture(), nullptr);
  // A capture taken with no button held is a grab of its own.
  Log().clear();
  // No button is held now, so the capture must hold the pointer by itself, here out to 700,500.
  SetCapture(knob);
  MoveTo(700, 500);
  EXPECT_TRUE(PumpUntil([&] {
    auto v = Of(knob, WM_MOUSEMOVE);
    return !v.empty() && v.back().lp == MAKELPARAM(700 - 110, 500 - 110);
  }));
  ReleaseCapture();
  Log().clear();
  MoveTo(450, 150);
  // Once released, the window under the pointer gets its moves again.
  EXPECT_TRUE(PumpUntil([&] { return Count(other, WM_MOUSEMOVE) >= 1; })) << "released: the pointer is free again";
}

TEST_F(X11Input, AWindowIsDraggedByItsBackground) {
  std::atomic<bool> moving{false};
  // Answering HTCAPTION to every hit test makes a press anywhere start the move loop; moving is
  // atomic because the hand thread reads it.
  HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m == WM_ENTERSIZEMOVE) moving = true;
    if (m != WM_NCHITTEST) return false;
    *r = HTCAPTION;
    return true;
  });
  ASSERT_TRUE(Shown(top));
  // The move loop runs inside the window system until the button is
  // released: the user's hand moves meanwhile, on another thread.
  std::thread hand([&] {
    // If the loop never starts within 5000 ms, the hand leaves without releasing the button, and
    // ended below is false.
    if (!vq::test::WaitFor([&] { return moving.load(); }, 5000)) return;
    MoveTo(200, 170);
    MoveTo(260, 210);
    Button(1, false);
  });
  MoveTo(150, 150);
  Button(1, true);
  bool ended = PumpUntil([&] { return Count(top, WM_EXITSIZEMOVE) == 1; });
  // Joined before asserting, so the thread never outlives the locals it captured.
  hand.join();
  ASSERT_TRUE(ended);
  RECT r;
  GetWindowRect(top, &r);
  // The pointer went from 150,150 to 260,210, a move of 110,60, so the window's origin goes from
  // 100,100 to 210,160.
  EXPECT_EQ(r.left, 210);
  EXPECT_EQ(r.top, 160);
  ::Window child;
  int x = 0, y = 0;
  // The X window's own position is polled separately, since the server may report it after the
  // window system has updated.
  EXPECT_TRUE(PumpUntil([&] {
    XTranslateCoordinates(dpy_, XOf(top), DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    return x == 210 && y == 160;
  }));
}

TEST_F(X11Input, TypedKeysReachTheFocusWindowAsKeyMessagesAndCharacters) {
  std::wstring typed;
  HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_CHAR) typed += static_cast<wchar_t>(wp);
    return false;
  });
  ASSERT_TRUE(Shown(top));
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; }));
  SetFocus(top);
  Log().clear();
  Type(XK_h);
  Key(XK_Shift_L, true);
  Type(XK_i);
  Key(XK_Shift_L, false);
  Type(XK_1);
  Type(XK_Right);
  Type(XK_KP_Enter);
  Key(XK_Control_R, true);
  Key(XK_Control_R, false);
  // Seven key-ups: h, Shift, i, 1, Right, keypad Enter and right Control.
  ASSERT_TRUE(PumpUntil([&] { return Count(top, WM_KEYUP) == 7; }));
  // Shift turns i into I, Right and Control type nothing, and keypad Enter types a carriage
  // return.
  EXPECT_EQ(typed, L"hI1\r");
  struct Want {
    WPARAM vk;
    WORD scan;
    bool extended;
  } want[] = {{'H', 0x23, false},     {VK_SHIFT, 0x2A, false}, {'I', 0x17, false},      {'1', 0x02, false},
              {VK_RIGHT, 0x4D, true}, {VK_RETURN, 0x1C, true}, {VK_CONTROL, 0x1D, true}};
  std::vector<Rec> downs = Of(top, WM_KEYDOWN);
  ASSERT_EQ(downs.size(), std::size(want));
  for (size_t i = 0; i < downs.size(); ++i) {
    EXPECT_EQ(downs[i].wp, want[i].vk) << i;
    // lParam bits 16-23 hold the scan code and bit 24 the extended flag, which Right, keypad Enter
    // and right Control set.
    EXPECT_EQ((downs[i].lp >> 16) & 0xFF, want[i].scan) << i;
    EXPECT_EQ(((downs[i].lp >> 24) & 1) != 0, want[i].extended) << i;
  }
}

TEST_F(X11Input, ShiftIsDownWhileEitherShiftKeyIs) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  ASSERT_TRUE(Shown(top));
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; }));
  // Bit 0x8000 of GetAsyncKeyState is set while the key is down.
  auto down = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
  Key(XK_Shift_L, true);
  Key(XK_Shift_R, true);
  Key(XK_Shift_L, false);
  ASSERT_TRUE(PumpUntil([&] { return !down(VK_LSHIFT) && down(VK_RSHIFT); }));
  // VK_SHIFT stays down as long as either side's key is held.
  EXPECT_TRUE(down(VK_SHIFT)) << "the right key is still held";
  Key(XK_Shift_R, false);
  ASSERT_TRUE(PumpUntil([&] { return !down(VK_RSHIFT); }));
  EXPECT_FALSE(down(VK_SHIFT));
}

TEST_F(X11Input, ALowLevelHookSeesLeftAndRightKeysAndAHeldKeyRepeats) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  ASSERT_TRUE(Shown(top));
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; }));
  // Static because the hook is a captureless lambda turned into a function pointer; cleared
  // because a static keeps its contents between runs.
  static std::vector<KBDLLHOOKSTRUCT> seen;
  seen.clear();
  HHOOK hook = SetWindowsHookExW(
      WH_KEYBOARD_LL,
      [](int code, WPARAM, LPARAM lp) -> LRESULT {
        if (code == HC_ACTION) seen.push_back(*reinterpret_cast<KBDLLHOOKSTRUCT*>(lp));
        return 1;  // swallowed: no window sees it
      },
      nullptr, 0);
  ASSERT_NE(hook, nullptr);
  // Lets the keyboard grab the hook takes reach the server before the test's own connection tries
  // to grab.
  Settle(100);
  // The keyboard is ours while the hook is installed: no other client gets it.
  EXPECT_EQ(XGrabKeyboard(dpy_, DefaultRootWindow(dpy_), True, GrabModeAsync, GrabModeAsync, CurrentTime),
            AlreadyGrabbed);
  Log().clear();
  Key(XK_Shift_R, true);
  Key(XK_Shift_R, false);
  // Held: the server repeats the key until it is released.
  XKeyboardControl kc{};
  kc.auto_repeat_mode = AutoRepeatModeOn;
  XChangeKeyboardControl(dpy_, KBAutoRepeatMode, &kc);
  XkbSetAutoRepeatRate(dpy_, XkbUseCoreKbd, 100, 20);
  Key(XK_a, true);
  // The result is ignored: the wait only lets repeats pile up, and at least two downs are checked
  // afterwards.
  PumpUntil([&] { return seen.size() >= 6; }, 2000);
  Key(XK_a, false);
  ASSERT_TRUE(PumpUntil([&] { return !seen.empty() && (seen.back().flags & LLKHF_UP) && seen.back().vkCode == 'A'; }));
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(XGrabKeyboard(dpy_, DefaultRootWindow(dpy_), True, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess)
      << "the last hook gone, so is the grab";
  // The test's grab is dropped again, so the keyboard is free for the tests that follow.
  XUngrabKeyboard(dpy_, CurrentTime);
  XSync(dpy_, False);
  ASSERT_GE(seen.size(), 4u);
  // The hook sees the side-specific VK_RSHIFT with right Shift's scan code 0x36, not VK_SHIFT.
  EXPECT_EQ(seen[0].vkCode, DWORD{VK_RSHIFT});
  EXPECT_EQ(seen[0].scanCode, 0x36u);
  EXPECT_EQ(seen[1].flags & LLKHF_UP, DWORD{LLKHF_UP});
  int downs = 0, ups = 0;
  for (size_t i = 2; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].vkCode, DWORD{'A'});
    (seen[i].flags & LLKHF_UP) ? ++ups : ++downs;
  }
  EXPECT_GE(downs, 2) << "a held key gives repeated downs";
  EXPECT_EQ(ups, 1) << "and one release";
  EXPECT_EQ(Count(top, WM_KEYDOWN), 0) << "swallowed by the hook";
}

TEST_F(X11Input, FocusAndActivationFollowTheXFocusBetweenTwoWindows) {
  HWND a = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  HWND b = Make(WS_POPUP | WS_VISIBLE, 400, 100, 200, 100);
  ASSERT_TRUE(Shown(a) && Shown(b));
  // b, shown last, is expected to be active before the click.
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == b; }));
  ::Window focus;
  int revert;
  ASSERT_TRUE(PumpUntil([&] {
    XGetInputFocus(dpy_, &focus, &revert);
    return focus == XOf(b);
  })) << "the window system's activation takes the X focus";
  // A click activates the other window, and the X focus follows.
  Click(150, 150);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == a; }));
  EXPECT_TRUE(PumpUntil([&] {
    XGetInputFocus(dpy_, &focus, &revert);
    return focus == XOf(a);
  }));
  // Another client takes the focus: the application is no longer active.
  ::Window foreign = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 700, 400, 50, 50, 0, 0, 0);
  XMapWindow(dpy_, foreign);
  XSync(dpy_, False);
  ASSERT_TRUE(vq::test::WaitFor([&] { return Viewable(foreign); }, 10000));
  Log().clear();
  XSetInputFocus(dpy_, foreign, RevertToParent, CurrentTime);
  XSync(dpy_, False);
  // With the X focus at another client, no window is active and a gets one WM_ACTIVATEAPP.
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == nullptr; }));
  EXPECT_EQ(Count(a, WM_ACTIVATEAPP), 1);
  // The focus comes back to b: the application and b are active again.
  XSetInputFocus(dpy_, XOf(b), RevertToParent, CurrentTime);
  XSync(dpy_, False);
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == b; }));
  XDestroyWindow(dpy_, foreign);
}

}  // namespace
