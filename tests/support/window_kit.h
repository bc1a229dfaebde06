// The kit of every window test: a fresh headless screen under the virtual
// clock, input by control id or by point, waits, pixel probes and
// screenshots.  Everything goes through the same input a user gives: the
// kit moves the pointer, presses buttons and keys on the headless display
// and lets the UI thread (the calling thread) retrieve them.
//
//   vq::test::HeadlessScreen screen;             // display + virtual clock
//   ... create the window under test ...
//   vq::test::ClickControl(hDlg, IDC_PROFILE_LIST);  // the control's centre
//   vq::test::WaitVirtual(500);                  // timers of the next 500 ms
//   EXPECT_EQ(vq::test::PixelAt({120, 80}), RGB(30, 30, 30));
//   vq::test::SaveScreenshot("profile_list");    // <build>/screenshots/...
//   EXPECT_TRUE(vq::test::EveryImageLoaded());   // no skin image missing
//
// All calls belong on the UI thread of the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/display/headless.h"
#include "platform/gdi/surface.h"
#include "platform/user/winuser.h"

namespace vq::test {

// A fresh headless display, installed for the object's life, a fresh
// virtual clock and an empty record of images that failed to load.  The
// windows a test made are the test's to destroy (a fixture's TearDown, as
// UserTest's does): their C++ objects may be gone by the time this object
// ends.
class HeadlessScreen {
 public:
  explicit HeadlessScreen(std::uint64_t startMs = 0);
  ~HeadlessScreen();
  HeadlessScreen(const HeadlessScreen&) = delete;
  HeadlessScreen& operator=(const HeadlessScreen&) = delete;

  HeadlessDisplay& display() { return *display_; }
  VirtualClock& clock() { return clock_.clock(); }

 private:
  ScopedVirtualClock clock_;
  std::shared_ptr<HeadlessDisplay> display_;
};

// ---- the queue and the clock ----

// Runs the calling thread's queue until it is empty (timers not yet due stay).
void Pump();
// Runs the queue until `done` holds; false when `limitMs` of real time
// passed first.  For what another thread brings (sent messages, notices).
bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000);
// Moves the virtual clock on by `ms`, in steps of at most `stepMs`, running
// the queue after each step, so timers fire in their order.
void WaitVirtual(std::uint64_t ms, std::uint64_t stepMs = 10);

// ---- where things are ----

// The control with that id among the window's children; NULL when none.
HWND Control(HWND parent, int id);
// The centre of a window, in screen coordinates.
POINT CentreOf(HWND hwnd);
// A point of a window's client area, in screen coordinates.
POINT ScreenPoint(HWND hwnd, POINT client);

// ---- input (queued on the display, taken when the queue runs) ----

void Click(POINT screen, int button = 0);
void Click(HWND hwnd);                   // at its centre
void ClickControl(HWND parent, int id);  // the child with that id, at its centre
void DoubleClick(POINT screen);
// Press at `from`, move to `to` in `steps` moves, release there.
void Drag(POINT from, POINT to, int steps = 4);
// The wheel over a point: the pointer moves there first.
void Wheel(POINT screen, int delta);
void Wheel(HWND hwnd, int delta);
// Types the text as key presses to the focus window, on a US layout:
// letters, digits, common punctuation (with shift where the character
// needs it), and "\r", "\t", "\b", "\x1b" for Enter, Tab, Backspace, Esc.
void Type(const std::wstring& text);
// One key press and release, by virtual-key code.
void Press(WORD vk);

// ---- what the screen shows ----

// The whole screen as composed now (after running the queue).
Surface Screen();
// The colour of one screen pixel, as COLORREF.  Each call composes the whole
// screen: a test that reads many pixels of one picture takes one Screen()
// and reads it with the overload below.
COLORREF PixelAt(POINT screen);
COLORREF PixelAt(const Surface& shot, POINT screen);
// The colour of a point of a window's client area.
COLORREF PixelOf(HWND hwnd, POINT client);
// The popup menu windows shown now, outermost level first (levels open to
// the right).
std::vector<HWND> MenuWindows();
// How many pixels of a screen rectangle satisfy `pred` (COLORREF).
int CountPixels(const RECT& screen, const std::function<bool(COLORREF)>& pred);
// Writes the screen as PNG into the build folder's screenshots/ (from
// VQ318_TEST_SCREENSHOTS, set for every test; else the test temporary
// folder), named after the running test and `label`.  Returns the path.
std::string SaveScreenshot(const std::string& label);
// Success when every image loaded since the screen was made (CImage::Load,
// DrawPng) was there; else a failure naming each path that was not.  A
// window test checks it where it takes its screenshots.
testing::AssertionResult EveryImageLoaded();

}  // namespace vq::test
