// Names of the commands that the button assignment menu offers, and the
// captions it writes for them.
//
// The multimedia, basic and additional command names exist once per
// language (indexed by UiLanguage); the DPI function names are one array for
// all languages, replaced at start-up by text slots 41 to 43.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "texts/ui_text_table.h"

inline constexpr int kDpiFunctionCount = 3;        // DPI +, DPI -, DPI loop
inline constexpr int kMultimediaCommandCount = 8;  // menu commands 2050 + i
inline constexpr int kBasicCommandCount = 10;      // menu commands 2060 + i
inline constexpr int kAdditionalCommandCount = 7;  // menu commands 2030 + i

// Entry i names DPI function i + 1.  Built as "DPI +", "DPI -", "DPI Loop".
extern CString DpiFunctionNames[kDpiFunctionCount];

extern const LPCWSTR MultimediaCommandNames[UI_LANG_COUNT][kMultimediaCommandCount];
extern const LPCWSTR BasicCommandNames[UI_LANG_COUNT][kBasicCommandCount];
extern const LPCWSTR AdditionalCommandNames[UI_LANG_COUNT][kAdditionalCommandCount];

// The language whose name arrays a code takes: "CHS", "CHT" and "DE" their
// own, every other code (the empty one included) English.
UiLanguage CommandNameLanguageOfCode(const CString& strLanguage);

// The name array of the language code, e.g. MultimediaCommandNamesOf(code)[i].
const LPCWSTR* MultimediaCommandNamesOf(const CString& strLanguage);
const LPCWSTR* BasicCommandNamesOf(const CString& strLanguage);
const LPCWSTR* AdditionalCommandNamesOf(const CString& strLanguage);

// Copies text slots 41, 42 and 43 into DpiFunctionNames 0, 1 and 2 (the end
// of the main window's initialisation).
void TakeDpiFunctionNamesFromTexts(const UiTextTable& table = g_UiTextTable);
