// The profile and strings files of the program folder, read the way the
// program reads them, from a fresh copy of the folder.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/base/unicode.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_files.h"
#include "texts/ui_text_table.h"

namespace {

using vq::test::ReadBytes;

// The main window as the profile files see it, with no captions; its file
// dialog is never asked.
class NoCaptions : public vq::ProfileFilesView {
 public:
  CString AssignButtonCaption(int) const override { return CString(); }
  std::optional<CString> ChooseFile(const vq::FileDialogRequest&) override { return std::nullopt; }
};

std::wstring Get(LPCWSTR section, LPCWSTR key, const std::wstring& file) {
  WCHAR buf[1024];
  GetPrivateProfileStringW(section, key, L"", buf, 1024, file.c_str());
  return buf;
}

class ShippedDataTest : public ::testing::Test {
 protected:
  void SetUp() override { vq::ResetProfileForTesting(); }
  void TearDown() override {
    vq::ResetTextsForTesting();
    vq::ResetProfileForTesting();
  }
  vq::test::ProgramFolder dir{vq::test::ProgramFiles::kShipped};
};

TEST_F(ShippedDataTest, ProfileFilesHoldTheFactoryRecords) {
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    const std::string bytes = ReadBytes(dir.File("config" + std::to_string(n) + ".bin"));
    ASSERT_EQ(bytes.size(), kProfileConfigFileSize);
    EXPECT_EQ(bytes[0], 1);
    ProfileSettings record;
    std::memcpy(&record, bytes.data() + 1, kProfileSettingsSize);
    EXPECT_EQ(record.m_byProfileNo, n);
    EXPECT_EQ(record.m_byReportRate, 2);
    EXPECT_EQ(record.m_abyButtonKind[9], n == 1 ? 0x13 : 0x03);
  }
  EXPECT_EQ(ReadBytes(dir.File("config.bin")), ReadBytes(dir.File("config0.bin")));
}

// The program's start: the current profile of the list, its strings in the
// language of "Lan", and the captions in all four languages.
TEST_F(ShippedDataTest, StartLoadsTheFirstProfileAndItsStrings) {
  NoCaptions captions;
  vq::ProfileFiles reader(captions);
  reader.LoadCurrentProfile();
  EXPECT_EQ(AppState().m_nCurProfile, 0);
  EXPECT_EQ(g_Profile.m_abyButtonKind[3], 0x10);

  const CString lan = [] {
    WCHAR buf[1024];
    GetPrivateProfileStringW(L"Skins", L"Lan", L"", buf, 1024, g_strCurStrIni);
    return CString(buf);
  }();
  g_UiTextTable.LoadUiTextTable(lan);
  reader.LoadStrIni();
  EXPECT_EQ(reader.m_strItem[0], g_UiTextTable[UI_TEXT_MENU_CLICK]);
  EXPECT_EQ(reader.m_strItem[5], g_UiTextTable[UI_TEXT_DPI_PLUS]);
  EXPECT_EQ(g_strGunName[0], g_UiTextTable[UI_TEXT_GUN_NAME_1]);
  EXPECT_FALSE(reader.m_astrPoint[3].IsEmpty());

  for (const wchar_t* file : {L"str.ini", L"strGaming.ini", L"str0.ini", L"str1.ini", L"str5.ini"}) {
    for (const wchar_t* language : {L"EN", L"CHS", L"CHT", L"DE"}) {
      UiTextTable texts;
      texts.LoadUiTextTable(language);
      const bool gaming = std::wstring(file) == L"strGaming.ini" || std::wstring(file) == L"str1.ini";
      const std::wstring path = dir.WFile(vq::WideToUtf8(file));
      EXPECT_EQ(CString(Get(texts[UI_TEXT_CAPTION_SECTION], L"Item1", path).c_str()), texts[UI_TEXT_MENU_CLICK])
          << file << language;
      EXPECT_EQ(CString(Get(texts[UI_TEXT_CAPTION_SECTION], L"Item8", path).c_str()),
                texts[gaming ? UI_TEXT_MENU_FIRE_MODE : UI_TEXT_MENU_DEACTIVATED])
          << file << language;
    }
  }
}

// The factory reset from the shipped folder gives the same record as the
// shipped file of the profile.
TEST_F(ShippedDataTest, FactoryResetMatchesTheShippedProfile) {
  NoCaptions captions;
  vq::ProfileFiles reader(captions);
  g_UiTextTable.LoadUiTextTable(L"EN");
  for (int n : {0, 1}) {
    SCOPED_TRACE(n);
    AppState().m_nCurProfile = n;
    g_byUseFactoryProfile = 0;
    reader.LoadProfile(n);
    const std::string shipped(reinterpret_cast<const char*>(&g_Profile), kProfileSettingsSize);
    reader.LoadFactoryProfile();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&g_Profile), kProfileSettingsSize), shipped);
    EXPECT_EQ(g_strGunName[1], CString(L"AKM"));
  }
  g_byUseFactoryProfile = 0;
}

}  // namespace
