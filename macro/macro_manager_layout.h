// The macro manager's layout: the client rectangles (left, top, right,
// bottom) of everything it creates, draws or answers clicks on.  The
// dialog reads them, and the skin generator draws MacroManagement.png
// round them (the title bar under the title, a heading bar behind each
// heading, the lists' frames, the option area under the third heading,
// the loop count's field round its edit), so moving one here moves its
// drawing with it.
//
// The drawn areas keep the global names the dialog's hit tests and the
// tests use; the rest are in vq::macro_manager_layout.  Constants only.
#pragma once

#include "platform/base/types.h"

inline constexpr RECT g_rcMacroClose{427, 17, 478, 41};
inline constexpr RECT g_rcMacroOk{298, 394, 352, 422};
inline constexpr RECT g_rcMacroCancel{354, 394, 408, 422};
inline constexpr RECT g_rcMacroNew{17, 367, 75, 392};
inline constexpr RECT g_rcMacroDelete{77, 367, 135, 392};
inline constexpr RECT g_rcMacroDelayTick{370, 144, 384, 158};
inline constexpr RECT g_rcMacroLoopTick{296, 314, 310, 328};

namespace vq::macro_manager_layout {

inline constexpr RECT kDelayLabel{290, 136, 370, 206};
inline constexpr RECT kLoopLabel{296, 299, 401, 314};
inline constexpr RECT kTitle{15, 0, 414, 31};
// Over the name list, the step list and the option area.
inline constexpr RECT kHeadings[3] = {{16, 60, 134, 78}, {148, 60, 266, 78}, {279, 60, 397, 78}};
inline constexpr RECT kNameList{21, 82, 130, 353};
inline constexpr RECT kStepList{153, 82, 262, 353};
inline constexpr RECT kLoopEdit{298, 333, 379, 345};
inline constexpr RECT kRecordButton{295, 87, 384, 111};

}  // namespace vq::macro_manager_layout
