// Bitmaps and everything that moves pixels between DCs: BitBlt, StretchBlt,
// AlphaBlend, PatBlt; bitmap creation and program bitmap resources.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <type_traits>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/pixel_math.h"

using namespace vq::gdi;

namespace {

// Which source column (row) each destination column (row) takes: nearest
// neighbour at pixel centres, mirrored when exactly one of the two sizes is
// negative, -1 where the source lies outside the source bitmap.
std::vector<int> SampleMap(int dstSize, int srcStart, int srcSize, int srcLimit) {
  // The map has one entry per destination pixel, abs(dstSize) entries in all.
  std::vector<int> map;
  const bool mirror = (dstSize < 0) != (srcSize < 0);
  const int n = std::abs(dstSize), m = std::abs(srcSize);
  // A negative source size means the rectangle reaches left or up from srcStart, so the start
  // moves to its low edge. For example, start 10 with size -4 becomes start 6, covering 6 to 9.
  if (srcSize < 0) srcStart += srcSize;
  map.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // This picks the source pixel whose span holds the centre of destination pixel i. With n=4 and
    // m=2, i from 0 to 3 gives k 0, 0, 1, 1 (2/8, 6/8, 10/8, 14/8). Equal sizes map straight
    // across.
    long long k = n == m ? i : (2LL * i + 1) * m / (2LL * n);
    if (mirror) k = m - 1 - k;
    const long long s = srcStart + k;
    // srcLimit is the surface's width or height. A source position outside 0 to srcLimit-1 is
    // stored as -1, which the caller skips.
    map[static_cast<size_t>(i)] = (s >= 0 && s < srcLimit) ? static_cast<int>(s) : -1;
  }
  return map;
}

// The operation of a plain copy: rows of it move as blocks (or four pixels
// per step into a window, made opaque).
struct CopySource {
  // A plain copy ignores the destination pixel.
  std::uint32_t operator()(std::uint32_t, std::uint32_t s) const { return s; }
};

// Per-pixel alpha over the destination (premultiplied source, constant
// alpha 255): rows of it go through the vector loop.
struct BlendOver {
  std::uint32_t operator()(std::uint32_t d, std::uint32_t s) const { return vq::BlendPremultipliedOver(d, s); }
};

// Runs op(dstPixel, srcPixel) for every destination pixel inside the clip
// whose source lies inside the source surface.  Coordinates are logical.
template <class Op>
BOOL Transfer(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int x1, int y1, int cx1, int cy1, Op op) {
  // Both DCs must exist and have a drawable target. Otherwise nothing is drawn and the result is
  // FALSE.
  auto d = FindDc(hdst);
  auto s = FindDc(hsrc);
  if (!d || !s) return FALSE;
  Target td = TargetOf(*d);
  Target ts = TargetOf(*s);
  if (!td || !ts) return FALSE;
  // A negative destination width becomes positive with its origin moved left, and the source width
  // is negated with it so SampleMap's mirror test sees the same sign pair. For example, x 10 with
  // width -4 becomes x 6 with width 4.
  if (cx < 0) {
    x += cx;
    cx = -cx;
    cx1 = -cx1;
  }
  if (cy < 0) {
    y += cy;
    cy = -cy;
    cy1 = -cy1;
  }
  // An empty destination or source counts as success with nothing drawn.
  if (cx == 0 || cy == 0 || cx1 == 0 || cy1 == 0) return TRUE;
  // A copy within one surface reads what was there before the copy.
  vq::PixelVector snapshot;
  const std::uint32_t* srcPixels = ts.surface->pixels.data();
  // When source and destination share a surface, the whole pixel buffer is copied first, so
  // overlapping rectangles read the old pixels.
  if (ts.surface == td.surface) {
    snapshot = ts.surface->pixels;
    srcPixels = snapshot.data();
  }
  const int srcWidth = ts.surface->width;
  // The destination rectangle in surface pixels: logical coordinates plus the target offset.
  const RECT area{x + td.offset.x, y + td.offset.y, x + td.offset.x + cx, y + td.offset.y + cy};
  // On a window surface every written pixel has its alpha forced to 255 by the OR.
  const std::uint32_t force = td.window ? 0xFF000000u : 0;

  if (cx == cx1 && cy == cy1) {
    // Same size: the source rectangle, limited to the source bitmap, moved
    // onto the destination.
    const int sx0 = x1 + ts.offset.x, sy0 = y1 + ts.offset.y;
    // Where the whole source surface would land if placed like the source rectangle. Intersecting
    // the area with it keeps reads inside the source bitmap.
    const RECT inSource{area.left - sx0, area.top - sy0, area.left - sx0 + ts.surface->width,
                        area.top - sy0 + ts.surface->height};
    const RECT useful = Intersect(area, inSource);
    for (const RECT& c : td.clip) {
      const RECT r = Intersect(useful, c);
      if (r.right <= r.left) continue;
      for (LONG py = r.top; py < r.bottom; ++py) {
        // The source row matching destination row py: the same distance from the area's top,
        // counted from sy0.
        const std::uint32_t* srow = srcPixels + static_cast<size_t>(py - area.top + sy0) * srcWidth;
        std::uint32_t* drow = td.surface->Row(py);
        const std::uint32_t* from = srow + (r.left - area.left + sx0);
        const auto count = static_cast<size_t>(r.right - r.left);
        // The two known operations go to whole-row routines; any other operation (the lambdas)
        // takes the per-pixel loop.
        if constexpr (std::is_same_v<Op, CopySource>) {
          vq::CopyRow(drow + r.left, from, count, force);
        } else if constexpr (std::is_same_v<Op, BlendOver>) {
          vq::BlendPremultipliedRow(drow + r.left, from, count, force);
        } else {
          for (LONG px = r.left; px < r.right; ++px) drow[px] = op(drow[px], srow[px - area.left + sx0]) | force;
        }
      }
    }
    return TRUE;
  }

  // For a stretch, the column and row maps are built once and indexed by the distance from the
  // area's left and top edges.
  const std::vector<int> xs = SampleMap(cx, x1 + ts.offset.x, cx1, ts.surface->width);
  const std::vector<int> ys = SampleMap(cy, y1 + ts.offset.y, cy1, ts.surface->height);
  for (const RECT& c : td.clip) {
    const RECT r = Intersect(area, c);
    for (LONG py = r.top; py < r.bottom; ++py) {
      const int sy = ys[static_cast<size_t>(py - area.top)];
      // Rows and columns whose source lies outside the source surface are left as they were.
      if (sy < 0) continue;
      const std::uint32_t* srow = srcPixels + static_cast<size_t>(sy) * srcWidth;
      std::uint32_t* drow = td.surface->Row(py);
      for (LONG px = r.left; px < r.right; ++px) {
        const int sx = xs[static_cast<size_t>(px - area.left)];
        if (sx < 0) continue;
        drow[px] = op(drow[px], srow[sx]) | force;
      }
    }
  }
  return TRUE;
}

// Raster operations that never read the source. 0x00550009 is handled as DSTINVERT in PatBlt.
bool NeedsSource(DWORD rop) { return rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS && rop != 0x00550009u; }

// Only four source operations are supported; any other raster operation returns FALSE. SRCINVERT
// ORs back the source's alpha bits, so the XOR cannot lower alpha below the source's.
BOOL RasterBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1, DWORD rop) {
  switch (rop) {
    case SRCCOPY: return Transfer(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, CopySource{});
    case SRCAND:
      return Transfer(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, [](std::uint32_t d, std::uint32_t s) { return d & s; });
    case SRCPAINT:
      return Transfer(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, [](std::uint32_t d, std::uint32_t s) { return d | s; });
    case SRCINVERT:
      return Transfer(dst, x, y, cx, cy, src, x1, y1, cx1, cy1,
                      [](std::uint32_t d, std::uint32_t s) { return (d ^ s) | (s & 0xFF000000u); });
    default: return FALSE;
  }
}

struct Resource {
  int width, height, bitsPerPixel;
  std::vector<std::uint32_t> pixels;
};
std::mutex g_resourceMutex;
// The map is allocated once and never freed, so lookups keep working during static destruction.
std::map<UINT, Resource>& Resources() {
  static auto* r = new std::map<UINT, Resource>;
  return *r;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  Target t = TargetOf(*dc);
  if (!t) return FALSE;
  // Negative sizes are put in order. For example, x 10 with w -4 covers 6 to 10.
  RECT rc{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
  switch (rop) {
    case BLACKNESS: FillDevice(t, rc, RGB(0, 0, 0)); return TRUE;
    case WHITENESS: FillDevice(t, rc, RGB(255, 255, 255)); return TRUE;
    case PATCOPY: {
      auto brush = Find<BrushObject>(dc->state.brush, Kind::Brush);
      // Only a solid brush paints. Any other brush, or none, still returns TRUE with nothing
      // drawn.
      if (brush && brush->style == BS_SOLID) FillDevice(t, rc, brush->color);
      return TRUE;
    }
    case 0x00550009u: {  // DSTINVERT
      // The rectangle is moved into surface coordinates, and then only the colour bits are
      // inverted, leaving alpha as it was.
      OffsetRect(&rc, t.offset.x, t.offset.y);
      for (const RECT& c : t.clip) {
        RECT r = Intersect(rc, c);
        for (LONG py = r.top; py < r.bottom; ++py)
          for (LONG px = r.left; px < r.right; ++px) t.surface->Row(py)[px] ^= 0x00FFFFFFu;
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  // For operations that read no source, src is ignored and the call becomes a pattern fill.
  if (!NeedsSource(rop)) return PatBlt(dst, x, y, cx, cy, rop);
  return RasterBlt(dst, x, y, cx, cy, src, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1, DWORD rop) {
  if (!NeedsSource(rop)) return PatBlt(dst, x, y, cx, cy, rop);
  return RasterBlt(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, rop);
}

BOOL AlphaBlend(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1, BLENDFUNCTION fn) {
  // Only source-over is accepted, and negative sizes are refused rather than mirrored.
  if (fn.BlendOp != AC_SRC_OVER || cx < 0 || cy < 0 || cx1 < 0 || cy1 < 0) return FALSE;
  const std::uint32_t k = fn.SourceConstantAlpha;
  if (fn.AlphaFormat & AC_SRC_ALPHA) {
    // Premultiplied source over: dst = src*k + dst*(255 - a*k).
    if (k == 255) return Transfer(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, BlendOver{});
    // Both the source channels and the source alpha are scaled by k. For example, with k 128,
    // source channel 200 and alpha 255, and destination channel 100: sc is 100, a is 128, and the
    // output is 100 + 100*127/255 = 149, capped at 255.
    return Transfer(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, [k](std::uint32_t d, std::uint32_t s) {
      std::uint32_t out = 0;
      const std::uint32_t a = (s >> 24) * k / 255;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sc = ((s >> shift) & 0xFF) * k / 255;
        const std::uint32_t dc = (d >> shift) & 0xFF;
        out |= std::min<std::uint32_t>(255, sc + dc * (255 - a) / 255) << shift;
      }
      return out;
    });
  }
  // Constant alpha only.
  return Transfer(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, [k](std::uint32_t d, std::uint32_t s) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
      out |= ((sc * k + dc * (255 - k)) / 255) << shift;
    }
    return out;
  });
}

namespace {
std::uint32_t* PixelOf(HDC hdc, int x, int y) {
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  Target t = TargetOf(*dc);
  return t ? t.Pixel(x, y) : nullptr;
}
}  // namespace

// A point outside the clip gives CLR_INVALID. Otherwise the pixel is stored opaque and the colour
// comes back without its high byte.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
  std::uint32_t* px = PixelOf(hdc, x, y);
  if (!px) return CLR_INVALID;
  *px = Opaque(c);
  return c & 0xFFFFFFu;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  const std::uint32_t* px = PixelOf(hdc, x, y);
  return px ? ToColorRef(*px) : CLR_INVALID;
}

// ---------------------------------------------------------------------------
// Bitmaps

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  // A null DC is allowed. The bitmap is always 32 bits per pixel, whatever the DC.
  if (hdc && !FindDc(hdc)) return nullptr;
  return NewBitmap(width, height, 32, false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return nullptr;
  HBITMAP h = NewBitmap(width, height, static_cast<int>(bitsPerPixel), false);
  if (!h || !bits) return h;
  auto surface = vq::SurfaceOfBitmap(h);
  const auto* in = static_cast<const BYTE*>(bits);
  const size_t stride =
      bitsPerPixel == 32 ? static_cast<size_t>(width) * 4 : (static_cast<size_t>(width) * 3 + 1) & ~size_t{1};
  for (int y = 0; y < height; ++y) {
    const BYTE* row = in + stride * y;
    std::uint32_t* out = surface->Row(y);
    for (int x = 0; x < width; ++x) {
      if (bitsPerPixel == 32)
        std::memcpy(&out[x], row + x * 4, 4);
      else
        out[x] = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
    }
  }
  return h;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || (hdc && !FindDc(hdc))) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Only uncompressed 24- or 32-bit data is accepted. A negative height is taken by its absolute
  // value.
  if (h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth < 0) return nullptr;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  HBITMAP bm = NewBitmap(h.biWidth, height, h.biBitCount, true);
  // The returned pointer points at the bitmap's own pixel storage, so writes through it change the
  // bitmap.
  if (bm && bits) *bits = vq::SurfaceOfBitmap(bm)->pixels.data();
  return bm;
}

void vq::RegisterBitmapResource(UINT id, int width, int height, int bitsPerPixel, const std::uint32_t* pixels) {
  // Copies width times height pixels. Registering the same id again replaces the earlier entry.
  Resource r{width, height, bitsPerPixel,
             std::vector<std::uint32_t>(pixels, pixels + static_cast<size_t>(width) * height)};
  std::lock_guard lock(g_resourceMutex);
  Resources()[id] = std::move(r);
}

HBITMAP LoadBitmapW(HINSTANCE, LPCWSTR name) {
  // Only integer resource ids are looked up; a string name returns null.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  std::lock_guard lock(g_resourceMutex);
  auto it = Resources().find(id);
  if (it == Resources().end()) return nullptr;
  const Resource& r = it->second;
  HBITMAP h = NewBitmap(r.width, r.height, r.bitsPerPixel, false);
  if (!h) return nullptr;
  auto s = vq::SurfaceOfBitmap(h);
  for (size_t i = 0; i < r.pixels.size(); ++i)
    s->pixels[i] = r.bitsPerPixel == 24 ? (r.pixels[i] | 0xFF000000u) : r.pixels[i];
  return h;
}
