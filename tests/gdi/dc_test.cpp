// Device contexts, bitmaps, blits, shapes and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/support/mem_dc.h"

namespace {

using vq::test::MemDc;

// Makes a brush for this one fill and deletes it straight after. This works because FillRect uses
// the brush without selecting it into the DC, so nothing holds it when it is deleted.
void Fill(HDC dc, RECT rc, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &rc, b);
  DeleteObject(b);
}

// A new bitmap has zeroed pixels and 32 bits per pixel. It can be selected into only one DC at a
// time, and it cannot be deleted while selected.
TEST(GdiObjects, MemoryDcSelectsBitmapsAndGuardsDeletion) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 5, 3);
  ASSERT_NE(bmp, nullptr);
  // Kept so that the test can check, after selection, that the DC draws into this same surface
  // object.
  auto surface = vq::SurfaceOfBitmap(bmp);
  for (auto px : surface->pixels) EXPECT_EQ(px, 0u);  // zeroed

  BITMAP bm{};
  // GetObject returns the number of bytes it wrote, so sizeof BITMAP means the whole structure was
  // filled.
  ASSERT_EQ(GetObject(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 5);
  EXPECT_EQ(bm.bmHeight, 3);
  EXPECT_EQ(bm.bmBitsPixel, 32);

  HGDIOBJ old = SelectObject(dc, bmp);
  ASSERT_NE(old, nullptr);  // the DC's 1x1 default bitmap
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  EXPECT_EQ(vq::SurfaceOfDC(dc), surface);
  HDC other = CreateCompatibleDC(dc);
  EXPECT_EQ(SelectObject(other, bmp), nullptr) << "a bitmap lives in one DC at a time";
  // The delete fails while dc still holds bmp. It succeeds only once the old bitmap is selected
  // back, and a second delete then fails because the handle is gone.
  EXPECT_FALSE(DeleteObject(bmp)) << "selected objects cannot be deleted";
  EXPECT_EQ(SelectObject(dc, old), bmp);
  EXPECT_TRUE(DeleteObject(bmp));
  EXPECT_FALSE(DeleteObject(bmp));
  EXPECT_EQ(GetObjectType(bmp), 0u);

  // Zero-sized bitmaps exist; bad sizes give none.
  HBITMAP empty = CreateCompatibleBitmap(dc, 0, 0);
  ASSERT_NE(empty, nullptr);
  ASSERT_EQ(GetObject(empty, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 0);
  EXPECT_EQ(CreateCompatibleBitmap(dc, -1, 4), nullptr);
  // 2^20 by 2^20 is 2^40 pixels, which cannot be allocated, so creation must refuse rather than
  // try.
  EXPECT_EQ(CreateCompatibleBitmap(dc, 1 << 20, 1 << 20), nullptr);
  DeleteObject(empty);
  DeleteDC(other);
  DeleteDC(dc);
}

TEST(GdiObjects, DcDefaultsAndSavedState) {
  MemDc m(4, 4);
  EXPECT_EQ(GetTextColor(m.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(m.dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(m.dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(m.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));

  // SaveDC returns the level to restore. RestoreDC to that level undoes the text colour, the
  // background mode and the clip exclusion made after it.
  int level = SaveDC(m.dc);
  EXPECT_EQ(SetTextColor(m.dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetBkMode(m.dc, TRANSPARENT), OPAQUE);
  ExcludeClipRect(m.dc, 0, 0, 2, 2);
  ASSERT_TRUE(RestoreDC(m.dc, level));
  EXPECT_EQ(GetTextColor(m.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(m.dc), OPAQUE);
  RECT box;
  // The clip box covers the whole 4x4 again, so the ExcludeClipRect made after SaveDC was undone
  // as well.
  GetClipBox(m.dc, &box);
  const RECT all{0, 0, 4, 4};
  EXPECT_TRUE(EqualRect(&box, &all));
  // Restoring consumes the saved level, so asking for it a second time fails.
  EXPECT_FALSE(RestoreDC(m.dc, level));
}

TEST(GdiDraw, FillsFramesLinesAndClipping) {
  MemDc m(10, 10);
  // RECT{1, 1, 4, 3} covers columns 1..3 and rows 1..2, because right and bottom are exclusive.
  Fill(m.dc, RECT{1, 1, 4, 3}, RGB(10, 20, 30));
  // Pixels are read as 0xAARRGGBB, and fills are opaque. RGB(10, 20, 30) therefore reads back as
  // FF, 0A, 14, 1E.
  EXPECT_EQ(m.At(1, 1), 0xFF0A141Eu);
  EXPECT_EQ(m.At(3, 2), 0xFF0A141Eu);
  EXPECT_EQ(m.At(4, 2), 0u) << "right edge excluded";
  EXPECT_EQ(m.At(3, 3), 0u) << "bottom edge excluded";

  // A 1-pixel pen; the end point of a line is not drawn.
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(m.dc, pen);
  MoveToEx(m.dc, 0, 8, nullptr);
  // From (0, 8) to (5, 8) the pen sets columns 0..4. Column 5 is the end point, which is left out.
  LineTo(m.dc, 5, 8);
  EXPECT_EQ(m.At(0, 8), 0xFFFF0000u);
  EXPECT_EQ(m.At(4, 8), 0xFFFF0000u);
  EXPECT_EQ(m.At(5, 8), 0u);

  // Rectangle: pen outline, brush inside; FrameRect: brush outline only.
  HGDIOBJ oldBrush = SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
  // The outline runs over columns 5..8 and rows 0..3. (8, 3) is its bottom-right corner in the pen
  // colour, (6, 1) is inside and filled by the black brush, and column 9 is beyond the exclusive
  // right edge.
  Rectangle(m.dc, 5, 0, 9, 4);
  EXPECT_EQ(m.At(5, 0), 0xFFFF0000u);
  EXPECT_EQ(m.At(8, 3), 0xFFFF0000u);
  EXPECT_EQ(m.At(6, 1), 0xFF000000u);
  EXPECT_EQ(m.At(9, 0), 0u);
  // The pen is deselected before it is deleted, since a selected object cannot be deleted.
  SelectObject(m.dc, oldBrush);
  SelectObject(m.dc, oldPen);
  DeleteObject(pen);

  // Excluded rectangles stay untouched by later drawing.
  MemDc c(6, 6);
  // Cutting the middle out of the clip leaves a ring, not a rectangle, hence COMPLEXREGION.
  EXPECT_EQ(ExcludeClipRect(c.dc, 2, 2, 4, 4), COMPLEXREGION);
  Fill(c.dc, RECT{0, 0, 6, 6}, RGB(255, 255, 255));
  EXPECT_EQ(c.At(1, 2), 0xFFFFFFFFu);
  // The excluded block is columns 2..3 and rows 2..3. (2, 2) and (3, 3) keep their zero, while (1,
  // 2) and (4, 3) just outside it are filled.
  EXPECT_EQ(c.At(2, 2), 0u);
  EXPECT_EQ(c.At(3, 3), 0u);
  EXPECT_EQ(c.At(4, 3), 0xFFFFFFFFu);
}

TEST(GdiBlit, BitBltCopiesAllBytesAndKeepsOutOfSourcePixels) {
  MemDc src(3, 2), dst(5, 4);
  src.Put(0, 0, 0x11223344u);
  src.Put(2, 1, 0x80FF0000u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) dst.Put(x, y, 0xFF0000FFu);

  // The source is 3x2; the copy asks for 5x3 of it.
  ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 5, 3, src.dc, 0, 0, SRCCOPY));
  // The alpha byte 0x11 arrives unchanged. On a memory bitmap nothing is forced opaque.
  EXPECT_EQ(dst.At(1, 1), 0x11223344u) << "memory bitmaps copy alpha too";
  EXPECT_EQ(dst.At(3, 2), 0x80FF0000u);
  EXPECT_EQ(dst.At(4, 1), 0xFF0000FFu) << "column 3 of the source does not exist";
  EXPECT_EQ(dst.At(1, 3), 0xFF0000FFu) << "row 2 of the source does not exist";
  EXPECT_EQ(dst.At(0, 0), 0xFF0000FFu);

  // Into a window surface through a surface DC: its origin and clip count,
  // and the pixels become opaque.
  auto win = std::make_shared<vq::Surface>(8, 8, true);
  // The surface DC's (0, 0) lands at surface (2, 3), and drawing is clipped to columns 2..4 and
  // rows 3..7 of the surface.
  HDC wdc = vq::CreateSurfaceDC(win, POINT{2, 3}, RECT{2, 3, 5, 8});
  ASSERT_TRUE(BitBlt(wdc, 0, 0, 3, 2, src.dc, 0, 0, SRCCOPY));
  // Source (0, 0) lands at surface (2, 3). Its alpha 0x11 becomes FF, and the colour bytes stay.
  EXPECT_EQ(win->Row(3)[2], 0xFF223344u);
  EXPECT_EQ(win->Row(4)[4], 0xFFFF0000u);
  EXPECT_EQ(win->Row(3)[1], 0u);
  // DC column 2 is surface column 4. Of the three columns copied (4..6), only 4 lies inside the
  // clip, whose right edge is 5.
  ASSERT_TRUE(BitBlt(wdc, 2, 0, 3, 2, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(win->Row(3)[4], 0xFF223344u);
  EXPECT_EQ(win->Row(3)[5], 0u) << "outside the DC's clip";
  EXPECT_EQ(vq::SurfaceOfDC(wdc), win);
  DeleteDC(wdc);
}

TEST(GdiBlit, StretchAndAlphaBlend) {
  MemDc src(2, 1), dst(4, 2);
  src.Put(0, 0, 0xFF0000FFu);
  src.Put(1, 0, 0xFFFF0000u);
  // Doubling in both directions makes each source pixel a 2x2 block. Columns 0..1 come from source
  // 0 and columns 2..3 from source 1.
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), 0xFF0000FFu);
  EXPECT_EQ(dst.At(1, 1), 0xFF0000FFu);
  EXPECT_EQ(dst.At(2, 0), 0xFFFF0000u);
  EXPECT_EQ(dst.At(3, 1), 0xFFFF0000u);

  // Premultiplied source over: transparent keeps, half red adds to half the destination.
  MemDc a(2, 1), b(2, 1);
  a.Put(0, 0, 0x00000000u);
  a.Put(1, 0, 0x80800000u);
  b.Put(0, 0, 0xFF204060u);
  b.Put(1, 0, 0xFF0000FEu);
  // A constant alpha of 255 with AC_SRC_ALPHA blends by the per-pixel alpha alone, with the source
  // taken as premultiplied.
  BLENDFUNCTION fn{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(b.dc, 0, 0, 2, 1, a.dc, 0, 0, 2, 1, fn));
  EXPECT_EQ(b.At(0, 0), 0xFF204060u);
  // Worked example with As = 0x80 = 128, so 255 - 128 = 127. Alpha is 128 + 255*127/255 = 255 and
  // red is 0x80. Blue is 254*127/255, which is 126 after truncation (0x7E).
  EXPECT_EQ(b.At(1, 0), 0xFF80007Eu);
}

// Per-pixel alpha blending gives, for every source alpha, every byte as
// min(255, s + d * (255 - As) / 255), and keeps the destination where the
// source is transparent (also when its colour bytes are not zero).  Rows
// of every length and start, whole and stretched, with runs of opaque and
// transparent pixels among mixed ones; into a window the pixels become
// opaque.
TEST(GdiBlit, AlphaBlendFollowsTheRuleForEveryAlpha) {
  // The values cover both ends of the byte range and the middle, so both truncation and the 255
  // clamp are exercised.
  const std::uint32_t kColours[] = {0x00, 0x01, 0x40, 0x7F, 0x80, 0xC0, 0xFE, 0xFF};
  // Columns 0..255 give each source alpha once. The eight extra columns alternate opaque and fully
  // transparent.
  constexpr int kWidth = 256 + 8;
  MemDc src(kWidth, 8), dst(kWidth, 8);
  auto sourceAt = [&](int x, int y) -> std::uint32_t {
    const std::uint32_t a = x < 256 ? static_cast<std::uint32_t>(x) : (x % 2 ? 255u : 0u);
    const std::uint32_t c = kColours[(x + y) % 8], c2 = kColours[(x * 3 + y) % 8];
    // The colour bytes are not bounded by the alpha, so sums can pass 255. An alpha-0 pixel can
    // carry nonzero colour, for example x = 0, y = 1 gives red 0x01.
    return (a << 24) | (c << 16) | (c2 << 8) | ((c + c2) & 0xFF);
  };
  auto destAt = [&](int x, int y) -> std::uint32_t {
    return (kColours[(x + 2 * y) % 8] << 24) | (kColours[(x + y + 3) % 8] << 16) | (kColours[(x + 5) % 8] << 8) |
           kColours[(y + 1) % 8];
  };
  // Every byte, alpha included, follows the same formula with truncating division. An alpha of 0
  // returns the destination untouched.
  auto rule = [](std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
      out |= std::min<std::uint32_t>(255, sc + dc * (255 - a) / 255) << shift;
    }
    return out;
  };
  const BLENDFUNCTION fn{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < kWidth; ++x) {
      src.Put(x, y, sourceAt(x, y));
      dst.Put(x, y, destAt(x, y));
    }
  // Whole rows, then rows of 1..9 pixels from several starts.
  ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, kWidth, 4, src.dc, 0, 0, kWidth, 4, fn));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(dst.At(x, y), rule(destAt(x, y), sourceAt(x, y))) << x << "," << y;
  // Start 250 with lengths up to 9 reaches column 258, so the short spans run from the alpha ramp
  // into the alternating columns.
  for (int start : {1, 3, 250}) {
    for (int length = 1; length <= 9; ++length) {
      // Row 4 is reset before each blend, so every span is checked against fresh destination
      // pixels and anything outside it must be unchanged.
      for (int x = 0; x < kWidth; ++x) dst.Put(x, 4, destAt(x, 4));
      ASSERT_TRUE(AlphaBlend(dst.dc, start, 4, length, 1, src.dc, start, 4, length, 1, fn));
      for (int x = 0; x < kWidth; ++x) {
        const bool inside = x >= start && x < start + length;
        ASSERT_EQ(dst.At(x, 4), inside ? rule(destAt(x, 4), sourceAt(x, 4)) : destAt(x, 4)) << start << "+" << length;
      }
    }
  }
  // Stretched twice as wide: each source pixel over two destination pixels.
  for (int x = 0; x < kWidth; ++x) dst.Put(x, 5, destAt(x, 5));
  // A source width of kWidth / 2 = 132 stretched to 264 maps destination column x to source column
  // x / 2.
  ASSERT_TRUE(AlphaBlend(dst.dc, 0, 5, kWidth, 1, src.dc, 0, 5, kWidth / 2, 1, fn));
  for (int x = 0; x < kWidth; ++x) ASSERT_EQ(dst.At(x, 5), rule(destAt(x, 5), sourceAt(x / 2, 5))) << x;

  // Into a window surface the result is made opaque, blended or copied,
  // over rows of 1..9 pixels from several starts.
  auto win = std::make_shared<vq::Surface>(kWidth, 2, true);
  HDC wdc = vq::CreateSurfaceDC(win, POINT{0, 0}, RECT{0, 0, kWidth, 2});
  for (int start : {0, 3, 250}) {
    for (int length = 1; length <= 9; ++length) {
      // Both window rows are reset to row 6's destination colours. Row 0 then takes a blend and
      // row 1 a plain copy of the same source span.
      for (int x = 0; x < kWidth; ++x) win->Row(0)[x] = win->Row(1)[x] = destAt(x, 6);
      ASSERT_TRUE(AlphaBlend(wdc, start, 0, length, 1, src.dc, start, 6, length, 1, fn));
      ASSERT_TRUE(BitBlt(wdc, start, 1, length, 1, src.dc, start, 6, SRCCOPY));
      for (int x = start; x < start + length; ++x) {
        ASSERT_EQ(win->Row(0)[x], rule(destAt(x, 6), sourceAt(x, 6)) | 0xFF000000u) << start << "+" << length;
        ASSERT_EQ(win->Row(1)[x], sourceAt(x, 6) | 0xFF000000u) << start << "+" << length;
      }
      // The first pixel after the span is still the destination colour. Even at start 250 with
      // length 9 it is column 259, inside the surface.
      ASSERT_EQ(win->Row(0)[start + length], destAt(start + length, 6));
      ASSERT_EQ(win->Row(1)[start + length], destAt(start + length, 6));
    }
  }
  DeleteDC(wdc);
}

}  // namespace

namespace {

TEST(GdiBitmaps, DibSectionsAndProgramResources) {
  for (WORD bpp : {WORD{24}, WORD{32}}) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 3;
    // A negative height makes the section top-down, so row 0 comes first in memory.
    bi.bmiHeader.biHeight = -2;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = bpp;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    // Index 4 is (1, 1) for both depths only because each row holds three 4-byte pixels. GetObject
    // still reports the depth that was asked for.
    static_cast<std::uint32_t*>(bits)[4] = 0xFFABCDEFu;  // (1, 1)
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    // A COLORREF keeps red in its low byte, so the pixel's AB, CD, EF come back as RGB(0xAB, 0xCD,
    // 0xEF).
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0xAB, 0xCD, 0xEF));
    BITMAP bm{};
    GetObject(dib, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, bpp);
    EXPECT_EQ(bm.bmBits, bits);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
  BITMAPINFO bad{};
  bad.bmiHeader.biWidth = 2;
  bad.bmiHeader.biHeight = 2;
  bad.bmiHeader.biBitCount = 8;
  // A header with 8 bits per pixel and biSize left at zero gives no section.
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);

  const std::uint32_t px[2] = {0x00112233u, 0x80445566u};
  // Registers resource 900 as a 2x1 bitmap of 24 bits, built from the given 32-bit pixels.
  vq::RegisterBitmapResource(900, 2, 1, 24, px);
  HBITMAP a = LoadBitmapW(nullptr, MAKEINTRESOURCEW(900));
  HBITMAP b = LoadBitmapW(nullptr, MAKEINTRESOURCEW(900));
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b) << "every load is a bitmap of its own";
  // The source pixel's 0x00 alpha becomes FF, and the colour bytes are kept.
  EXPECT_EQ(vq::SurfaceOfBitmap(a)->pixels[0], 0xFF112233u) << "24-bit resources are opaque";
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(901)), nullptr);
  DeleteObject(a);
  DeleteObject(b);
}

}  // namespace
