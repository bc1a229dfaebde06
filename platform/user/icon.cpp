// Icons: the program's icon resources, the standard application icon,
// DrawIconEx.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/internal.h"

namespace vq::user {

namespace {

struct Icon {
  std::vector<vq::IconImage> images;
};

std::mutex g_mutex;
std::map<UINT, HICON>& ById() {
  static auto* m = new std::map<UINT, HICON>;
  return *m;
}
std::map<HICON, Icon>& Icons() {
  static auto* m = new std::map<HICON, Icon>;
  return *m;
}
ULONG_PTR g_nextIcon = 0x7D0000;

// What a display shows of an icon (a window's picture, a tray icon): its
// 32-pixel image.
vq::Surface DisplayPixelsOf(HICON icon) {
  vq::Surface s;
  if (const vq::IconImage* img = vq::IconImageFor(icon, 32)) {
    s = vq::Surface(img->width, img->height);
    s.pixels.assign(img->pixels.begin(), img->pixels.end());
  }
  return s;
}

HICON AddIcon(std::vector<vq::IconImage> images) {
  // A function-local static, so the first icon added hooks DisplayPixelsOf into the display
  // exactly once.
  static const bool readerSet = (vq::SetIconReader(DisplayPixelsOf), true);
  (void)readerSet;
  // Handles come from a counter stepped by 4 and are never reused, not even after DestroyIcon.
  HICON h = reinterpret_cast<HICON>(g_nextIcon);
  g_nextIcon += 4;
  Icons()[h] = Icon{std::move(images)};
  return h;
}

// The standard application icon: a plain window shape, 16 and 32 pixels.
std::vector<vq::IconImage> ApplicationIcon() {
  std::vector<vq::IconImage> out;
  for (int size : {16, 32}) {
    // Pixels start at zero, so the outer one-pixel ring stays fully transparent. For size 32,
    // title is 8: rows and columns 1 and 30 form the dark border, rows 2 to 8 are the title colour
    // and the rest is light.
    vq::IconImage img{size, size, std::vector<std::uint32_t>(static_cast<size_t>(size) * size, 0)};
    const int title = size / 4;
    for (int y = 1; y < size - 1; ++y)
      for (int x = 1; x < size - 1; ++x) {
        const bool edge = x == 1 || y == 1 || x == size - 2 || y == size - 2;
        img.pixels[static_cast<size_t>(y) * size + x] = edge ? 0xFF202020u : (y <= title ? 0xFF3060A0u : 0xFFF0F0F0u);
      }
    out.push_back(std::move(img));
  }
  return out;
}

// Picks the image whose width is closest to size, and the larger one on a tie. For images of 16
// and 32 asked at 24, both are 8 away and 32 wins. An icon with no images gives nullptr.
const vq::IconImage* Nearest(const Icon& icon, int size) {
  const vq::IconImage* best = nullptr;
  for (const auto& img : icon.images) {
    if (!best || std::abs(img.width - size) < std::abs(best->width - size) ||
        (std::abs(img.width - size) == std::abs(best->width - size) && img.width > best->width))
      best = &img;
  }
  return best;
}

}  // namespace

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

namespace vq {

void RegisterIconResource(UINT id, std::vector<IconImage> images) {
  // Registering an id again swaps the images under the existing handle, so HICONs already handed
  // out show the new images.
  std::lock_guard lock(g_mutex);
  auto it = ById().find(id);
  if (it != ById().end()) {
    Icons()[it->second].images = std::move(images);
    return;
  }
  ById()[id] = AddIcon(std::move(images));
}

const IconImage* IconImageFor(HICON icon, int size) {
  std::lock_guard lock(g_mutex);
  auto it = Icons().find(icon);
  return it == Icons().end() ? nullptr : Nearest(it->second, size);
}

}  // namespace vq

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  // Only numeric resource ids are looked up; a string name gives nullptr.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  std::lock_guard lock(g_mutex);
  if (!instance && id == 32512) {  // IDI_APPLICATION
    // Built once on first request, so every caller gets the same handle.
    static HICON app = AddIcon(ApplicationIcon());
    return app;
  }
  auto it = ById().find(id);
  return it == ById().end() ? nullptr : it->second;
}

BOOL DestroyIcon(HICON icon) {
  std::lock_guard lock(g_mutex);
  // Only reports whether the handle is known; the icon stays registered.
  return Icons().count(icon) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flickerFree, UINT flags) {
  if (!dc) return FALSE;
  // DI_DEFAULTSIZE with both sizes zero draws at the system icon size.
  if (!cx && !cy && (flags & DI_DEFAULTSIZE)) cx = cy = GetSystemMetrics(SM_CXICON);
  // Only cx steers the choice of image; with cx zero it asks for 32 even when cy is set.
  const IconImage* img = IconImageFor(icon, cx ? cx : 32);
  if (!img || img->width <= 0 || img->height <= 0) return FALSE;
  if (!cx) cx = img->width;
  if (!cy) cy = img->height;
  if (flickerFree) {
    RECT r{x, y, x + cx, y + cy};
    FillRect(dc, &r, flickerFree);
  }
  // The image as a premultiplied 32-bit section, blended over the DC.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = img->width;
  // A negative height makes the section top-down, so row y of img->pixels lands at index y *
  // width.
  bi.bmiHeader.biHeight = -img->height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return FALSE;
  auto* px = static_cast<std::uint32_t*>(bits);
  for (size_t i = 0; i < img->pixels.size(); ++i) {
    const std::uint32_t p = img->pixels[i];
    // AlphaBlend with AC_SRC_ALPHA expects premultiplied colour. With DI_MASK, the pixel
    // 0x80FF0000 has a = 128, and red becomes (255 * 128 + 127) / 255 = 128, giving 0x80800000.
    const std::uint32_t a = (flags & DI_MASK) ? (p >> 24) : 0xFF;  // without the mask: opaque
    auto mul = [&](int shift) { return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift; };
    px[i] = (a << 24) | mul(16) | mul(8) | mul(0);
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, section);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Stretches the chosen image from its own size to cx by cy.
  BOOL ok = AlphaBlend(dc, x, y, cx, cy, mem, 0, 0, img->width, img->height, blend);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(section);
  return ok;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  // Zero sizes with DI_DEFAULTSIZE draw at the system icon size.
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
