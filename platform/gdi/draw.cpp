// Brushes, pens and the shapes drawn with them.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi_internal.h"

using namespace vq::gdi;

// Masks off the top byte so only red, green and blue are stored; the brush keeps its default solid
// style.
HBRUSH CreateSolidBrush(COLORREF c) {
  auto b = std::make_shared<BrushObject>();
  b->color = c & 0xFFFFFFu;
  return static_cast<HBRUSH>(AddObject(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  // A null pointer or any style other than solid or null returns null, and no object is added.
  if (!lb || (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL)) return nullptr;
  auto b = std::make_shared<BrushObject>();
  b->style = lb->lbStyle;
  b->color = lb->lbColor & 0xFFFFFFu;
  return static_cast<HBRUSH>(AddObject(b));
}

HPEN CreatePen(int style, int width, COLORREF c) {
  // Styles outside PS_SOLID..PS_INSIDEFRAME fail. A width below 1 is raised to 1, so 0 or -3 both
  // become 1.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  auto p = std::make_shared<PenObject>();
  p->style = style;
  p->width = std::max(width, 1);
  p->color = c & 0xFFFFFFu;
  return static_cast<HPEN>(AddObject(p));
}

namespace {
// Pairs the DC found by handle with its target. It is false when the handle is not a DC or the
// target has no surface.
struct Drawing {
  std::shared_ptr<DcObject> dc;
  Target target;
  explicit operator bool() const { return dc && target; }
};
Drawing Begin(HDC hdc) {
  Drawing d;
  d.dc = FindDc(hdc);
  if (d.dc) d.target = TargetOf(*d.dc);
  return d;
}
// Gives null for a handle that is not a brush or for a null-style brush, so callers skip the fill.
std::shared_ptr<BrushObject> SolidBrush(HBRUSH h) {
  auto b = Find<BrushObject>(h, Kind::Brush);
  return b && b->style == BS_SOLID ? b : nullptr;
}
std::shared_ptr<PenObject> SolidPen(const DcObject& dc) {
  auto p = Find<PenObject>(dc.state.pen, Kind::Pen);
  return p && p->style != PS_NULL ? p : nullptr;
}
// Top and bottom rows span the full width, while the side columns run only between them, so
// corners are written once. For example, {0,0,4,3} gives rows at y=0 and y=2 and columns at x=0
// and x=3 for y=1.
void Frame(const Target& t, const RECT& rc, COLORREF c) {
  if (RectEmpty(rc)) return;
  FillDevice(t, RECT{rc.left, rc.top, rc.right, rc.top + 1}, c);
  FillDevice(t, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, c);
  FillDevice(t, RECT{rc.left, rc.top + 1, rc.left + 1, rc.bottom - 1}, c);
  FillDevice(t, RECT{rc.right - 1, rc.top + 1, rc.right, rc.bottom - 1}, c);
}
}  // namespace

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  Drawing d = Begin(hdc);
  auto b = Find<BrushObject>(brush, Kind::Brush);
  // A brush that is not solid still reports success but draws nothing.
  if (!d || !rc || !b) return 0;
  if (b->style == BS_SOLID) FillDevice(d.target, *rc, b->color);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  Drawing d = Begin(hdc);
  auto b = Find<BrushObject>(brush, Kind::Brush);
  if (!d || !rc || !b) return 0;
  if (b->style == BS_SOLID) Frame(d.target, *rc, b->color);
  return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Drawing d = Begin(hdc);
  if (!d) return FALSE;
  // Swapped corners give the same rectangle.
  RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  auto pen = SolidPen(*d.dc);
  if (auto brush = SolidBrush(d.dc->state.brush)) {
    // With a pen, the fill shrinks one pixel on every side to leave room for the outline. Without
    // one, only the right and bottom edges are dropped, so (0,0,10,10) fills x and y 0..9.
    RECT inside = pen ? RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}
                      : RECT{rc.left, rc.top, rc.right - 1, rc.bottom - 1};
    FillDevice(d.target, inside, brush->color);
  }
  if (pen) Frame(d.target, rc, pen->color);
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.position;
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
  auto dc = FindDc(hdc);
  if (!dc || !pt) return FALSE;
  *pt = dc->state.position;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Drawing d = Begin(hdc);
  if (!d) return FALSE;
  POINT from = d.dc->state.position;
  // The position moves to the end point even when a null pen draws nothing.
  d.dc->state.position = POINT{x, y};
  auto pen = SolidPen(*d.dc);
  if (!pen) return TRUE;
  // Bresenham from the current position; the end point is not drawn.
  const std::uint32_t px = Opaque(pen->color);
  const Target& t = d.target;
  auto plot = [&](int lx, int ly) {
    // Pixel is null for clipped points, so those points are skipped.
    if (std::uint32_t* p = t.Pixel(lx, ly)) *p = px;
  };
  int x0 = from.x, y0 = from.y;
  const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  // The loop stops on reaching (x, y) before plotting it, so a zero-length line plots nothing. e2
  // compared with dy and dx decides whether x, y or both advance.
  while (x0 != x || y0 != y) {
    plot(x0, y0);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return TRUE;
}
