// Key positions: the virtual-key code that the key at a position of the
// keyboard has on a US keyboard.  A position is the key's set-1 scan code
// with the extended (E0) prefix; on Linux it is also the evdev code of the
// key (an X key code less 8) for every key of the main block.
#pragma once

#include "platform/base/types.h"

namespace vq {

// The US keyboard's virtual-key code of the key at `scan` (with the E0
// prefix when `extended`): left/right specific for the modifiers, the
// navigation level for the keypad.  0 for a position no US key has.
WORD UsVirtualKeyAt(WORD scan, bool extended);

}  // namespace vq
