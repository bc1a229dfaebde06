// Keys of the X server as Windows sees them: the virtual-key code (left and
// right modifiers apart), the set-1 scan code and the extended flag.
#pragma once

#include "platform/base/types.h"

namespace vq::x11 {

struct KeyCode {
  WORD vk = 0;  // 0: a key Windows has no code for
  WORD scan = 0;
  bool extended = false;
};

// `keysym` is the key's symbol at the level in use (for the keypad: the
// digit level while NumLock is on, the navigation level otherwise);
// `keycode` the X key code (evdev code + 8).
KeyCode MapKey(unsigned long keysym, unsigned keycode);

// True for the keypad's symbols, whose level follows NumLock.
bool IsKeypadSymbol(unsigned long keysym);

}  // namespace vq::x11
