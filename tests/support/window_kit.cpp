/*
 * Carries out the window kit. The headless screen installs its display and empties the image
 * records. Every input helper queues events on that display, then pumps the calling thread's
 * queue, so the windows have handled them when the helper returns. Probes pump before composing
 * the screen, so they read what the painting left. WaitVirtual advances the virtual clock in steps
 * with a pump after each, which is how timers get their turn.
 */
#include "tests/support/window_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/base/unicode.h"
#include "platform/gdi/image.h"
#include "platform/gdi/png.h"
#include "platform/user/inspect.h"

namespace vq::test {

// Clearing the image records here means EveryImageLoaded sees only the loads made under this
// screen.
HeadlessScreen::HeadlessScreen(std::uint64_t startMs) : clock_(startMs), display_(std::make_shared<HeadlessDisplay>()) {
  InstallDisplay(display_);
  ResetImageLoadFailuresForTesting();
  ClearImageCacheForTesting();
}

HeadlessScreen::~HeadlessScreen() { display_->ClearSteps(); }

void Pump() {
  MSG m;
  // PeekMessageW never waits, so the loop ends as soon as nothing is queued.
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// Real time on the steady clock, not the virtual clock. A condition already true after the first
// pump returns at once.
bool PumpUntil(const std::function<bool()>& done, int limitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    Pump();
    if (done()) return true;
    // Tested after done(), so a condition met in the last pump still counts as success.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void WaitVirtual(std::uint64_t ms, std::uint64_t stepMs) {
  VirtualClock* clock = CurrentVirtualClock();
  EXPECT_NE(clock, nullptr) << "WaitVirtual needs the virtual clock";
  // A zero step could never advance the clock, so it returns at once; a zero ms still runs one
  // pump.
  if (!clock || stepMs == 0) return;
  Pump();
  for (std::uint64_t waited = 0; waited < ms;) {
    // The last step is cut short: 25 ms in steps of 10 advances 10, 10, then 5.
    const std::uint64_t step = std::min(stepMs, ms - waited);
    clock->Advance(step);
    waited += step;
    Pump();
  }
}

HWND Control(HWND parent, int id) { return GetDlgItem(parent, id); }

POINT CentreOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // Integer halves of the window rectangle, frame included: from 0 to 101 the centre is at 50.
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT ScreenPoint(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

void Click(POINT screen, int button) {
  Headless().Click(screen, button);
  Pump();
}

void Click(HWND hwnd) {
  EXPECT_NE(hwnd, nullptr);
  Click(CentreOf(hwnd));
}

void ClickControl(HWND parent, int id) {
  HWND control = Control(parent, id);
  EXPECT_NE(control, nullptr) << "no control " << id;
  // Clicks only when the control exists, so a missing id gives a single failure.
  if (control) Click(control);
}

void DoubleClick(POINT screen) {
  Headless().Click(screen);
  // Both clicks are queued before a single pump, so they reach the queue back to back.
  Headless().Click(screen);
  Pump();
}

void Drag(POINT from, POINT to, int steps) {
  HeadlessDisplay& d = Headless();
  d.MoveTo(from);
  d.ButtonDown();
  // Pumps after the press, so the button-down is handled at `from` before any move.
  Pump();
  // Zero or fewer steps count as one move straight to `to`. With 4 steps from x 0 to 10, integer
  // division gives moves to 2, 5, 7 and 10, and the last always lands exactly on `to`.
  for (int i = 1; i <= std::max(steps, 1); ++i) {
    d.MoveTo({from.x + (to.x - from.x) * i / std::max(steps, 1), from.y + (to.y - from.y) * i / std::max(steps, 1)});
    Pump();
  }
  d.ButtonUp();
  Pump();
}

void Wheel(POINT screen, int delta) {
  Headless().MoveTo(screen);
  Headless().Wheel(delta);
  Pump();
}

void Wheel(HWND hwnd, int delta) { Wheel(CentreOf(hwnd), delta); }

void Press(WORD vk) {
  Headless().Key(vk);
  Pump();
}

namespace {

// The key (and whether it needs shift) of a character on a US keyboard
// layout, as the layer's TranslateMessage turns keys into characters.
bool KeyOfCharacter(wchar_t c, WORD* vk, bool* shift) {
  *shift = false;
  // Lower-case letters use the upper-case letter's key without shift: 'c' gives virtual key 'C'.
  if (c >= L'a' && c <= L'z') {
    *vk = static_cast<WORD>(c - L'a' + 'A');
    return true;
  }
  if (c >= L'A' && c <= L'Z') {
    *vk = static_cast<WORD>(c);
    *shift = true;
    return true;
  }
  // A digit's virtual-key code is the digit character itself.
  if (c >= L'0' && c <= L'9') {
    *vk = static_cast<WORD>(c);
    return true;
  }
  // Shift picks the upper character of a key, so '_' is the minus key with shift; '\r' and '\n'
  // both press Enter.
  static const struct {
    wchar_t c;
    WORD vk;
    bool shift;
  } kKeys[] = {
      {L' ', VK_SPACE, false},      {L'\r', VK_RETURN, false},   {L'\n', VK_RETURN, false},
      {L'\t', VK_TAB, false},       {L'\b', VK_BACK, false},     {L'\x1b', VK_ESCAPE, false},
      {L'.', VK_OEM_PERIOD, false}, {L',', VK_OEM_COMMA, false}, {L'-', VK_OEM_MINUS, false},
      {L'_', VK_OEM_MINUS, true},   {L'=', VK_OEM_PLUS, false},  {L'+', VK_OEM_PLUS, true},
      {L'/', VK_OEM_2, false},      {L'?', VK_OEM_2, true},      {L';', VK_OEM_1, false},
      {L':', VK_OEM_1, true},       {L'\'', VK_OEM_7, false},    {L'"', VK_OEM_7, true},
      {L'[', VK_OEM_4, false},      {L']', VK_OEM_6, false},     {L'\\', VK_OEM_5, false},
      {L'~', VK_OEM_3, true},       {L'#', '3', true},
  };
  for (const auto& k : kKeys) {
    if (k.c == c) {
      *vk = k.vk;
      *shift = k.shift;
      return true;
    }
  }
  return false;
}

}  // namespace

void Type(const std::wstring& text) {
  HeadlessDisplay& d = Headless();
  for (wchar_t c : text) {
    WORD vk = 0;
    bool shift = false;
    // A character with no key is reported and skipped; the rest of the text is still typed.
    if (!KeyOfCharacter(c, &vk, &shift)) {
      ADD_FAILURE() << "Type: no key for character " << static_cast<int>(c);
      continue;
    }
    // Shift is held only around the one key that needs it.
    if (shift) d.KeyEvent(VK_LSHIFT, true);
    d.Key(vk);
    if (shift) d.KeyEvent(VK_LSHIFT, false);
  }
  Pump();
}

Surface Screen() {
  Pump();
  return ComposeScreen();
}

namespace {
COLORREF ColourOf(std::uint32_t px) {
  // Takes red from bits 16-23, green from 8-15 and blue from 0-7 of the surface pixel, and repacks
  // them with RGB.
  return RGB(static_cast<BYTE>(px >> 16), static_cast<BYTE>(px >> 8), static_cast<BYTE>(px));
}
}  // namespace

COLORREF PixelAt(POINT screen) { return PixelAt(Screen(), screen); }

COLORREF PixelAt(const Surface& s, POINT screen) {
  // A point off the screen fails the test and yields 0.
  if (screen.x < 0 || screen.y < 0 || screen.x >= s.width || screen.y >= s.height) {
    ADD_FAILURE() << "PixelAt: " << screen.x << "," << screen.y << " is off the screen";
    return 0;
  }
  return ColourOf(s.Row(screen.y)[screen.x]);
}

COLORREF PixelOf(HWND hwnd, POINT client) { return PixelAt(ScreenPoint(hwnd, client)); }

std::vector<HWND> MenuWindows() {
  // Pairs sort by left edge first, so with levels opening to the right the outermost comes first.
  std::vector<std::pair<LONG, HWND>> found;
  for (const auto& w : vq::WindowTree())
    if (w.className == L"#32768" && w.visible) found.emplace_back(w.windowRect.left, w.hwnd);
  std::sort(found.begin(), found.end());
  std::vector<HWND> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

int CountPixels(const RECT& r, const std::function<bool(COLORREF)>& pred) {
  const Surface s = Screen();
  int n = 0;
  // The rectangle is clipped to the screen, with right and bottom exclusive.
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s.height); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, s.width); ++x) n += pred(ColourOf(s.Row(y)[x]));
  return n;
}

std::string SaveScreenshot(const std::string& label) {
  const char* dir = std::getenv("VQ318_TEST_SCREENSHOTS");
  const std::filesystem::path folder =
      dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(testing::TempDir());
  std::filesystem::create_directories(folder);
  std::string name = label;
  if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info())
    name = std::string(info->test_suite_name()) + "." + info->name() + "-" + label;
  // Slashes, as in parameterised test names, would make sub-folders, so they become underscores.
  std::replace(name.begin(), name.end(), '/', '_');
  const std::string path = (folder / (name + ".png")).string();
  EXPECT_TRUE(WritePng(path, Screen(), false)) << path;
  return path;
}

testing::AssertionResult EveryImageLoaded() {
  const std::vector<std::wstring> missing = ImageLoadFailuresForTesting();
  if (missing.empty()) return testing::AssertionSuccess();
  testing::AssertionResult result = testing::AssertionFailure();
  result << "images that failed to load:";
  for (const std::wstring& path : missing) result << "\n  " << WideToUtf8(path);
  return result;
}

}  // namespace vq::test
