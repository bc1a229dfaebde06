#include "platform/gdi/png.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/gdi/surface.h"

namespace vq {

bool ReadPng(const std::string& file, PngImage& out) {
  out = PngImage{};
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return false;
  const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_BGRA;
  const auto side = static_cast<png_uint_32>(kMaxPngSide);
  if (img.width == 0 || img.height == 0 || img.width > side || img.height > side ||
      static_cast<std::size_t>(img.width) * img.height > kMaxPngPixels) {
    png_image_free(&img);
    return false;
  }
  std::vector<std::uint32_t> pixels(static_cast<size_t>(img.width) * img.height);
  if (!png_image_finish_read(&img, nullptr, pixels.data(), static_cast<png_int_32>(img.width * 4), nullptr)) {
    png_image_free(&img);
    return false;
  }
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.alpha = alpha;
  out.pixels = std::move(pixels);
  return true;
}

bool WritePng(const std::string& file, int width, int height, const std::uint32_t* pixels, bool alpha) {
  if (width <= 0 || height <= 0 || !pixels) return false;
  std::error_code ec;
  const std::filesystem::path path(file);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::string temp = file + ".tmp" + std::to_string(::getpid());
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width);
  img.height = static_cast<png_uint_32>(height);
  std::vector<std::uint8_t> rgb;
  const void* buffer = pixels;
  png_int_32 stride = width * 4;
  if (alpha) {
    img.format = PNG_FORMAT_BGRA;
  } else {
    img.format = PNG_FORMAT_BGR;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
      rgb[i * 3] = static_cast<std::uint8_t>(pixels[i]);
      rgb[i * 3 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
      rgb[i * 3 + 2] = static_cast<std::uint8_t>(pixels[i] >> 16);
    }
    buffer = rgb.data();
    stride = width * 3;
  }
  if (!png_image_write_to_file(&img, temp.c_str(), 0, buffer, stride, nullptr)) {
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), file.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool WritePng(const std::string& file, const Surface& surface, bool alpha) {
  return WritePng(file, surface.width, surface.height, surface.pixels.data(), alpha);
}

}  // namespace vq
