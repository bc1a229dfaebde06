#include "texts/ui_text_table.h"

#include "texts/ui_text_data.h"

UiTextTable g_UiTextTable;

int UiLanguageOfCode(const CString& strLanguage) {
  // The order of the tests is the loader's: CHS, CHT, EN, DE.
  static constexpr struct {
    LPCWSTR pszCode;
    int nLanguage;
  } kCodes[] = {
      {L"CHS", UI_LANG_CHS},
      {L"CHT", UI_LANG_CHT},
      {L"EN", UI_LANG_EN},
      {L"DE", UI_LANG_DE},
  };
  for (const auto& code : kCodes) {
    if (strLanguage == code.pszCode) return code.nLanguage;
  }
  return -1;
}

void UiTextTable::LoadUiTextTable(CString strLanguage) {
  const int nLanguage = UiLanguageOfCode(strLanguage);
  if (nLanguage < 0) return;  // an unknown code writes no slot
  for (std::size_t i = 0; i < g_nUiTextRowCount; ++i) {
    const UiTextRow& row = g_aUiTextRows[i];
    m_astrText[row.nSlot] = row.apszText[nLanguage];
  }
}
