#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/texts/brand.h"
#include "app/texts/command_names.h"
#include "app/texts/ui_text_data.h"
#include "app/texts/ui_text_table.h"
#include "profile/app_state.h"
#include "profile/profile_settings.h"

namespace {

std::wstring Text(const CString& s) { return std::wstring(s.GetString()); }

// Every slot that any language fills.
std::set<int> FilledSlots() {
  std::set<int> slots;
  for (std::size_t i = 0; i < g_nUiTextRowCount; ++i) slots.insert(g_aUiTextRows[i].nSlot);
  return slots;
}

TEST(UiTextTable, StartsEmpty) {
  UiTextTable table;
  for (int n = 0; n < UiTextTable::kSlotCount; ++n) EXPECT_TRUE(table[n].IsEmpty()) << n;
}

TEST(UiTextTable, EveryLanguageFillsEveryListedSlotAndNothingElse) {
  const std::set<int> filled = FilledSlots();
  for (LPCWSTR code : {L"EN", L"CHS", L"CHT", L"DE"}) {
    UiTextTable table;
    table.LoadUiTextTable(code);
    for (int n = 0; n < UiTextTable::kSlotCount; ++n) {
      EXPECT_EQ(filled.count(n) == 1, !table[n].IsEmpty()) << "slot " << n << " in " << code;
    }
  }
}

TEST(UiTextTable, UnknownCodesWriteNoSlot) {
  for (LPCWSTR code : {L"chs", L"ENG", L"", L"En", L"de", L" EN", L"EN "}) {
    UiTextTable table;
    table[0] = L"kept";
    table.LoadUiTextTable(code);
    EXPECT_EQ(L"kept", Text(table[0])) << code;
    for (int n = 1; n < UiTextTable::kSlotCount; ++n) EXPECT_TRUE(table[n].IsEmpty()) << n << " in " << code;
  }
}

TEST(UiTextTable, SampleTextsPerLanguage) {
  struct Case {
    LPCWSTR code;
    int slot;
    LPCWSTR text;
  } cases[] = {
      {L"EN", 0, L"Setting-EN"},
      {L"CHS", 0, L"Setting-CHS"},
      {L"CHT", 0, L"Setting-CHT"},
      {L"DE", 0, L"Setting-DE"},
      // The tray tooltip is the Chinese product name only for CHS.
      {L"CHS", 6, L"诺维克VQ318鼠标"},
      {L"CHT", 6, L"VQ318 Gaming Mouse"},
      {L"EN", 6, L"VQ318 Gaming Mouse"},
      {L"DE", 6, L"VQ318 Gaming Mouse"},
      // Trailing blanks and inner quotation marks are part of the texts.
      {L"EN", 501, L"Scroll "},
      {L"CHT", 542, L"DPI切換到第七段 "},
      {L"EN", 525, L"At least one button must be set as the \"click\" function."},
      {L"DE", 525, L"Mindestens eine Taste muss mit der \u201EKlick\u201C-Funktion belegt sein."},
      {L"DE", 596, L"Snipe"},
      {L"CHS", 596, L"狙三连发"},
      {L"CHS", 598, L"标准压枪"},
  };
  for (const Case& c : cases) {
    UiTextTable table;
    table.LoadUiTextTable(c.code);
    EXPECT_EQ(c.text, Text(table[c.slot])) << c.code << " slot " << c.slot;
  }
}

TEST(UiTextTable, BrandAddressIsTheSameInEveryLanguage) {
  for (LPCWSTR code : {L"EN", L"CHS", L"CHT", L"DE"}) {
    UiTextTable table;
    table.LoadUiTextTable(code);
    EXPECT_EQ(kBrandWebAddress, Text(table[526])) << code;
  }
}

TEST(CommandNames, LanguageChoiceFallsBackToEnglish) {
  struct Case {
    LPCWSTR code;
    LPCWSTR multimedia0;
    LPCWSTR basic9;
    LPCWSTR additional6;
  } cases[] = {
      {L"EN", L"Open Media Player", L"Select All", L"Run"},
      {L"CHS", L"多媒体播放器", L"全选", L"运行"},
      {L"CHT", L"開啟媒體播放器", L"選擇全部", L"運行"},
      {L"DE", L"Mediaplayer öffnen", L"Alles auswählen", L"Ausführen"},
      {L"", L"Open Media Player", L"Select All", L"Run"},
      {L"chs", L"Open Media Player", L"Select All", L"Run"},
      {L"ENG", L"Open Media Player", L"Select All", L"Run"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::wstring(c.multimedia0), MultimediaCommandNamesOf(c.code)[0]) << c.code;
    EXPECT_EQ(std::wstring(c.basic9), BasicCommandNamesOf(c.code)[9]) << c.code;
    EXPECT_EQ(std::wstring(c.additional6), AdditionalCommandNamesOf(c.code)[6]) << c.code;
  }
}

std::vector<std::wstring> DpiNames() {
  return {Text(DpiFunctionNames[0]), Text(DpiFunctionNames[1]), Text(DpiFunctionNames[2])};
}

TEST(CommandNames, DpiFunctionNamesTakeSlots41To43) {
  using Names = std::vector<std::wstring>;
  EXPECT_EQ((Names{L"DPI +", L"DPI -", L"DPI Loop"}), DpiNames());

  UiTextTable table;
  table.LoadUiTextTable(L"CHT");
  TakeDpiFunctionNamesFromTexts(table);
  EXPECT_EQ((Names{L"DPI +", L"DPI -", L"DPI 循環檔"}), DpiNames());

  // An unknown language leaves the slots, and so the names, empty.
  UiTextTable empty;
  empty.LoadUiTextTable(L"chs");
  TakeDpiFunctionNamesFromTexts(empty);
  EXPECT_EQ((Names{L"", L"", L""}), DpiNames());
}

TEST(UiTextTable, FactoryGunNamesAreTheLoadedLanguagesTexts) {
  g_UiTextTable.LoadUiTextTable(L"CHS");
  AppState().m_nCurProfile = 1;
  SetFactoryDefaults();
  EXPECT_EQ(L"狙三连发", Text(g_strGunName[0]));
  EXPECT_EQ(L"AKM", Text(g_strGunName[1]));
  EXPECT_EQ(L"标准压枪", Text(g_strGunName[2]));
  EXPECT_EQ(L"", Text(g_strGunName[3]));
}

}  // namespace
