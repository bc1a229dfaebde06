// A memory DC with its own bitmap and direct pixel access, for the GDI and
// control tests.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace vq::test {

// A memory DC with its own 32-bit bitmap, released at the end of the test.
struct MemDc {
  MemDc(int w, int h) : dc(CreateCompatibleDC(nullptr)), bmp(CreateCompatibleBitmap(dc, w, h)) {
    old = SelectObject(dc, bmp);
  }
  ~MemDc() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  MemDc(const MemDc&) = delete;
  MemDc& operator=(const MemDc&) = delete;
  std::uint32_t At(int x, int y) const { return vq::SurfaceOfBitmap(bmp)->Row(y)[x]; }
  void Put(int x, int y, std::uint32_t v) { vq::SurfaceOfBitmap(bmp)->Row(y)[x] = v; }
  void FillAll(std::uint32_t v) {
    auto s = vq::SurfaceOfBitmap(bmp);
    std::fill(s->pixels.begin(), s->pixels.end(), v);
  }
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
};

}  // namespace vq::test
