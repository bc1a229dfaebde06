// The scroll-bar API: the standard window scroll bars (kept per window,
// drawn and tracked in the non-client area) and the routing of SB_CTL to
// the scroll-bar control's messages.
#include <algorithm>

#include "platform/base/kernel.h"
#include "platform/gdi/gdi.h"
#include "platform/user/internal.h"
#include "platform/user/scroll_parts.h"
#include "platform/user/scrollbar.h"

namespace vq::user {

namespace {

// Maps SB_VERT to WS_VSCROLL and every other bar value to WS_HSCROLL.
DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// The bar's rectangle in window coordinates (empty when the style lacks it).
RECT BarRect(Window* w, int bar) {
  const RECT& c = w->client;
  if (!(w->style & StyleBit(bar))) return {0, 0, 0, 0};
  // The bar lies outside the client rectangle and is kScrollBar thick. The vertical one sits
  // against the client's right edge, or its left edge under WS_EX_LEFTSCROLLBAR. The horizontal
  // one sits below the client.
  if (bar == SB_VERT) {
    bool left = (w->exStyle & WS_EX_LEFTSCROLLBAR) != 0;
    return {left ? c.left - kScrollBar : c.right, c.top, left ? c.left : c.right + kScrollBar, c.bottom};
  }
  return {c.left, c.bottom, c.right, c.bottom + kScrollBar};
}

ScrollBarState StateOf(Window* w, int bar, POINT offset) {
  ScrollBarState s;
  s.rect = BarRect(w, bar);
  // The offset moves the rectangle out of window coordinates. Drawing passes {0, 0} for the window
  // DC. Tracking passes the window's screen origin so that the rectangle matches screen points.
  OffsetRect(&s.rect, offset.x, offset.y);
  s.vertical = bar == SB_VERT;
  const WindowScrollBar& b = w->scroll[bar];
  s.info = b.info;
  s.disabled = b.disabled;
  s.pressed = static_cast<ScrollPart>(b.pressed);
  s.tracking = b.tracking;
  return s;
}

void RedrawBars(HWND hwnd) {
  Window* w = Find(hwnd);
  // Nothing is drawn for a window that is missing, not visible, or has neither scroll style.
  if (!w || !IsEffectivelyVisible(w) || !(w->style & (WS_VSCROLL | WS_HSCROLL))) return;
  HDC dc = GetWindowDC(hwnd);
  DrawWindowScrollBars(w, dc);
  ReleaseDC(hwnd, dc);
}

}  // namespace

void DrawWindowScrollBars(Window* w, HDC dc) {
  for (int bar : {SB_VERT, SB_HORZ})
    if (w->style & StyleBit(bar)) DrawScrollBar(dc, StateOf(w, bar, {0, 0}), nullptr);
  // With both bars shown, the square where they meet belongs to neither bar, so it is filled with
  // the button face colour.
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    RECT v = BarRect(w, SB_VERT), h = BarRect(w, SB_HORZ);
    RECT corner{v.left, h.top, v.right, h.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void TrackWindowScrollBar(HWND hwnd, int bar, POINT pt) {
  ScrollTracking t;
  t.capture = hwnd;
  t.notify = hwnd;
  t.msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  // Read again on every call so that a drag sees values the window changed while handling its
  // scroll messages. A destroyed window yields an empty state, whose empty rectangle hits no part.
  t.current = [hwnd, bar] {
    Window* w = Find(hwnd);
    if (!w) return ScrollBarState{};
    RECT wr = WindowRectOnScreen(w);
    return StateOf(w, bar, {wr.left, wr.top});
  };
  // Writes the press into the window's own record, where StateOf reads it for painting. nTrackPos
  // falls back to nPos once the thumb is no longer dragged.
  t.show = [hwnd, bar](ScrollPart pressed, bool tracking, int trackPos) {
    Window* w = Find(hwnd);
    if (!w) return;
    w->scroll[bar].pressed = static_cast<int>(pressed);
    w->scroll[bar].tracking = tracking;
    w->scroll[bar].info.nTrackPos = tracking ? trackPos : w->scroll[bar].info.nPos;
    RedrawBars(hwnd);
  };
  TrackScrollBar(t, pt);
}

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw) {
  if (bar == SB_CTL)
    return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si)));
  Window* w = Find(hwnd);
  if (!w || !si || (bar != SB_HORZ && bar != SB_VERT)) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WindowScrollBar& b = w->scroll[bar];
  // Marked so that GetScrollInfo still answers after the bar has been hidden.
  b.set = true;
  const bool scrollable = ApplyScrollInfo(b.info, *si);
  // nTrackPos follows nPos except during a thumb drag, which sets it itself.
  if (!b.tracking) b.info.nTrackPos = b.info.nPos;
  // The returned position is the one after clamping. For example, range 0..99, page 10 and a
  // requested 95 give 90.
  const int pos = b.info.nPos;
  // Visibility changes only when the range or page does. A bar with something to scroll is shown
  // and loses a full disable. A bar with nothing to scroll stays shown but fully disabled under
  // SIF_DISABLENOSCROLL, and is hidden otherwise.
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
    const bool shown = (w->style & StyleBit(bar)) != 0;
    if (scrollable) {
      if (b.disabled == ESB_DISABLE_BOTH) b.disabled = 0;
      if (!shown) ShowScrollBar(hwnd, bar, TRUE);
    } else if (si->fMask & SIF_DISABLENOSCROLL) {
      b.disabled = ESB_DISABLE_BOTH;
      if (!shown) ShowScrollBar(hwnd, bar, TRUE);
    } else if (shown) {
      ShowScrollBar(hwnd, bar, FALSE);
    }
  }
  if (redraw) RedrawBars(hwnd);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si) {
  if (bar == SB_CTL) return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)) ? TRUE : FALSE;
  Window* w = Find(hwnd);
  if (!w || !si || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  const WindowScrollBar& b = w->scroll[bar];
  // Fails only when values were never set and the style lacks the bar.
  if (!b.set && !(w->style & StyleBit(bar))) return FALSE;  // no scroll bar
  ReadScrollInfo(b.info, b.tracking, si);
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  // Reading first makes the call return 0 and change nothing when the bar cannot be read.
  if (!GetScrollInfo(hwnd, bar, &si)) return 0;
  const int old = si.nPos;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  // Returns TRUE for any existing window, whatever SetScrollInfo makes of the bar value.
  if (!IsWindow(hwnd)) return FALSE;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  BOOL ok = GetScrollInfo(hwnd, bar, &si);
  // Outputs are zeroed when the read fails; either pointer may be null.
  if (minPos) *minPos = ok ? si.nMin : 0;
  if (maxPos) *maxPos = ok ? si.nMax : 0;
  return ok;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) {
    // SB_CTL shows or hides the control window itself.
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  DWORD bits = bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // An unchanged style returns early and skips the frame recalculation.
  if (style == w->style) return TRUE;
  w->style = style;
  // SWP_FRAMECHANGED makes the non-client area be measured again, so the client rectangle gives up
  // or regains the room the bars use.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0) ? TRUE : FALSE;
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT}) {
    // SB_BOTH sets both bars. Any bar value other than SB_HORZ, SB_VERT and SB_BOTH sets none and
    // leaves the result FALSE.
    if (bar != SB_BOTH && static_cast<int>(bar) != b) continue;
    // The result tells whether any touched bar's mask changed; the bars are redrawn either way.
    changed |= w->scroll[b].disabled != arrows;
    w->scroll[b].disabled = arrows;
  }
  RedrawBars(hwnd);
  return changed ? TRUE : FALSE;
}
