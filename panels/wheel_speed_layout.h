// The wheel panel's layout: the line count edit, the up and down arrows
// right of it and the two radios.  The panel creates, draws and hit-tests
// by them, and the skin generator draws MouseAttribute/ScrollSpeed/
// ScrollLines.png (drawn at the edit's top-left) with the field under the
// edit and the arrows where the panel counts their clicks, so moving the
// edit here moves its drawing with it.  Client pixels; constants only.
#pragma once

#include "platform/base/types.h"

namespace vq::wheel_speed_layout {

inline constexpr RECT kLinesEdit{150, 15, 186, 29};
// The arrows' rectangles, from the edit's.
constexpr RECT ArrowUpOf(const RECT& edit) { return {edit.right + 4, edit.top, edit.right + 14, edit.top + 6}; }
constexpr RECT ArrowDownOf(const RECT& edit) { return {edit.right + 4, edit.top + 8, edit.right + 14, edit.top + 14}; }
inline constexpr RECT kLinesRadio{5, 17, 16, 30};
inline constexpr RECT kPageRadio{5, 50, 16, 62};

}  // namespace vq::wheel_speed_layout
