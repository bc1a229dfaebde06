// The "ScrollBar" window class (see scrollbar.h).
#include "platform/user/scrollbar.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/internal.h"
#include "platform/user/scroll_parts.h"

namespace {

using vq::user::ScrollBarState;
using vq::user::ScrollPart;

// The control's values, arrow mask and press state. They are kept in the window's extra bytes at
// offset 0 from WM_NCCREATE until WM_NCDESTROY.
struct Bar {
  SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
  UINT disabled = 0;
  ScrollPart pressed = ScrollPart::kNone;
  bool tracking = false;
};

// Null before WM_NCCREATE and after WM_NCDESTROY, so callers check it.
Bar* Of(HWND hwnd) { return reinterpret_cast<Bar*>(GetWindowLongPtrW(hwnd, 0)); }

bool Vertical(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

ScrollBarState StateOf(HWND hwnd, const Bar& b, bool screen) {
  ScrollBarState s;
  GetClientRect(hwnd, &s.rect);
  if (screen) MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&s.rect), 2);
  s.vertical = Vertical(hwnd);
  s.info = b.info;
  // A disabled window draws and tracks as fully disabled, whatever arrow mask is stored.
  s.disabled = IsWindowEnabled(hwnd) ? b.disabled : ESB_DISABLE_BOTH;
  s.pressed = b.pressed;
  s.tracking = b.tracking;
  return s;
}

void Paint(HWND hwnd, HDC dc) {
  Bar* b = Of(hwnd);
  if (!b) return;
  HWND parent = GetParent(hwnd);
  // The parent picks the track brush through WM_CTLCOLORSCROLLBAR. No parent, or a zero answer,
  // leaves the default colour.
  auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(
                            parent, WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)))
                      : nullptr;
  // Fetched again because the parent's handler runs code that may have destroyed the control and
  // its state.
  if (!(b = Of(hwnd))) return;
  vq::user::DrawScrollBar(dc, StateOf(hwnd, *b, false), brush);
}

void Redraw(HWND hwnd) {
  // Paints at once through a window DC instead of invalidating; a hidden control is skipped.
  if (!IsWindowVisible(hwnd)) return;
  HDC dc = GetDC(hwnd);
  Paint(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

int Store(HWND hwnd, Bar& b, const SCROLLINFO& si, bool redraw) {
  const bool scrollable = vq::user::ApplyScrollInfo(b.info, si);
  if (!b.tracking) b.info.nTrackPos = b.info.nPos;
  // Unlike the window bars, the control never shows or hides itself. Only the full disable follows
  // whether there is something to scroll.
  if (si.fMask & (SIF_RANGE | SIF_PAGE)) {
    if (!scrollable && (si.fMask & SIF_DISABLENOSCROLL))
      b.disabled = ESB_DISABLE_BOTH;
    else if (scrollable && b.disabled == ESB_DISABLE_BOTH)
      b.disabled = 0;
  }
  if (redraw) Redraw(hwnd);
  return b.info.nPos;
}

void Track(HWND hwnd, LPARAM lParam) {
  vq::user::ScrollTracking t;
  t.capture = hwnd;
  // The parent receives WM_HSCROLL or WM_VSCROLL with the control's handle in lParam.
  t.notify = GetParent(hwnd);
  t.msg = Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
  t.lParam = reinterpret_cast<LPARAM>(hwnd);
  t.current = [hwnd] {
    Bar* b = Of(hwnd);
    return b ? StateOf(hwnd, *b, true) : ScrollBarState{};
  };
  t.show = [hwnd](ScrollPart pressed, bool tracking, int trackPos) {
    Bar* b = Of(hwnd);
    if (!b) return;
    b->pressed = pressed;
    b->tracking = tracking;
    b->info.nTrackPos = tracking ? trackPos : b->info.nPos;
    Redraw(hwnd);
  };
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The press point arrives in client coordinates and is converted to screen ones, matching the
  // screen rectangle that `current` gives.
  ClientToScreen(hwnd, &pt);
  vq::user::TrackScrollBar(t, pt);
}

LRESULT CALLBACK ScrollBarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new Bar));
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      delete Of(hwnd);
      SetWindowLongPtrW(hwnd, 0, 0);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS a quick second click arrives as WM_LBUTTONDBLCLK, and it starts a press too.
    case WM_LBUTTONDBLCLK: Track(hwnd, lParam); return 0;
    // Through WM_PAINT, so that a subclass that paints the bar itself keeps its look.
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Nothing is erased, since painting covers the whole bar with track, thumb and arrows.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return vq::user::PaintControl(hwnd, Paint);
    case SBM_SETSCROLLINFO: {
      Bar* b = Of(hwnd);
      auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
      return b && si ? Store(hwnd, *b, *si, wParam != 0) : 0;
    }
    case SBM_GETSCROLLINFO: {
      Bar* b = Of(hwnd);
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!b || !si) return FALSE;
      vq::user::ReadScrollInfo(b->info, b->tracking, si);
      return TRUE;
    }
    case SBM_SETPOS: {
      // wParam is the new position and lParam the redraw flag. The old position is read before the
      // change and returned.
      SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
      const int old = Of(hwnd) ? Of(hwnd)->info.nPos : 0;
      SendMessageW(hwnd, SBM_SETSCROLLINFO, lParam, reinterpret_cast<LPARAM>(&si));
      return old;
    }
    case SBM_GETPOS: {
      SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
      SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
      return si.nPos;
    }
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
      SendMessageW(hwnd, SBM_SETSCROLLINFO, msg == SBM_SETRANGEREDRAW, reinterpret_cast<LPARAM>(&si));
      // Returns the position after the new range has clamped it; only SBM_SETRANGEREDRAW redraws.
      return Of(hwnd) ? Of(hwnd)->info.nPos : 0;
    }
    case SBM_GETRANGE: {
      SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
      SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
      // Either output pointer may be null.
      if (auto* lo = reinterpret_cast<int*>(wParam)) *lo = si.nMin;
      if (auto* hi = reinterpret_cast<int*>(lParam)) *hi = si.nMax;
      return 0;
    }
    case SBM_ENABLE_ARROWS: {
      Bar* b = Of(hwnd);
      if (!b) return FALSE;
      // Replaces the whole mask and answers TRUE even when nothing changed.
      b->disabled = static_cast<UINT>(wParam);
      Redraw(hwnd);
      return TRUE;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace vq::user {

void RegisterScrollBarClass() {
  RegisterControlClass(L"ScrollBar", 0x0084, ScrollBarWndProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
}

}  // namespace vq::user
