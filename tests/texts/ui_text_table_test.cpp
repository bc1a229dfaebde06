/*
 * Checks the interface text table and the text data behind it. A fresh table holds no texts, and
 * each named slot has exactly one row of data. Loading one of the four known language codes fills
 * exactly the slots that rows name, while any other code, including a different case or added
 * blanks, writes no slot. Sample texts come back verbatim. The command-name lists fall back to
 * English for unknown codes. The DPI function names and the factory gun names are taken from
 * loaded texts, and the reset helpers restore the shared globals so that later tests start from
 * the defaults.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "texts/brand.h"
#include "texts/command_names.h"
#include "texts/ui_text_data.h"
#include "texts/ui_text_slots.h"
#include "texts/ui_text_table.h"

namespace {

// Turns a CString into std::wstring so EXPECT_EQ can compare it with literals and print it.
std::wstring Text(const CString& s) { return std::wstring(s.GetString()); }

// Every slot that any language fills.
std::set<int> FilledSlots() {
  // This is the union over all rows. It serves as the expected set of filled slots for each
  // language, so every language must fill the same slots.
  std::set<int> slots;
  for (std::size_t i = 0; i < g_nUiTextRowCount; ++i) slots.insert(g_aUiTextRows[i].nSlot);
  return slots;
}

TEST(UiTextTable, StartsEmpty) {
  UiTextTable table;
  for (int n = 0; n < UiTextTable::kSlotCount; ++n) EXPECT_TRUE(table.m_astrText[n].IsEmpty()) << n;
}

// Every slot name has exactly one row of texts, and every row a name.
TEST(UiTextTable, EveryNamedSlotHasOneRowAndEveryRowANamedSlot) {
  // Multisets keep duplicates, so a slot with two rows or two names makes the comparison fail.
  std::multiset<int> rows;
  for (std::size_t i = 0; i < g_nUiTextRowCount; ++i) rows.insert(g_aUiTextRows[i].nSlot);
  std::multiset<int> names(std::begin(kUiTextSlots), std::end(kUiTextSlots));
  EXPECT_EQ(rows, names);
  for (int slot : names) {
    EXPECT_EQ(names.count(slot), 1u) << "two names for slot " << slot;
    // Every slot index must fit inside the table's fixed array.
    EXPECT_LT(slot, UiTextTable::kSlotCount);
  }
}

TEST(UiTextTable, EveryLanguageFillsEveryListedSlotAndNothingElse) {
  const std::set<int> filled = FilledSlots();
  for (LPCWSTR code : {L"EN", L"CHS", L"CHT", L"DE"}) {
    UiTextTable table;
    table.LoadUiTextTable(code);
    for (int n = 0; n < UiTextTable::kSlotCount; ++n) {
      // A slot must be non-empty exactly when some row names it, so a row whose text is empty for
      // one language also fails here.
      EXPECT_EQ(filled.count(n) == 1, !table.m_astrText[n].IsEmpty()) << "slot " << n << " in " << code;
    }
  }
}

TEST(UiTextTable, UnknownCodesWriteNoSlot) {
  for (LPCWSTR code : {L"chs", L"ENG", L"", L"En", L"de", L" EN", L"EN "}) {
    UiTextTable table;
    // Presetting one slot shows that an unknown code also clears nothing.
    table[UI_TEXT_CAPTION_SECTION] = L"kept";
    table.LoadUiTextTable(code);
    EXPECT_EQ(L"kept", Text(table[UI_TEXT_CAPTION_SECTION])) << code;
    for (int n = 1; n < UiTextTable::kSlotCount; ++n) EXPECT_TRUE(table.m_astrText[n].IsEmpty()) << n << " in " << code;
  }
}

TEST(UiTextTable, SampleTextsPerLanguage) {
  struct Case {
    LPCWSTR code;
    UiTextSlot slot;
    LPCWSTR text;
  } cases[] = {
      {L"EN", UI_TEXT_CAPTION_SECTION, L"Setting-EN"},
      {L"CHS", UI_TEXT_CAPTION_SECTION, L"Setting-CHS"},
      {L"CHT", UI_TEXT_CAPTION_SECTION, L"Setting-CHT"},
      {L"DE", UI_TEXT_CAPTION_SECTION, L"Setting-DE"},
      // The tray tooltip is the Chinese product name only for CHS.
      {L"CHS", UI_TEXT_TRAY_TIP, L"诺维克VQ318鼠标"},
      {L"CHT", UI_TEXT_TRAY_TIP, L"VQ318 Gaming Mouse"},
      {L"EN", UI_TEXT_TRAY_TIP, L"VQ318 Gaming Mouse"},
      {L"DE", UI_TEXT_TRAY_TIP, L"VQ318 Gaming Mouse"},
      // Trailing blanks and inner quotation marks are part of the texts.
      {L"EN", UI_TEXT_MENU_SCROLL, L"Scroll "},
      {L"CHT", UI_TEXT_BALLOON_DPI_STAGE_7, L"DPI切換到第七段 "},
      {L"EN", UI_TEXT_CLICK_REQUIRED, L"At least one button must be set as the \"click\" function."},
      {L"DE", UI_TEXT_CLICK_REQUIRED, L"Mindestens eine Taste muss mit der \u201EKlick\u201C-Funktion belegt sein."},
      {L"DE", UI_TEXT_GUN_NAME_1, L"Snipe"},
      {L"CHS", UI_TEXT_GUN_NAME_1, L"狙三连发"},
      {L"CHS", UI_TEXT_GUN_NAME_3, L"标准压枪"},
  };
  for (const Case& c : cases) {
    UiTextTable table;
    // A fresh table for each case keeps texts from an earlier case out of the comparison.
    table.LoadUiTextTable(c.code);
    EXPECT_EQ(c.text, Text(table[c.slot])) << c.code << " slot " << c.slot;
  }
}

TEST(UiTextTable, BrandAddressIsTheSameInEveryLanguage) {
  for (LPCWSTR code : {L"EN", L"CHS", L"CHT", L"DE"}) {
    UiTextTable table;
    table.LoadUiTextTable(code);
    // The loaded web-address slot must equal the brand constant in each of the four languages.
    EXPECT_EQ(kBrandWebAddress, Text(table[UI_TEXT_WEB_ADDRESS])) << code;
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
    // The index picks one entry from each list, so a wrong or untranslated list shows as a
    // mismatch for that code.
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
  // Before any texts are taken, the global names hold the English defaults.
  EXPECT_EQ((Names{L"DPI +", L"DPI -", L"DPI Loop"}), DpiNames());

  UiTextTable table;
  table.LoadUiTextTable(L"CHT");
  TakeDpiFunctionNamesFromTexts(table);
  // With the CHT texts, only the third name changes.
  EXPECT_EQ((Names{L"DPI +", L"DPI -", L"DPI 循環檔"}), DpiNames());

  // An unknown language leaves the slots, and so the names, empty.
  UiTextTable empty;
  empty.LoadUiTextTable(L"chs");
  TakeDpiFunctionNamesFromTexts(empty);
  // The empty slots overwrite the names as they are, so all three become empty.
  EXPECT_EQ((Names{L"", L"", L""}), DpiNames());
  // Resetting restores the English defaults; without it, later tests would see the empty names.
  vq::ResetTextsForTesting();
  EXPECT_EQ((Names{L"DPI +", L"DPI -", L"DPI Loop"}), DpiNames());
}

TEST(UiTextTable, FactoryGunNamesAreTheLoadedLanguagesTexts) {
  // The global table and the profile are shared state, so the test resets both at the end.
  g_UiTextTable.LoadUiTextTable(L"CHS");
  AppState().m_nCurProfile = 1;
  // For profile 1 the factory defaults take the first and third gun names from the loaded texts,
  // while the second stays AKM and the fourth is left empty.
  SetFactoryDefaults();
  EXPECT_EQ(L"狙三连发", Text(g_strGunName[0]));
  EXPECT_EQ(L"AKM", Text(g_strGunName[1]));
  EXPECT_EQ(L"标准压枪", Text(g_strGunName[2]));
  EXPECT_EQ(L"", Text(g_strGunName[3]));
  vq::ResetTextsForTesting();
  vq::ResetProfileForTesting();
}

}  // namespace
