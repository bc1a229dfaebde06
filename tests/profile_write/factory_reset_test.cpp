// The main window's factory reset: it loads the factory profile in any
// case, and writes it to the mouse, saves the profile files, renews the
// backup and applies the pointer settings only while the mouse is
// connected.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ini/ini.h"
#include "tests/profile_write/write_fixture.h"

namespace {

using vq::test::Exists;
using vq::test::ReadBytes;
using vq::test::WriteBytes;

// A profile file whose record bytes are all `fill`.
std::string ProfileFile(char fill) {
  std::string bytes(kProfileConfigFileSize, fill);
  bytes[0] = 1;
  return bytes;
}

std::wstring Get(LPCWSTR section, LPCWSTR key, const std::wstring& file) {
  WCHAR buf[1024];
  GetPrivateProfileStringW(section, key, L"", buf, 1024, file.c_str());
  return buf;
}

TEST_F(ProfileWriteTest, FactoryResetWritesOnlyWhileConnected) {
  const std::wstring str = dir.WFile("str.ini");
  WritePrivateProfileStringW(L"Profile", L"CurProfileName", L"Gaming", str.c_str());
  WritePrivateProfileStringW(L"Profile", L"ItemCount", L"2", str.c_str());
  WritePrivateProfileStringW(L"Profile", L"Item0", L"Standard", str.c_str());
  WritePrivateProfileStringW(L"Profile", L"Item1", L"Gaming", str.c_str());
  for (int n = 0; n < 6; ++n) WriteBytes(dir.File("config" + std::to_string(n) + ".bin"), ProfileFile(char(0x10 + n)));
  WriteBytes(dir.File("config.bin"), ProfileFile(0x55));
  WritePrivateProfileStringW(L"Key11", L"Gun0", L"Gaming name", dir.WFile("strGaming.ini").c_str());
  const std::string config1 = ReadBytes(dir.File("config1.bin"));

  for (BOOL connected : {FALSE, TRUE}) {
    SCOPED_TRACE(connected ? "connected" : "disconnected");
    vq::ResetDeviceLinkForTesting();
    if (connected) Connect();
    g_byUseFactoryProfile = 0;
    dlg.LoadCurrentProfile();  // profile 1, "Gaming"
    ASSERT_EQ(AppState().m_nCurProfile, 1);
    std::memset(&g_ProfileBackup, 0xAB, sizeof g_ProfileBackup);
    const UINT doubleClickBefore = vq::shell::CurrentPointerSettings().doubleClickMs;

    dlg.ResetProfileToDefaults();

    EXPECT_EQ(g_Profile.m_abyButtonKind[9], 0x13);  // the gaming factory button set
    if (!connected) {
      EXPECT_TRUE(mouse->Transcript().empty());
      EXPECT_EQ(vq::shell::CurrentPointerSettings().doubleClickMs, doubleClickBefore);
      EXPECT_EQ(RecordBytes(g_ProfileBackup), std::string(kProfileSettingsSize, '\xAB'));
      EXPECT_EQ(ReadBytes(dir.File("config1.bin")), config1);
      EXPECT_FALSE(Exists(dir.File("str1.ini")));
    } else {
      EXPECT_EQ(mouse->Transcript().size(), 84u) << "the full write: 26 feature and 58 output reports";
      EXPECT_EQ(vq::shell::CurrentPointerSettings().doubleClickMs, 550u);
      EXPECT_EQ(RecordBytes(g_ProfileBackup), RecordBytes(g_Profile));
      EXPECT_EQ(ReadBytes(dir.File("config1.bin")), std::string(1, '\x01') + RecordBytes(g_Profile));
      EXPECT_EQ(Get(L"Key5", L"Gun0", dir.WFile("str1.ini")), L"Gaming name");
    }
  }
}

}  // namespace
