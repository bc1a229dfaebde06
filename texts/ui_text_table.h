// The interface texts of the chosen language, as numbered text slots.
//
// One global object, built empty by static initialisation and filled once
// at start-up by LoadUiTextTable for the language code of the current
// profile.  Readers read the slots of the global object directly, by the
// slot's name (ui_text_slots.h): g_UiTextTable[UI_TEXT_GUN_NAME_1].
#pragma once

#include "platform/base/cstring.h"
#include "texts/ui_text_slots.h"

// The four interface languages, in the column order of every text table
// (the slot texts and the command name tables).
enum UiLanguage { UI_LANG_EN = 0, UI_LANG_CHS, UI_LANG_CHT, UI_LANG_DE, UI_LANG_COUNT };

// The language of a code: "EN", "CHS", "CHT" or "DE", compared as a whole
// string, case included; -1 for any other code (the empty one too).
int UiLanguageOfCode(const CString& strLanguage);

class UiTextTable {
 public:
  static constexpr int kSlotCount = 608;  // slots 0..607

  UiTextTable() = default;  // every text empty

  CString& operator[](UiTextSlot slot) { return m_astrText[slot]; }
  const CString& operator[](UiTextSlot slot) const { return m_astrText[slot]; }

  // Writes the texts of the language named by the code into their slots.
  // The code is compared with "CHS", "CHT", "EN" and "DE" exactly; for any
  // other code nothing is written.  Runs once per run, at start-up.
  void LoadUiTextTable(CString strLanguage);

  CString m_astrText[kSlotCount];  // by slot number; readers use the names
};

namespace vq {
// Puts the texts' globals back to their start values: every slot of
// g_UiTextTable empty (the state before the start-up's LoadUiTextTable) and
// DpiFunctionNames as built.  For tests.
void ResetTextsForTesting();
}  // namespace vq

extern UiTextTable g_UiTextTable;
