#include "macro/store/macro_store.h"

#include "platform/base/cstring.h"
#include "platform/base/paths.h"
#include "platform/ini/ini.h"

namespace {

std::wstring ReadWithDefault(const std::wstring& path, const std::wstring& section,
                             const std::wstring& key, const wchar_t* fallback) {
  WCHAR buffer[kMacroStoreValueChars] = {};
  GetPrivateProfileStringW(section.c_str(), key.c_str(), fallback, buffer, kMacroStoreValueChars,
                           path.c_str());
  return buffer;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f'; }

// A read trims a value and drops a pair of surrounding quotes.  A step such
// as "   Dn" (a key without a name) would come back as "Dn", so a value that
// would lose characters that way is written inside a pair of quotes.
std::wstring Quoted(const std::wstring& value) {
  if (value.empty()) return value;
  const bool blankEdge = IsBlank(value.front()) || IsBlank(value.back());
  const bool quoteEdge = value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
                         value.back() == value.front();
  return blankEdge || quoteEdge ? L"\"" + value + L"\"" : value;
}

void Write(const std::wstring& path, const std::wstring& section, const std::wstring& key,
           const std::wstring& value) {
  WritePrivateProfileStringW(section.c_str(), key.c_str(), Quoted(value).c_str(), path.c_str());
}

std::wstring ItemKey(int index) { return L"Item" + MacroStoreIntToText(index); }

}  // namespace

std::wstring MacroStoreIntToText(int value) { return std::to_wstring(value); }

bool MacroStoreExists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

std::wstring ReadMacroStoreValue(const std::wstring& path, const std::wstring& section,
                                 const std::wstring& key) {
  return ReadWithDefault(path, section, key, L"");
}

std::optional<std::wstring> ReadMacroStoreValueIfPresent(const std::wstring& path,
                                                         const std::wstring& section,
                                                         const std::wstring& key) {
  // A missing key returns the default; a value equal to the first default is
  // told apart by a second read with another one.
  static constexpr const wchar_t* kFirst = L"\x01";
  static constexpr const wchar_t* kSecond = L"\x02";
  std::wstring value = ReadWithDefault(path, section, key, kFirst);
  if (value != kFirst) return value;
  if (ReadWithDefault(path, section, key, kSecond) == kSecond) return std::nullopt;
  return value;
}

std::wstring ReadMacroListName(const std::wstring& path, const std::wstring& listSection,
                               int position) {
  return ReadMacroStoreValue(path, listSection, MacroStoreIntToText(position));
}

std::vector<std::wstring> ReadMacroList(const std::wstring& path, const std::wstring& listSection) {
  std::vector<std::wstring> names;
  int count = _wtoi(ReadMacroStoreValue(path, listSection, kMacroCountKey).c_str());
  if (count > kMaxMacroListPositions) count = kMaxMacroListPositions;
  for (int i = 0; i < count; ++i) names.push_back(ReadMacroListName(path, listSection, i));
  return names;
}

std::optional<std::wstring> ReadMacroItem(const std::wstring& path, const std::wstring& name,
                                          int index) {
  return ReadMacroStoreValueIfPresent(path, name, ItemKey(index));
}

int ReadMacroItemCount(const std::wstring& path, const std::wstring& name) {
  return _wtoi(ReadMacroStoreValue(path, name, kItemCountKey).c_str());
}

MacroRecord ReadMacro(const std::wstring& path, const std::wstring& name) {
  MacroRecord macro;
  macro.loopText = ReadMacroStoreValue(path, name, kMacroLoopTimesKey);
  macro.itemCount = ReadMacroItemCount(path, name);
  for (int i = 0; i < macro.itemCount; ++i) {
    std::optional<std::wstring> item = ReadMacroItem(path, name, i);
    if (!item) break;
    macro.items.push_back(std::move(*item));
  }
  macro.delayTimeSelStatus = ReadMacroStoreValue(path, name, kDelayTimeSelStatusKey);
  return macro;
}

void RewriteMacroList(const std::wstring& path, const std::wstring& listSection,
                      const std::vector<std::wstring>& names) {
  DeleteMacroSection(path, listSection);
  if (names.empty()) {
    Write(path, listSection, kMacroCountKey, L"0");
    Write(path, listSection, L"0", L"");
    return;
  }
  const std::wstring count = MacroStoreIntToText(static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    Write(path, listSection, kMacroCountKey, count);
    Write(path, listSection, MacroStoreIntToText(static_cast<int>(i)), names[i]);
  }
}

void RewriteMacroSection(const std::wstring& path, const MacroSectionImage& macro) {
  DeleteMacroSection(path, macro.name);
  Write(path, macro.name, kDelayTimeSelStatusKey, MacroStoreIntToText(macro.delayTick));
  Write(path, macro.name, kMacroLoopTimesKey, macro.loopText);
  Write(path, macro.name, kItemCountKey, MacroStoreIntToText(static_cast<int>(macro.items.size())));
  for (std::size_t i = 0; i < macro.items.size(); ++i)
    Write(path, macro.name, ItemKey(static_cast<int>(i)), macro.items[i]);
}

void DeleteMacroSection(const std::wstring& path, const std::wstring& name) {
  WritePrivateProfileStringW(name.c_str(), nullptr, nullptr, path.c_str());
}

void WriteMacroLoopTimes(const std::wstring& path, const std::wstring& name,
                         const std::wstring& loopText) {
  Write(path, name, kMacroLoopTimesKey, loopText);
}

bool MacroStoreFullWrite(const std::wstring& path, const std::wstring& listSection,
                         const std::vector<std::wstring>& names, const MacroSectionImage* selected) {
  if (!MacroStoreExists(path) || names.empty()) return false;
  RewriteMacroList(path, listSection, names);
  if (selected) {
    if (!selected->items.empty())
      RewriteMacroSection(path, *selected);
    else
      DeleteMacroSection(path, selected->name);
  }
  return true;
}

bool MacroStoreEditedWrite(const std::wstring& path, const std::wstring& listSection,
                           const std::vector<std::wstring>& names, const MacroSectionImage& current) {
  if (!MacroStoreExists(path) || names.empty()) return false;
  RewriteMacroList(path, listSection, names);
  RewriteMacroSection(path, current);
  return true;
}

bool MacroStoreRecordedWrite(const std::wstring& path, const std::wstring& listSection,
                             const std::vector<std::wstring>& names,
                             const std::vector<std::wstring>& recordedArray) {
  if (!MacroStoreExists(path) || recordedArray.empty()) return false;
  MacroSectionImage macro;
  macro.name = recordedArray[0];
  if (recordedArray.size() > 1) macro.delayTick = _wtoi(recordedArray[1].c_str());
  if (recordedArray.size() > 2) macro.loopText = recordedArray[2];
  if (recordedArray.size() > 3) macro.items.assign(recordedArray.begin() + 3, recordedArray.end());
  RewriteMacroList(path, listSection, names);
  RewriteMacroSection(path, macro);
  return true;
}

void MacroStoreDeleteMacro(const std::wstring& path, const std::wstring& listSection,
                           const std::vector<std::wstring>& remainingNames,
                           const std::wstring& deletedName) {
  RewriteMacroList(path, listSection, remainingNames);
  DeleteMacroSection(path, deletedName);
}
