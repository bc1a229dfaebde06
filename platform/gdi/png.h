// Reading and writing PNG files (libpng; the common kind of file inflated
// with libdeflate).  Pixels are 32-bit BGRA values
// (0xAARRGGBB), top-down rows without padding, straight (not premultiplied)
// alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

namespace vq {

struct PngImage {
  int width = 0;
  int height = 0;
  bool alpha = false;  // the file has an alpha channel or transparency; otherwise every alpha is 255
  PixelVector pixels;  // becomes a bitmap's storage without a copy
};

// The largest image ReadPng takes: 8192 pixels a side and 16 Mi pixels in
// all (64 MiB decoded), far above any skin or screenshot.  A larger size in
// a file's header is refused before any pixel memory is taken, so a damaged
// or hostile header cannot make the reader allocate gigabytes.
constexpr int kMaxPngSide = 8192;
constexpr std::size_t kMaxPngPixels = std::size_t{16} << 20;

// False (and an empty image) for a missing, unreadable or damaged file, and
// for one larger than the limits above (a file of more than 64 MiB too).
// The pixels are those libpng's simplified reader gives in BGRA (8-bit RGB
// and RGBA files are decoded here in one pass, every other kind by libpng).
// The file is read into memory once and libpng reads it from there; a chunk
// before the end of the image data that runs past the end of the file is
// refused before libpng sees it, as libpng would take the chunk's declared
// length in memory first.  libpng's
// simplified reader keeps its own limits (8 MB for a chunk's decompressed
// text or profile), so no file makes the reader take more than the image
// limits above and a few copies of the file.
bool ReadPng(const std::string& file, PngImage& image);

// Writes atomically (a temporary file beside it, then a rename); creates
// missing folders.  With alpha false the file is RGB and alpha is dropped.
bool WritePng(const std::string& file, int width, int height, const std::uint32_t* pixels, bool alpha);
bool WritePng(const std::string& file, const Surface& surface, bool alpha);

}  // namespace vq
