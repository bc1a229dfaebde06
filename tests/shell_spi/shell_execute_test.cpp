// ShellExecuteW: URLs and documents go to the opener, programs start
// detached with their parameters, missing files give Windows' codes; and
// SPI_GETWORKAREA reports the display's work area.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/base/unicode.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/spi.h"
#include "tests/support/temp_files.h"
#include "tests/support/window_kit.h"

namespace {

using vq::test::TempFolder;

// What the started process wrote, once it has (real time: a process of its own).
std::string WaitForFile(const std::string& path) {
  for (int i = 0; i < 2000 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return vq::test::ReadBytes(path);
}

class ShellOpen : public ::testing::Test {
 protected:
  void TearDown() override { vq::shell::SetShellOpenerForTesting(""); }
  TempFolder dir_;
};

TEST_F(ShellOpen, UrlsAndDocumentsGoToTheOpener) {
  std::string out = dir_.File("opened");
  vq::shell::SetShellOpenerForTesting(vq::test::WriteArgumentRecorder(dir_.File("opener"), out));
  auto r = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", L"https://example.com/vq318", nullptr, nullptr, SW_SHOWNORMAL));
  EXPECT_GT(r, 32);
  EXPECT_EQ(WaitForFile(out), "https://example.com/vq318\n");

  std::filesystem::remove(out);
  vq::test::WriteBytes(dir_.File("manual.txt"), "text");
  r = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, nullptr, vq::Utf8ToWide(dir_.File("manual.txt")).c_str(), nullptr, nullptr, SW_SHOW));
  EXPECT_GT(r, 32);
  EXPECT_EQ(WaitForFile(out), dir_.File("manual.txt") + "\n");
}

TEST_F(ShellOpen, ProgramsStartDetachedWithTheirParameters) {
  std::string out = dir_.File("ran");
  std::filesystem::create_directories(dir_.File("Update"));
  vq::test::WriteArgumentRecorder(dir_.File("Update/Update.exe"), out);
  // Written the Windows way, as the program folder's path plus a relative path.
  std::wstring path = vq::Utf8ToWide(dir_.path()) + L"\\Update\\Update.exe";
  auto r = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, path.c_str(), L"-a \"two words\"", nullptr, 1));
  EXPECT_GT(r, 32);
  EXPECT_EQ(WaitForFile(out), "-a\ntwo words\n");
}

TEST_F(ShellOpen, MissingFilesGiveWindowsCodes) {
  vq::shell::SetShellOpenerForTesting("/nonexistent/opener");
  struct Case {
    std::wstring file;
    INT_PTR code;
  };
  const Case cases[] = {
      {vq::Utf8ToWide(dir_.File("missing.exe")), SE_ERR_FNF},
      {vq::Utf8ToWide(dir_.File("no/such/folder/x.exe")), SE_ERR_PNF},
      {L"", SE_ERR_FNF},
      {L"https://example.com", SE_ERR_NOASSOC},  // no opener
  };
  for (const Case& c : cases)
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, c.file.c_str(), nullptr, nullptr, 1)), c.code)
        << vq::WideToUtf8(c.file);
}

TEST(WorkArea, FollowsTheDisplay) {
  vq::test::HeadlessScreen screen;
  RECT r{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0));
  EXPECT_EQ(r.right, 1920);
  EXPECT_EQ(r.bottom, 1080);
  screen.display().SetWorkArea(RECT{0, 0, 1920, 1040});  // a panel at the bottom
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0));
  EXPECT_EQ(r.bottom, 1040);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
}

}  // namespace
