// The macro picker's layout (both kinds of picker share it): the client
// rectangles (left, top, right, bottom) of its drawn areas, texts and
// controls.  The dialog creates, draws and hit-tests by them, and the skin
// generator draws macro-key.png round them (the drop-down box's field,
// frame and arrow), so moving the box here moves its drawing with it.
// Constants only.
#pragma once

#include "platform/base/types.h"

inline constexpr RECT g_rcPickClose{352, 6, 370, 24};
inline constexpr RECT g_rcPickOk{250, 250, 308, 275};
inline constexpr RECT g_rcPickCancel{314, 250, 372, 275};
inline constexpr RECT g_rcPickHint{12, 96, 181, 128};
// The drop-down box: its click area, the name shown in it, and the list it opens.
inline constexpr RECT g_rcPickBox{42, 128, 151, 144};
inline constexpr RECT g_rcPickName{42, 128, 136, 144};
inline constexpr RECT g_rcPickList{42, 146, 151, 286};
// The three loop modes' marks and texts.
inline constexpr RECT g_rcPickMark[3] = {{220, 78, 236, 94}, {220, 128, 236, 144}, {220, 178, 236, 194}};
inline constexpr RECT g_rcPickModeText[3] = {{237, 70, 390, 102}, {237, 120, 390, 152}, {237, 170, 390, 202}};
