// The gun-macro manager's cursor insert dialog's layout: the pad the
// marker is dragged over and the marker's place for no displacement, the
// client rectangles (left, top, right, bottom) of the X and Y edits and of
// OK and Cancel, and the points its title and the axis names start at.
// The dialog reads them, and the skin generator draws MacroGunMan/Insert
// Cursor/main.png round them (the pad with its frame and its axes through
// the zero point, a field under each edit), so moving one
// here moves its drawing with it.  Constants only.
#pragma once

#include "platform/base/types.h"

// The cursor pad's rectangle and the marker's place for a zero displacement.
inline constexpr RECT kGunCursorPad{80, 76, 335, 331};
inline constexpr POINT kGunCursorZero{207, 203};

namespace vq::gun_insert_cursor_layout {

inline constexpr RECT kCursorEditX{75, 380, 130, 393};
inline constexpr RECT kCursorEditY{75, 400, 130, 413};
inline constexpr RECT kCursorOk{299, 394, 351, 421};
inline constexpr RECT kCursorCancel{355, 394, 407, 421};
inline constexpr POINT kCursorTitleAt{15, 10};
inline constexpr POINT kCursorXLabelAt{43, 378};
inline constexpr POINT kCursorYLabelAt{43, 401};

}  // namespace vq::gun_insert_cursor_layout
