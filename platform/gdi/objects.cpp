// Handle table, stock objects, device contexts, selection, DC state and
// clipping; the rectangle and region helpers.
#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace vq::gdi {

// ---------------------------------------------------------------------------
// Rectangles and regions

bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

Region RectsOf(HRGN rgn) {
  auto r = Find<RegionObject>(rgn, Kind::Region);
  return r ? r->rects : Region{};
}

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

Region Intersect(const Region& a, const Region& b) {
  Region out;
  for (const RECT& r : b) {
    Region part = Intersect(a, r);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

Region Union(const Region& a, const Region& b) {
  Region out = a;
  for (const RECT& r : b) {
    Region piece{r};
    for (const RECT& have : out) piece = Subtract(piece, have);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return out;
}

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

Region Offset(Region region, int dx, int dy) {
  for (RECT& r : region) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  return region;
}

static int Complexity(const Region& r) {
  Region nonEmpty;
  for (const RECT& x : r)
    if (!RectEmpty(x)) nonEmpty.push_back(x);
  if (nonEmpty.empty()) return NULLREGION;
  return nonEmpty.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// ---------------------------------------------------------------------------
// Handle table

namespace {
struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects;
  std::uintptr_t next = 0x10000;
};
Table& TheTable() {
  static Table* table = new Table;  // lives to the end of the process (handles outlive statics)
  return *table;
}
}  // namespace

HGDIOBJ AddObject(std::shared_ptr<Object> object) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  std::uintptr_t id = t.next;
  t.next += 4;
  t.objects.emplace(id, std::move(object));
  return reinterpret_cast<HGDIOBJ>(id);
}

std::shared_ptr<Object> FindObject(const void* handle) {
  if (!handle) return nullptr;
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

void RemoveObject(const void* handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  t.objects.erase(reinterpret_cast<std::uintptr_t>(handle));
}

HBITMAP NewBitmap(int width, int height, int bitsPerPixel, bool dib) {
  // Bad sizes get no bitmap rather than an enormous allocation.
  if (width < 0 || height < 0 || static_cast<long long>(width) * height > (1LL << 28)) return nullptr;
  auto b = std::make_shared<BitmapObject>();
  b->surface = std::make_shared<Surface>(width, height, false);
  b->bitsPerPixel = bitsPerPixel;
  b->dib = dib;
  if (bitsPerPixel == 24) std::fill(b->surface->pixels.begin(), b->surface->pixels.end(), 0xFF000000u);
  return static_cast<HBITMAP>(AddObject(b));
}

HBITMAP NewBitmap(int width, int height, int bitsPerPixel, bool dib, PixelVector&& pixels) {
  if (width < 0 || height < 0 || pixels.size() != static_cast<size_t>(width) * height) return nullptr;
  auto b = std::make_shared<BitmapObject>();
  b->surface = std::make_shared<Surface>();
  b->surface->width = width;
  b->surface->height = height;
  b->surface->pixels = std::move(pixels);
  b->bitsPerPixel = bitsPerPixel;
  b->dib = dib;
  return static_cast<HBITMAP>(AddObject(b));
}

// ---------------------------------------------------------------------------
// Stock objects

namespace {
struct Stock {
  std::map<int, HGDIOBJ> objects;
  HBITMAP defaultBitmap = nullptr;
};

HGDIOBJ MakeStockBrush(UINT style, COLORREF c) {
  auto b = std::make_shared<BrushObject>();
  b->style = style;
  b->color = c;
  b->stock = true;
  return AddObject(b);
}
HGDIOBJ MakeStockPen(int style, COLORREF c) {
  auto p = std::make_shared<PenObject>();
  p->style = style;
  p->color = c;
  p->stock = true;
  return AddObject(p);
}
HGDIOBJ MakeStockFont(const wchar_t* face, int height, int pitchAndFamily) {
  auto f = std::make_shared<FontObject>();
  f->lf.lfHeight = height;
  f->lf.lfWeight = FW_NORMAL;
  f->lf.lfCharSet = DEFAULT_CHARSET;
  f->lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  wcsncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
  f->stock = true;
  return AddObject(f);
}

const Stock& TheStock() {
  static const Stock* stock = [] {
    auto* s = new Stock;
    s->objects[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    s->objects[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    s->objects[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    s->objects[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    s->objects[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
    s->objects[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
    s->objects[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    s->objects[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    s->objects[NULL_PEN] = MakeStockPen(PS_NULL, 0);
    s->objects[SYSTEM_FONT] = MakeStockFont(L"System", 16, VARIABLE_PITCH | FF_SWISS);
    s->objects[DEFAULT_GUI_FONT] = MakeStockFont(L"MS Shell Dlg", 13, VARIABLE_PITCH | FF_SWISS);
    s->objects[ANSI_VAR_FONT] = MakeStockFont(L"MS Sans Serif", 13, VARIABLE_PITCH | FF_SWISS);
    s->objects[DEVICE_DEFAULT_FONT] = s->objects[SYSTEM_FONT];
    s->objects[OEM_FIXED_FONT] = MakeStockFont(L"Terminal", 12, FIXED_PITCH | FF_MODERN);
    s->objects[ANSI_FIXED_FONT] = MakeStockFont(L"Courier", 13, FIXED_PITCH | FF_MODERN);
    s->objects[SYSTEM_FIXED_FONT] = MakeStockFont(L"Fixedsys", 15, FIXED_PITCH | FF_MODERN);
    HBITMAP one = NewBitmap(1, 1, 32, false);
    FindObject(one)->stock = true;
    s->defaultBitmap = one;
    return s;
  }();
  return *stock;
}

void Select(HGDIOBJ h, int delta) {
  if (auto o = FindObject(h)) o->selections += delta;
}

DcState DefaultState(bool memory) {
  const Stock& s = TheStock();
  DcState st;
  st.brush = static_cast<HBRUSH>(s.objects.at(WHITE_BRUSH));
  st.pen = static_cast<HPEN>(s.objects.at(BLACK_PEN));
  st.font = static_cast<HFONT>(s.objects.at(SYSTEM_FONT));
  if (memory) st.bitmap = s.defaultBitmap;
  return st;
}

void HoldState(const DcState& st, int delta) {
  Select(st.bitmap, delta);
  Select(st.brush, delta);
  Select(st.pen, delta);
  Select(st.font, delta);
}

HDC NewDc(std::shared_ptr<DcObject> dc) {
  HoldState(dc->state, +1);
  return static_cast<HDC>(AddObject(dc));
}
}  // namespace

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
  if (dc.state.clip) t.clip = Intersect(t.clip, Offset(*dc.state.clip, origin.x, origin.y));
  t.offset = POINT{origin.x + dc.state.viewportOrg.x, origin.y + dc.state.viewportOrg.y};
  return t;
}

std::uint32_t* Target::Pixel(int x, int y) const {
  const POINT p{x + offset.x, y + offset.y};
  for (const RECT& r : clip)
    if (PtInRect(&r, p)) return surface->Row(p.y) + p.x;
  return nullptr;
}

void FillDevice(const Target& t, RECT rc, COLORREF color) {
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
// Rectangle helpers

BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom) {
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
BOOL IsRectEmpty(const RECT* rc) { return !rc || RectEmpty(*rc); }
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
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
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  *dst = BoundingBox(Region{*a, *b});
  return !RectEmpty(*dst);
}
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Only a cut that spans a whole side shortens the rectangle.
  RECT r = *a;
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
  return true;
}();

}  // namespace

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
// Objects

HGDIOBJ GetStockObject(int index) {
  const Stock& s = TheStock();
  auto it = s.objects.find(index);
  return it == s.objects.end() ? nullptr : it->second;
}

DWORD GetObjectType(HGDIOBJ h) {
  auto o = FindObject(h);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Pen: return OBJ_PEN;
    case Kind::Font: return OBJ_FONT;
    case Kind::Region: return OBJ_REGION;
    case Kind::Dc: return std::static_pointer_cast<DcObject>(o)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  auto dc = FindDc(hdc);
  auto o = FindObject(h);
  if (!dc || !o) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (o->kind) {
    case Kind::Bitmap:
      // Only memory DCs take bitmaps, and a bitmap lives in one DC at a time.
      if (!dc->memory) return nullptr;
      if (h != dc->state.bitmap && o->selections > 0 && !o->stock) return nullptr;
      slot = reinterpret_cast<HGDIOBJ*>(&dc->state.bitmap);
      break;
    case Kind::Brush: slot = reinterpret_cast<HGDIOBJ*>(&dc->state.brush); break;
    case Kind::Pen: slot = reinterpret_cast<HGDIOBJ*>(&dc->state.pen); break;
    case Kind::Font: slot = reinterpret_cast<HGDIOBJ*>(&dc->state.font); break;
    case Kind::Region: {
      int r = SelectClipRgn(hdc, static_cast<HRGN>(h));
      return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(r));
    }
    case Kind::Dc: return nullptr;
  }
  HGDIOBJ old = *slot;
  if (old == h) return old;
  Select(h, +1);
  Select(old, -1);
  *slot = h;
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BITMAP: return dc->state.bitmap;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_PEN: return dc->state.pen;
    case OBJ_FONT: return dc->state.font;
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ h) {
  auto o = FindObject(h);
  if (!o || o->kind == Kind::Dc) return FALSE;
  if (o->stock) return TRUE;  // deleting a stock object is harmless
  if (o->selections > 0) return FALSE;
  RemoveObject(h);
  return TRUE;
}

int GetObjectW(HGDIOBJ h, int size, LPVOID out) {
  auto o = FindObject(h);
  if (!o) return 0;
  auto give = [&](const auto& value) {
    const int need = static_cast<int>(sizeof(value));
    if (!out) return need;
    if (size < need) return 0;
    std::memcpy(out, &value, sizeof(value));
    return need;
  };
  switch (o->kind) {
    case Kind::Bitmap: {
      auto b = std::static_pointer_cast<BitmapObject>(o);
      BITMAP bm{};
      bm.bmWidth = b->surface->width;
      bm.bmHeight = b->surface->height;
      bm.bmWidthBytes = b->surface->width * 4;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
      bm.bmBits = b->dib ? b->surface->pixels.data() : nullptr;
      return give(bm);
    }
    case Kind::Brush: {
      auto b = std::static_pointer_cast<BrushObject>(o);
      return give(LOGBRUSH{b->style, b->color, 0});
    }
    case Kind::Pen: {
      auto p = std::static_pointer_cast<PenObject>(o);
      return give(LOGPEN{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color});
    }
    case Kind::Font: return give(std::static_pointer_cast<FontObject>(o)->lf);
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Device contexts

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !FindDc(hdc)) return nullptr;
  auto dc = std::make_shared<DcObject>();
  dc->memory = true;
  dc->state = DefaultState(true);
  return NewDc(dc);
}

BOOL DeleteDC(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  HoldState(dc->state, -1);
  for (const DcState& s : dc->saved) HoldState(s, -1);
  RemoveObject(hdc);
  return TRUE;
}

int SaveDC(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return 0;
  HoldState(dc->state, +1);
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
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

RECT ToDevice(const DcObject& dc, int l, int t, int r, int b) {
  RECT rc{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  OffsetRect(&rc, dc.state.viewportOrg.x, dc.state.viewportOrg.y);
  return rc;
}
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
    POINT p{x + t.offset.x, y + t.offset.y};
    for (const RECT& r : t.clip)
      if (PtInRect(&r, p)) return TRUE;
    return FALSE;
  });
}

// ---------------------------------------------------------------------------
// Regions

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_shared<RegionObject>();
  RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (!RectEmpty(rc)) r->rects.push_back(rc);
  return static_cast<HRGN>(AddObject(r));
}
HRGN CreateRectRgnIndirect(const RECT* rc) {
  return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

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

int OffsetRgn(HRGN hrgn, int dx, int dy) {
  auto r = Find<RegionObject>(hrgn, Kind::Region);
  if (!r) return ERROR;
  r->rects = Offset(r->rects, dx, dy);
  return Complexity(r->rects);
}
