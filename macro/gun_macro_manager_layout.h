// The gun-macro manager's layout: the client rectangles (left, top, right,
// bottom) of its buttons, tick boxes, lists and loop edit, the heading
// rectangles and the points its labels are drawn at.  The dialog reads
// them, and the skin generator draws MacroGunMan/main.png round them (a
// heading bar behind each heading, the lists' frames, the option area
// under the third heading, the loop count's field round its edit), so
// moving one here moves its drawing with it.  Constants only.
#pragma once

#include "platform/base/types.h"

namespace vq::gun_macro_manager_layout {

inline constexpr RECT kOk{299, 389, 351, 416};
inline constexpr RECT kCancel{355, 389, 407, 416};
inline constexpr RECT kNew{22, 363, 74, 390};
inline constexpr RECT kDelete{82, 363, 134, 390};
inline constexpr RECT kRecord{292, 87, 388, 113};
inline constexpr RECT kInsertKey{292, 120, 388, 146};
inline constexpr RECT kInsertMouse{292, 154, 388, 180};
inline constexpr RECT kInsertCursor{292, 187, 388, 213};
inline constexpr RECT kInsertDelay{292, 220, 388, 246};
inline constexpr RECT kDelayTick{292, 295, 306, 309};
inline constexpr RECT kLoopTick{292, 316, 306, 330};
inline constexpr RECT kNameList{19, 85, 132, 370};
inline constexpr RECT kStepList{151, 85, 264, 370};
inline constexpr RECT kLoopEdit{298, 333, 380, 346};
// Over the name list, the step list and the option area.
inline constexpr RECT kHeadings[3] = {{18, 58, 138, 82}, {150, 58, 270, 82}, {280, 58, 400, 82}};
// Where the title and the two tick labels start.
inline constexpr POINT kTitleAt{15, 10};
inline constexpr POINT kDelayLabelAt{312, 295};
inline constexpr POINT kLoopLabelAt{312, 312};

}  // namespace vq::gun_macro_manager_layout
