// The pointer settings store: read-back, where each change lasts, the
// announced changes, and calls that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/kernel.h"
#include "platform/ini/ini.h"
#include "platform/shell/spi.h"
#include "platform/user/winuser.h"
#include "tests/support/temp_files.h"

namespace {

using vq::test::Exists;
using vq::test::TempFolder;

// Each test points the pointer settings store at two files in its own temporary folder: a
// configuration file under config and a session file under run. The test can then tell which file
// a change reached.
class PointerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Use(dir.File("config/vq318/pointer.ini"), dir.File("run/vq318/pointer.ini")); }
  void TearDown() override {
    // Clears the failure that FailedCallsChangeNothing injects and both file paths, so neither
    // test hook carries over into the next test.
    vq::shell::FailPointerSettingForTesting(0, 0);
    vq::shell::SetPointerSettingsFilesForTesting("", "");
  }
  // A new run of the program (or a new session when the session file is gone).
  void Use(const std::string& config, const std::string& session) {
    // The paths are kept so that Value can read the files back. Calling Use again with the same
    // session path stands for a later run in the same session.
    configFile = config;
    sessionFile = session;
    vq::shell::SetPointerSettingsFilesForTesting(config, session);
  }
  static std::wstring Value(const std::string& file, const wchar_t* key) {
    wchar_t buf[64];
    // A missing key or file yields the empty default, which is how tests tell that a setting never
    // reached a file. Each path char is widened one by one, which holds for these ASCII temporary
    // paths.
    GetPrivateProfileStringW(L"Mouse", key, L"", buf, 64, std::wstring(file.begin(), file.end()).c_str());
    return buf;
  }
  static UINT WheelLines() {
    UINT lines = 0;
    // If the query fails, the test is marked failed and 0 is returned.
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    return lines;
  }

  TempFolder dir;
  std::string configFile, sessionFile;
};

TEST_F(PointerSettingsTest, SettingsReadBackAndReachTheWindowLayer) {
  EXPECT_EQ(WheelLines(), 3u);  // the system's defaults before any change
  int mouse[3] = {};
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETMOUSE, 0, mouse, 0));
  EXPECT_EQ(std::vector<int>(mouse, mouse + 3), (std::vector<int>{6, 10, 1}));

  int off[3] = {0, 0, 0};
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETMOUSE, 0, off, SPIF_SENDCHANGE));
  // SPI_SETMOUSESPEED carries the speed in pvParam itself rather than through a pointer, hence the
  // cast of the value 20.
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(std::intptr_t{20}), SPIF_SENDCHANGE));
  // The wheel setting travels in uiParam, and WHEEL_PAGESCROLL means one page per notch instead of
  // a line count.
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, SPIF_SENDCHANGE));
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, 200, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));

  EXPECT_TRUE(SystemParametersInfoW(SPI_GETMOUSE, 0, mouse, 0));
  EXPECT_EQ(std::vector<int>(mouse, mouse + 3), (std::vector<int>{0, 0, 0}));
  int speed = 0;
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETMOUSESPEED, 0, &speed, 0));
  EXPECT_EQ(speed, 20);
  EXPECT_EQ(WheelLines(), WHEEL_PAGESCROLL);
  // WHEEL_PAGESCROLL is the largest UINT, so read as int it is -1.
  EXPECT_EQ(static_cast<int>(WheelLines()), -1);  // how the wheel panel reads a page
  // GetDoubleClickTime returns the stored 200, which shows that the window layer reads the same
  // store.
  EXPECT_EQ(GetDoubleClickTime(), 200u);
}

// Only a change made with SPIF_UPDATEINIFILE survives the login session.
TEST_F(PointerSettingsTest, OnlyTheUpdatedSettingOutlivesTheSession) {
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 7, nullptr, SPIF_SENDCHANGE));
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, 340, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));
  EXPECT_EQ(Value(configFile, L"DoubleClickSpeed"), L"340");
  // The wheel change lacked SPIF_UPDATEINIFILE, so only DoubleClickSpeed reached the configuration
  // file.
  EXPECT_EQ(Value(configFile, L"WheelScrollLines"), L"");

  Use(configFile, sessionFile);  // a later run in the same session
  // The session file kept 7 even though it was never written to the configuration.
  EXPECT_EQ(WheelLines(), 7u);
  EXPECT_EQ(vq::shell::CurrentPointerSettings().doubleClickMs, 340u);

  Use(configFile, dir.File("next-session/vq318/pointer.ini"));  // after logging on again
  // A fresh session file loses the session-only 7 and falls back to 3, while 340 comes from the
  // configuration.
  EXPECT_EQ(WheelLines(), 3u);
  EXPECT_EQ(vq::shell::CurrentPointerSettings().doubleClickMs, 340u);
  EXPECT_EQ(GetDoubleClickTime(), 340u);

  Use(configFile, "");  // no runtime folder: the session lives in the process
  // With flags 0 and no session file, the value is still kept for this process.
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 9, nullptr, 0));
  EXPECT_EQ(WheelLines(), 9u);
}

TEST_F(PointerSettingsTest, DoubleClickTimeIsKeptWithinTheSystemsRange) {
  const struct {
    UINT requested, kept;
  } cases[] = {{0, 500}, {200, 200}, {5000, 5000}, {5001, 5000}, {0xFFFFFFC4u, 5000}};
  for (const auto& c : cases) {
    EXPECT_TRUE(SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, c.requested, nullptr, 0)) << c.requested;
    EXPECT_EQ(GetDoubleClickTime(), c.kept) << c.requested;
  }
}

TEST_F(PointerSettingsTest, ChangesAreAnnouncedOnlyWithSendChange) {
  std::vector<UINT> announced;
  // Only the speed change to 8 is announced: the first call has no SPIF_SENDCHANGE, speed 0 fails,
  // and speed 9 comes after the listener is removed.
  const int id = vq::shell::AddPointerSettingsListener([&](UINT action) { announced.push_back(action); });
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 4, nullptr, 0);
  SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(std::intptr_t{8}), SPIF_SENDCHANGE);
  SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(std::intptr_t{0}), SPIF_SENDCHANGE);  // fails
  vq::shell::RemovePointerSettingsListener(id);
  SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(std::intptr_t{9}), SPIF_SENDCHANGE);
  EXPECT_EQ(announced, (std::vector<UINT>{SPI_SETMOUSESPEED}));
}

// A failed call sets the last error and changes nothing, in the process or
// in either file.
TEST_F(PointerSettingsTest, FailedCallsChangeNothing) {
  // Stores a known 410 in both files so the checks below can show that nothing moved.
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, 410, nullptr, SPIF_UPDATEINIFILE));
  int speed = 0;

  const struct {
    const char* what;
    UINT action;
    PVOID pv;
  } invalid[] = {
      {"speed 0", SPI_SETMOUSESPEED, reinterpret_cast<PVOID>(std::intptr_t{0})},
      {"speed 21", SPI_SETMOUSESPEED, reinterpret_cast<PVOID>(std::intptr_t{21})},
      {"no buffer", SPI_SETMOUSE, nullptr},
      {"no buffer", SPI_GETWHEELSCROLLLINES, nullptr},
      {"unknown action", 0x9999u, &speed},
  };
  for (const auto& c : invalid) {
    // Zeroing the error first proves that the failing call itself set ERROR_INVALID_PARAMETER.
    // Speeds 0 and 21 lie outside the accepted range.
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(c.action, 0, c.pv, SPIF_UPDATEINIFILE)) << c.what;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
  }
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETMOUSESPEED, 0, &speed, 0));
  // The failed calls left the speed at its default of 10.
  EXPECT_EQ(speed, 10);

  vq::shell::FailPointerSettingForTesting(SPI_SETDOUBLECLICKTIME, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, 900, nullptr, SPIF_UPDATEINIFILE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetDoubleClickTime(), 410u);
  EXPECT_EQ(Value(configFile, L"DoubleClickSpeed"), L"410");
  // The session file also holds 410, so a persistent change writes both files.
  EXPECT_EQ(Value(sessionFile, L"DoubleClickSpeed"), L"410");
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 5, nullptr, 0));  // other settings still work
}

// The user's configuration cannot be written: the persistent change fails
// and the setting stays as it was.
TEST_F(PointerSettingsTest, UnwritableConfigurationFailsThePersistentChange) {
  // A plain file named blocked makes creating the configuration folder beneath it impossible.
  vq::test::WriteBytes(dir.File("blocked"), "a file, not a folder");
  Use(dir.File("blocked/vq318/pointer.ini"), dir.File("run/vq318/pointer.ini"));
  EXPECT_FALSE(SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, 300, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
  // The default 500 is unchanged and no session file was created, so the failure stops the change
  // before either write.
  EXPECT_EQ(vq::shell::CurrentPointerSettings().doubleClickMs, 500u);
  EXPECT_FALSE(Exists(sessionFile));
  // The same value succeeds when the configuration file is not touched.
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, 300, nullptr, SPIF_SENDCHANGE));  // for the session only
}

}  // namespace
