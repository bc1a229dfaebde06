// Reading and writing PNG files (libpng).  Pixels are 32-bit BGRA values
// (0xAARRGGBB), top-down rows without padding, straight (not premultiplied)
// alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

struct Surface;

struct PngImage {
  int width = 0;
  int height = 0;
  bool alpha = false;  // the file has an alpha channel or transparency; otherwise every alpha is 255
  std::vector<std::uint32_t> pixels;
};

// False (and an empty image) for a missing, unreadable or damaged file.
bool ReadPng(const std::string& file, PngImage& image);

// Writes atomically (a temporary file beside it, then a rename); creates
// missing folders.  With alpha false the file is RGB and alpha is dropped.
bool WritePng(const std::string& file, int width, int height, const std::uint32_t* pixels, bool alpha);
bool WritePng(const std::string& file, const Surface& surface, bool alpha);

}  // namespace vq
