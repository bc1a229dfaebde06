// Geometry: window and client rectangles on the screen, the default
// non-client area and WM_NCCALCSIZE, SetWindowPos and MoveWindow (z-order,
// showing, what a resize repaints), the rectangle getters and point mapping.
#include <algorithm>

#include "platform/base/kernel.h"
#include "platform/user/window_internal.h"

namespace vq::user {

// This function and WindowRectOnScreen call each other up the parent chain, because a child's rect
// is relative to its parent's client origin. For example, take a top-level window at (100,50) with
// a client offset of (3,3), and a child at (10,20) with a client offset of (1,1). The child's
// window rect starts at (113,73), and its client origin is at (114,74).
POINT ClientOriginOnScreen(Window* w) {
  RECT r = WindowRectOnScreen(w);
  return {r.left + w->client.left, r.top + w->client.top};
}

RECT WindowRectOnScreen(Window* w) {
  RECT r = w->rect;
  if (Window* p = Find(w->parent)) {
    POINT o = ClientOriginOnScreen(p);
    r.left += o.x;
    r.right += o.x;
    r.top += o.y;
    r.bottom += o.y;
  }
  return r;
}

// The screen origin is combined with the client size; the client rect's own left and top are
// already part of the origin.
RECT ClientRectOnScreen(Window* w) {
  POINT o = ClientOriginOnScreen(w);
  return {o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
}

// The borders from each style are added together and taken from every side. For example, WS_BORDER
// plus WS_EX_CLIENTEDGE takes kBorder+kEdge per side. A vertical bar takes kScrollBar from the
// right, or from the left with WS_EX_LEFTSCROLLBAR. The clamps keep a small window from getting a
// negative client size.
RECT DefaultNcCalc(Window* w, RECT r) {
  int b = 0;
  if (w->style & (WS_BORDER | WS_DLGFRAME)) b += kBorder;
  if (w->exStyle & WS_EX_CLIENTEDGE) b += kEdge;
  if (w->exStyle & WS_EX_STATICEDGE) b += kBorder;
  r.left += b;
  r.top += b;
  r.right -= b;
  r.bottom -= b;
  if (w->style & WS_VSCROLL) {
    if (w->exStyle & WS_EX_LEFTSCROLLBAR)
      r.left += kScrollBar;
    else
      r.right -= kScrollBar;
  }
  if (w->style & WS_HSCROLL) r.bottom -= kScrollBar;
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Asks the window for its client rect (WM_NCCALCSIZE) for window rect `r`.
void CalcClient(Window* w, const RECT& r, bool valid) {
  HWND h = w->hwnd;
  RECT result;
  // With valid set, the window gets the proposed rect, the current rect and the current client
  // rect in its parent's coordinates; its answer is left in rgrc[0]. Without it, only the proposed
  // rect is sent.
  if (valid) {
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = r;
    p.rgrc[1] = w->rect;
    p.rgrc[2] = {w->rect.left + w->client.left, w->rect.top + w->client.top, w->rect.left + w->client.right,
                 w->rect.top + w->client.bottom};
    Send(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    result = p.rgrc[0];
  } else {
    RECT rr = r;
    Send(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rr));
    result = rr;
  }
  // The window may be destroyed while it handles WM_NCCALCSIZE, so it is looked up again before
  // its client is stored.
  w = Find(h);
  if (!w) return;
  // The client is stored relative to the window rect. For r = (100,50,200,150) and an answer of
  // (105,55,195,145), the client becomes (5,5,95,95).
  w->client = {result.left - r.left, result.top - r.top, result.right - r.left, result.bottom - r.top};
}

namespace {

// The surface covers the whole window rect, not just the client area. It is created if missing and
// resized only when its size differs.
void ResizeSurface(Window* w) {
  int cx = std::max(0, static_cast<int>(w->rect.right - w->rect.left));
  int cy = std::max(0, static_cast<int>(w->rect.bottom - w->rect.top));
  if (!w->surface)
    w->surface = std::make_shared<Surface>(cx, cy, true);
  else if (w->surface->width != cx || w->surface->height != cy)
    w->surface->Resize(cx, cy);
}

}  // namespace

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // MoveWindow never changes the z-order or activation; a repaint of FALSE becomes SWP_NOREDRAW.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // With SWP_NOMOVE or SWP_NOSIZE, the current values are filled in, so WM_WINDOWPOSCHANGING sees
  // the real target rect.
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(hwnd))) return FALSE;
  }
  // The handler of WM_WINDOWPOSCHANGING may have changed the flags as well as the rect, so both
  // are taken from wp from here on. Negative sizes are then clamped to zero.
  flags = wp.flags;
  wp.cx = std::max(0, wp.cx);
  wp.cy = std::max(0, wp.cy);
  RECT old = w->rect;
  const RECT oldClient = w->client;
  RECT next = {wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = next.left != old.left || next.top != old.top;
  bool sized = (next.right - next.left) != (old.right - old.left) || (next.bottom - next.top) != (old.bottom - old.top);
  // As Windows: the window is asked for its client area whenever a size is
  // given, changed or not, and on a frame change; its answer may differ
  // from the last one even for the same window rect.
  if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
    // The client is recomputed before w->rect changes, so the window sees its previous rect in
    // rgrc[1]. This also runs with SWP_NOSIZE when SWP_FRAMECHANGED is set.
    CalcClient(w, next, true);
    if (!(w = Find(hwnd))) return FALSE;
  }
  const bool clientChanged = oldClient.left != w->client.left || oldClient.top != w->client.top ||
                             oldClient.right != w->client.right || oldClient.bottom != w->client.bottom;
  w->rect = next;
  ResizeSurface(w);
  // In both topLevels and children, the front of the list is the top. A window placed after
  // insertAfter lands just below it. For a top-level window, an unknown insertAfter leaves the
  // order unchanged; for a child, it moves the window to the top.
  if (!(flags & SWP_NOZORDER)) {
    if (!w->parent) {
      if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      if (insertAfter == HWND_BOTTOM) {
        auto& z = Ui().topLevels;
        z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
        z.push_back(hwnd);
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        RaiseTopLevel(hwnd);
      } else if (Find(insertAfter)) {
        auto& z = Ui().topLevels;
        z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
        auto it = std::find(z.begin(), z.end(), insertAfter);
        z.insert(it == z.end() ? z.end() : it + 1, hwnd);
      }
    } else {
      auto& c = Find(w->parent)->children;
      c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
      if (insertAfter == HWND_BOTTOM) {
        c.push_back(hwnd);
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST ||
                 !Find(insertAfter)) {
        c.insert(c.begin(), hwnd);
      } else {
        auto it = std::find(c.begin(), c.end(), insertAfter);
        c.insert(it == c.end() ? c.end() : it + 1, hwnd);
      }
    }
  }
  // Showing counts only when the window was not visible already; SWP_HIDEWINDOW wins if both flags
  // are given.
  bool showing = (flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
  if (flags & SWP_HIDEWINDOW) {
    if (w->style & WS_VISIBLE) {
      w->style &= ~WS_VISIBLE;
      // Hiding the active top-level window passes activation to another window.
      if (!w->parent && Ui().active == hwnd) ActivateOtherThan(hwnd);
    }
  } else if (showing) {
    w->style |= WS_VISIBLE;
    if (!w->parent && !(flags & SWP_NOZORDER)) RaiseTopLevel(hwnd);
  }
  // The window is looked up again before use after the calls above.
  if (!(w = Find(hwnd))) return TRUE;
  if (showing && IsEffectivelyVisible(w)) {
    MarkShown(w, true);
  } else if ((sized || clientChanged || (flags & SWP_FRAMECHANGED)) && !(flags & SWP_NOREDRAW) &&
             IsEffectivelyVisible(w)) {
    // The frame is drawn again.  The client area keeps its pixels unless its
    // class asks for a full repaint on a width (CS_HREDRAW) or height
    // (CS_VREDRAW) change, or its origin moved inside the window; otherwise
    // only what a growth uncovered needs painting.
    w->ncPending = true;
    // The sizes are compared to choose what to invalidate. For example, a client going from 100x50
    // to 120x80, with neither CS_HREDRAW nor CS_VREDRAW and the same origin, invalidates the
    // strips {100,0,120,80} and {0,50,120,80}. A shrink invalidates nothing in the client.
    const int ow = oldClient.right - oldClient.left, oh = oldClient.bottom - oldClient.top;
    const int nw = w->client.right - w->client.left, nh = w->client.bottom - w->client.top;
    const UINT cs = w->cls->wc.style;
    if ((oldClient.left != w->client.left || oldClient.top != w->client.top) || ((cs & CS_HREDRAW) && nw != ow) ||
        ((cs & CS_VREDRAW) && nh != oh)) {
      InvalidateClient(w, nullptr, true);
    } else {
      if (nw > ow) {
        RECT strip{ow, 0, nw, nh};
        InvalidateClient(w, &strip, true);
      }
      if (nh > oh) {
        RECT strip{0, oh, nw, nh};
        InvalidateClient(w, &strip, true);
      }
    }
  }
  if (!(w = Find(hwnd))) return TRUE;
  NotifyBackend(w);
  // Activation happens only for a visible top-level window without SWP_NOACTIVATE, and only when
  // it was just shown or its z-order was set.
  if (!w->parent && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) && (showing || !(flags & SWP_NOZORDER)))
    Activate(hwnd, WA_ACTIVE);
  const bool clientSized = (oldClient.right - oldClient.left) != (w->client.right - w->client.left) ||
                           (oldClient.bottom - oldClient.top) != (w->client.bottom - w->client.top);
  // The client origin is compared in parent coordinates, so either a move of the window or a new
  // client offset counts as a client move.
  const bool clientMoved =
      old.left + oldClient.left != next.left + w->client.left || old.top + oldClient.top != next.top + w->client.top;
  // The caller's SWP_NOCLIENTSIZE and SWP_NOCLIENTMOVE are dropped, and all four "no change" bits
  // are recomputed from what really changed. Passing the current size without SWP_NOSIZE still
  // reports SWP_NOSIZE.
  wp.flags = (flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)) | (moved ? 0u : SWP_NOMOVE) | (sized ? 0u : SWP_NOSIZE) |
             (clientSized ? 0u : SWP_NOCLIENTSIZE) | (clientMoved ? 0u : SWP_NOCLIENTMOVE);
  wp.x = next.left;
  wp.y = next.top;
  wp.cx = next.right - next.left;
  wp.cy = next.bottom - next.top;
  if (Find(hwnd)) Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

// No SWP_NOACTIVATE is passed, so a visible top-level window is also activated.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = WindowRectOnScreen(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

// A null or unknown handle counts as the screen, with origin (0,0). For example, mapping from a
// client at (110,60) to one at (10,20) adds (100,40) to each point and returns MAKELONG(100,40).
// Negative offsets are packed as their low 16 bits.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (Window* f = Find(from)) a = ClientOriginOnScreen(f);
  if (Window* t = Find(to)) b = ClientOriginOnScreen(t);
  int dx = a.x - b.x, dy = a.y - b.y;
  // A null points pointer changes nothing, but the offset is still returned.
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}
