// Internals of the GDI shared by its source files: the handle table, the
// objects behind the handles, device contexts and clip regions.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace vq::gdi {

enum class Kind { Bitmap, Brush, Pen, Font, Region, Dc };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int selections = 0;  // how many DCs have it selected
};

struct BitmapObject : Object {
  BitmapObject() : Object(Kind::Bitmap) {}
  std::shared_ptr<Surface> surface;
  int bitsPerPixel = 32;
  bool dib = false;  // has a pointer to its bits (DIB section)
};

struct BrushObject : Object {
  BrushObject() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
};

struct PenObject : Object {
  PenObject() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct RealFont;  // the FreeType side of a font (text.cpp)

struct FontObject : Object {
  FontObject() : Object(Kind::Font) {}
  LOGFONTW lf{};
  std::shared_ptr<RealFont> real;  // made at first use
};

struct RegionObject : Object {
  RegionObject() : Object(Kind::Region) {}
  Region rects;
};

// The part of a DC that SaveDC/RestoreDC keep.
struct DcState {
  HBITMAP bitmap = nullptr;  // memory DCs only
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HFONT font = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  POINT position{0, 0};
  POINT viewportOrg{0, 0};
  std::optional<Region> clip;  // the DC's own clip, device coordinates; none: no restriction
};

struct DcObject : Object {
  DcObject() : Object(Kind::Dc) {}
  bool memory = false;
  std::shared_ptr<Surface> surface;  // surface DCs: the window's surface
  POINT origin{0, 0};                // surface DCs: where device (0,0) lies on the surface
  Region baseClip;                   // surface DCs: what the window system allows, surface coordinates
  DcState state;
  std::vector<DcState> saved;
};

// The handle table.  Every handle is a fresh number; objects live until
// DeleteObject/DeleteDC.
HGDIOBJ AddObject(std::shared_ptr<Object> object);
std::shared_ptr<Object> FindObject(const void* handle);
void RemoveObject(const void* handle);

template <class T>
std::shared_ptr<T> Find(const void* handle, Kind kind) {
  auto o = FindObject(handle);
  if (!o || o->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(o);
}
inline std::shared_ptr<DcObject> FindDc(HDC dc) { return Find<DcObject>(dc, Kind::Dc); }
inline std::shared_ptr<BitmapObject> FindBitmap(const void* h) { return Find<BitmapObject>(h, Kind::Bitmap); }

HBITMAP NewBitmap(int width, int height, int bitsPerPixel, bool dib);
// A bitmap taking over pixels (width*height values).
HBITMAP NewBitmap(int width, int height, int bitsPerPixel, bool dib, PixelVector&& pixels);

// What a drawing operation of a DC writes to: the surface, the offset of
// device (0,0) on it, the clip in surface coordinates (already limited to
// the surface) and whether it is a window surface.
struct Target {
  std::shared_ptr<Surface> surface;
  POINT offset{0, 0};
  Region clip;
  bool window = false;
  explicit operator bool() const { return surface != nullptr; }
  // The pixel at a logical point, or null when it is clipped away.
  std::uint32_t* Pixel(int x, int y) const;
};
Target TargetOf(DcObject& dc);

// A new DC's state: the stock white brush, black pen and system font, and
// for a memory DC the stock 1x1 bitmap (objects.cpp).
DcState DefaultState(bool memory);
// Counts (delta +1) or releases (-1) the selections of a state's objects.
void HoldState(const DcState& st, int delta);

// Fills rc (device coordinates) with an opaque colour, clipped.
void FillDevice(const Target& t, RECT rc, COLORREF color);

inline std::uint32_t Opaque(COLORREF c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF ToColorRef(std::uint32_t px) {
  return RGB(static_cast<BYTE>(px >> 16), static_cast<BYTE>(px >> 8), static_cast<BYTE>(px));
}

// The font a DC draws with (its selected font, realized).
std::shared_ptr<RealFont> RealFontOf(DcObject& dc);

}  // namespace vq::gdi
