/*
 * Holds the per-language names of the assignment menu's commands and picks a language's row by
 * code. The three const tables are indexed by the language that CommandNameLanguageOfCode returns.
 * DpiFunctionNames is the one mutable table. It starts with built-in English names,
 * TakeDpiFunctionNamesFromTexts overwrites it from the text table, and ResetTextsForTesting
 * restores it.
 */
#include "texts/command_names.h"

// Translators: one block per language, in the order English, Simplified
// Chinese, Traditional Chinese, German; entry i is command i of its group.
// clang-format off

CString DpiFunctionNames[kDpiFunctionCount] = {L"DPI +", L"DPI -", L"DPI Loop"};

// Row r must be the language whose UiLanguage value is r, because the NamesOf functions index rows
// by that value.
const LPCWSTR MultimediaCommandNames[UI_LANG_COUNT][kMultimediaCommandCount] = {
    // English
    {L"Open Media Player", L"Next Track", L"Previous Track", L"Stop", L"Play/Pause", L"Mute", L"Volume Up", L"Volume Down"},
    // Simplified Chinese
    {L"多媒体播放器", L"下一首", L"上一首", L"停止", L"播放/暂停", L"静音", L"音量+", L"音量-"},
    // Traditional Chinese
    {L"開啟媒體播放器", L"下一首", L"上一首", L"停止", L"播放/暫停", L"靜音", L"提高音量", L"降低音量"},
    // German
    {L"Mediaplayer öffnen", L"Nächster Titel", L"Vorheriger Titel", L"Stopp", L"Play/Pause", L"Stumm", L"Lautstärke +", L"Lautstärke -"},
};

const LPCWSTR BasicCommandNames[UI_LANG_COUNT][kBasicCommandCount] = {
    // English
    {L"New", L"Cut", L"Copy", L"Paste", L"Save", L"Print", L"Find", L"Redo", L"Undo", L"Select All"},
    // Simplified Chinese
    {L"新建", L"剪切", L"复制", L"粘贴", L"保存", L"打印", L"查找", L"重复", L"撤销", L"全选"},
    // Traditional Chinese
    {L"新建", L"剪下", L"複製", L"貼上", L"儲存", L"列印", L"尋找", L"重做", L"復原", L"選擇全部"},
    // German
    {L"Neu", L"Ausschneiden", L"Kopieren", L"Einfügen", L"Speichern", L"Drucken", L"Suchen", L"Wiederherstellen", L"Rückgängig machen", L"Alles auswählen"},
};

const LPCWSTR AdditionalCommandNames[UI_LANG_COUNT][kAdditionalCommandCount] = {
    // English
    {L"My computer", L"Web Home", L"Search Computer", L"Maximize", L"Minimize", L"Show desktop", L"Run"},
    // Simplified Chinese
    {L"我的电脑", L"浏览器-主页", L"搜索", L"最大化", L"最小化", L"显示桌面", L"运行"},
    // Traditional Chinese
    {L"我的電腦", L"首頁", L"搜尋程式及檔案", L"最大化", L"最小化", L"顯示桌面", L"運行"},
    // German
    {L"Arbeitsplatz", L"Web: Startseite", L"Computer durchsuchen", L"Maximieren", L"Minimieren", L"Desktop anzeigen", L"Ausführen"},
};

// clang-format on

UiLanguage CommandNameLanguageOfCode(const CString& strLanguage) {
  // A negative result from UiLanguageOfCode falls back to English, so the returned value always
  // indexes an existing row.
  const int nLanguage = UiLanguageOfCode(strLanguage);
  return nLanguage < 0 ? UI_LANG_EN : static_cast<UiLanguage>(nLanguage);
}

// Returns the first entry of a static row, valid for the whole run. Callers index it from 0 to
// kMultimediaCommandCount - 1.
const LPCWSTR* MultimediaCommandNamesOf(const CString& strLanguage) {
  return MultimediaCommandNames[CommandNameLanguageOfCode(strLanguage)];
}

const LPCWSTR* BasicCommandNamesOf(const CString& strLanguage) {
  return BasicCommandNames[CommandNameLanguageOfCode(strLanguage)];
}

const LPCWSTR* AdditionalCommandNamesOf(const CString& strLanguage) {
  return AdditionalCommandNames[CommandNameLanguageOfCode(strLanguage)];
}

void vq::ResetTextsForTesting() {
  g_UiTextTable = UiTextTable();
  // These must equal the initial values of DpiFunctionNames, so a reset test starts from the same
  // names as a fresh start.
  const CString built[kDpiFunctionCount] = {L"DPI +", L"DPI -", L"DPI Loop"};
  for (int i = 0; i < kDpiFunctionCount; ++i) DpiFunctionNames[i] = built[i];
}

void TakeDpiFunctionNamesFromTexts(const UiTextTable& table) {
  // Entry i takes the text at slot kDpiFunctionNameSlots[i]. A later call with another table
  // replaces the names again.
  for (int i = 0; i < kDpiFunctionCount; ++i) DpiFunctionNames[i] = table[kDpiFunctionNameSlots[i]];
}
