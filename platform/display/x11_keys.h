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
// digit level while NumLock is on, the navigation level otherwise),
// `shifted` its symbol with Shift; `keycode` the X key code (evdev code + 8).
// The code follows the layout as Windows' does: a letter's key is that
// letter's code, a key with a digit on either level that digit's (as on a
// French keyboard), a symbol of the US keyboard its key's; any other key of
// the layout (a German Ä, a dead key) takes the code of the US key at its
// place.
KeyCode MapKey(unsigned long keysym, unsigned long shifted, unsigned keycode);

// True for the keypad's symbols, whose level follows NumLock.
bool IsKeypadSymbol(unsigned long keysym);

}  // namespace vq::x11
