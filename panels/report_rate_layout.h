// The report-rate panel's layout: the dial picture's rectangle and the
// ring on it that the panel counts clicks on, one quadrant per rate.  The
// panel draws and hit-tests by them, and the skin generator sizes
// USBReportRate/<rate>HZ.png to the dial and draws its ring round the same
// centre, so a change here moves the drawing with the clicks.  Client
// pixels; constants only.
#pragma once

#include "platform/base/types.h"

namespace vq::report_rate_layout {

inline constexpr RECT kDial{57, 5, 185, 128};
// The ring's centre is the dial's middle (its width and height halved,
// rounded down); its active band runs from radius kRingInner to
// kRingOuter inclusive.
inline constexpr int kRingInner = 35;
inline constexpr int kRingOuter = 64;

}  // namespace vq::report_rate_layout
