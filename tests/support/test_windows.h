// Test windows that log what they receive and let each test add behaviour,
// and UserTest, the fixture of the window-system tests: a fresh headless
// screen (window_kit.h) per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/base/kernel.h"
#include "platform/gdi/gdi.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"
#include "tests/support/window_kit.h"

namespace vq::test {

struct Rec {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// Per-window behaviour: return true when handled, with the result in *r.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT* r)>;

inline std::vector<Rec>& Log() {
  static std::vector<Rec> log;
  return log;
}
inline std::map<HWND, Handler>& Handlers() {
  static std::map<HWND, Handler> h;
  return h;
}
inline Handler& PendingHandler() {  // for the window being created
  static Handler h;
  return h;
}

inline LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if ((msg == WM_GETMINMAXINFO || msg == WM_NCCREATE) && PendingHandler())
    Handlers()[hwnd] = std::exchange(PendingHandler(), nullptr);
  Log().push_back({hwnd, msg, wp, lp});
  auto it = Handlers().find(hwnd);
  if (it != Handlers().end() && it->second) {
    Handler h = it->second;  // the handler may replace itself
    LRESULT r = 0;
    if (h(hwnd, msg, wp, lp, &r)) return r;
  }
  if (msg == WM_NCDESTROY) Handlers().erase(hwnd);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// "TestWnd" (with double clicks) and "TestPlain" (without).
inline void RegisterTestClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = L"TestWnd";
  RegisterClassW(&wc);
  wc.style = 0;
  wc.lpszClassName = L"TestPlain";
  RegisterClassW(&wc);
}

inline HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, Handler handler = nullptr,
                 const wchar_t* cls = L"TestWnd", int id = 0, DWORD exStyle = 0) {
  RegisterTestClasses();
  PendingHandler() = std::move(handler);
  HWND hwnd = CreateWindowExW(exStyle, cls, L"", style, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  PendingHandler() = nullptr;
  return hwnd;
}

// Messages of one window (or all) with the given codes, in order.
inline std::vector<UINT> Seen(HWND hwnd, std::initializer_list<UINT> which = {}) {
  std::vector<UINT> out;
  for (const Rec& r : Log()) {
    if (hwnd && r.hwnd != hwnd) continue;
    if (which.size() && std::find(which.begin(), which.end(), r.msg) == which.end()) continue;
    out.push_back(r.msg);
  }
  return out;
}

// A handler that paints the whole client area in one colour; `more` gets
// every message first.
inline Handler Paints(COLORREF colour, Handler more = nullptr) {
  return [colour, more](HWND self, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (more && more(self, m, wp, lp, r)) return true;
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(self, &ps);
    RECT rc;
    GetClientRect(self, &rc);
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    EndPaint(self, &ps);
    *r = 0;
    return true;
  };
}

inline int Count(HWND hwnd, UINT msg) {
  int n = 0;
  for (const Rec& r : Log())
    if (r.hwnd == hwnd && r.msg == msg) ++n;
  return n;
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    Log().clear();
  }
  void TearDown() override {
    Handlers().clear();  // they may hold references to the test's locals
    display().SetAppActive(true);
    Pump();
    while (HWND h = GetTopWindow(nullptr)) DestroyWindow(h);
    Pump();
    Log().clear();
    Handlers().clear();
  }
  vq::HeadlessDisplay& display() { return screen_.display(); }
  vq::VirtualClock& clock() { return screen_.clock(); }

  HeadlessScreen screen_;
};

}  // namespace vq::test
