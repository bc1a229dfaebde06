/*
 * Tests how Windows-style wide paths are mapped onto a case-sensitive disk, and the Win32 and C
 * runtime path helpers that use that mapping. The PathMapping fixture builds a scratch tree under
 * the gtest temporary directory in SetUp and removes it in TearDown. The tree has mixed-case
 * folders, two files whose names differ only in case, and a non-ASCII name. Win and Disk put that
 * root in front of a relative path, in Windows and disk form. The module-file-name and split-path
 * tests need no tree.
 */
#include "platform/base/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/base/kernel.h"
#include "platform/base/unicode.h"

namespace fs = std::filesystem;

namespace {

class PathMapping : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = testing::TempDir() + "vqpaths_XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so the string's buffer must be writable; it returns
    // null on failure, and the ASSERT then ends SetUp before root_ is set.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "Skins" / "Main");
    fs::create_directories(root_ / "Update");
    std::ofstream(root_ / "Skins" / "Main" / "Logo.PNG") << "x";
    std::ofstream(root_ / "Update" / "Update.exe") << "x";
    std::ofstream(root_ / "record.ini") << "x";
    // Both files exist only on a case-sensitive file system; the record.ini cases below depend on
    // that.
    std::ofstream(root_ / "Record.ini") << "x";                // two that differ only in case
    std::ofstream(root_ / "\xE4\xB8\xAD\xC3\x89.txt") << "x";  // "中É.txt"
  }
  void TearDown() override { fs::remove_all(root_); }
  // Nothing is inserted between root and rel, so every rel must start with a separator.
  std::wstring Win(const std::wstring& rel) const { return vq::Utf8ToWide(root_.string()) + rel; }
  std::string Disk(const std::string& rel) const { return root_.string() + rel; }

  fs::path root_;
};

TEST_F(PathMapping, MatchesComponentsAgainstTheDisk) {
  struct Case {
    std::wstring windows;
    std::string linux;
  };
  // Each component is matched against the disk without regard to case. An exact match wins;
  // otherwise the first name in byte order wins ('R' sorts before 'r', so RECORD.INI gives
  // Record.ini). Once a component is missing, it and every later one are kept as written, so
  // "\Missing\skins" keeps its lower-case skins. Both slash kinds separate, runs collapse, and a
  // trailing separator is kept.
  const Case cases[] = {
      {L"\\skins\\main\\logo.png", "/Skins/Main/Logo.PNG"},
      {L"/SKINS//Main\\\\logo.png", "/Skins/Main/Logo.PNG"},  // doubled separators
      {L"\\update\\UPDATE.EXE", "/Update/Update.exe"},
      {L"\\Record.ini", "/Record.ini"},  // exact match first
      {L"\\record.ini", "/record.ini"},
      {L"\\RECORD.INI", "/Record.ini"},  // first in byte order
      {L"\\\x4E2D\x00E9.TXT", "/\xE4\xB8\xAD\xC3\x89.txt"},
      {L"\\skins\\New\\File.png", "/Skins/New/File.png"},  // missing parts kept as written
      {L"\\Missing\\skins", "/Missing/skins"},
      {L"\\skins\\", "/Skins/"},
      {L"\\Skins\\Main\\logo.png", "/Skins/Main/Logo.PNG"},  // only the last part in other letters
      {L"\\record.ini\\Logo.png", "/record.ini/Logo.png"},   // a file where a folder is asked for
  };
  // The Windows form in the message names the case that failed.
  for (const auto& c : cases) {
    EXPECT_EQ(vq::MapPathUtf8(Win(c.windows)), Disk(c.linux)) << vq::WideToUtf8(c.windows);
  }
  EXPECT_EQ(vq::MapPath(Win(L"\\skins")), vq::Utf8ToWide(Disk("/Skins")));
  // An empty path maps to an empty string, not to the root or "/".
  EXPECT_EQ(vq::MapPathUtf8(L""), "");
  // PathFileExistsW maps first, so a path in the wrong case still finds the file; folders count as
  // existing, and a null path gives false.
  EXPECT_TRUE(PathFileExistsW(Win(L"\\SKINS\\main\\LOGO.png").c_str()));
  EXPECT_TRUE(PathFileExistsW(Win(L"\\skins").c_str()));
  EXPECT_FALSE(PathFileExistsW(Win(L"\\skins\\nothing.png").c_str()));
  EXPECT_FALSE(PathFileExistsW(nullptr));
}

TEST(ModuleFileName, WindowsFormAndSmallBuffers) {
  vq::SetModuleFileNameForTesting(L"/opt/vq/VQ318.exe");
  wchar_t buf[MAX_PATH];
  // The override is reported with backslashes, and the count excludes the terminator:
  // "/opt/vq/VQ318.exe" has 17 characters.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buf, MAX_PATH), 17u);
  EXPECT_STREQ(buf, L"\\opt\\vq\\VQ318.exe");
  EXPECT_EQ(vq::MapPath(buf).substr(0, 4), L"/opt");
  wchar_t small[5];
  // When the buffer is too small, the call returns the buffer size, sets ERROR_INSUFFICIENT_BUFFER
  // and keeps the first 4 characters plus the terminator.
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_STREQ(small, L"\\opt");
  // An empty override brings back the real executable's name.
  vq::SetModuleFileNameForTesting(L"");
  ASSERT_GT(GetModuleFileNameW(nullptr, buf, MAX_PATH), 0u);
  EXPECT_TRUE(PathFileExistsW(buf));  // the test program itself
}

TEST(SplitPath, SplitsAndJoinsAsTheRuntimeDoes) {
  wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  // Without a drive letter the drive is empty, and dir keeps its mixed separators, including the
  // trailing one.
  _wsplitpath(L"\\opt\\vq/VQ318.exe", drive, dir, fname, ext);
  EXPECT_STREQ(drive, L"");
  EXPECT_STREQ(dir, L"\\opt\\vq/");
  EXPECT_STREQ(fname, L"VQ318");
  EXPECT_STREQ(ext, L".exe");
  // The dot in "a.b" lies in a folder, so only the last component could give an extension, and
  // "name" has none.
  EXPECT_EQ(_wsplitpath_s(L"C:\\a.b\\name", drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT), 0);
  EXPECT_STREQ(drive, L"C:");
  EXPECT_STREQ(dir, L"\\a.b\\");
  EXPECT_STREQ(fname, L"name");
  EXPECT_STREQ(ext, L"");
  wchar_t tiny[3];
  // A null buffer with size 0 skips that component. The dir "\long\" does not fit in 3 characters,
  // so the call returns 34 and empties tiny.
  EXPECT_EQ(_wsplitpath_s(L"\\long\\x", nullptr, 0, tiny, 3, nullptr, 0, nullptr, 0), 34);
  EXPECT_STREQ(tiny, L"");

  wchar_t path[MAX_PATH];
  _wmakepath(path, L"", L"\\opt\\vq\\", nullptr, nullptr);
  EXPECT_STREQ(path, L"\\opt\\vq\\");
  // A colon follows the drive, a separator ends the dir, and a dot goes before the extension: "D",
  // "\x", "f", "txt" give "D:\x\f.txt".
  EXPECT_EQ(_wmakepath_s(path, MAX_PATH, L"D", L"\\x", L"f", L"txt"), 0);
  EXPECT_STREQ(path, L"D:\\x\\f.txt");
  // "\abc\" needs 6 characters with its terminator, so size 4 fails and the buffer is emptied.
  EXPECT_EQ(_wmakepath_s(path, 4, nullptr, L"\\abc\\", nullptr, nullptr), 34);
  EXPECT_STREQ(path, L"");
}

}  // namespace
