// Fuzz target for the PNG reader (skin images are files anyone can
// replace): ReadPng must give what libpng's simplified reader gives, the
// same verdict and the same pixels, for every file.
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/png.h"
#include "tests/fuzz/fuzz_support.h"

using vq::fuzz::Require;

namespace {

bool ReadWithLibpng(const std::string& file, vq::PngImage& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return false;
  const auto side = static_cast<png_uint_32>(vq::kMaxPngSide);
  if (img.width > side || img.height > side || std::size_t{img.width} * img.height > vq::kMaxPngPixels) {
    png_image_free(&img);
    return false;
  }
  out.alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_BGRA;
  out.pixels.resize(std::size_t{img.width} * img.height);
  if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) return false;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = vq::fuzz::ScratchFolder() + "image.png";
  vq::fuzz::WriteBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));
  vq::PngImage ours, theirs;
  const bool ok = vq::ReadPng(file, ours);
  Require(ok == ReadWithLibpng(file, theirs), "the verdict is libpng's");
  if (!ok) {
    Require(ours.pixels.empty(), "a refused file gives no pixels");
    return 0;
  }
  Require(ours.width == theirs.width && ours.height == theirs.height, "the size is libpng's");
  Require(ours.alpha == theirs.alpha, "the alpha flag is libpng's");
  Require(ours.pixels == theirs.pixels, "the pixels are libpng's");
  return 0;
}
