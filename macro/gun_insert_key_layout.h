// The gun-macro manager's key insert dialog's layout: the client
// rectangles (left, top, right, bottom) of its drawn areas and of the key
// name field, and the points its title and prompt start at.  The dialog
// reads them, and the skin generator draws MacroGunMan/box.png's frame
// round the key name field, so moving the field here moves its frame.
// Constants only.
#pragma once

#include "platform/base/types.h"

namespace vq::gun_insert_key_layout {

inline constexpr RECT kKeyClose{362, 6, 380, 24};
inline constexpr RECT kKeyOk{270, 376, 324, 401};
inline constexpr RECT kKeyCancel{325, 376, 379, 401};
inline constexpr RECT kKeyName{52, 86, 360, 120};
inline constexpr POINT kKeyTitleAt{10, 6};
inline constexpr POINT kKeyPromptAt{11, 50};

}  // namespace vq::gun_insert_key_layout
