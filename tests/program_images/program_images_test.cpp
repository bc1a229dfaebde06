/*
 * Checks the images the program registers. Bitmap 129 is read as a grid of scroll-bar cells and
 * sampled at fixed points against expected colours. It is then enlarged four times, with icon 128
 * at 32 and 16 pixels placed beside it, and written as a PNG to the screenshot folder. The second
 * test loads icon 128 at both sizes and checks its width, its pixel count, a transparent corner
 * and an opaque body.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/user/winuser.h"
#include "resources/program_images.h"

namespace {

// Packs an opaque pixel with alpha in the top byte, then red, green and blue; Rgb(204, 51, 0)
// gives 0xFFCC3300.
constexpr std::uint32_t Rgb(BYTE r, BYTE g, BYTE b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

TEST(ProgramImages, TheScrollBarCellsAreBitmap129) {
  RegisterProgramImages();
  HBITMAP bm = LoadBitmapW(nullptr, MAKEINTRESOURCEW(129));
  ASSERT_TRUE(bm);
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(bm, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 117);
  EXPECT_EQ(info.bmHeight, 48);
  EXPECT_EQ(info.bmBitsPixel, 24);
  const vq::Surface& s = *vq::SurfaceOfBitmap(bm);
  // Cells are 13 pixels wide and 16 tall, so 117 = 9 columns of 13 and 48 = 3 rows of 16; at(2, 1,
  // 6, 8) reads surface row 24, column 32.
  auto at = [&](int col, int row, int x, int y) { return s.Row(row * 16 + y)[col * 13 + x]; };
  struct Cell {
    int col, row, x, y;
    std::uint32_t colour;
    const char* what;
  } cells[] = {
      {0, 0, 6, 7, Rgb(255, 0, 0), "up arrow, normal"},
      {0, 1, 6, 7, Rgb(255, 0, 0), "up arrow, hover"},
      {0, 2, 6, 7, Rgb(204, 51, 0), "up arrow, pressed"},
      {1, 0, 6, 5, Rgb(255, 0, 0), "down arrow"},
      {1, 2, 6, 5, Rgb(204, 51, 0), "down arrow, pressed"},
      {0, 0, 0, 0, Rgb(20, 20, 20), "cell background"},
      {2, 0, 6, 1, Rgb(252, 57, 0), "thumb gradient top"},
      {2, 0, 6, 14, Rgb(189, 0, 0), "thumb gradient bottom"},
      {2, 1, 6, 8, Rgb(204, 51, 0), "thumb, hover"},
      {2, 2, 2, 1, Rgb(204, 51, 0), "thumb, pressed"},
      {2, 0, 1, 8, Rgb(20, 20, 20), "beside the 9-pixel thumb"},
      {4, 0, 6, 6, Rgb(0, 0, 0), "black"},
      {8, 1, 12, 12, Rgb(0, 0, 0), "the corner cell"},
  };
  for (const Cell& c : cells) EXPECT_EQ(at(c.col, c.row, c.x, c.y), c.colour) << c.what;

  // The cells four times as large, with both icons beside them.
  vq::Surface view(117 * 4 + 40, 48 * 4, false);
  // Each view pixel copies source pixel (x / 4, y / 4), so every source pixel becomes a 4 by 4
  // block; the 40 extra columns hold the icons.
  for (int y = 0; y < view.height; ++y)
    for (int x = 0; x < 117 * 4; ++x) view.Row(y)[x] = s.Row(y / 4)[x / 4];
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(128));
  int top = 0;
  for (int size : {32, 16}) {
    const vq::IconImage* img = vq::IconImageFor(icon, size);
    ASSERT_TRUE(img);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const std::uint32_t p = img->pixels[y * size + x];
        // The icons start 4 pixels right of the enlarged cells; a pixel with zero alpha is drawn
        // grey so transparent parts stand out.
        view.Row(top + y)[117 * 4 + 4 + x] = (p >> 24) ? p : 0xFF606060u;
      }
    // The 32-pixel icon takes rows 0 to 31 and the 16-pixel one starts at row 40, which ends well
    // inside the 192 rows.
    top += size + 8;
  }
  std::filesystem::create_directories(VQ_SCREENSHOT_DIR);
  const std::string path = std::string(VQ_SCREENSHOT_DIR) + "/program_images.png";
  EXPECT_TRUE(vq::WriteSurfacePng(view, std::wstring(path.begin(), path.end())));
  DeleteObject(bm);
}

TEST(ProgramImages, TheProgramIconIs128InTwoSizes) {
  RegisterProgramImages();
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(128));
  ASSERT_TRUE(icon);
  for (int size : {16, 32}) {
    const vq::IconImage* img = vq::IconImageFor(icon, size);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, size);
    EXPECT_EQ(img->pixels.size(), static_cast<size_t>(size * size));
    EXPECT_EQ(img->pixels[0] >> 24, 0u) << "a transparent corner";
    // For size 16 this is row 8, column 6; for size 32 it is row 16, column 14.
    EXPECT_EQ(img->pixels[(size / 2) * size + size / 2 - 2] >> 24, 0xFFu) << "an opaque body";
  }
}

}  // namespace
