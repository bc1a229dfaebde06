/*
 * Drives mouse and keyboard input through a headless display and checks where the windowing layer
 * routes it: hit testing past transparent, disabled and hidden children, clipping to ancestors,
 * capture, double clicks, activation and focus, modifier state, hover tracking and a posted
 * caption drag. The tests share one rhythm. Each builds windows with Make, then Pumps and clears
 * Log so that creation traffic is not counted. It then scripts input through display(), Pumps
 * again and counts the logged messages per window with Count or Seen. Steps queued with Then or
 * ThenWhen run later, while a loop inside the code under test waits for input, and clock() is a
 * virtual clock the tests advance by hand.
 */
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

class Input : public UserTest {};

// Builds a handler that answers WM_NCHITTEST with HTTRANSPARENT, so hit testing looks past the
// window to what lies below; returning true marks the message as answered with *r, and returning
// false leaves every other message to the window's normal handling.
Handler Transparent() {
  return [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_NCHITTEST) return false;
    *r = HTTRANSPARENT;
    return true;
  };
}

TEST_F(Input, HitTestingPassesTransparentAndDisabledChildrenToWhatLiesBelow) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND panel = Make(WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, top);
  HWND swatch = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, panel, Transparent());
  HWND slider = Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, 100, 10, 50, 50, panel);
  HWND hidden = Make(WS_CHILD, 10, 100, 50, 50, panel);
  HWND under = Make(WS_CHILD | WS_VISIBLE, 20, 20, 20, 20, panel);  // below the swatch in z-order
  (void)hidden;
  // Traced against the layout, with top at the screen origin: (30,30) lies on both swatch and
  // under, and the transparent swatch passes it to under; (12,12) is on the swatch alone and falls
  // to panel; (120,20) is on the disabled slider and (20,110) on the never-shown window, and both
  // fall to panel; (500,500) is outside top and yields the desktop.
  struct Case {
    POINT pt;
    HWND want;
  } cases[] = {
      {{30, 30}, under}, {{12, 12}, panel}, {{120, 20}, panel}, {{20, 110}, panel}, {{500, 500}, GetDesktopWindow()}};
  for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.pt), c.want) << c.pt.x << "," << c.pt.y;

  // Pumping first drains the messages from creation, so clearing the log leaves only what the
  // click produces.
  Pump();
  Log().clear();
  display().Click({120, 20});  // on the disabled slider
  Pump();
  // The press on the disabled slider is delivered to panel, the enabled window beneath it, and
  // neither child sees it.
  EXPECT_EQ(Count(panel, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(Count(slider, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Count(swatch, WM_LBUTTONDOWN), 0);
}

TEST_F(Input, ChildrenAreClippedToEveryAncestor) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND limit = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
  HWND target = Make(WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, limit);  // larger than its parent
  // limit covers screen 10..60 on both axes, and target, placed at limit's origin, would reach 110
  // but is cut to limit's rectangle; so (80,80), inside target's own size, belongs to top.
  EXPECT_EQ(WindowFromPoint({20, 20}), target);
  EXPECT_EQ(WindowFromPoint({80, 80}), top) << "outside LIMIT, the target is cut away";
}

TEST_F(Input, CaptureFollowsADragOutsideTheWindow) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND other = Make(WS_POPUP | WS_VISIBLE, 400, 100, 100, 100);
  // knob takes the capture on the press and releases it on the release; top's origin at (100,100)
  // puts knob's client origin at screen (110,110), so the press at (115,115) lands on it.
  HWND knob = Make(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, [](HWND self, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_LBUTTONDOWN) SetCapture(self);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    return false;
  });
  Pump();
  Log().clear();
  display().MoveTo({115, 115});
  display().ButtonDown();
  display().MoveTo({50, 60});    // left of and above the window
  display().MoveTo({450, 150});  // over another window
  display().ButtonUp();
  Pump();
  // With the capture held, all three moves go to knob, including the one over other.
  std::vector<Rec> moves;
  for (const Rec& r : Log())
    if (r.msg == WM_MOUSEMOVE && r.hwnd == knob) moves.push_back(r);
  ASSERT_EQ(moves.size(), 3u);
  // Coordinates stay relative to knob's client origin even outside it: screen (50,60) becomes
  // (-60,-50).
  EXPECT_EQ(GET_X_LPARAM(moves[1].lp), 50 - 110);
  EXPECT_EQ(GET_Y_LPARAM(moves[1].lp), 60 - 110);
  EXPECT_TRUE(moves[1].wp & MK_LBUTTON);
  EXPECT_EQ(Count(other, WM_MOUSEMOVE), 0);
  EXPECT_EQ(Count(knob, WM_LBUTTONUP), 1);
  // ReleaseCapture inside the WM_LBUTTONUP handler gives knob exactly one WM_CAPTURECHANGED, and
  // no capture remains afterwards.
  EXPECT_EQ(Count(knob, WM_CAPTURECHANGED), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  // dbl uses Make's default class and plain the TestPlain class; only dbl is expected to turn the
  // second of two quick presses into WM_LBUTTONDBLCLK, while plain gets two ordinary presses.
  HWND dbl = Make(WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top);
  HWND plain = Make(WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, top, nullptr, L"TestPlain");
  Pump();
  Log().clear();
  display().Click({50, 50});
  // One pixel to the side still counts as the same spot for a double click.
  display().Click({51, 50});
  display().Click({150, 50});
  display().Click({150, 50});
  Pump();
  EXPECT_EQ(Seen(dbl, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
  EXPECT_EQ(Seen(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
  // Too slow is two single clicks.
  Log().clear();
  display().Click({50, 50});
  Pump();
  // Advancing the virtual clock one millisecond past the double-click time makes the second press
  // a fresh single click.
  clock().Advance(GetDoubleClickTime() + 1);
  display().Click({50, 50});
  Pump();
  EXPECT_EQ(Count(dbl, WM_LBUTTONDBLCLK), 0);
}

TEST_F(Input, MouseActivateBubblesAndFocusAndWheelFollowIt) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  // accordion takes the focus when asked about mouse activation, then returns false so the message
  // goes on as unhandled.
  HWND accordion = Make(WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, top, [](HWND self, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_MOUSEACTIVATE) SetFocus(self);
    return false;
  });
  HWND header = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, accordion);
  Pump();
  Log().clear();
  // (20,20) lies on header, which sits at (10,10) inside accordion; WM_MOUSEACTIVATE is expected
  // to reach header first, then each ancestor up to top.
  display().Click({20, 20});
  Pump();
  std::vector<HWND> askedInOrder;
  for (const Rec& r : Log())
    if (r.msg == WM_MOUSEACTIVATE) askedInOrder.push_back(r.hwnd);
  EXPECT_EQ(askedInOrder, (std::vector<HWND>{header, accordion, top}));
  EXPECT_EQ(GetFocus(), accordion);
  Log().clear();
  display().MoveTo({250, 250});  // the wheel goes to the focus, not to what is under the pointer
  display().Wheel(-WHEEL_DELTA);
  Pump();
  ASSERT_EQ(Count(accordion, WM_MOUSEWHEEL), 1);
  EXPECT_EQ(Count(top, WM_MOUSEWHEEL), 1) << "unhandled, it bubbles to the parent";
  // The copy at accordion and the one passed up to top both carry the unchanged one-notch delta.
  for (const Rec& r : Log()) {
    if (r.msg == WM_MOUSEWHEEL) {
      EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(r.wp), -WHEEL_DELTA);
    }
  }
}

TEST_F(Input, ActivationRules) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  HWND other = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  // other, created last, is expected to be active from the start; SetActiveWindow then ignores the
  // child, and top stays active across the app losing and regaining activation, with one
  // WM_ACTIVATEAPP by the time of the loss.
  EXPECT_EQ(GetActiveWindow(), other);
  SetActiveWindow(child);
  EXPECT_EQ(GetActiveWindow(), other) << "no effect on a child";
  SetActiveWindow(top);
  EXPECT_EQ(GetActiveWindow(), top);
  Pump();
  display().SetAppActive(false);
  Pump();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(Count(top, WM_ACTIVATEAPP), 1);
  display().SetAppActive(true);
  Pump();
  EXPECT_EQ(GetActiveWindow(), top);
  // Disabling the focus window takes the focus away.
  SetFocus(child);
  EnableWindow(child, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
}

// A hidden child keeps no keyboard focus: hiding the focus window, or one
// of its ancestors, gives the focus to the hidden window's parent, and the
// keys typed next go there instead of to what is not seen.
TEST_F(Input, HidingTheFocusWindowOrAnAncestorGivesTheFocusToTheParent) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND panel = Make(WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, top);
  HWND edit = Make(WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, panel);
  HWND other = Make(WS_CHILD | WS_VISIBLE, 0, 120, 50, 50, top);
  struct Case {
    const char* name;
    HWND hidden;
    HWND focusAfter;
  } cases[] = {{"the focus window", edit, panel}, {"its parent", panel, top}};
  // Each pass shows both windows again and refocuses edit, since the previous pass hid one of
  // them; it then hides c.hidden and expects the focus to move to that window's parent.
  for (const Case& c : cases) {
    ShowWindow(panel, SW_SHOW);
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
    Pump();
    Log().clear();
    ShowWindow(c.hidden, SW_HIDE);
    EXPECT_EQ(GetFocus(), c.focusAfter) << c.name;
    // edit loses the focus exactly once in either case, whether it or its parent was hidden.
    EXPECT_EQ(Count(edit, WM_KILLFOCUS), 1) << c.name;
    // The typed key goes to the new focus window.
    display().Key('1');
    Pump();
    EXPECT_EQ(Count(edit, WM_KEYDOWN), 0) << c.name << ": the hidden edit takes no key";
    EXPECT_EQ(Count(c.focusAfter, WM_KEYDOWN), 1) << c.name;
  }
  // Hiding a window the focus is not in leaves the focus alone.
  SetFocus(edit);
  ShowWindow(other, SW_HIDE);
  EXPECT_EQ(GetFocus(), edit);
}

// Releasing one side while the other is held leaves the generic code down.
TEST_F(Input, AGenericModifierIsDownWhileEitherOfItsKeysIs) {
  struct Case {
    int generic;
    WORD left, right;
  } cases[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}, {VK_MENU, VK_LMENU, VK_RMENU}};
  for (const Case& c : cases) {
    // The high bit of GetAsyncKeyState, 0x8000, reports the key as down at this moment.
    auto down = [&] { return (GetAsyncKeyState(c.generic) & 0x8000) != 0; };
    // Per modifier: left down, right down, left up (still down through right), right up (now up),
    // then right alone (down again).
    display().KeyEvent(c.left, true);
    EXPECT_TRUE(down()) << c.generic;
    display().KeyEvent(c.right, true);
    display().KeyEvent(c.left, false);
    EXPECT_TRUE(down()) << c.generic << ": the right key is still held";
    display().KeyEvent(c.right, false);
    EXPECT_FALSE(down()) << c.generic;
    display().KeyEvent(c.right, true);
    EXPECT_TRUE(down()) << c.generic << ": the right key alone";
    display().KeyEvent(c.right, false);
    // Releasing right and pumping leaves no pressed key and no queued key message for the next
    // modifier.
    Pump();
  }
}

TEST_F(Input, HoverOnceAndLeaveHeldWhileCaptured) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND btn = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
  Pump();
  display().MoveTo({20, 20});
  Pump();
  // Tracks both hover, with a 10-millisecond hover time, and leave for btn while the pointer rests
  // on it at (20,20).
  TRACKMOUSEEVENT t{sizeof t, TME_HOVER | TME_LEAVE, btn, 10};
  ASSERT_TRUE(TrackMouseEvent(&t));
  Log().clear();
  MSG m;
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));  // the virtual clock runs to the hover time
  EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEHOVER));
  EXPECT_EQ(m.hwnd, btn);
  // The hover position is in btn's client coordinates: screen x 20 minus btn's left edge 10.
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 10);
  // Moving off btn while it holds the capture must not produce WM_MOUSELEAVE; the message arrives
  // only once the capture is released.
  SetCapture(btn);
  display().MoveTo({200, 200});
  Pump();
  EXPECT_EQ(Count(btn, WM_MOUSELEAVE), 0) << "held while the button has the capture";
  ReleaseCapture();
  Pump();
  EXPECT_EQ(Count(btn, WM_MOUSELEAVE), 1);
}

TEST_F(Input, PostedCaptionClickMovesTheWindowWithThePointerAndEatsTheRelease) {
  HWND top =
      Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr, [](HWND self, UINT m, WPARAM, LPARAM lp, LRESULT*) {
        // On a press, top posts itself a caption hit with the same lParam, so the move loop starts
        // after the press is dispatched rather than inside its handler.
        if (m == WM_LBUTTONDOWN) PostMessageW(self, WM_NCLBUTTONDOWN, HTCAPTION, lp);
        return false;
      });
  Pump();
  Log().clear();
  display().MoveTo({150, 150});
  display().ButtonDown();
  // The queued step moves the pointer by (30,20) and releases, so the window should travel from
  // (100,100) to (130,120).
  display().Then([&] {
    display().MoveTo({180, 170});
    display().ButtonUp();
  });
  Pump();  // the move loop runs inside this pump and takes the scripted step
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(Count(top, WM_LBUTTONUP), 0) << "the release is eaten";
  // With the button already up, the loop ends at once without moving.
  display().Click({150, 150});
  Pump();
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 130);
  // The log was never cleared, so the one WM_LBUTTONUP counted is from this second click; the
  // first release was consumed by the move loop.
  EXPECT_EQ(Count(top, WM_LBUTTONUP), 1);
}

}  // namespace
