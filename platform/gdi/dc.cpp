// Device contexts: surfaces and the DCs on them, memory DCs, saved states,
// colours, modes and the viewport, and clipping.
#include <malloc.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace vq::gdi {

namespace {
// Takes a hold on the objects the state refers to before the DC is registered; DeleteDC gives that
// hold back.
HDC NewDc(std::shared_ptr<DcObject> dc) {
  HoldState(dc->state, +1);
  return static_cast<HDC>(AddObject(dc));
}
}  // namespace

// A memory DC draws into its selected bitmap, clipped to the whole bitmap with no origin. A
// surface DC uses its origin and its base clip, limited to the surface. Without a bitmap or
// surface the empty Target is returned, and callers treat it as failure.
Target TargetOf(DcObject& dc) {
  Target t;
  POINT origin{0, 0};
  if (dc.memory) {
    auto bmp = FindBitmap(dc.state.bitmap);
    if (!bmp) return t;
    t.surface = bmp->surface;
    t.clip = {RECT{0, 0, t.surface->width, t.surface->height}};
  } else {
    t.surface = dc.surface;
    if (!t.surface) return t;
    origin = dc.origin;
    t.clip = Intersect(dc.baseClip, RECT{0, 0, t.surface->width, t.surface->height});
  }
  t.window = t.surface->window;
  // The DC's own clip is kept relative to the DC origin, so it is shifted by that origin before
  // being intersected.
  if (dc.state.clip) t.clip = Intersect(t.clip, Offset(*dc.state.clip, origin.x, origin.y));
  // Logical to surface coordinates. For example, origin (100,50) with viewport (-10,0) puts
  // logical (0,0) at surface (90,50).
  t.offset = POINT{origin.x + dc.state.viewportOrg.x, origin.y + dc.state.viewportOrg.y};
  return t;
}

// Returns null for a point outside every clip rectangle.
std::uint32_t* Target::Pixel(int x, int y) const {
  const POINT p{x + offset.x, y + offset.y};
  for (const RECT& r : clip)
    if (PtInRect(&r, p)) return surface->Row(p.y) + p.x;
  return nullptr;
}

void FillDevice(const Target& t, RECT rc, COLORREF color) {
  // The rectangle comes in logical coordinates and is moved into surface coordinates before
  // clipping.
  OffsetRect(&rc, t.offset.x, t.offset.y);
  const std::uint32_t px = Opaque(color);
  for (const RECT& c : t.clip) {
    RECT r = Intersect(rc, c);
    for (LONG y = r.top; y < r.bottom; ++y) std::fill(t.surface->Row(y) + r.left, t.surface->Row(y) + r.right, px);
  }
}
}  // namespace vq::gdi

using namespace vq::gdi;

// ---------------------------------------------------------------------------
// Surfaces and surface DCs

namespace {

// Pixel buffers are large (a window, a decoded skin image: megabytes) and
// short-lived (an image decoded for one paint).  By default the C library
// maps each one afresh and unmaps it when freed, so every buffer pays the
// kernel for mapping and first-touching all its pages again.  Serving them
// from the heap instead lets a freed buffer's pages serve the next one; at
// most 16 MB of freed memory is kept at the heap's top before it goes back.
const bool g_pixelMemoryReused = [] {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes: a full screen is 8 MB
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
  // The value only makes these calls run during static initialization.
  return true;
}();

}  // namespace

// Negative sizes become 0, and the same size returns without touching the pixels. Otherwise the
// overlapping top-left block is kept and the new area is zero.
void vq::Surface::Resize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width && h == height) return;
  PixelVector next(static_cast<size_t>(w) * h, 0);
  const int cw = std::min(w, width), ch = std::min(h, height);
  for (int y = 0; y < ch; ++y) std::copy(Row(y), Row(y) + cw, next.data() + static_cast<size_t>(y) * w);
  pixels.swap(next);
  width = w;
  height = h;
}

HDC vq::CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const RECT& clip) {
  // The single-rectangle form wraps the clip in a one-element list.
  return CreateSurfaceDC(std::move(surface), origin, std::vector<RECT>{clip});
}

HDC vq::CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const std::vector<RECT>& clip) {
  if (!surface) return nullptr;
  auto dc = std::make_shared<DcObject>();
  dc->surface = std::move(surface);
  dc->origin = origin;
  dc->baseClip = clip;
  dc->state = DefaultState(false);
  return NewDc(dc);
}

std::shared_ptr<vq::Surface> vq::SurfaceOfDC(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  if (!dc->memory) return dc->surface;
  auto bmp = FindBitmap(dc->state.bitmap);
  return bmp ? bmp->surface : nullptr;
}

std::shared_ptr<vq::Surface> vq::SurfaceOfBitmap(HBITMAP hbm) {
  auto bmp = FindBitmap(hbm);
  return bmp ? bmp->surface : nullptr;
}

// ---------------------------------------------------------------------------
// Device contexts

HDC CreateCompatibleDC(HDC hdc) {
  // The given DC is only checked to exist; the new memory DC has no further tie to it.
  if (hdc && !FindDc(hdc)) return nullptr;
  auto dc = std::make_shared<DcObject>();
  dc->memory = true;
  dc->state = DefaultState(true);
  return NewDc(dc);
}

BOOL DeleteDC(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  // Gives back the holds on the current state and on every saved state before the DC is removed.
  HoldState(dc->state, -1);
  for (const DcState& s : dc->saved) HoldState(s, -1);
  RemoveObject(hdc);
  return TRUE;
}

int SaveDC(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return 0;
  HoldState(dc->state, +1);
  // The extra hold keeps the saved copy's objects alive. The returned depth starts at 1.
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  // Negative levels count back from the newest save: at depth 3, -1 means level 3.
  if (level < 0) level = depth + 1 + level;
  if (level < 1 || level > depth) return FALSE;
  while (static_cast<int>(dc->saved.size()) > level) {
    HoldState(dc->saved.back(), -1);
    dc->saved.pop_back();
  }
  HoldState(dc->state, -1);
  dc->state = dc->saved.back();  // keeps the hold taken by SaveDC
  dc->saved.pop_back();
  return TRUE;
}

// ---------------------------------------------------------------------------
// Colours and modes

namespace {
template <class T, class F>
T WithDc(HDC hdc, T fail, F f) {
  auto dc = FindDc(hdc);
  return dc ? f(*dc) : fail;
}
}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF c) {
  // std::exchange stores the masked colour and returns the one it replaces.
  return WithDc(hdc, CLR_INVALID, [&](DcObject& dc) { return std::exchange(dc.state.textColor, c & 0xFFFFFFu); });
}
COLORREF GetTextColor(HDC hdc) {
  return WithDc(hdc, CLR_INVALID, [](DcObject& dc) { return dc.state.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  return WithDc(hdc, CLR_INVALID, [&](DcObject& dc) { return std::exchange(dc.state.bkColor, c & 0xFFFFFFu); });
}
COLORREF GetBkColor(HDC hdc) {
  return WithDc(hdc, CLR_INVALID, [](DcObject& dc) { return dc.state.bkColor; });
}
int SetBkMode(HDC hdc, int mode) {
  // Any other mode returns 0 without changing the DC.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return WithDc(hdc, 0, [&](DcObject& dc) { return std::exchange(dc.state.bkMode, mode); });
}
int GetBkMode(HDC hdc) {
  return WithDc(hdc, 0, [](DcObject& dc) { return dc.state.bkMode; });
}
int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return WithDc(hdc, 0, [&](DcObject& dc) { return std::exchange(dc.state.stretchMode, mode); });
}
int GetStretchBltMode(HDC hdc) {
  return WithDc(hdc, 0, [](DcObject& dc) { return dc.state.stretchMode; });
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return WithDc(hdc, FALSE, [&](DcObject& dc) {
    if (old) *old = dc.state.viewportOrg;
    dc.state.viewportOrg = POINT{x, y};
    return TRUE;
  });
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt) {
  return WithDc(hdc, FALSE, [&](DcObject& dc) {
    if (pt) *pt = dc.state.viewportOrg;
    // A null output pointer gives FALSE.
    return pt ? TRUE : FALSE;
  });
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return WithDc(hdc, FALSE, [&](DcObject& dc) {
    if (old) *old = dc.state.viewportOrg;
    dc.state.viewportOrg.x += dx;
    dc.state.viewportOrg.y += dy;
    return TRUE;
  });
}

// ---------------------------------------------------------------------------
// Clipping.  The DC's own clip is kept in device coordinates; the functions
// take logical ones.

namespace {
constexpr LONG kHuge = 1 << 28;

// Only the viewport origin is added; TargetOf adds the DC origin later, so the stored clip is
// relative to that origin.
RECT ToDevice(const DcObject& dc, int l, int t, int r, int b) {
  RECT rc{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  OffsetRect(&rc, dc.state.viewportOrg.x, dc.state.viewportOrg.y);
  return rc;
}
// Complexity of the effective clip, or SIMPLEREGION when the DC has no drawable target.
int ClipResult(DcObject& dc) {
  Target t = TargetOf(dc);
  return t ? Complexity(t.clip) : SIMPLEREGION;
}
}  // namespace

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, ERROR, [&](DcObject& dc) {
    Region base = dc.state.clip ? *dc.state.clip : Region{RECT{-kHuge, -kHuge, kHuge, kHuge}};
    dc.state.clip = Subtract(base, ToDevice(dc, left, top, right, bottom));
    return ClipResult(dc);
  });
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, ERROR, [&](DcObject& dc) {
    Region base = dc.state.clip ? *dc.state.clip : Region{RECT{-kHuge, -kHuge, kHuge, kHuge}};
    dc.state.clip = Intersect(base, ToDevice(dc, left, top, right, bottom));
    return ClipResult(dc);
  });
}

int SelectClipRgn(HDC hdc, HRGN hrgn) {
  return WithDc(hdc, ERROR, [&](DcObject& dc) {
    if (!hrgn) {
      dc.state.clip.reset();
    } else {
      auto rgn = Find<RegionObject>(hrgn, Kind::Region);
      // An unknown region handle returns ERROR and leaves the clip as it was.
      if (!rgn) return ERROR;
      dc.state.clip = rgn->rects;
    }
    return ClipResult(dc);
  });
}

int GetClipBox(HDC hdc, LPRECT rc) {
  if (!rc) return ERROR;
  return WithDc(hdc, ERROR, [&](DcObject& dc) {
    Target t = TargetOf(dc);
    if (!t) return ERROR;
    *rc = BoundingBox(t.clip);
    OffsetRect(rc, -t.offset.x, -t.offset.y);
    if (IsRectEmpty(rc)) SetRectEmpty(rc);
    return Complexity(t.clip);
  });
}

BOOL PtVisible(HDC hdc, int x, int y) {
  return WithDc(hdc, FALSE, [&](DcObject& dc) {
    Target t = TargetOf(dc);
    // The point is checked against the effective clip in surface coordinates.
    POINT p{x + t.offset.x, y + t.offset.y};
    for (const RECT& r : t.clip)
      if (PtInRect(&r, p)) return TRUE;
    return FALSE;
  });
}
