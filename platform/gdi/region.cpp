// Rectangles and regions: the region helpers of region.h, the rectangle
// functions (SetRect, IntersectRect, ...) and region objects.
#include <algorithm>
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace vq::gdi {

// ---------------------------------------------------------------------------
// Rectangles and regions

bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The overlap takes the larger left and top and the smaller right and bottom; when the rectangles
// do not meet this comes out inverted and is replaced by all zeros. For example, {0,0,10,10} and
// {5,5,20,20} give {5,5,10,10}, while {0,0,5,5} and {10,10,20,20} give {10,10,5,5}, which becomes
// {0,0,0,0}.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

Region RectsOf(HRGN rgn) {
  auto r = Find<RegionObject>(rgn, Kind::Region);
  return r ? r->rects : Region{};
}

// A rectangle the cut misses is kept whole. Otherwise it splits into up to four disjoint pieces:
// full-width bands above and below the overlap, then left and right pieces limited to the
// overlap's rows. For example, {0,0,10,10} minus {3,3,6,6} gives {0,0,10,3}, {0,6,10,10},
// {0,3,3,6} and {6,3,10,6}.
Region Subtract(const Region& region, const RECT& cut) {
  Region out;
  for (const RECT& r : region) {
    RECT i = Intersect(r, cut);
    if (RectEmpty(i)) {
      out.push_back(r);
      continue;
    }
    if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
  }
  return out;
}

Region Intersect(const Region& region, const RECT& with) {
  Region out;
  for (const RECT& r : region) {
    RECT i = Intersect(r, with);
    if (!RectEmpty(i)) out.push_back(i);
  }
  return out;
}

// Clips a against each rectangle of b in turn. Because both inputs are disjoint, the pieces are
// disjoint too, and an empty a or b gives an empty region.
Region Intersect(const Region& a, const Region& b) {
  Region out;
  for (const RECT& r : b) {
    Region part = Intersect(a, r);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// Each rectangle of b is reduced by everything already in out, including pieces added for earlier
// rectangles of b, so the result stays disjoint. Touching pieces are never merged, so the
// rectangle count only grows.
Region Union(const Region& a, const Region& b) {
  Region out = a;
  for (const RECT& r : b) {
    Region piece{r};
    for (const RECT& have : out) piece = Subtract(piece, have);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return out;
}

// Empty rectangles are skipped so that a degenerate one cannot stretch the box. An empty region,
// or one made only of empty rectangles, gives {0,0,0,0}.
RECT BoundingBox(const Region& region) {
  RECT box{0, 0, 0, 0};
  bool first = true;
  for (const RECT& r : region) {
    if (RectEmpty(r)) continue;
    if (first) {
      box = r;
      first = false;
    } else {
      box.left = std::min(box.left, r.left);
      box.top = std::min(box.top, r.top);
      box.right = std::max(box.right, r.right);
      box.bottom = std::max(box.bottom, r.bottom);
    }
  }
  return box;
}

// The region is taken by value and the moved copy is returned. Coordinates are added to without
// any range check.
Region Offset(Region region, int dx, int dy) {
  for (RECT& r : region) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  return region;
}

// The result depends on the count of non-empty rectangles: none, exactly one, or more than one.
int Complexity(const Region& r) {
  Region nonEmpty;
  for (const RECT& x : r)
    if (!RectEmpty(x)) nonEmpty.push_back(x);
  if (nonEmpty.empty()) return NULLREGION;
  return nonEmpty.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace vq::gdi

using namespace vq::gdi;

// ---------------------------------------------------------------------------
// Rectangle helpers

BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom) {
  // The corners are stored as given, with no ordering, unlike CreateRectRgn.
  if (!rc) return FALSE;
  *rc = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}
// A null pointer counts as empty.
BOOL IsRectEmpty(const RECT* rc) { return !rc || RectEmpty(*rc); }
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
// The right and bottom edges are exclusive, so {0,0,10,10} holds x from 0 to 9.
BOOL PtInRect(const RECT* rc, POINT pt) {
  return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}
BOOL OffsetRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left += dx;
  rc->right += dx;
  rc->top += dy;
  rc->bottom += dy;
  return TRUE;
}
// A negative dx or dy shrinks the rectangle and can leave it inverted, which RectEmpty then treats
// as empty.
BOOL InflateRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left -= dx;
  rc->right += dx;
  rc->top -= dy;
  rc->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  *dst = Intersect(*a, *b);
  return !RectEmpty(*dst);
}
// Because this goes through BoundingBox, an empty input is ignored: the union of {0,0,0,0} and
// {1,1,5,5} is {1,1,5,5}.
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  *dst = BoundingBox(Region{*a, *b});
  return !RectEmpty(*dst);
}
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Only a cut that spans a whole side shortens the rectangle.
  RECT r = *a;
  // For a {0,0,10,10}, a cut of {0,0,10,4} gives {0,4,10,10}, and a cut of {2,2,5,5} leaves a
  // unchanged. A cut covering all of a makes r empty, so the result is zeroed and FALSE is
  // returned.
  RECT i = Intersect(*a, *b);
  if (!RectEmpty(i)) {
    if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top)
        r.top = i.bottom;
      else if (i.bottom == r.bottom)
        r.bottom = i.top;
    } else if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left)
        r.left = i.right;
      else if (i.right == r.right)
        r.right = i.left;
    }
  }
  *dst = RectEmpty(r) ? RECT{0, 0, 0, 0} : r;
  return !RectEmpty(*dst);
}

// ---------------------------------------------------------------------------
// Regions

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_shared<RegionObject>();
  // The corners are ordered, so reversed coordinates give the same region. An empty rectangle is
  // stored as no rectangles at all.
  RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (!RectEmpty(rc)) r->rects.push_back(rc);
  return static_cast<HRGN>(AddObject(r));
}
HRGN CreateRectRgnIndirect(const RECT* rc) {
  return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

// Only RGN_COPY may pass a bad b. The result is built apart from d and assigned at the end, so dst
// may be the same handle as a or b.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  auto d = Find<RegionObject>(dst, Kind::Region);
  auto ra = Find<RegionObject>(a, Kind::Region);
  auto rb = Find<RegionObject>(b, Kind::Region);
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  Region result;
  switch (mode) {
    case RGN_AND: result = Intersect(ra->rects, rb->rects); break;
    case RGN_OR: result = Union(ra->rects, rb->rects); break;
    case RGN_DIFF:
      result = ra->rects;
      for (const RECT& r : rb->rects) result = Subtract(result, r);
      break;
    // XOR is (a minus b) joined with (b minus a). The two parts cannot overlap, so Union adds
    // nothing to either.
    case RGN_XOR: {
      Region left = ra->rects, right = rb->rects;
      for (const RECT& r : rb->rects) left = Subtract(left, r);
      for (const RECT& r : ra->rects) right = Subtract(right, r);
      result = Union(left, right);
      break;
    }
    case RGN_COPY: result = ra->rects; break;
    default: return ERROR;
  }
  d->rects = std::move(result);
  return Complexity(d->rects);
}

int GetRgnBox(HRGN hrgn, LPRECT rc) {
  auto r = Find<RegionObject>(hrgn, Kind::Region);
  // A bad handle or a null rc returns ERROR and leaves rc untouched.
  if (!r || !rc) return ERROR;
  *rc = BoundingBox(r->rects);
  return Complexity(r->rects);
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  auto r = Find<RegionObject>(hrgn, Kind::Region);
  if (!r) return FALSE;
  for (const RECT& rc : r->rects)
    if (PtInRect(&rc, POINT{x, y})) return TRUE;
  return FALSE;
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  auto r = Find<RegionObject>(hrgn, Kind::Region);
  if (!r) return FALSE;
  r->rects.clear();
  RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (!RectEmpty(rc)) r->rects.push_back(rc);
  return TRUE;
}

// The rectangles are moved without merging or clipping, and the complexity is returned as for
// CombineRgn.
int OffsetRgn(HRGN hrgn, int dx, int dy) {
  auto r = Find<RegionObject>(hrgn, Kind::Region);
  if (!r) return ERROR;
  r->rects = Offset(r->rects, dx, dy);
  return Complexity(r->rects);
}
