#include "platform/gdi/png.h"

#include <emmintrin.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace vq {

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Bytes that a resize leaves as the memory was: each is written before read.
using ByteBuffer = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// The reader's working buffers (the file, its image data, the inflated
// rows), kept per thread from one image to the next: a start reads a few
// dozen skins, and fresh memory for each costs more in page faults than
// the decoding.  One that grew past kKeptScratchBytes is given back after
// its image.
struct Scratch {
  ByteBuffer file, compressed, raw;
  static constexpr std::size_t kKeptScratchBytes = std::size_t{8} << 20;
  void Trim() {
    for (ByteBuffer* b : {&file, &compressed, &raw})
      if (b->capacity() > kKeptScratchBytes) ByteBuffer().swap(*b);
  }
};

bool ReadWholeFile(const std::string& file, ByteBuffer& bytes) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<std::size_t>(st.st_size) <= kMaxPngPixels * 4;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

// row[i] += above[i]: the rows never overlap, sixteen bytes at a time.
void AddRow(std::uint8_t* __restrict row, const std::uint8_t* __restrict above, std::size_t n) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(a, b));
  }
  for (; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
}

// One row of samples as BGRA pixels.  Four RGB pixels are three
// little-endian words: each pixel's bytes moved to the top of a word and the
// word reversed gives B, G, R at the bottom.
void RgbToPixels(const std::uint8_t* from, std::uint32_t* to, std::size_t width) {
  std::size_t x = 0;
  for (; x + 4 <= width; x += 4, from += 12) {
    std::uint32_t w[3];
    std::memcpy(w, from, 12);
    to[x] = __builtin_bswap32(w[0] << 8) | 0xFF000000u;
    to[x + 1] = __builtin_bswap32(((w[0] >> 24) | (w[1] << 8)) << 8) | 0xFF000000u;
    to[x + 2] = __builtin_bswap32(((w[1] >> 16) | (w[2] << 16)) << 8) | 0xFF000000u;
    to[x + 3] = __builtin_bswap32(w[2] & 0xFFFFFF00u) | 0xFF000000u;
  }
  for (; x < width; ++x, from += 3)
    to[x] = 0xFF000000u | std::uint32_t{from[0]} << 16 | std::uint32_t{from[1]} << 8 | from[2];
}
// RGBA words become BGRA by swapping their first and third bytes.
void RgbaToPixels(const std::uint8_t* from, std::uint32_t* to, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x, from += 4) {
    std::uint32_t w;
    std::memcpy(&w, from, 4);
    to[x] = (w & 0xFF00FF00u) | (w & 0xFFu) << 16 | (w >> 16 & 0xFFu);
  }
}

// The Paeth filter over pixels of bpp (3 or 4) bytes, one pixel's samples
// at a time in the lanes of a register: the predictor is the left (a),
// upper (b) or upper-left (c) sample, whichever lies nearest to a + b - c,
// in that order of preference.
template <std::size_t bpp>
void UnpaethRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t rowBytes) {
  const __m128i zero = _mm_setzero_si128();
  // Three-byte samples are put together in a register: a copy through
  // memory of three bytes and a read of four would stall.
  auto load = [&](const std::uint8_t* p) {
    std::uint32_t v;
    if constexpr (bpp == 4)
      std::memcpy(&v, p, 4);
    else
      v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), zero);
  };
  auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
  auto pick = [](__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
  };
  __m128i a = zero, c = zero;
  for (std::size_t i = 0; i + bpp <= rowBytes; i += bpp) {
    const __m128i b = prior ? load(prior + i) : zero;
    const __m128i p = _mm_sub_epi16(b, c);
    const __m128i q = _mm_sub_epi16(a, c);
    const __m128i pa = abs16(p), pb = abs16(q), pc = abs16(_mm_add_epi16(p, q));
    const __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
    const __m128i predictor = pick(_mm_cmpeq_epi16(pa, least), a, pick(_mm_cmpeq_epi16(pb, least), b, c));
    const __m128i x = _mm_and_si128(_mm_add_epi16(load(row + i), predictor), _mm_set1_epi16(0xFF));
    const auto v = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(x, zero)));
    if constexpr (bpp == 4) {
      std::memcpy(row + i, &v, 4);
    } else {
      row[i] = static_cast<std::uint8_t>(v);
      row[i + 1] = static_cast<std::uint8_t>(v >> 8);
      row[i + 2] = static_cast<std::uint8_t>(v >> 16);
    }
    a = x;
    c = b;
  }
}

// Undoes one row's filter in place (PNG filter method 0) over rowBytes
// bytes, with prior the row above (unfiltered) or nullptr for the first.
bool Unfilter(int type, std::uint8_t* row, const std::uint8_t* prior, std::size_t rowBytes, std::size_t bpp) {
  switch (type) {
    case 0: return true;
    case 1:
      for (std::size_t i = bpp; i < rowBytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      if (prior) AddRow(row, prior, rowBytes);
      return true;
    case 3:
      for (std::size_t i = 0; i < rowBytes; ++i) {
        const unsigned left = i >= bpp ? row[i - bpp] : 0;
        const unsigned up = prior ? prior[i] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + ((left + up) >> 1));
      }
      return true;
    case 4:
      if (bpp == 3)
        UnpaethRow<3>(row, prior, rowBytes);
      else
        UnpaethRow<4>(row, prior, rowBytes);
      return true;
    default: return false;
  }
}

// One zlib stream inflated at once, with a decompressor kept per thread
// (making one costs more than inflating a small skin).
libdeflate_result Inflate(const ByteBuffer& in, std::uint8_t* out, std::size_t outSize, std::size_t& usedIn,
                          std::size_t& madeOut) {
  struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(d); }
  };
  thread_local Decompressor decompressor;
  if (!decompressor.d) return LIBDEFLATE_BAD_DATA;
  return libdeflate_zlib_decompress_ex(decompressor.d, in.data(), in.size(), out, outSize, &usedIn, &madeOut);
}

// Whether every chunk up to the end of the image data lies inside the file.
// libpng takes a chunk's memory by its declared length before it reads the
// data, so a few bytes declaring a chunk of 2 GB would make it allocate that
// much before it finds the file short (it refuses such a file anyway).  The
// simplified reader reads nothing after the image data but the header of
// the chunk that follows it.
bool ChunksFitFile(const ByteBuffer& bytes) {
  bool imageData = false;
  for (std::size_t pos = 8; bytes.size() - pos >= 8;) {
    const bool idat = std::memcmp(bytes.data() + pos + 4, "IDAT", 4) == 0;
    if (imageData && !idat) return true;
    imageData = idat;
    const std::uint32_t length = BigEndian32(bytes.data() + pos);
    if (length > bytes.size() - pos - 8 || bytes.size() - pos - 8 - length < 4) return false;
    if (std::memcmp(bytes.data() + pos + 4, "IEND", 4) == 0) return true;
    pos += std::size_t{length} + 12;
  }
  return true;  // short of the image data: libpng finds that itself, with nothing large taken
}

// The common case in one pass: an 8-bit RGB or RGBA image, not interlaced,
// whose chunks before its image data are only those that leave the pixels
// as they are, every chunk's CRC and the data's checksum right.  The image
// data is inflated at once into one buffer (libpng feeds zlib a row at a
// time) and the rows go straight into the pixels.  False for every other
// file, damaged ones included: libpng reads those and decides.
bool ReadPlainPng(const ByteBuffer& bytes, Scratch& scratch, PngImage& out) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return false;
  const std::uint8_t* const begin = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t pos = 8;
  std::uint32_t width = 0, height = 0;
  std::size_t bpp = 0;
  ByteBuffer& compressed = scratch.compressed;
  compressed.clear();
  bool header = false;
  for (;;) {
    if (size - pos < 12) return false;
    const std::uint32_t length = BigEndian32(begin + pos);
    if (length > size - pos - 12) return false;
    const std::uint8_t* type = begin + pos + 4;
    const std::uint8_t* data = type + 4;
    if (libdeflate_crc32(0, type, length + 4) != BigEndian32(data + length)) return false;
    const bool idat = std::memcmp(type, "IDAT", 4) == 0;
    if (!header) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
      width = BigEndian32(data);
      height = BigEndian32(data + 4);
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] || data[11] || data[12]) return false;
      if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(kMaxPngSide) ||
          height > static_cast<std::uint32_t>(kMaxPngSide) || std::size_t{width} * height > kMaxPngPixels)
        return false;
      bpp = data[9] == 6 ? 4 : 3;
      header = true;
    } else if (idat) {
      compressed.insert(compressed.end(), data, data + length);
    } else if (!compressed.empty()) {
      break;  // the image data is whole; nothing after it is read
    } else {
      static const char* const kPlain[] = {"sRGB", "pHYs", "tEXt", "zTXt", "iTXt", "tIME"};
      if (std::none_of(std::begin(kPlain), std::end(kPlain),
                       [&](const char* t) { return std::memcmp(type, t, 4) == 0; }))
        return false;
    }
    pos += std::size_t{length} + 12;
  }

  // The zlib stream, whole: libdeflate checks its header and its checksum,
  // and the data must fill the rows exactly, with nothing after the stream.
  const std::size_t rowBytes = std::size_t{width} * bpp;
  const std::size_t rawSize = (rowBytes + 1) * height;
  ByteBuffer& raw = scratch.raw;
  raw.resize(rawSize);  // every byte is inflated into
  std::size_t usedIn = 0, madeOut = 0;
  if (Inflate(compressed, raw.data(), rawSize, usedIn, madeOut) != LIBDEFLATE_SUCCESS || usedIn != compressed.size() ||
      madeOut != rawSize)
    return false;

  PixelVector pixels(std::size_t{width} * height);  // every pixel is written below
  const std::uint8_t* prior = nullptr;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* line = raw.data() + y * (rowBytes + 1);
    std::uint8_t* row = line + 1;
    if (!Unfilter(line[0], row, prior, rowBytes, bpp)) return false;
    std::uint32_t* to = pixels.data() + std::size_t{y} * width;
    if (bpp == 3)
      RgbToPixels(row, to, width);
    else
      RgbaToPixels(row, to, width);
    prior = line + 1;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.alpha = bpp == 4;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace

bool ReadPng(const std::string& file, PngImage& out) {
  out = PngImage{};
  thread_local Scratch scratch;
  struct TrimAfter {
    Scratch& s;
    ~TrimAfter() { s.Trim(); }
  } trim{scratch};
  const ByteBuffer& bytes = scratch.file;
  if (!ReadWholeFile(file, scratch.file)) return false;
  if (ReadPlainPng(bytes, scratch, out)) return true;  // it leaves `out` alone unless it succeeds
  if (bytes.size() < 8 || !ChunksFitFile(bytes)) return false;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
  const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_BGRA;
  const auto side = static_cast<png_uint_32>(kMaxPngSide);
  if (img.width == 0 || img.height == 0 || img.width > side || img.height > side ||
      static_cast<std::size_t>(img.width) * img.height > kMaxPngPixels) {
    png_image_free(&img);
    return false;
  }
  PixelVector pixels(static_cast<size_t>(img.width) * img.height);  // libpng writes every row or fails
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
