// Fuzz target for the PNG reader (skin images are files anyone can
// replace): ReadPng must give what libpng's simplified reader gives, the
// same verdict and the same pixels, for every file; and a file with a chunk
// before the end of its image data that runs past the end of the file
// (which libpng would take in memory at its declared length before
// failing) is refused without libpng.  tools/fuzz.sh's memory limit is
// libFuzzer's limit of one allocation too, so a large one is a finding.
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

std::uint32_t At(std::string_view bytes, std::size_t pos) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(bytes[pos + k]);
  return v;
}

// Whether a chunk before the end of the image data declares more bytes than
// the file has left.
bool ChunkOverruns(std::string_view bytes) {
  std::size_t pos = 8;
  bool imageData = false;
  while (pos + 8 <= bytes.size()) {
    const bool idat = bytes.substr(pos + 4, 4) == "IDAT";
    if (imageData && !idat) return false;
    imageData = idat;
    const std::uint64_t end = pos + 12 + std::uint64_t{At(bytes, pos)};
    if (end > bytes.size()) return true;
    if (bytes.substr(pos + 4, 4) == "IEND") return false;
    pos = static_cast<std::size_t>(end);
  }
  return false;
}

bool ReadWithLibpng(std::string_view bytes, vq::PngImage& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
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
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size >= 8 && ChunkOverruns(bytes)) {
    Require(!ok, "a chunk past the end of the file is refused");
    return 0;
  }
  Require(ok == ReadWithLibpng(bytes, theirs), "the verdict is libpng's");
  if (!ok) {
    Require(ours.pixels.empty(), "a refused file gives no pixels");
    return 0;
  }
  Require(ours.width == theirs.width && ours.height == theirs.height, "the size is libpng's");
  Require(ours.alpha == theirs.alpha, "the alpha flag is libpng's");
  Require(ours.pixels == theirs.pixels, "the pixels are libpng's");
  return 0;
}
