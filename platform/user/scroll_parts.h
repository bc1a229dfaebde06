// What the window scroll bars and the scroll-bar control share: the layout
// of a bar (arrows, track, thumb), its drawing, and the tracking of a press
// (arrow and page repeat by timer, thumb drag).  Written against the public
// window API only.
#pragma once

#include <functional>

#include "platform/user/winuser.h"

namespace vq::user {

enum class ScrollPart { kNone, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

// One bar as it is at the moment: its rectangle (any coordinates, the same
// ones the points given to the functions below use), direction, values
// (nMin, nMax, nPage, nPos; nTrackPos while dragging) and ESB_* arrows
// disabled.
struct ScrollBarState {
  RECT rect{};
  bool vertical = true;
  SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
  UINT disabled = 0;  // ESB_DISABLE_UP | ESB_DISABLE_DOWN
  ScrollPart pressed = ScrollPart::kNone;
  bool tracking = false;  // the thumb follows nTrackPos
};

struct ScrollLayout {
  int length = 0;       // along the bar
  int arrow = 0;        // each arrow's length
  int thumbStart = 0;   // from the bar's start
  int thumbLength = 0;  // 0: no thumb (no room, disabled or nothing to scroll)
};

// Takes the fields of `change` that its fMask names into `values`, clamped
// as Windows (nPage to the range, nPos to [nMin, nMax - max(nPage - 1, 0)]);
// true when the values leave something to scroll.
bool ApplyScrollInfo(SCROLLINFO& values, const SCROLLINFO& change);
// Fills the fields `out->fMask` names; nTrackPos is nPos unless a thumb drag runs.
void ReadScrollInfo(const SCROLLINFO& values, bool tracking, SCROLLINFO* out);

ScrollLayout LayOut(const ScrollBarState& bar);
ScrollPart PartAt(const ScrollBarState& bar, POINT pt);
// The position a thumb dragged so that it starts `thumbStart` along the bar stands for.
int PositionForThumb(const ScrollBarState& bar, int thumbStart);
// Paints the bar; `track` fills the track (NULL: COLOR_SCROLLBAR).
void DrawScrollBar(HDC dc, const ScrollBarState& bar, HBRUSH track);

// Runs a press on the bar until the left button goes up or the capture
// goes: the window `capture` takes the capture; `notify` gets `msg`
// (WM_VSCROLL or WM_HSCROLL) with `lParam`.  `current` gives the bar as it
// is now (in screen coordinates); `show` shows the pressed part and the
// thumb's drag position.
struct ScrollTracking {
  HWND capture = nullptr;
  HWND notify = nullptr;
  UINT msg = WM_VSCROLL;
  LPARAM lParam = 0;
  std::function<ScrollBarState()> current;
  std::function<void(ScrollPart pressed, bool tracking, int trackPos)> show;
};
void TrackScrollBar(const ScrollTracking& t, POINT screenPt);

}  // namespace vq::user
