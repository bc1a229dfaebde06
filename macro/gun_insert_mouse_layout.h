// The gun-macro manager's mouse-button insert dialog's layout: the client
// rectangles (left, top, right, bottom) of its five choice tiles, their
// labels and its OK and Cancel buttons, and where its title starts.  The
// dialog reads them, and the skin generator draws the tiles of
// MacroGunMan/Insert Mouse/main.png on them and sizes the selector drawn
// over the chosen one to a tile, so moving a tile here moves its drawing.
// Constants only.
#pragma once

#include "platform/base/types.h"

namespace vq::gun_insert_mouse_layout {

// Three above, two below: left, right and middle button, forward and back.
inline constexpr RECT kChoiceAreas[5] = {
    {20, 50, 134, 168}, {155, 50, 269, 168}, {285, 50, 399, 168}, {20, 185, 134, 303}, {155, 185, 269, 303}};
inline constexpr RECT kChoiceLabels[5] = {
    {35, 131, 115, 144}, {170, 131, 250, 144}, {300, 131, 380, 144}, {30, 270, 110, 283}, {173, 270, 253, 283}};
inline constexpr RECT kMouseOk{299, 389, 351, 416};
inline constexpr RECT kMouseCancel{355, 389, 407, 416};
inline constexpr POINT kMouseTitleAt{15, 10};

}  // namespace vq::gun_insert_mouse_layout
