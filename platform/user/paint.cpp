// Update regions, paint messages, window DCs and the composition of the
// retained window surfaces.
#include <algorithm>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/user/inspect.h"
#include "platform/user/internal.h"

namespace vq::user {

namespace {

// The client area in client coordinates: w->client is in window coordinates, so client
// {4,23,204,123} gives {0,0,200,100}.
RECT ClientBounds(Window* w) { return {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}; }

// True when the window locked by LockWindowUpdate is this window or one of its ancestors; drawing
// into such a window is then clipped to nothing.
bool Locked(Window* w) {
  HWND locked = Ui().lockedWindow;
  return locked && IsSelfOrDescendant(locked, w->hwnd);
}

// Any empty result becomes {0,0,0,0} rather than keeping inverted edges: {0,0,10,10} with
// {20,0,30,10} would give left 20 and right 10, so it is zeroed.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) r = {0, 0, 0, 0};
  return r;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A DC on the window's surface: `origin` and `clip` in window coordinates.
HDC MakeDC(Window* w, POINT origin, RECT clip) {
  // A locked window gets an empty clip, so drawing through the DC is dropped and its surface keeps
  // its old pixels.
  if (Locked(w)) clip = {0, 0, 0, 0};
  return vq::CreateSurfaceDC(w->surface, origin, clip);
}

// A window filter takes the window and its descendants.
HWND FindPaintable(Window* w, HWND filter) {
  // A hidden or minimized window is skipped together with all of its descendants.
  if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return nullptr;
  // Once the search reaches the filter window the filter is cleared, so that window and its
  // descendants can match; its ancestors are only walked through.
  if (filter == w->hwnd) filter = nullptr;
  // The search is preorder, so a parent with pending work is returned before any of its children.
  if ((w->updatePending || w->internalPaint || w->ncPending) && !filter) return w->hwnd;
  for (HWND c : w->children)
    if (Window* cw = Find(c))
      if (HWND h = FindPaintable(cw, filter)) return h;
  return nullptr;
}

void SendNcPaint(Window* w) {
  // The flag is cleared before sending, so a handler that asks for the frame again leaves it
  // pending instead of having the request erased.
  w->ncPending = false;
  Send(w->hwnd, WM_NCPAINT, 1, 0);
}

}  // namespace

void InvalidateRegion(Window* w, const std::vector<RECT>& region, bool erase, bool children) {
  // Nothing is recorded for a window that is not effectively visible; MarkShown invalidates it
  // when it is shown.
  if (!IsEffectivelyVisible(w)) return;
  const RECT bounds = ClientBounds(w);
  const gdi::Region part = gdi::Intersect(region, bounds);
  if (part.empty()) return;
  // With no update pending, any old rectangles are replaced rather than merged.
  w->updateRegion = w->updatePending ? gdi::Union(w->updateRegion, part) : part;
  // The bounding box is what rcPaint reports: {0,0,10,10} and {50,50,60,60} give {0,0,60,60}.
  w->update = gdi::BoundingBox(w->updateRegion);
  w->updatePending = true;
  if (erase) w->erasePending = true;
  // The owning thread is woken under g_lock so its message loop looks for WM_PAINT.
  if (auto ts = ThreadStateOf(w->thread)) {
    Lock lock(g_lock);
    WakeThread(*ts);
  }
  // Under WS_CLIPCHILDREN the parent cannot draw over its children, so they are not invalidated.
  if (!children || (w->style & WS_CLIPCHILDREN)) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    Window* cw = Find(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    // The part over the child's client area, in the child's client coordinates.
    const int dx = cw->rect.left + cw->client.left, dy = cw->rect.top + cw->client.top;
    // Example: a child at rect {10,20} with client origin {1,1} and a 50x30 client gives dx 11, dy
    // 21; a parent part of {0,0,40,40} cuts to {11,21,40,40}, which becomes {0,0,29,19} in the
    // child.
    gdi::Region over = gdi::Offset(gdi::Intersect(part, {dx, dy, dx + (cw->client.right - cw->client.left),
                                                         dy + (cw->client.bottom - cw->client.top)}),
                                   -dx, -dy);
    // The recursion passes children as true, so grandchildren under the region are invalidated
    // too.
    if (!over.empty()) InvalidateRegion(cw, over, erase, true);
  }
}

void InvalidateClient(Window* w, const RECT* rc, bool erase) {
  // Only this window: children are left alone, and a null rectangle means the whole client area.
  InvalidateRegion(w, {rc ? *rc : ClientBounds(w)}, erase, false);
}

namespace {

// With a region, each rectangle is subtracted, and only the bounding box changes while anything
// remains. A null region, or a subtraction that empties everything, clears the erase and
// internal-paint flags as well.
void Validate(Window* w, const std::vector<RECT>* region) {
  if (region) {
    for (const RECT& r : *region) w->updateRegion = gdi::Subtract(w->updateRegion, r);
    if (!w->updateRegion.empty()) {
      w->update = gdi::BoundingBox(w->updateRegion);
      return;
    }
  }
  w->updateRegion.clear();
  w->update = {0, 0, 0, 0};
  w->updatePending = false;
  w->erasePending = false;
  w->internalPaint = false;
}

// The region a call names: its region handle, else its rectangle, else the client area.
std::vector<RECT> Named(Window* w, const RECT* rect, HRGN rgn) {
  // A region handle wins over a rectangle when both are given.
  if (rgn) return gdi::RectsOf(rgn);
  return {rect ? *rect : ClientBounds(w)};
}

}  // namespace

// A window became visible on screen: it and its visible descendants need
// their frame and client painted.  The window that was shown gets its one
// WM_NCPAINT at once; the others get theirs before their first WM_PAINT.
void MarkShown(Window* w, bool sendNcPaintNow) {
  HWND hwnd = w->hwnd;
  std::vector<HWND> stack{hwnd};
  while (!stack.empty()) {
    Window* x = Find(stack.back());
    stack.pop_back();
    // A hidden window's subtree is skipped, since none of it is shown.
    if (!x || !(x->style & WS_VISIBLE)) continue;
    x->ncPending = true;
    // Children are not passed here because the stack walk reaches each of them itself.
    InvalidateClient(x, nullptr, true);
    for (HWND c : x->children) stack.push_back(c);
  }
  if (sendNcPaintNow) {
    // The window is sent WM_NCPAINT now only if its frame is still pending and it is effectively
    // visible; otherwise the frame stays pending for TakePaint or BeginPaint.
    if (Window* me = Find(hwnd); me && me->ncPending && IsEffectivelyVisible(me)) SendNcPaint(me);
  }
}

// Update state is not cleared here: BeginPaint or a validation does that, so a window that never
// validates keeps producing WM_PAINT.
bool TakePaint(ThreadState& ts, MSG* out, HWND filter) {
  for (;;) {
    HWND found = nullptr;
    // The top-level list is copied because the WM_NCPAINT sent below can create or destroy
    // windows.
    std::vector<HWND> tops = Ui().topLevels;
    for (HWND h : tops) {
      Window* w = Find(h);
      if (!w || w->thread != ts.id) continue;
      if ((found = FindPaintable(w, filter))) break;
    }
    if (!found) return false;
    Window* w = Find(found);
    if (w->ncPending) {
      SendNcPaint(w);
      continue;  // the frame may have hidden or changed things
    }
    // A window found only for its frame gets no WM_PAINT; the search runs again.
    if (!w->updatePending && !w->internalPaint) continue;
    *out = MSG{found, WM_PAINT, 0, 0, ts.lastTime, ts.lastPos};
    return true;
  }
}

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = Find(hwnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  // The pending frame is painted first, and the window is looked up again because the handler may
  // have destroyed it.
  if (w->ncPending && IsEffectivelyVisible(w)) {
    SendNcPaint(w);
    if (!(w = Find(hwnd))) return nullptr;
  }
  RECT rc = w->updatePending ? w->update : RECT{0, 0, 0, 0};
  std::vector<RECT> region = w->updatePending ? w->updateRegion : std::vector<RECT>{};
  bool erase = w->erasePending;
  // The update state is taken and then cleared before WM_ERASEBKGND, so any invalidation during
  // erase or paint becomes a new pending update.
  Validate(w, nullptr);
  // The update region is the clip (in window coordinates on the surface).
  POINT origin{w->client.left, w->client.top};
  // Example: client origin {4,23} turns region {0,0,10,10} into {4,23,14,33} on the surface, cut
  // to the client area.
  std::vector<RECT> clip = gdi::Intersect(gdi::Offset(region, origin.x, origin.y), w->client);
  if (Locked(w)) clip.clear();
  HDC dc = vq::CreateSurfaceDC(w->surface, origin, clip);
  ps->hdc = dc;
  ps->rcPaint = rc;
  ps->fErase = FALSE;
  // fErase is TRUE only when an erase was pending and WM_ERASEBKGND returned zero, telling the
  // paint code the background is still unerased.
  if (erase) ps->fErase = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

namespace {
// Pixels of a window changed inside `area` (window coordinates): its
// top-level window shows them at the next idle.  The area goes to the
// top-level window's coordinates, cut to every ancestor's client area
// (nothing outside them is seen).
void PixelsChanged(HWND hwnd, RECT area) {
  Window* w = Find(hwnd);
  // Each step maps the area into the parent's window coordinates and cuts it to the parent's
  // client area: a child at rect.left 10 under client.left 4 moves {0,0,20,20} to {14,0,34,20}
  // before the cut.
  while (w && w->parent && !Empty(area)) {
    Window* p = Find(w->parent);
    if (!p) return;
    const LONG dx = w->rect.left + p->client.left, dy = w->rect.top + p->client.top;
    area = Intersect({area.left + dx, area.top + dy, area.right + dx, area.bottom + dy}, p->client);
    w = p;
  }
  // Only the top-level window is reported to the display, and only when something of the area
  // survives every cut.
  if (w && !Empty(area)) CurrentDisplay().TopLevelDirty(w->hwnd, area);
}
void PixelsChanged(HWND hwnd) {
  // The whole surface, frame included.
  if (Window* w = Find(hwnd)) PixelsChanged(hwnd, {0, 0, w->surface->width, w->surface->height});
}
}  // namespace

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) DeleteDC(ps->hdc);
  // What the paint could draw: its update area, inside the client area.
  Window* w = Find(hwnd);
  // rcPaint is in client coordinates and is shifted by the client origin; a locked window reports
  // no change.
  if (w && ps && !Locked(w)) {
    const RECT& p = ps->rcPaint;
    PixelsChanged(hwnd, Intersect({p.left + w->client.left, p.top + w->client.top, p.right + w->client.left,
                                   p.bottom + w->client.top},
                                  w->client));
  }
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    // The screen: a DC to make compatible objects with; what is drawn on it
    // is not shown.
    static auto screen = std::make_shared<Surface>(1, 1, false);
    // One shared 1x1 surface, created on first use, backs every screen DC.
    return CreateSurfaceDC(screen, {0, 0}, {0, 0, 1, 1});
  }
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // The origin is the client corner, so drawing at 0,0 lands at the top-left of the client area.
  return MakeDC(w, {w->client.left, w->client.top}, w->client);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetDC(nullptr);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // A window DC covers the whole surface, frame included, with its origin at the window's corner.
  return MakeDC(w, {0, 0}, {0, 0, w->surface->width, w->surface->height});
}

int ReleaseDC(HWND hwnd, HDC dc) {
  // Drawing through the DC is not tracked, so the whole surface is reported as changed.
  if (hwnd) PixelsChanged(hwnd);
  return dc && DeleteDC(dc) ? 1 : 0;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    std::vector<HWND> tops = Ui().topLevels;
    // A null window redraws every top-level window with its frame, children and background,
    // whatever rect and erase say.
    for (HWND h : tops) RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  InvalidateRegion(w, Named(w, rect, nullptr), erase != FALSE, true);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  InvalidateRegion(w, Named(w, nullptr, rgn), erase != FALSE, true);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    Validate(w, nullptr);
  } else {
    std::vector<RECT> r{*rect};
    Validate(w, &r);
  }
  return TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w || !rgn) return ERROR;
  // The region is rebuilt from scratch by ORing in each update rectangle.
  SetRectRgn(rgn, 0, 0, 0, 0);
  if (w->updatePending) {
    for (const RECT& r : w->updateRegion) {
      HRGN part = CreateRectRgnIndirect(&r);
      CombineRgn(rgn, rgn, part, RGN_OR);
      DeleteObject(part);
    }
  }
  RECT box;
  // Called for its erase step: with erase set, a pending background erase is sent now.
  GetUpdateRect(hwnd, &box, erase);
  // The kind follows the count of rectangles: none pending is NULLREGION, one is SIMPLEREGION,
  // more is COMPLEXREGION.
  return !w->updatePending ? NULLREGION : w->updateRegion.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->updatePending ? w->update : RECT{0, 0, 0, 0};
  if (erase && w->updatePending && w->erasePending) {
    HDC dc = GetDC(hwnd);
    // The erase stays pending when the handler returns zero.
    w->erasePending = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    ReleaseDC(hwnd, dc);
    if (!(w = Find(hwnd))) return FALSE;
  }
  return w->updatePending;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // A window that is not effectively visible is left unpainted but still reports success.
  if (!IsEffectivelyVisible(w)) return TRUE;
  if (w->ncPending) {
    SendNcPaint(w);
    if (!(w = Find(hwnd))) return TRUE;
  }
  // WM_PAINT is sent directly; it is the handler's BeginPaint or validation that clears the
  // update.
  if (w->updatePending || w->internalPaint) {
    Send(hwnd, WM_PAINT, 0, 0);
    if (!(w = Find(hwnd))) return TRUE;
  }
  std::vector<HWND> kids = w->children;
  // Children are updated after their parent, depth first.
  for (HWND c : kids) UpdateWindow(c);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const std::vector<RECT> region = Named(w, rect, rgn);
  if (flags & RDW_INVALIDATE) {
    // Without RDW_ALLCHILDREN or RDW_NOCHILDREN the children under the
    // region follow when the window lacks WS_CLIPCHILDREN.
    const bool children = !(flags & (RDW_ALLCHILDREN | RDW_NOCHILDREN));
    InvalidateRegion(w, region, (flags & RDW_ERASE) != 0, children);
    // The frame is marked only on an effectively visible window.
    if ((flags & RDW_FRAME) && IsEffectivelyVisible(w)) w->ncPending = true;
  }
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_VALIDATE) {
    // Only the named area is validated when one was given; otherwise everything is cleared.
    if (rect || rgn)
      Validate(w, &region);
    else
      Validate(w, nullptr);
    // RDW_NOFRAME takes effect only together with RDW_VALIDATE.
    if (flags & RDW_NOFRAME) w->ncPending = false;
  }
  if (flags & RDW_NOERASE) w->erasePending = false;
  if (flags & RDW_ALLCHILDREN) {
    std::vector<HWND> kids = w->children;
    // Each child gets its whole client area, and the immediate flags are stripped so the window
    // updates once, below, through UpdateWindow's own recursion.
    for (HWND c : kids) RedrawWindow(c, nullptr, nullptr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
  }
  if (flags & RDW_UPDATENOW) {
    UpdateWindow(hwnd);
  } else if ((flags & RDW_ERASENOW) && (w = Find(hwnd))) {
    if (w->ncPending) SendNcPaint(w);
    if ((w = Find(hwnd)) && w->erasePending) {
      HDC dc = GetDC(hwnd);
      // The erase is cleared only when the handler returns nonzero.
      if (Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) w->erasePending = false;
      ReleaseDC(hwnd, dc);
    }
  }
  return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
  auto& ui = Ui();
  if (!hwnd) {
    HWND was = ui.lockedWindow;
    ui.lockedWindow = nullptr;
    // Drawing was clipped away while locked, so the whole tree is redrawn on unlock.
    if (was && Find(was)) RedrawWindow(was, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return TRUE;
  }
  // Only one window can be locked at a time; a second lock fails until the first is released.
  if (ui.lockedWindow || !Find(hwnd)) return FALSE;
  ui.lockedWindow = hwnd;
  return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  RECT area = rect ? Intersect(*rect, ClientBounds(w)) : ClientBounds(w);
  if (clip) area = Intersect(area, *clip);
  // Move the client pixels inside `area`.
  Surface& s = *w->surface;
  int ox = w->client.left, oy = w->client.top;
  if (!Empty(area) && !Locked(w)) {
    // Pixels are read from a copy, so an overlapping move reads pixels not yet overwritten.
    Surface copy = s;
    for (int y = area.top; y < area.bottom; ++y) {
      int sy = y - dy;
      for (int x = area.left; x < area.right; ++x) {
        int sx = x - dx;
        // Only pixels whose source lies inside the area move: with dy 5, rows area.top to
        // area.top+4 keep their old pixels and are invalidated below.
        if (sx < area.left || sx >= area.right || sy < area.top || sy >= area.bottom) continue;
        int X = x + ox, Y = y + oy, SX = sx + ox, SY = sy + oy;
        if (X < 0 || Y < 0 || X >= s.width || Y >= s.height || SX < 0 || SY < 0 || SX >= s.width || SY >= s.height)
          continue;
        s.Row(Y)[X] = copy.Row(SY)[SX];
      }
    }
  }
  // Children move with the contents when the whole client area scrolls.
  if (!rect) {
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
      Window* cw = Find(c);
      if (!cw) continue;
      SetWindowPos(c, nullptr, cw->rect.left + dx, cw->rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  // SetWindowPos can send messages, so the window is looked up again.
  if (!(w = Find(hwnd))) return TRUE;
  PixelsChanged(hwnd);
  // The strip that was uncovered needs painting.
  if (dy > 0) {
    // Example: area {0,0,100,50} with dy 5 invalidates {0,0,100,5}; with dy -5 it invalidates
    // {0,45,100,50}. A move in both directions invalidates two strips.
    RECT r{area.left, area.top, area.right, std::min(area.bottom, area.top + dy)};
    InvalidateClient(w, &r, true);
  } else if (dy < 0) {
    RECT r{area.left, std::max(area.top, area.bottom + dy), area.right, area.bottom};
    InvalidateClient(w, &r, true);
  }
  if (dx > 0) {
    RECT r{area.left, area.top, std::min(area.right, area.left + dx), area.bottom};
    InvalidateClient(w, &r, true);
  } else if (dx < 0) {
    RECT r{std::max(area.left, area.right + dx), area.top, area.right, area.bottom};
    InvalidateClient(w, &r, true);
  }
  return TRUE;
}

COLORREF GetSysColor(int index) {
  // One plain dark scheme for the layer's own windows.
  switch (index) {
    case COLOR_WINDOW: return RGB(0x20, 0x20, 0x20);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_HIGHLIGHTTEXT: return RGB(0xF0, 0xF0, 0xF0);
    case COLOR_WINDOWFRAME:
    case COLOR_3DDKSHADOW: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0x30, 0x60, 0xA0);
    case COLOR_BTNFACE: return RGB(0x30, 0x30, 0x30);
    case COLOR_BTNSHADOW: return RGB(0x18, 0x18, 0x18);
    case COLOR_GRAYTEXT: return RGB(0x80, 0x80, 0x80);
    case COLOR_BTNHIGHLIGHT:
    case COLOR_3DLIGHT: return RGB(0x50, 0x50, 0x50);
    // Any other index gets the button-face colour.
    default: return RGB(0x30, 0x30, 0x30);
  }
}

HBRUSH GetSysColorBrush(int index) {
  // One brush per index from 0 to 31, made on first request and kept for the life of the process;
  // other indices get nullptr.
  static HBRUSH brushes[32];
  if (index < 0 || index >= 32) return nullptr;
  if (!brushes[index]) brushes[index] = CreateSolidBrush(GetSysColor(index));
  return brushes[index];
}

// ---- composition -----------------------------------------------------------

namespace vq {

namespace {

// Pixels composed into: a surface, or a buffer of the display's.
struct PixelView {
  std::uint32_t* data;
  int width, height;
  // Row multiplies by the stride in pixels, so a display buffer can have padding; a surface's
  // stride is its width.
  std::ptrdiff_t stride;  // in pixels
  std::uint32_t* Row(int y) const { return data + y * stride; }
};
PixelView ViewOf(Surface& s) { return {s.pixels.data(), s.width, s.height, s.width}; }

// Source-over blend of non-premultiplied pixels with alpha in the top byte: alpha 255 copies,
// alpha 0 leaves the destination, and otherwise each channel rounds (s*a + d*(255-a) + 127) / 255.
// For example a=128, s=255, d=0 gives 128, and over an opaque destination the result alpha is 128
// + 127 = 255.
void BlendOver(const PixelView& dst, const Surface& src, int dx, int dy, const RECT& clip) {
  RECT c = Intersect(clip, {dx, dy, dx + src.width, dy + src.height});
  c = Intersect(c, {0, 0, dst.width, dst.height});
  for (int y = c.top; y < c.bottom; ++y) {
    const std::uint32_t* s = src.Row(y - dy);
    std::uint32_t* d = dst.Row(y);
    for (int x = c.left; x < c.right; ++x) {
      std::uint32_t p = s[x - dx];
      std::uint32_t a = p >> 24;
      if (a == 255) {
        d[x] = p;
      } else if (a) {
        std::uint32_t q = d[x];
        auto mix = [&](int shift) {
          std::uint32_t sc = (p >> shift) & 0xFF, dc = (q >> shift) & 0xFF;
          return ((sc * a + dc * (255 - a) + 127) / 255) << shift;
        };
        std::uint32_t da = q >> 24;
        std::uint32_t oa = a + (da * (255 - a) + 127) / 255;
        d[x] = (oa << 24) | mix(16) | mix(8) | mix(0);
      }
    }
  }
}

// Draws window `w` and its children onto `dst`, where `origin` is the
// window's top-left corner on `dst` and `clip` bounds it (already cut to
// every ancestor's client area).
void ComposeTree(Window* w, const PixelView& dst, POINT origin, RECT clip) {
  if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return;
  RECT own = Intersect(clip, {origin.x, origin.y, origin.x + w->surface->width, origin.y + w->surface->height});
  if (Empty(own)) return;
  // The window's own surface, frame and client, goes down first, and its children are blended over
  // it.
  BlendOver(dst, *w->surface, origin.x, origin.y, own);
  RECT inner = Intersect(own, {origin.x + w->client.left, origin.y + w->client.top, origin.x + w->client.right,
                               origin.y + w->client.bottom});
  POINT co{origin.x + w->client.left, origin.y + w->client.top};
  // Children are drawn last to first, so the first child in the list ends up on top.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = vq::user::Find(*it);
    // A child's origin is its parent's client corner plus its rect, and it is clipped to the
    // parent's visible client area.
    if (c) ComposeTree(c, dst, {co.x + c->rect.left, co.y + c->rect.top}, inner);
  }
}

}  // namespace

Surface ComposeScreen() {
  SIZE size = CurrentDisplay().ScreenSize();
  Surface screen(size.cx, size.cy, false);
  std::fill(screen.pixels.begin(), screen.pixels.end(), 0xFF000000u);  // the desktop: black
  auto& tops = vq::user::Ui().topLevels;
  // Top-level windows are drawn in reverse order, so the first in the list ends up on top.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = vq::user::Find(*it);
    if (w) ComposeTree(w, ViewOf(screen), {w->rect.left, w->rect.top}, {0, 0, size.cx, size.cy});
  }
  return screen;
}

Surface ComposeWindow(HWND hwnd) {
  Window* w = vq::user::Find(hwnd);
  if (!w) return Surface();
  Surface out(w->surface->width, w->surface->height, false);
  bool visible = (w->style & WS_VISIBLE) != 0;
  w->style |= WS_VISIBLE;  // composed as if shown, without its ancestors
  ComposeTree(w, ViewOf(out), {0, 0}, {0, 0, out.width, out.height});
  // The style flag is restored only if the window was hidden before.
  if (!visible) w->style &= ~WS_VISIBLE;
  return out;
}

bool ComposeWindowInto(HWND hwnd, std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride,
                       const RECT& area) {
  Window* w = vq::user::Find(hwnd);
  // The buffer must match the window's surface size exactly, and its stride is counted in pixels.
  if (!w || !pixels || width != w->surface->width || height != w->surface->height) return false;
  PixelView view{pixels, width, height, stride};
  const RECT clip = Intersect(area, {0, 0, width, height});
  if (Empty(clip)) return true;
  // The area is first cleared to fully transparent zero, so the window is composed over nothing,
  // and an empty area still counts as success.
  for (int y = clip.top; y < clip.bottom; ++y) std::fill(view.Row(y) + clip.left, view.Row(y) + clip.right, 0u);
  bool visible = (w->style & WS_VISIBLE) != 0;
  w->style |= WS_VISIBLE;
  ComposeTree(w, view, {0, 0}, clip);
  if (!visible) w->style &= ~WS_VISIBLE;
  return true;
}

}  // namespace vq
