// The fixture of the standard-control tests: a parent window that records
// the notifications it gets and answers WM_CTLCOLOR*, controls made in it,
// and what the window kit lacks for them (a click that makes no double
// click, a key with a modifier, a pixel of the composed parent).
#pragma once

#include <string>

#include "platform/user/edit.h"
#include "platform/user/listbox.h"
#include "platform/user/scrollbar.h"
#include "platform/user/static.h"
#include "tests/support/test_windows.h"

namespace vq::test {

struct Note {
  HWND from;
  WORD id;
  WORD code;
};

class ControlTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    parent_ = Make(WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                   [this](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
                     if (m == WM_COMMAND) {
                       notes_.push_back({reinterpret_cast<HWND>(lp), LOWORD(wp), HIWORD(wp)});
                       if (onCommand_) onCommand_(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
                       *r = 0;
                       return true;
                     }
                     if (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC && brush_) {
                       ctlColor_.push_back(m);
                       SetTextColor(reinterpret_cast<HDC>(wp), text_);
                       SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
                       *r = reinterpret_cast<LRESULT>(brush_);
                       return true;
                     }
                     return false;
                   });
  }
  void TearDown() override {
    onCommand_ = nullptr;
    UserTest::TearDown();
    if (brush_) DeleteObject(brush_);
  }

  HWND Control(const wchar_t* cls, DWORD style, int x, int y, int w, int h, int id = 1, const wchar_t* text = L"",
               HWND parent = nullptr) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent ? parent : parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }

  // The parent's answer to WM_CTLCOLOR*: text colour and background brush.
  void AnswerColors(COLORREF text, COLORREF background) {
    if (brush_) DeleteObject(brush_);
    brush_ = CreateSolidBrush(background);
    text_ = text;
  }

  // A click that does not make a double click with the one before.
  void SlowClickAt(HWND hwnd, int x, int y) {
    clock().Advance(GetDoubleClickTime() + 100);
    Click(ScreenPoint(hwnd, {x, y}));
  }
  void WithKey(WORD modifier, WORD vk) {
    display().KeyEvent(modifier, true);
    display().Key(vk);
    display().KeyEvent(modifier, false);
    Pump();
  }

  int Notes(WORD code, HWND from = nullptr) const {
    int n = 0;
    for (const Note& x : notes_)
      if (x.code == code && (!from || x.from == from)) ++n;
    return n;
  }

  static std::wstring Text(HWND hwnd) {
    wchar_t buf[256] = {};
    GetWindowTextW(hwnd, buf, 256);
    return buf;
  }
  // A pixel of the composed parent window (window coordinates of `hwnd`'s client area).
  std::uint32_t PixelIn(HWND hwnd, int x, int y) {
    Pump();
    POINT p = ScreenPoint(hwnd, {x, y});
    RECT pr;
    GetWindowRect(parent_, &pr);
    vq::Surface s = vq::ComposeWindow(parent_);
    return s.Row(p.y - pr.top)[p.x - pr.left] & 0xFFFFFF;
  }
  static constexpr std::uint32_t Bgr(BYTE r, BYTE g, BYTE b) { return (r << 16) | (g << 8) | b; }

  HWND parent_ = nullptr;
  std::vector<Note> notes_;
  std::function<void(WORD id, WORD code, HWND from)> onCommand_;
  std::vector<UINT> ctlColor_;
  HBRUSH brush_ = nullptr;
  COLORREF text_ = RGB(255, 255, 255);
};

}  // namespace vq::test
