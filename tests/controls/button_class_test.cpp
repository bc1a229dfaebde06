// The layer's "Button" class as the skinned buttons use it: an owner-drawn
// push button driven by real pointer input through the headless display.
#include "platform/user/button.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

class ButtonClass : public UserTest {
 protected:
  // A parent that records the item states it is asked to draw and the
  // commands it gets; an owner-drawn button at (20,20)-(80,50) of it.
  void SetUp() override {
    UserTest::SetUp();
    // The parent sits at screen (100,100), so the button at its client (20,20), 60x30, covers
    // screen (120,120)-(180,150). (150,135) and (130,125) are on it and (250,250) is off it. The
    // handler records each drawn item state and each command; returning true with TRUE marks
    // WM_DRAWITEM as handled, and false lets other messages through.
    parent_ = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                   [this](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
                     if (m == WM_DRAWITEM) {
                       auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
                       states_.push_back(dis->itemState);
                       EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_BUTTON));
                       EXPECT_EQ(dis->hwndItem, button_);
                       *r = TRUE;
                       return true;
                     }
                     if (m == WM_COMMAND) {
                       commands_.push_back({wp, lp});
                       events_.push_back("command");
                     }
                     return false;
                   });
    button_ = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 20, 20, 60, 30, parent_,
                              reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(button_, nullptr);
    // Marks where the button's own button-up handling ends.
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(button_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonClass::Spy)));
    // Spy is a plain window procedure with no object, so it reaches the fixture through this
    // static pointer.
    spied_ = this;
    Pump();
    // The initial paint's states are dropped, so states_ holds only those caused by each test's
    // input.
    states_.clear();
  }

  static LRESULT CALLBACK Spy(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    LRESULT r = CallWindowProcW(spied_->original_, h, m, wp, lp);
    if (m == WM_LBUTTONUP) spied_->events_.push_back("button-up done");
    return r;
  }

  UINT LastState() const { return states_.empty() ? 0xFFFFu : states_.back(); }

  static inline ButtonClass* spied_ = nullptr;
  HWND parent_ = nullptr;
  HWND button_ = nullptr;
  WNDPROC original_ = nullptr;
  std::vector<UINT> states_;
  std::vector<std::pair<WPARAM, LPARAM>> commands_;
  std::vector<std::string> events_;
};

// A press takes the capture and the focus and draws the button selected. Moving off draws it
// released but keeps the capture, and moving back draws it selected again.
TEST_F(ButtonClass, PressFollowsThePointerAndAReleaseInsideClicks) {
  display().MoveTo({150, 135});  // over the button
  display().ButtonDown();
  Pump();
  EXPECT_EQ(GetCapture(), button_);
  EXPECT_EQ(GetFocus(), button_);
  EXPECT_TRUE(LastState() & ODS_SELECTED);

  display().MoveTo({250, 250});  // out: drawn released, capture kept
  Pump();
  EXPECT_FALSE(LastState() & ODS_SELECTED);
  EXPECT_EQ(GetCapture(), button_);
  display().MoveTo({130, 125});  // back in
  Pump();
  EXPECT_TRUE(LastState() & ODS_SELECTED);

  display().ButtonUp();
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(LastState() & ODS_SELECTED);
  ASSERT_EQ(commands_.size(), 1u);
  // Exactly one click is sent, with id 7 from the HMENU passed at creation.
  EXPECT_EQ(commands_[0].first, MAKEWPARAM(7, BN_CLICKED));
  EXPECT_EQ(commands_[0].second, reinterpret_cast<LPARAM>(button_));
  EXPECT_EQ(events_, (std::vector<std::string>{"command", "button-up done"})) << "sent, before the button-up returns";
}

// A release outside the button sends no command.
TEST_F(ButtonClass, NoClickWhenReleasedOutsideOrWhenThePressIsCancelled) {
  display().MoveTo({150, 135});
  display().ButtonDown();
  display().MoveTo({350, 350});
  display().ButtonUp();
  Pump();
  EXPECT_TRUE(commands_.empty());

  // Another window takes the capture in the middle of a press.
  HWND other = Make(WS_CHILD | WS_VISIBLE, 200, 100, 50, 50, parent_);
  display().MoveTo({150, 135});
  display().ButtonDown();
  Pump();
  EXPECT_TRUE(LastState() & ODS_SELECTED);
  // Losing the capture redraws the button released at once, before any Pump, and the later release
  // clicks nothing.
  SetCapture(other);
  EXPECT_FALSE(LastState() & ODS_SELECTED);
  ReleaseCapture();
  display().ButtonUp();
  Pump();
  EXPECT_TRUE(commands_.empty());
}

TEST_F(ButtonClass, DoubleClickCountsAsTwoClicksAndDisabledButtonsPassClicksOn) {
  // The second press falls within double-click reach, yet both presses count as clicks.
  display().Click({150, 135});
  display().Click({150, 135});
  Pump();
  EXPECT_EQ(commands_.size(), 2u);

  EnableWindow(button_, FALSE);
  Pump();
  EXPECT_TRUE(LastState() & ODS_DISABLED);
  // The log is cleared so the count sees only the click on the disabled button, whose button-down
  // reaches the parent once and sends no command.
  Log().clear();
  display().Click({150, 135});
  Pump();
  EXPECT_EQ(commands_.size(), 2u);
  EXPECT_EQ(Count(parent_, WM_LBUTTONDOWN), 1);
}

}  // namespace
