// The handle table, bitmaps, stock objects, selection and the object
// functions (GetStockObject, SelectObject, DeleteObject, GetObject).
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace vq::gdi {

// ---------------------------------------------------------------------------
// Handle table

namespace {
// Each handle maps to a shared object under one mutex; ids start at 0x10000 and rise by 4 with
// each object added, so no handle is null and ids are not handed out twice while the counter
// grows.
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

// The id is read and bumped under the lock, so two threads never get the same one: the first
// object gets 0x10000, the second 0x10004.
HGDIOBJ AddObject(std::shared_ptr<Object> object) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  std::uintptr_t id = t.next;
  t.next += 4;
  t.objects.emplace(id, std::move(object));
  return reinterpret_cast<HGDIOBJ>(id);
}

// The caller gets its own shared_ptr, so the object stays alive for it even if RemoveObject erases
// the handle meanwhile; a null handle returns nullptr without taking the lock.
std::shared_ptr<Object> FindObject(const void* handle) {
  if (!handle) return nullptr;
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

// Erasing an unknown handle does nothing; the object itself goes when the last shared_ptr held
// elsewhere (a FindObject caller) is dropped.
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
  // A 24 bpp bitmap starts as opaque black, its alpha byte 255, since its pixels are still stored
  // 4 bytes each.
  if (bitsPerPixel == 24) std::fill(b->surface->pixels.begin(), b->surface->pixels.end(), 0xFF000000u);
  return static_cast<HBITMAP>(AddObject(b));
}

// The pixel count must equal width*height exactly (3 by 2 needs 6); otherwise nullptr, and the
// caller's vector is not moved from.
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
// Stock objects by GetStockObject index, plus the 1x1 bitmap every new memory DC starts with.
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
  // Built once on first use by static initialisation and never freed; every object is marked
  // stock, so DeleteObject leaves it in place and the default bitmap may sit in many DCs at once.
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
    // DEVICE_DEFAULT_FONT shares SYSTEM_FONT's handle rather than getting its own object.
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

// The selection count keeps DeleteObject from removing an object while a DC holds it; a null or
// removed handle is ignored.
void Select(HGDIOBJ h, int delta) {
  if (auto o = FindObject(h)) o->selections += delta;
}
}  // namespace

// White brush, black pen and system font for every DC; only memory DCs get the default bitmap,
// others keep a null one.
DcState DefaultState(bool memory) {
  const Stock& s = TheStock();
  DcState st;
  st.brush = static_cast<HBRUSH>(s.objects.at(WHITE_BRUSH));
  st.pen = static_cast<HPEN>(s.objects.at(BLACK_PEN));
  st.font = static_cast<HFONT>(s.objects.at(SYSTEM_FONT));
  if (memory) st.bitmap = s.defaultBitmap;
  return st;
}

// Applies delta to the selection count of all four objects a state holds, keeping those counts in
// step with the states that hold them.
void HoldState(const DcState& st, int delta) {
  Select(st.bitmap, delta);
  Select(st.brush, delta);
  Select(st.pen, delta);
  Select(st.font, delta);
}

}  // namespace vq::gdi

using namespace vq::gdi;

// ---------------------------------------------------------------------------
// Objects

HGDIOBJ GetStockObject(int index) {
  // An index with no stock object gives nullptr.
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
    // A DC handle reports OBJ_MEMDC or OBJ_DC by its memory flag; an unknown handle gives 0.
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
      // A non-stock bitmap already selected elsewhere (count above zero) is refused; reselecting
      // this DC's own bitmap passes, as does the shared stock bitmap.
      if (h != dc->state.bitmap && o->selections > 0 && !o->stock) return nullptr;
      slot = reinterpret_cast<HGDIOBJ*>(&dc->state.bitmap);
      break;
    case Kind::Brush: slot = reinterpret_cast<HGDIOBJ*>(&dc->state.brush); break;
    case Kind::Pen: slot = reinterpret_cast<HGDIOBJ*>(&dc->state.pen); break;
    case Kind::Font: slot = reinterpret_cast<HGDIOBJ*>(&dc->state.font); break;
    case Kind::Region: {
      // A region is not stored in a slot: the clip is set and SelectClipRgn's int result comes
      // back cast to a handle, not a previous object.
      int r = SelectClipRgn(hdc, static_cast<HRGN>(h));
      return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(r));
    }
    case Kind::Dc: return nullptr;
  }
  HGDIOBJ old = *slot;
  // Selecting the current object returns early so its count is not raised twice.
  if (old == h) return old;
  // The new object's count rises before the old one's falls, and the old handle is returned for
  // the caller to select back.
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

// DC handles are refused; a non-stock object still selected somewhere returns FALSE and stays
// valid.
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
  // With out null the size needed is returned; a size below it returns 0 and writes nothing.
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
      // The row width is width*4 at every depth, matching the 4-byte pixels; bmBits is set only
      // for DIB bitmaps.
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
      // The pen width goes in the POINT's x, its y 0.
      return give(LOGPEN{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color});
    }
    case Kind::Font: return give(std::static_pointer_cast<FontObject>(o)->lf);
    default: return 0;
  }
}
