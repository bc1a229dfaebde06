// The pixel surfaces everything is drawn on, shared by the window system
// (one retained surface per window) and the GDI (memory bitmaps).
//
// Pixels are 32-bit BGRA (in memory: B, G, R, A; as a uint32_t 0xAARRGGBB),
// rows top-down, no padding.  A window surface starts fully transparent
// (pixels never painted let what lies beneath show through); drawing into a
// window surface makes the touched pixels opaque.  Memory bitmaps behave like
// 32-bit DIBs: blits copy all four bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace vq {

// The allocator of pixel storage: an element made without a value is left
// as the memory was, so a decoder that writes every pixel writes it once
// (resize(n) does not clear; a value given, as Surface's constructor and
// Resize give 0, is written as usual).
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  using std::allocator<T>::allocator;
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PixelVector = std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>>;

struct Surface {
  Surface() = default;
  Surface(int w, int h, bool isWindow = false)
      : width(w), height(h), window(isWindow), pixels(static_cast<size_t>(w) * h, 0) {}

  int width = 0;
  int height = 0;
  bool window = false;  // a window's surface: drawing sets alpha to 255
  PixelVector pixels;

  std::uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const std::uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
  void Resize(int w, int h);  // keeps the overlapping pixels, new ones transparent
};

// A device context that draws onto a surface: logical (0,0) of the DC lies at
// `origin` on the surface and nothing is drawn outside `clip` (surface
// coordinates).  The window system makes its window, client and paint DCs
// with it; DeleteDC/ReleaseDC end it.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const RECT& clip);
// The same with a clip made of several rectangles (an update region).
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const std::vector<RECT>& clip);

// The surface a DC draws on (window DCs, memory DCs with a selected bitmap).
std::shared_ptr<Surface> SurfaceOfDC(HDC dc);

// The pixels of a bitmap (memory bitmaps and DIB sections).
std::shared_ptr<Surface> SurfaceOfBitmap(HBITMAP bitmap);

}  // namespace vq
