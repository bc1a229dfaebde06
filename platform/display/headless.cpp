/*
 * Implements the scripted headless backend. The injection methods update the simulated hardware
 * state (pointer, button mask, key table) at once. They then queue an event through Push, which
 * stamps it with the process clock and wakes the window system through the listener. NextInput
 * hands the events out oldest first. Scripted steps wait in a second queue, and OnIdle runs them
 * one at a time on the UI thread. One mutex guards all state, and listeners, conditions and steps
 * run with it released, so they may call back into this display.
 */
#include "platform/display/headless.h"

#include "platform/base/clock.h"

namespace vq {

namespace {
// Indexed by button number: 0 left, 1 right, 2 middle. ButtonDown(1) ors in 0x0002 and sets
// keys_[0x02].
constexpr DWORD kButtonBits[3] = {0x0001, 0x0002, 0x0010};  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
constexpr int kButtonVk[3] = {0x01, 0x02, 0x04};
}  // namespace

HeadlessDisplay::HeadlessDisplay() = default;

void HeadlessDisplay::Push(const InputEvent& event) {
  std::function<void()> listener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    InputEvent e = event;
    // Stamped at injection, so an event keeps the time it was pushed however late the UI thread
    // retrieves it.
    e.time = static_cast<DWORD>(CurrentClock().NowMs());
    input_.push_back(e);
    listener = listener_;
  }
  // Called outside the lock, so the listener may query this display without deadlock.
  if (listener) listener();
}

bool HeadlessDisplay::NextInput(InputEvent* event) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (input_.empty()) return false;
  *event = input_.front();
  input_.pop_front();
  return true;
}

POINT HeadlessDisplay::PointerPosition() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pointer_;
}

void HeadlessDisplay::WarpPointer(POINT pt) {
  std::lock_guard<std::mutex> lock(mutex_);
  pointer_ = pt;
}

bool HeadlessDisplay::IsKeyDown(int vk) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return vk >= 0 && vk < 256 && keys_[vk];
}

void HeadlessDisplay::CursorChanged(PointerShape shape) {
  std::lock_guard<std::mutex> lock(mutex_);
  cursor_ = shape;
}

PointerShape HeadlessDisplay::Cursor() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cursor_;
}

void HeadlessDisplay::SetInputListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  listener_ = std::move(listener);
}

bool HeadlessDisplay::OnIdle() {
  std::function<bool()> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // With an empty script nothing is done, and the caller goes on to block.
    if (steps_.empty()) return false;
    ready = steps_.front().ready;
  }
  // The condition runs unlocked: it may look at anything, this display included.
  if (ready && !ready()) return false;
  std::function<void()> step;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked again because ClearSteps may have emptied the queue from another thread while the
    // condition ran.
    if (steps_.empty()) return false;
    step = std::move(steps_.front().run);
    steps_.pop_front();
  }
  // Only one step runs per call. The step may inject input or queue more steps. Returning true
  // makes the caller look at its queue before the next step.
  step();
  return true;
}

void HeadlessDisplay::Text(const std::wstring& text) {
  InputEvent e;
  e.kind = InputEvent::kText;
  e.text = text;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    e.pt = pointer_;
  }
  Push(e);
}

void HeadlessDisplay::MoveTo(POINT pt) {
  InputEvent e;
  e.kind = InputEvent::kMouseMove;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pointer_ = pt;
    // The pointer moves at injection time, so PointerPosition reports it before the event is
    // retrieved.
    e.buttons = buttons_;
  }
  e.pt = pt;
  Push(e);
}

void HeadlessDisplay::ButtonDown(int button) {
  if (button < 0 || button > 2) return;
  InputEvent e;
  e.kind = InputEvent::kButton;
  e.button = button;
  e.down = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    buttons_ |= kButtonBits[button];
    keys_[kButtonVk[button]] = true;
    e.pt = pointer_;
    e.buttons = buttons_;
  }
  Push(e);
}

void HeadlessDisplay::ButtonUp(int button) {
  if (button < 0 || button > 2) return;
  InputEvent e;
  e.kind = InputEvent::kButton;
  e.button = button;
  e.down = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The mask changes before it is copied, so the event carries the button state after the
    // release.
    buttons_ &= ~kButtonBits[button];
    keys_[kButtonVk[button]] = false;
    e.pt = pointer_;
    e.buttons = buttons_;
  }
  Push(e);
}

void HeadlessDisplay::Click(POINT pt, int button) {
  MoveTo(pt);
  ButtonDown(button);
  ButtonUp(button);
}

void HeadlessDisplay::Wheel(int delta) {
  InputEvent e;
  e.kind = InputEvent::kWheel;
  e.wheelDelta = delta;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    e.pt = pointer_;
    e.buttons = buttons_;
  }
  Push(e);
}

void HeadlessDisplay::KeyEvent(WORD vk, bool down, WORD scanCode, DWORD flags) {
  InputEvent e;
  e.kind = InputEvent::kKey;
  e.vk = vk;
  e.down = down;
  e.scanCode = scanCode;
  // Only bit 0 is kept; any other bits the caller passes are dropped.
  e.flags = flags & 0x01u;  // LLKHF_EXTENDED; the rest is derived
  {
    std::lock_guard<std::mutex> lock(mutex_);
    RecordKeyState(keys_, vk, down);
    e.pt = pointer_;
    e.buttons = buttons_;
  }
  Push(e);
}

void HeadlessDisplay::Key(WORD vk, WORD scanCode, DWORD flags) {
  KeyEvent(vk, true, scanCode, flags);
  KeyEvent(vk, false, scanCode, flags);
}

void HeadlessDisplay::SetAppActive(bool active) {
  InputEvent e;
  e.kind = InputEvent::kActivateApp;
  e.down = active;
  Push(e);
}

// OnIdle treats a null condition as always ready.
HeadlessDisplay& HeadlessDisplay::Then(std::function<void()> step) { return ThenWhen(nullptr, std::move(step)); }

HeadlessDisplay& HeadlessDisplay::ThenWhen(std::function<bool()> ready, std::function<void()> step) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    steps_.push_back(Step{std::move(ready), std::move(step)});
  }
  std::function<void()> listener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    listener = listener_;
  }
  // Waking the window system makes a blocked UI thread reach OnIdle and run the new step.
  if (listener) listener();
  return *this;
}

size_t HeadlessDisplay::PendingSteps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return steps_.size();
}

void HeadlessDisplay::ClearSteps() {
  std::lock_guard<std::mutex> lock(mutex_);
  steps_.clear();
}

HeadlessDisplay& Headless() {
  auto current = CurrentDisplayPtr();
  // The returned reference points into the backend that the global pointer owns.
  if (auto* h = dynamic_cast<HeadlessDisplay*>(current.get())) return *h;
  auto fresh = std::make_shared<HeadlessDisplay>();
  InstallDisplay(fresh);
  return *fresh;
}

RECT HeadlessDisplay::WorkArea() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty or inverted rectangle, such as the initial {0, 0, 0, 0}, falls back to the full
  // 1920x1080 screen.
  if (workArea_.right > workArea_.left && workArea_.bottom > workArea_.top) return workArea_;
  return RECT{0, 0, ScreenSize().cx, ScreenSize().cy};
}

void HeadlessDisplay::SetWorkArea(const RECT& area) {
  std::lock_guard<std::mutex> lock(mutex_);
  workArea_ = area;
}

}  // namespace vq
