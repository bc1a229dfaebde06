// The speed dial panels' layout (pointer speed and double-click speed):
// the dial picture's rectangle and the ring on it that the panel counts
// clicks on.  The panel draws and hit-tests by them, and the skin
// generator sizes MouseAttribute/Speed/<step>.png to the dial and draws
// its ring and hub round the same centre, so a change here moves the
// drawing with the clicks.  Client pixels; constants only.
#pragma once

#include "platform/base/types.h"

namespace vq::speed_dials_layout {

inline constexpr RECT kDial{50, 20, 192, 103};
// The ring's centre lies kRingCentre right of and below the picture's
// top-left corner; its active band runs from radius kRingInner to
// kRingOuter inclusive, upper half only.
inline constexpr int kRingCentre = 71;
inline constexpr int kRingInner = 43;
inline constexpr int kRingOuter = 71;

}  // namespace vq::speed_dials_layout
