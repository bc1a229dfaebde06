// DrawPng, DrawPngAtOrigin and CopyBitmapRect.
#include <gtest/gtest.h>

#include <vector>

#include "controls/png_draw.h"
#include "platform/base/unicode.h"
#include "platform/gdi/png.h"
#include "tests/support/mem_dc.h"
#include "tests/support/temp_files.h"

namespace {

using vq::test::MemDc;

// The fixture writes two small PNG files into a fresh temporary folder before each test. The first
// is a 3x1 image with alpha. The second is a 2x1 RGB image in a Skins subfolder. Path appends a
// name to the UTF-8 folder path and widens it for the drawing functions.
class PngDraw : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.path();
    // Transparent, half-transparent red, opaque green.
    const std::uint32_t rgba[3] = {0x00FFFFFFu, 0x80FF0000u, 0xFF00FF00u};
    ASSERT_TRUE(vq::WritePng(dir_ + "/alpha.png", 3, 1, rgba, true));
    const std::uint32_t rgb[2] = {0x00102030u, 0x00405060u};  // alpha bytes ignored: an RGB file
    // CopiesImagesWithoutAlphaOpaque opens this file as skins/PLAIN.png, so that test only passes
    // if the lookup ignores letter case.
    ASSERT_TRUE(vq::WritePng(dir_ + "/Skins/plain.png", 2, 1, rgb, false));
  }
  std::wstring Path(const char* name) const { return vq::Utf8ToWide(dir_ + name); }
  vq::test::TempFolder folder_;
  std::string dir_;
};

// The image's top-left lands at (2,1), so it covers columns 2 to 4 of row 1. The probes at (5,1)
// and (3,0) check that nothing outside that footprint changes.
TEST_F(PngDraw, BlendsPremultipliedAlphaImagesAtThePoint) {
  MemDc m(8, 4);
  m.FillAll(0xFF000000u);
  m.Put(2, 1, 0xFF0000FFu);  // blue under the transparent pixel
  CDC* dc = CDC::FromHandle(m.dc);
  ASSERT_TRUE(DrawPng(dc, Path("/alpha.png").c_str(), 2, 1));
  EXPECT_EQ(m.At(2, 1), 0xFF0000FFu) << "A = 0 leaves the destination";
  EXPECT_EQ(m.At(3, 1), 0xFF800000u) << "255 x 128 / 255 = 128 over black";
  EXPECT_EQ(m.At(4, 1), 0xFF00FF00u);
  EXPECT_EQ(m.At(5, 1), 0xFF000000u) << "drawn at its own size";
  EXPECT_EQ(m.At(3, 0), 0xFF000000u);
}

// Over a transparent black destination the blend adds nothing, so what
// lands there is the premultiplied image: each colour byte c * A / 255,
// truncating, A kept, for every alpha and at every column (odd widths too).
TEST_F(PngDraw, PremultipliesEveryAlphaByTheRule) {
  // A width of 259 is odd and longer than 256. Alpha is (x + 85y) % 256, so each row shows every
  // alpha from 0 to 255 at shifted columns. For example, x = 200 on row 1 gives (200 + 85) % 256 =
  // 29.
  constexpr int kWidth = 259, kHeight = 3;
  // The offsets into this table give R, G and B different entries at one pixel. At (0,0), R is
  // 0x00, G is 0x7F and B is 0xAA.
  const std::uint32_t kColours[] = {0x00, 0x01, 0x7F, 0x80, 0xAA, 0xFE, 0xFF};
  std::vector<std::uint32_t> image(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t a = static_cast<std::uint32_t>((x + 85 * y) % 256);
      image[static_cast<size_t>(y * kWidth + x)] =
          (a << 24) | (kColours[x % 7] << 16) | (kColours[(x + y + 2) % 7] << 8) | kColours[(x + 4) % 7];
    }
  ASSERT_TRUE(vq::WritePng(dir_ + "/every-alpha.png", kWidth, kHeight, image.data(), true));
  // The surface is not filled, so it keeps the zeroed start that the expected values below assume.
  MemDc m(kWidth, kHeight);
  ASSERT_TRUE(DrawPng(CDC::FromHandle(m.dc), Path("/every-alpha.png").c_str(), 0, 0));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t p = image[static_cast<size_t>(y * kWidth + x)], a = p >> 24;
      // The integer division truncates. A colour byte of 0x7F with alpha 0x80 gives 127 * 128 /
      // 255 = 63. A byte of 0xFF with alpha 0x80 gives 128.
      const std::uint32_t expected =
          (a << 24) | ((p >> 16 & 0xFF) * a / 255) << 16 | ((p >> 8 & 0xFF) * a / 255) << 8 | ((p & 0xFF) * a / 255);
      // ASSERT stops at the first wrong pixel instead of reporting up to 777 of them.
      ASSERT_EQ(m.At(x, y), expected) << x << "," << y;
    }
}

// The image is drawn at x = 1, so columns 1 and 2 take its two pixels with alpha forced to 0xFF,
// and column 0 stays untouched.
TEST_F(PngDraw, CopiesImagesWithoutAlphaOpaque) {
  MemDc m(4, 2);
  m.FillAll(0x00FFFFFFu);  // white with alpha 0: a blend would keep it
  ASSERT_TRUE(DrawPng(CDC::FromHandle(m.dc), Path("/skins/PLAIN.png").c_str(), 1, 0));
  EXPECT_EQ(m.At(1, 0), 0xFF102030u);
  EXPECT_EQ(m.At(2, 0), 0xFF405060u);
  EXPECT_EQ(m.At(0, 0), 0x00FFFFFFu);
}

// The point (50,50) is ignored, so the green third pixel lands at (2,0). Position (52,50), where
// it would otherwise fall, keeps the surface's initial zero.
TEST_F(PngDraw, AtOriginIgnoresItsPoint) {
  MemDc m(60, 60);
  ASSERT_TRUE(DrawPngAtOrigin(CDC::FromHandle(m.dc), Path("/alpha.png").c_str(), 50, 50));
  EXPECT_EQ(m.At(2, 0), 0xFF00FF00u);
  EXPECT_EQ(m.At(52, 50), 0u);
}

// Each failing call returns false, including a null DC with an existing file, and leaves the
// filled surface unchanged.
TEST_F(PngDraw, MissingFileOrNoDcDrawsNothing) {
  MemDc m(4, 4);
  m.FillAll(0x12345678u);
  EXPECT_FALSE(DrawPng(CDC::FromHandle(m.dc), Path("/nothing.png").c_str(), 0, 0));
  EXPECT_FALSE(DrawPngAtOrigin(CDC::FromHandle(m.dc), Path("/nothing.png").c_str(), 0, 0));
  EXPECT_FALSE(DrawPng(nullptr, Path("/alpha.png").c_str(), 0, 0));
  for (auto px : vq::SurfaceOfBitmap(m.bmp)->pixels) EXPECT_EQ(px, 0x12345678u);
}

// The rectangle's right and bottom edges are exclusive, so {1,1,3,3} yields a 2x2 bitmap. Source
// pixel (x,y) holds index y * 4 + x. The new bitmap's (0,0) is source (1,1), value 5, and its
// (1,1) is source (2,2), value 0xA.
TEST(CopyBitmapRectTest, CutsTheRectangleIntoANewBitmap) {
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  CBitmap src;
  src.CreateCompatibleBitmap(&screen, 4, 3);
  auto s = vq::SurfaceOfBitmap(src);
  // Adding the index to a fixed high byte makes every pixel identify its own position.
  for (int i = 0; i < 12; ++i) s->pixels[static_cast<size_t>(i)] = 0x80000000u + static_cast<std::uint32_t>(i);

  CBitmap dst;
  dst.CreateCompatibleBitmap(&screen, 9, 9);
  HGDIOBJ before = dst.GetSafeHandle();
  CopyBitmapRect(&screen, &dst, &src, RECT{1, 1, 3, 3});
  ASSERT_NE(dst.GetSafeHandle(), nullptr);
  EXPECT_NE(dst.GetSafeHandle(), before);
  // GetObjectType returns 0 for a handle that no longer names a GDI object.
  EXPECT_EQ(GetObjectType(before), 0u) << "the old destination bitmap is deleted";
  auto d = vq::SurfaceOfBitmap(dst);
  ASSERT_EQ(d->width, 2);
  ASSERT_EQ(d->height, 2);
  EXPECT_EQ(d->Row(0)[0], 0x80000005u);
  EXPECT_EQ(d->Row(1)[1], 0x8000000Au);

  // An empty source keeps the destination; an empty rectangle gives an empty bitmap.
  CBitmap empty;
  HGDIOBJ kept = dst.GetSafeHandle();
  // This CBitmap was never created, so it has no handle to copy from.
  CopyBitmapRect(&screen, &dst, &empty, RECT{0, 0, 2, 2});
  EXPECT_EQ(dst.GetSafeHandle(), kept);
  // A rectangle with equal left and right edges and equal top and bottom edges has zero width and
  // height.
  CopyBitmapRect(&screen, &dst, &src, RECT{2, 2, 2, 2});
  BITMAP bm{};
  ASSERT_TRUE(dst.GetBitmap(&bm));
  EXPECT_EQ(bm.bmWidth, 0);
  EXPECT_EQ(bm.bmHeight, 0);
}

}  // namespace
