// Regions as sets of rectangles: what HRGN objects hold, and what the
// window system keeps as update regions.
#pragma once

#include <vector>

#include "platform/gdi/gdi.h"

namespace vq::gdi {

// A region: disjoint rectangles (any order).
using Region = std::vector<RECT>;

bool RectEmpty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);  // empty when they do not meet
Region Subtract(const Region& region, const RECT& cut);
Region Intersect(const Region& region, const RECT& with);
Region Intersect(const Region& a, const Region& b);
Region Union(const Region& a, const Region& b);
RECT BoundingBox(const Region& region);
Region Offset(Region region, int dx, int dy);
// NULLREGION, SIMPLEREGION or COMPLEXREGION, by the non-empty rectangles.
int Complexity(const Region& region);

// The rectangles of a region object; empty for a bad handle.
Region RectsOf(HRGN rgn);

}  // namespace vq::gdi
