/*
 * Tests the wide stdio calls through the path mapping. A file written under a wrongly cased folder
 * lands in the real "Data" and is read back under yet another casing. Failed opens report Windows
 * error codes through GetLastError, and _wremove maps its path the same way.
 */
#include "platform/base/wstdio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/base/kernel.h"
#include "platform/base/unicode.h"

namespace {

TEST(WideFiles, OpenThroughThePathMappingWithWindowsModesAndErrors) {
  std::string tmpl = testing::TempDir() + "vqfiles_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::wstring root = vq::Utf8ToWide(tmpl);
  std::filesystem::create_directory(tmpl + "/Data");

  FILE* f = _wfopen((root + L"\\data\\Config0.bin").c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  const unsigned char bytes[] = {1, 0, 0xFF, '\n', '\r'};
  EXPECT_EQ(fwrite(bytes, 1, sizeof bytes, f), sizeof bytes);
  fclose(f);
  EXPECT_TRUE(std::filesystem::exists(tmpl + "/Data/Config0.bin"));

  // Text mode and the ccs flag are accepted, but the read gives back all five bytes unchanged,
  // with '\r' still at index 4.
  ASSERT_EQ(_wfopen_s(&f, (root + L"/DATA/config0.BIN").c_str(), L"rt, ccs=UTF-8"), 0);
  unsigned char back[8] = {};
  EXPECT_EQ(fread(back, 1, sizeof back, f), sizeof bytes);  // raw bytes, no translation
  EXPECT_EQ(back[4], '\r');
  fclose(f);

  // Each failure has its own code: a missing file, a missing folder, a folder opened for writing,
  // and an unknown mode.
  EXPECT_EQ(_wfopen((root + L"\\data\\none.bin").c_str(), L"rb"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(_wfopen((root + L"\\nofolder\\x.bin").c_str(), L"wb"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(_wfopen((root + L"\\data").c_str(), L"wb"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(_wfopen((root + L"\\data\\x").c_str(), L"q"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  EXPECT_EQ(_wremove((root + L"\\DATA\\CONFIG0.bin").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(tmpl + "/Data/Config0.bin"));
  std::filesystem::remove_all(tmpl);
}

}  // namespace
