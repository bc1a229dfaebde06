// The profile list window's layout: the client rectangles (left, top,
// right, bottom) of its title bar, close box, list and the New and Delete
// areas of the bar below it, and where their signs and captions are
// drawn.  The window creates, paints and hit-tests by them, and the skin
// generator draws Config/Config.png round them (the title bar, the list's
// area, the bar with a divider between New and Delete), so moving one here
// moves its drawing with it.  Constants only.
#pragma once

#include "platform/base/types.h"

inline constexpr RECT g_rcConfigClose{240, 8, 255, 23};
inline constexpr RECT g_rcConfigList{0, 31, 263, 575};
inline constexpr RECT g_rcConfigNew{0, 575, 100, 598};
inline constexpr RECT g_rcConfigDelete{110, 575, 230, 598};

namespace vq::profile_list_layout {

inline constexpr RECT kTitleBar{0, 0, 263, 31};
inline constexpr RECT kTitle{10, 0, 80, 31};
inline constexpr POINT kNewSignAt{14, 582};
inline constexpr RECT kNewCaption{30, 575, 80, 598};
inline constexpr POINT kDeleteSignAt{124, 582};
inline constexpr RECT kDeleteCaption{140, 575, 190, 598};

}  // namespace vq::profile_list_layout
