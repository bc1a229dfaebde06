/*
 * Creates the hidden popup window and routes its messages to the handler. The window procedure
 * finds its UtilityWindow through the pointer stored in GWLP_USERDATA at creation.
 */
#include "platform/vcl/utility_window.h"

namespace vq::vcl {
namespace {

constexpr wchar_t kClassName[] = L"TPUtilWindow";

void RegisterUtilityClass(WNDPROC proc) {
  WNDCLASSW wc{};
  if (GetClassInfoW(nullptr, kClassName, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);
}

}  // namespace

UtilityWindow::UtilityWindow(Handler handler) : handler_(std::move(handler)) {
  RegisterUtilityClass(Proc);
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, this);
}

UtilityWindow::~UtilityWindow() {
  if (hwnd_) {
    // Clearing the pointer first means messages that arrive during DestroyWindow go to
    // DefWindowProcW rather than to this object's handler.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK UtilityWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE arrives before CreateWindowExW returns, so the this pointer from lpCreateParams is
  // stored here, where this and every later message can find it.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<UtilityWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  if (self && self->handler_ && self->handler_(msg, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace vq::vcl
