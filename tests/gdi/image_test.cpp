// PNG reading and writing, CImage.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/image.h"
#include "platform/gdi/png.h"
#include "tests/support/mem_dc.h"
#include "tests/support/temp_files.h"

namespace {

std::wstring Wide(const std::string& s) { return vq::Utf8ToWide(s); }

// The bitwise CRC-32 that PNG chunks carry: reflected polynomial 0xEDB88320, with inversion at the
// start and the end. Since 0u - (crc & 1) is all ones only when the low bit is set, the polynomial
// is XORed in only then.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG stores lengths and sizes most significant byte first.
std::string BigEndian(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A PNG whose header is valid and claims width x height RGBA pixels, with
// its image data cut off after a few bytes.
void WriteClaimedPng(const std::string& path, std::uint32_t width, std::uint32_t height) {
  const std::string ihdr = "IHDR" + BigEndian(width) + BigEndian(height) + std::string("\x08\x06\0\0\0", 5);
  // IHDR's data is 13 bytes (4 width, 4 height, 5 more). Its CRC covers the type and the data,
  // which is what ihdr holds.
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + ihdr + BigEndian(Crc32(ihdr));
  // The IDAT length claims 100000 bytes but only 5 follow, so a reader runs out of file.
  png += BigEndian(100000) + "IDAT" + std::string("\x78\x9c\xec\xc1\x01", 5);
  vq::test::WriteBytes(path, png);
}

// The most memory this process has held so far, in KiB.
long PeakKib() {
  // ru_maxrss is a peak and never falls. Only growth between two readings says anything.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(GdiImage, LoadsAlphaImagesAs32BppStraightAndOthersAs24Bpp) {
  const vq::test::TempFolder folder;
  const std::string& dir = folder.path();
  const std::uint32_t px[4] = {0x80FF0000u, 0x00000000u, 0xFF00FF00u, 0x4020A0C0u};
  ASSERT_TRUE(vq::WritePng(dir + "/alpha.png", 2, 2, px, true));
  // No alpha is written, so this file loads at 24 bpp. Nothing in the test makes Sub, so this
  // write succeeds only if WritePng makes the folder itself.
  ASSERT_TRUE(vq::WritePng(dir + "/Sub/plain.png", 2, 2, px, false));

  CImage a;
  ASSERT_EQ(a.Load(Wide(dir + "/alpha.png").c_str()), S_OK);
  EXPECT_EQ(a.GetBPP(), 32);
  EXPECT_TRUE(a.HasAlphaChannel());
  EXPECT_EQ(a.GetWidth(), 2);
  EXPECT_EQ(a.GetHeight(), 2);
  // Two pixels of 4 bytes each per row.
  EXPECT_EQ(a.GetPitch(), 8);
  // 0x80FF0000 comes back as it was written, not premultiplied.
  EXPECT_EQ(*static_cast<std::uint32_t*>(a.GetPixelAddress(0, 0)), 0x80FF0000u) << "straight alpha";
  EXPECT_EQ(*static_cast<std::uint32_t*>(a.GetPixelAddress(1, 1)), 0x4020A0C0u);
  EXPECT_EQ(a.GetPixelAddress(2, 0), nullptr);

  CImage b;
  ASSERT_EQ(b.Load(Wide(dir + "/Sub/plain.png").c_str()), S_OK);
  EXPECT_EQ(b.GetBPP(), 24);
  EXPECT_FALSE(b.HasAlphaChannel());
  // 24-bpp images still keep 4 bytes per pixel with the alpha set to FF. (0, 0) keeps FF0000 and
  // loses its 0x80 alpha.
  EXPECT_EQ(*static_cast<std::uint32_t*>(b.GetPixelAddress(1, 0)), 0xFF000000u);
  EXPECT_EQ(*static_cast<std::uint32_t*>(b.GetPixelAddress(0, 0)), 0xFFFF0000u);

  // Detach hands the bitmap over; the image is empty afterwards.
  HBITMAP h = b.Detach();
  EXPECT_TRUE(b.IsNull());
  BITMAP bm{};
  ASSERT_TRUE(GetObject(h, sizeof bm, &bm));
  EXPECT_EQ(bm.bmBitsPixel, 24);
  // After Detach the caller owns the bitmap, so deleting it succeeds.
  EXPECT_TRUE(DeleteObject(h));
}

TEST(GdiImage, MissingOrDamagedFilesGiveNoImageAndAreRecordedOnce) {
  const vq::test::TempFolder folder;
  const std::string& dir = folder.path();
  std::ofstream(dir + "/junk.png") << "\x89PNG\r\n\x1a\nnot really";
  const std::uint32_t px[4] = {1, 2, 3, 4};
  ASSERT_TRUE(vq::WritePng(dir + "/cut.png", 2, 2, px, true));
  ASSERT_TRUE(vq::WritePng(dir + "/good.png", 2, 2, px, true));
  // Signature (8 bytes) plus the IHDR chunk (25 bytes) is 33 bytes, so 40 bytes cuts the file
  // inside the chunk after IHDR.
  std::filesystem::resize_file(dir + "/cut.png", 40);
  WriteClaimedPng(dir + "/huge.png", 20000, 20000);
  // The failure list is shared across loads, so it is emptied before this test's loads.
  vq::ResetImageLoadFailuresForTesting();
  std::vector<std::wstring> failed;
  for (const char* name : {"/missing.png", "/junk.png", "/cut.png", "/huge.png"}) {
    CImage img;
    EXPECT_EQ(img.Load(Wide(dir + name).c_str()), E_FAIL) << name;
    EXPECT_TRUE(img.IsNull());
    EXPECT_EQ(img.GetBits(), nullptr);
    failed.push_back(Wide(dir + name));
  }
  // A repeated failure (a window repainting over a missing skin) is kept
  // once; a file that loads is not recorded.
  CImage again, good;
  EXPECT_EQ(again.Load(Wide(dir + "/missing.png").c_str()), E_FAIL);
  EXPECT_EQ(good.Load(Wide(dir + "/good.png").c_str()), S_OK);
  // Exactly the four paths, in load order. The second failure on missing.png adds nothing, and
  // good.png is absent.
  EXPECT_EQ(vq::ImageLoadFailuresForTesting(), failed);
  vq::ResetImageLoadFailuresForTesting();
  EXPECT_TRUE(vq::ImageLoadFailuresForTesting().empty());
}

TEST(GdiImage, SizesNoSkinCanHaveAreRefusedBeforeAnyPixelMemoryIsTaken) {
  const vq::test::TempFolder folder;
  const std::string& dir = folder.path();
  struct Claim {
    std::uint32_t width, height;
  };
  const std::vector<Claim> claims = {
      {vq::kMaxPngSide + 1, 1}, {1, vq::kMaxPngSide + 1}, {vq::kMaxPngSide, vq::kMaxPngSide}, {20000, 20000}};
  for (const Claim& c : claims) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
    WriteClaimedPng(dir + "/claim.png", c.width, c.height);
    const long before = PeakKib();
    vq::PngImage png;
    EXPECT_FALSE(vq::ReadPng(dir + "/claim.png", png)) << name;
    EXPECT_TRUE(png.pixels.empty()) << name;
    // A 20000x20000 claim would need 1.6 GB of RGBA pixels. Peak growth under 64 MiB shows that no
    // buffer was sized from the header.
    EXPECT_LT(PeakKib() - before, 64 * 1024) << name << ": KiB taken for a file of a few bytes";
  }
  // A text chunk that declares 2 GB in a file of 45 bytes.
  {
    const std::string ihdr = "IHDR" + BigEndian(1) + BigEndian(1) + std::string("\x08\x02\0\0\0", 5);
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + ihdr + BigEndian(Crc32(ihdr));
    // 0x7FF00000 is about 2 GB. The file is 8 + 25 + 12 = 45 bytes in all.
    png += BigEndian(0x7FF00000u) + "tEXt" + BigEndian(Crc32("tEXt"));
    vq::test::WriteBytes(dir + "/text.png", png);
    vq::PngImage text;
    EXPECT_FALSE(vq::ReadPng(dir + "/text.png", text));
  }
  // The limits hold for whole files too; the largest side is still read.
  const std::vector<std::uint32_t> row(vq::kMaxPngSide + 1, 0xFF102030u);
  ASSERT_TRUE(vq::WritePng(dir + "/wide.png", vq::kMaxPngSide + 1, 1, row.data(), false));
  ASSERT_TRUE(vq::WritePng(dir + "/widest.png", vq::kMaxPngSide, 1, row.data(), false));
  vq::PngImage png;
  EXPECT_FALSE(vq::ReadPng(dir + "/wide.png", png));
  // A side of exactly kMaxPngSide is read, and its last pixel shows the whole row was decoded.
  ASSERT_TRUE(vq::ReadPng(dir + "/widest.png", png));
  EXPECT_EQ(png.width, vq::kMaxPngSide);
  EXPECT_EQ(png.pixels.back(), 0xFF102030u);
}

// An unchanged file is decoded once; any change on disk is read again, and
// each load has pixels of its own.
TEST(GdiImage, AnUnchangedFileIsDecodedOnceAndAChangedOneAgain) {
  const vq::test::TempFolder folder;
  const std::string file = folder.path() + "/skin.png";
  const std::wstring path = Wide(file);
  const std::uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
  const std::uint32_t blue[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
  ASSERT_TRUE(vq::WritePng(file, 2, 2, red, false));
  // Empties the cache so the decode and hit counts below start from zero.
  vq::ClearImageCacheForTesting();
  auto pixelOf = [&](CImage& image) { return *static_cast<std::uint32_t*>(image.GetPixelAddress(1, 1)); };

  CImage first, second;
  ASSERT_EQ(first.Load(path.c_str()), S_OK);
  *static_cast<std::uint32_t*>(first.GetPixelAddress(1, 1)) = 0xFF00FF00u;  // drawn into by its owner
  ASSERT_EQ(second.Load(path.c_str()), S_OK);
  EXPECT_EQ(pixelOf(second), 0xFFFF0000u) << "a load has pixels of its own";
  EXPECT_EQ(vq::ImageCacheStatsForTesting().decodes, 1u);
  EXPECT_EQ(vq::ImageCacheStatsForTesting().hits, 1u);

  struct Change {
    const char* what;
    void (*make)(const std::string& file, const std::uint32_t* pixels);
  };
  // The in-place rewrite keeps the file's size, so the reload must detect the change by something
  // other than size.
  const Change changes[] = {
      {"replaced by a new file",
       [](const std::string& f, const std::uint32_t* px) { vq::WritePng(f, 2, 2, px, false); }},
      {"rewritten in place, same size",
       [](const std::string& f, const std::uint32_t* px) {
         const std::string temp = f + ".new";
         vq::WritePng(temp, 2, 2, px, false);
         // Opening with in and out overwrites the existing file without truncating or replacing
         // it.
         std::ofstream(f, std::ios::binary | std::ios::in | std::ios::out)
             << std::ifstream(temp, std::ios::binary).rdbuf();
       }},
  };
  // Blue comes first, unlike the cached red, and then red again, unlike the blue just loaded. Each
  // change is therefore visible in the pixel.
  const std::uint32_t* colours[] = {blue, red};
  int turn = 0;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::uint32_t* colour = colours[turn++ % 2];
    const std::size_t decodes = vq::ImageCacheStatsForTesting().decodes;
    change.make(file, colour);
    CImage changed;
    ASSERT_EQ(changed.Load(path.c_str()), S_OK);
    EXPECT_EQ(pixelOf(changed), colour[0]);
    EXPECT_EQ(vq::ImageCacheStatsForTesting().decodes, decodes + 1);
  }

  // A file gone is a failure, never a cached image.
  std::filesystem::remove(file);
  CImage gone;
  // The cache still holds this image, yet a file that is gone gives E_FAIL.
  EXPECT_EQ(gone.Load(path.c_str()), E_FAIL);
}

TEST(GdiImage, TheDecodedImagesKeptStayWithinTheirBound) {
  const vq::test::TempFolder folder;
  vq::ClearImageCacheForTesting();
  // Images of a quarter of the bound each: the cache keeps at most four,
  // the ones used last; one larger than the bound is never kept.
  const int side = 2048;
  const std::size_t quarter = vq::kImageCacheBytes / 4;
  // Each image is side * rows * 4 bytes, which is about a quarter of kImageCacheBytes.
  const int rows = static_cast<int>(quarter / (side * 4));
  // Sized for five images' worth of rows, so the huge file below can reuse it.
  const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * rows * 5, 0xFF336699u);
  for (int i = 0; i < 6; ++i) {
    const std::string file = folder.path() + "/" + std::to_string(i) + ".png";
    ASSERT_TRUE(vq::WritePng(file, side, rows, pixels.data(), false));
    CImage image;
    ASSERT_EQ(image.Load(Wide(file).c_str()), S_OK);
    EXPECT_LE(vq::ImageCacheStatsForTesting().bytes, vq::kImageCacheBytes);
  }
  // Six distinct files each decoded once, with only the last four kept and the two oldest dropped.
  EXPECT_EQ(vq::ImageCacheStatsForTesting().entries, 4u);
  CImage recent;  // the last one is still kept
  // Reloading 5.png is the first hit, since every earlier load was a decode.
  ASSERT_EQ(recent.Load(Wide(folder.path() + "/5.png").c_str()), S_OK);
  EXPECT_EQ(vq::ImageCacheStatsForTesting().hits, 1u);

  const std::string huge = folder.path() + "/huge.png";
  // Five quarters exceed the bound, so this image is decoded and returned but not kept, and the
  // four entries stay as they were.
  ASSERT_TRUE(vq::WritePng(huge, side, rows * 5, pixels.data(), false));
  CImage big;
  ASSERT_EQ(big.Load(Wide(huge).c_str()), S_OK);
  EXPECT_EQ(*static_cast<std::uint32_t*>(big.GetPixelAddress(side - 1, rows * 5 - 1)), 0xFF336699u);
  EXPECT_EQ(vq::ImageCacheStatsForTesting().entries, 4u);
  EXPECT_LE(vq::ImageCacheStatsForTesting().bytes, vq::kImageCacheBytes);
}

TEST(GdiImage, SaveWritesWhatLoadReads) {
  const vq::test::TempFolder folder;
  const std::string& dir = folder.path();
  CImage img;
  ASSERT_TRUE(img.Create(3, 2, 32, CImage::createAlphaChannel));
  *static_cast<std::uint32_t*>(img.GetPixelAddress(2, 1)) = 0x7F102030u;
  ASSERT_EQ(img.Save(Wide(dir + "/out.png").c_str()), S_OK);
  vq::PngImage png;
  ASSERT_TRUE(vq::ReadPng(dir + "/out.png", png));
  EXPECT_TRUE(png.alpha);
  // Index 5 is (2, 1) in a row of 3. Its 0x7F alpha and colour bytes survive unpremultiplied.
  EXPECT_EQ(png.pixels[5], 0x7F102030u);
  // No file named out.png.tmp is left beside the saved image.
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.png.tmp"));
}

}  // namespace
