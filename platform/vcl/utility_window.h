// A hidden window whose messages go to a handler: what the veneer's timers
// and the HID controller receive their messages on.  Messages the handler
// does not take (it returns false) go to DefWindowProcW.  Made and used on
// the UI thread; other threads may post to its handle.
#pragma once

#include <functional>

#include "platform/base/types.h"
#include "platform/user/winuser.h"

namespace vq::vcl {

class UtilityWindow {
 public:
  // Returns true when it handled the message, with its result in `result`.
  using Handler = std::function<bool(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

  explicit UtilityWindow(Handler handler);
  ~UtilityWindow();
  UtilityWindow(const UtilityWindow&) = delete;
  UtilityWindow& operator=(const UtilityWindow&) = delete;

  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  Handler handler_;
  HWND hwnd_ = nullptr;
};

}  // namespace vq::vcl
