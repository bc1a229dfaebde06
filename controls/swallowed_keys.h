// The keys the skinned dialogs swallow in their PreTranslateMessage, so
// that a dialog is never closed, pressed or sent to help by the keyboard:
// Enter, Esc, Space and F1, pressed or released, with or without Alt.
// UI thread; a pure test of the message.
#pragma once

#include "platform/user/winuser.h"

namespace vq {

inline bool IsSwallowedDialogKey(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE || msg.wParam == VK_SPACE || msg.wParam == VK_F1;
    default: return false;
  }
}

}  // namespace vq
