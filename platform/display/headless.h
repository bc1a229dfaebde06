// The headless display: a virtual 1920x1080 screen, scripted input and an
// app-activation switch.  Tests drive the program through it.
//
// Input injected here is raw hardware input: it is hit-tested, turned into
// window messages and run through the low-level keyboard hooks only when
// the UI thread retrieves it, as on Windows.
//
// Scripted steps run on the UI thread whenever it is about to block in
// message retrieval (every modal loop, however deeply nested, blocks there),
// so a test can open a dialog inside a dialog, click in each and check the
// state in between without special cases:
//
//   vq::HeadlessDisplay& d = vq::Headless();
//   d.Then([&] { d.Click({100, 100}); })     // opens a nested dialog
//    .Then([&] { EXPECT_TRUE(...); d.Key(VK_ESCAPE); })
//    .ThenWhen([&] { return splashClosed; }, [&] { ... });
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/display/display.h"

namespace vq {

class HeadlessDisplay : public DisplayBackend {
 public:
  HeadlessDisplay();
  const char* Name() const override { return "headless"; }
  SIZE ScreenSize() const override { return {1920, 1080}; }
  RECT WorkArea() const override;
  // A work area smaller than the screen, as a panel makes it; an empty
  // rectangle gives back the whole screen.
  void SetWorkArea(const RECT& area);
  bool NextInput(InputEvent* event) override;
  POINT PointerPosition() const override;
  void WarpPointer(POINT pt) override;
  bool IsKeyDown(int vk) const override;
  void SetInputListener(std::function<void()> listener) override;
  bool OnIdle() override;
  void TopLevelChanged(const TopLevelState&, bool) override {}
  void TopLevelDirty(HWND, const RECT&) override {}
  void CursorChanged(PointerShape shape) override;
  PointerShape Cursor() const;  // the shape last set (arrow at start)

  // ---- injection (any thread) ----
  void MoveTo(POINT pt);
  void ButtonDown(int button = 0);  // at the current pointer position
  void ButtonUp(int button = 0);
  void Click(POINT pt, int button = 0);  // move, down, up
  void Wheel(int delta);
  // A key press or release.  vk is left/right specific for the modifiers
  // (VK_LSHIFT...); flags may hold LLKHF_EXTENDED.
  void KeyEvent(WORD vk, bool down, WORD scanCode = 0, DWORD flags = 0);
  void Key(WORD vk, WORD scanCode = 0, DWORD flags = 0);  // down then up
  // Text an input method commits (a composed character, an IME's
  // conversion): WM_CHAR for the focus window, in UTF-16 units.
  void Text(const std::wstring& text);
  // The application loses (false) or regains (true) the activation, as when
  // the user switches to another program and back.
  void SetAppActive(bool active);

  // ---- scripted steps (run on the UI thread when it would block) ----
  HeadlessDisplay& Then(std::function<void()> step);
  // A step that waits for `ready` (checked at each idle; time moves on
  // meanwhile, so timers of the program fire) before it runs.
  HeadlessDisplay& ThenWhen(std::function<bool()> ready, std::function<void()> step);
  size_t PendingSteps() const;
  void ClearSteps();

 private:
  void Push(const InputEvent& event);

  mutable std::mutex mutex_;
  std::deque<InputEvent> input_;
  struct Step {
    std::function<bool()> ready;
    std::function<void()> run;
  };
  std::deque<Step> steps_;
  std::function<void()> listener_;
  POINT pointer_{0, 0};
  RECT workArea_{0, 0, 0, 0};
  PointerShape cursor_ = PointerShape::kArrow;
  DWORD buttons_ = 0;
  bool keys_[256] = {};
};

// The installed backend as the headless one; installs a fresh headless
// backend first when another kind is installed.
HeadlessDisplay& Headless();

}  // namespace vq
