// The skin images in the built program folder against the skin generator's
// table: every image there under its exact name, at the table's size,
// fully opaque where the table says the program copies it raw, and
// transparent where it draws nothing on an image that is blended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <set>
#include <string>

#include "platform/base/unicode.h"
#include "platform/gdi/afxgdi.h"
#include "tools/skingen/skins.h"

namespace {

bool FullyOpaque(const CImage& image) {
  for (int y = 0; y < image.GetHeight(); ++y) {
    const auto* row = static_cast<const std::uint32_t*>(image.GetPixelAddress(0, y));
    if (!std::all_of(row, row + image.GetWidth(), [](std::uint32_t px) { return px >> 24 == 0xFF; })) return false;
  }
  return true;
}

bool HasTransparentPixels(const CImage& image) {
  for (int y = 0; y < image.GetHeight(); ++y) {
    const auto* row = static_cast<const std::uint32_t*>(image.GetPixelAddress(0, y));
    if (std::any_of(row, row + image.GetWidth(), [](std::uint32_t px) { return px >> 24 == 0; })) return true;
  }
  return false;
}

TEST(SkinFiles, EveryImageOfTheTableIsInTheProgramFolderAtItsSize) {
  const char* dist = std::getenv("VQ318_TEST_DIST");
  ASSERT_NE(dist, nullptr) << "run through ctest: it names the program folder";
  const std::vector<skingen::SkinImage> table = skingen::AllSkins();
  ASSERT_FALSE(table.empty());
  std::set<std::wstring> seen;
  for (const skingen::SkinImage& entry : table) {
    SCOPED_TRACE(entry.path);
    // The layer finds a file whatever the case its caller spells, so two
    // entries that differ only in case would be one file.
    std::wstring folded = vq::Utf8ToWide(entry.path);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](wchar_t c) { return std::towlower(c); });
    EXPECT_TRUE(seen.insert(folded).second) << "listed twice";

    const std::string file = std::string(dist) + "/Skins/" + entry.path;
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << "no file of exactly this name";
    CImage image;
    if (image.Load(vq::Utf8ToWide(file).c_str()) != S_OK) {
      ADD_FAILURE() << "does not load";
      continue;
    }
    EXPECT_EQ(image.GetWidth(), entry.width);
    EXPECT_EQ(image.GetHeight(), entry.height);
    if (entry.opaque) {
      EXPECT_TRUE(FullyOpaque(image)) << "has transparent pixels but is copied raw";
    } else {
      // Drawn over what lies below it (a mark, a hot spot, a picture with
      // a shape of its own): where it draws nothing that shows through.
      EXPECT_TRUE(HasTransparentPixels(image)) << "blended, but hides everything below it";
    }
  }
}

}  // namespace
