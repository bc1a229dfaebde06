// ReadPng against libpng's own simplified reader: the same pixels and the
// same verdict for every kind of file, plain, unusual and damaged.
#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/png.h"
#include "tests/support/temp_files.h"

namespace {

// What libpng's simplified reader makes of a file, in BGRA.
bool ReadWithLibpng(const std::string& file, vq::PngImage& out) {
  // The output is reset first, so a file libpng rejects leaves an empty image rather than the
  // fields of an earlier read.
  out = vq::PngImage{};
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return false;
  // The alpha flag comes from the file's own format as libpng reports it, before the format is
  // overwritten. Every output is four-channel, but only files that libpng reports as having alpha
  // count as having alpha.
  out.alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Asking for BGRA makes libpng expand grey, palette and 16-bit files to four 8-bit channels.
  // That matches one 32-bit element per pixel in the pixel vector.
  img.format = PNG_FORMAT_BGRA;
  // One element per pixel, with the product taken in size_t so a large header does not overflow
  // int.
  out.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  // A row stride of 0 means rows packed at width pixels each. The null background and colour map
  // suit a BGRA output that keeps its alpha.
  if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) return false;
  // Width and height are set only after a successful finish, so a failed read leaves them zero.
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  return true;
}

// Runs both readers on one file and requires the same verdict. If both fail, nothing more is
// compared. Otherwise width, height, alpha flag and every pixel must match exactly.
void ExpectSameAsLibpng(const std::string& file) {
  vq::PngImage ours, theirs;
  const bool ok = vq::ReadPng(file, ours);
  // ASSERT ends the check on a differing verdict, since the fields of a failed read are not
  // comparable.
  ASSERT_EQ(ok, ReadWithLibpng(file, theirs));
  if (!ok) return;
  EXPECT_EQ(ours.width, theirs.width);
  EXPECT_EQ(ours.height, theirs.height);
  EXPECT_EQ(ours.alpha, theirs.alpha);
  EXPECT_TRUE(ours.pixels == theirs.pixels);
}

// One row of the file table. Colour type and bit depth go straight into IHDR, and filters into
// png_set_filter as a bitmask. The flags add Adam7 interlacing, a tRNS colour key or a gAMA chunk.
struct Kind {
  const char* what;
  int colorType;
  int bitDepth;
  int filters;  // PNG_FILTER_*
  bool interlaced = false;
  bool transparentColour = false;
  bool gamma = false;
};

// A file of the kind, written with libpng's full writer, its samples a
// pattern that gives every filter something to do.
void WriteKind(const std::string& path, const Kind& kind, int width, int height) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colorType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The 16-entry palette is written only for palette files. Their samples are (x + y) % 16, so
  // every index stays in range.
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {png_byte(i * 16), png_byte(255 - i * 8), png_byte(i * 5)};
  if (kind.colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 16);
  // The key is red 7, green 20, blue 33. The table attaches it only to an RGB file.
  png_color_16 key{0, 7, 20, 33, 0};
  if (kind.transparentColour) png_set_tRNS(png, info, nullptr, 0, &key);
  // A gAMA of 1.0 declares linear samples, so both readers must treat a non-default gamma alike.
  if (kind.gamma) png_set_gAMA(png, info, 1.0);
  // A single filter bit forces that filter on every row, while PNG_ALL_FILTERS lets libpng choose
  // one per row.
  png_set_filter(png, 0, kind.filters);
  png_write_info(png, info);
  // Channels and row bytes are read after png_write_info so they follow the header. For 16-bit
  // files rowBytes counts two bytes per sample, and each byte is patterned on its own.
  const int channels = png_get_channels(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_byte> row(rowBytes);
  // With Adam7 the writer takes every full row once per pass (7 passes) and picks each pass's
  // pixels itself. Without interlacing, passes is 1.
  const int passes = png_set_interlace_handling(png);
  for (int n = 0; n < passes * height; ++n) {
    // n % height restarts y at 0 on each pass, so every pass is handed the same image rows.
    const int y = n % height;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // For 8-bit samples x is the pixel's column. For 16-bit RGBA it advances every 4 bytes,
      // twice per 8-byte pixel, which still varies along the row.
      const int x = static_cast<int>(i) / channels;
      // Non-palette bytes mix column, row, channel and an (x*y)%17 term, so neighbouring bytes
      // differ unevenly and each filter leaves residue. For example, byte i=9 of an RGBA row in
      // row 1 has x=2 and channel 1, giving 14+13+29+2 = 58.
      row[i] = kind.colorType == PNG_COLOR_TYPE_PALETTE
                   ? png_byte((x + y) % 16)
                   : png_byte(x * 7 + y * 13 + int(i % channels) * 29 + (x * y) % 17);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// Each kind is written at 1×1 (no left or upper neighbours), at odd sizes of 37×23, and 300 pixels
// wide. All are written to one path that is overwritten on each round.
TEST(PngRead, EveryKindOfFileReadsAsLibpngReadsIt) {
  const vq::test::TempFolder folder;
  const Kind kinds[] = {
      {"RGB, no filter", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_NONE},
      {"RGB, sub", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_SUB},
      {"RGB, up", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_UP},
      {"RGB, average", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_AVG},
      {"RGB, Paeth", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_PAETH},
      {"RGB, filters chosen per row", PNG_COLOR_TYPE_RGB, 8, PNG_ALL_FILTERS},
      {"RGBA, no filter", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_NONE},
      {"RGBA, sub", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_SUB},
      {"RGBA, up", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_UP},
      {"RGBA, average", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_AVG},
      {"RGBA, Paeth", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_PAETH},
      {"RGBA, filters chosen per row", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS},
      {"RGBA interlaced", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS, true},
      {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, PNG_ALL_FILTERS, false, true},
      {"RGBA with a gamma", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS, false, false, true},
      {"16-bit RGBA", PNG_COLOR_TYPE_RGBA, 16, PNG_ALL_FILTERS},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, PNG_ALL_FILTERS},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_ALL_FILTERS},
      {"palette", PNG_COLOR_TYPE_PALETTE, 8, PNG_FILTER_NONE},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{300, 9}}) {
      const std::string path = folder.path() + "/image.png";
      WriteKind(path, kind, width, height);
      ExpectSameAsLibpng(path);
    }
  }
}

// Every PNG under the shipped Skins folder must read as libpng reads it. The count check keeps a
// wrong or empty folder from passing vacuously.
TEST(PngRead, EverySkinReadsAsLibpngReadsIt) {
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VQ_DIST_DIR) + "/Skins")) {
    if (entry.path().extension() != ".png") continue;
    SCOPED_TRACE(entry.path().string());
    ExpectSameAsLibpng(entry.path().string());
    ++count;
  }
  EXPECT_GT(count, 0);
}

// PNG stores chunk lengths and CRCs big-endian. Each char is cast to uint8_t first, so bytes of
// 0x80 and above do not sign-extend.
std::uint32_t BigEndian32(const std::string& s, std::size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint8_t(s[at + 3]);
}

// The offset of a file's first chunk of the type.
std::size_t ChunkAt(const std::string& png, const char* type) {
  // Chunks start after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, its
  // data and a 4-byte CRC, hence the step of length + 12. With no match, the loop stops where
  // fewer than 8 bytes remain.
  std::size_t at = 8;
  while (at + 8 <= png.size() && png.compare(at + 4, 4, type) != 0) at += BigEndian32(png, at) + 12;
  return at;
}

void RewriteCrc(std::string& png, std::size_t chunk) {
  // The CRC covers the type and the data, so it runs over length + 4 bytes from chunk + 4. It is
  // stored big-endian right after the data, at chunk + 8 + length.
  const std::uint32_t length = BigEndian32(png, chunk);
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(png.data() + chunk + 4), static_cast<uInt>(length + 4)));
  for (int k = 0; k < 4; ++k) png[chunk + 8 + length + k] = char(crc >> (24 - 8 * k));
}

TEST(PngRead, DamagedFilesGetLibpngsVerdict) {
  const vq::test::TempFolder folder;
  const std::string plain = folder.path() + "/plain.png";
  WriteKind(plain, {"RGBA", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS}, 40, 30);
  const std::string good = vq::test::ReadBytes(plain);
  // idatEnd is the first byte after the first IDAT's data, which is where its CRC begins.
  const std::size_t idat = ChunkAt(good, "IDAT");
  const std::size_t idatEnd = idat + 8 + BigEndian32(good, idat);
  struct Damage {
    const char* what;
    std::string (*make)(std::string png, std::size_t idat, std::size_t idatEnd);
  };
  // Each lambda gets a copy of the good file. at+20 is 12 bytes into the IDAT data, past the
  // 2-byte zlib header. end+4 keeps IDAT whole but drops what follows. 8+8+9 is IHDR's colour-type
  // byte (signature, length and type, then width, height and depth). 5 is not a PNG colour type,
  // and RewriteCrc(p, 8) re-seals IHDR.
  const Damage damages[] = {
      {"a data byte changed", [](std::string p, std::size_t at, std::size_t) { return p[at + 20] ^= 0x40, p; }},
      {"a data byte changed, the chunk's CRC made to match",
       [](std::string p, std::size_t at, std::size_t) { return p[at + 20] ^= 0x40, RewriteCrc(p, at), p; }},
      {"the data's checksum wrong, the chunk's CRC made to match",
       [](std::string p, std::size_t at, std::size_t end) { return p[end - 1] ^= 0x11, RewriteCrc(p, at), p; }},
      {"cut inside the image data", [](std::string p, std::size_t at, std::size_t) { return p.substr(0, at + 30); }},
      {"cut after the image data", [](std::string p, std::size_t, std::size_t end) { return p.substr(0, end + 4); }},
      {"the end chunk's CRC wrong", [](std::string p, std::size_t, std::size_t) { return p.back() ^= 1, p; }},
      {"no image data chunk",
       [](std::string p, std::size_t at, std::size_t end) { return p.erase(at, end + 4 - at), p; }},
      {"the header's colour type unknown",
       [](std::string p, std::size_t, std::size_t) { return p[8 + 8 + 9] = 5, RewriteCrc(p, 8), p; }},
  };
  // Pixels are compared only when both readers accept the file; otherwise only the verdict counts.
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    const std::string path = folder.path() + "/damaged.png";
    vq::test::WriteBytes(path, d.make(good, idat, idatEnd));
    ExpectSameAsLibpng(path);
  }

  // A row whose filter type is out of range: deflate the rows again with it.
  std::vector<std::uint8_t> rows(30 * (40 * 4 + 1), 0x20);
  for (std::size_t y = 0; y < 30; ++y) rows[y * (40 * 4 + 1)] = y == 7 ? 9 : 0;
  // compressBound sizes the worst case. compress writes the zlib stream IDAT holds and sets
  // packedSize to its real length.
  std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(rows.size())));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  ASSERT_EQ(compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
  // The file is rebuilt as: the good file up to its IDAT, a new IDAT with a placeholder CRC that
  // RewriteCrc fills, then everything after the old IDAT's CRC.
  std::string png = good.substr(0, idat);
  const std::string data(reinterpret_cast<const char*>(packed.data()), packedSize);
  png += std::string{char(packedSize >> 24), char(packedSize >> 16), char(packedSize >> 8), char(packedSize)} + "IDAT" +
         data + "0000";
  RewriteCrc(png, idat);
  png += good.substr(idatEnd + 4);
  const std::string path = folder.path() + "/filter.png";
  vq::test::WriteBytes(path, png);
  vq::PngImage image;
  // Agreement alone is not enough here: ReadPng must also reject the file.
  EXPECT_FALSE(vq::ReadPng(path, image));
  ExpectSameAsLibpng(path);
}

}  // namespace
