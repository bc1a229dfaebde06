/*
 * Reads and writes a macro store kept as an ini file through the Windows private-profile
 * functions: list sections hold "MacroCount" and names under "0", "1" and so on, and each macro's
 * own section holds its options and its "Item%d" steps. Every read goes through a buffer of
 * kMacroStoreValueChars characters, so a longer value is cut, and every write quotes a value whose
 * edges a read would strip. MacroStepReader reads steps one key at a time and lists the section's
 * keys only when a key is missing, to tell a gap from the end. The manager operations each hold an
 * IniWriteScope and rewrite the list before the macro's section; each rewrite deletes the whole
 * section before it writes the keys again.
 */
#include "macro/store/macro_store.h"

#include <climits>
#include <cwchar>

#include "platform/base/cstring.h"
#include "platform/base/paths.h"
#include "platform/ini/ini.h"

namespace {

std::wstring ReadWithDefault(const std::wstring& path, const std::wstring& section,
                             const std::wstring& key, const wchar_t* fallback) {
  // The API cuts a longer value and ends the buffer with a NUL, so the string stops there.
  WCHAR buffer[kMacroStoreValueChars];
  GetPrivateProfileStringW(section.c_str(), key.c_str(), fallback, buffer, kMacroStoreValueChars,
                           path.c_str());
  return buffer;
}

// Line feed is absent, so a value ending in "\n" is written unquoted.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f'; }

// A read trims a value and drops a pair of surrounding quotes.  A step such
// as "   Dn" (a key without a name) would come back as "Dn", so a value that
// would lose characters that way is written inside a pair of quotes.
std::wstring Quoted(const std::wstring& value) {
  // An empty value has no edges to lose and is written as the empty text.
  if (value.empty()) return value;
  const bool blankEdge = IsBlank(value.front()) || IsBlank(value.back());
  // A value already wrapped in matching quotes, such as 'x', would lose them on a read, so it is
  // written as "'x'".
  const bool quoteEdge = value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
                         value.back() == value.front();
  return blankEdge || quoteEdge ? L"\"" + value + L"\"" : value;
}

void Write(const std::wstring& path, const std::wstring& section, const std::wstring& key,
           const std::wstring& value) {
  WritePrivateProfileStringW(section.c_str(), key.c_str(), Quoted(value).c_str(), path.c_str());
}

std::wstring ItemKey(int index) { return L"Item" + MacroStoreIntToText(index); }

// The position of an item key ("Item%d", any case, as a read would find
// it), or -1.
int ItemIndexOfKey(std::wstring_view key) {
  // "Item" plus 1 to 10 digits, because INT_MAX has ten digits, gives lengths 5 to 14.
  if (key.size() < 5 || key.size() > 14 || _wcsnicmp(key.data(), L"item", 4) != 0) return -1;
  std::wstring_view digits = key.substr(4);
  if (digits.size() > 1 && digits.front() == L'0') return -1;  // "Item%d" never writes leading zeros
  long long n = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return -1;
    n = n * 10 + (c - L'0');
    // The check after each digit stops at the first overflow: "Item2147483648" gives -1.
    if (n > INT_MAX) return -1;
  }
  return static_cast<int>(n);
}

// The highest item index among the keys of a section; -1 when it has none.
int LastItemIndex(const std::wstring& path, const std::wstring& name) {
  // A null key makes the API list every key name, each ending in a NUL, with one more NUL after
  // the last.
  std::vector<WCHAR> buffer(4096);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = GetPrivateProfileStringW(name.c_str(), nullptr, L"", buffer.data(), size, path.c_str());
    // When the list does not fit, the API returns the buffer size minus 2. The buffer grows 4096,
    // 16384 and so on up to 1 << 26 characters, and at that size the cut list is taken as it is.
    if (n + 2 < size || size >= (1u << 26)) {
      int last = -1;
      for (const WCHAR* key = buffer.data(); *key; key += std::wcslen(key) + 1) {
        const int index = ItemIndexOfKey(key);
        if (index > last) last = index;
      }
      return last;
    }
    buffer.resize(buffer.size() * 4);
  }
}

}  // namespace

std::wstring MacroStoreIntToText(int value) {
  // "%d", without the cost of a formatted print: the store numbers every step.
  wchar_t digits[16];
  wchar_t* end = digits + 16;
  wchar_t* p = end;
  // Widened so that negating INT_MIN cannot overflow; "-2147483648" needs 11 of the 16 characters.
  long long n = value;
  const bool negative = n < 0;
  if (negative) n = -n;
  do {
    *--p = static_cast<wchar_t>(L'0' + n % 10);
    n /= 10;
  } while (n != 0);
  if (negative) *--p = L'-';
  return std::wstring(p, end);
}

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
  // Any other text means the key exists, since a missing key returns the default.
  if (value != kFirst) return value;
  // Only a missing key gives back the second default as well; a stored "\x01" reads as itself both
  // times.
  if (ReadWithDefault(path, section, key, kSecond) == kSecond) return std::nullopt;
  return value;
}

std::wstring ReadMacroListName(const std::wstring& path, const std::wstring& listSection,
                               int position) {
  return ReadMacroStoreValue(path, listSection, MacroStoreIntToText(position));
}

std::vector<std::wstring> ReadMacroList(const std::wstring& path, const std::wstring& listSection) {
  vq::IniWriteScope scope;  // one look at the file
  std::vector<std::wstring> names;
  // _wtoi gives 0 for a missing or non-numeric count and may give a negative one; either way the
  // loop adds no name.
  int count = _wtoi(ReadMacroStoreValue(path, listSection, kMacroCountKey).c_str());
  if (count > kMaxMacroListPositions) count = kMaxMacroListPositions;
  for (int i = 0; i < count; ++i) names.push_back(ReadMacroListName(path, listSection, i));
  return names;
}

MacroStepReader::MacroStepReader(std::wstring path, std::wstring name)
    : path_(std::move(path)), name_(std::move(name)) {}

std::optional<std::wstring> MacroStepReader::operator()(int index) {
  if (index < 0 || index >= kMaxMacroSteps) return std::nullopt;
  if (std::optional<std::wstring> item = ReadMacroStoreValueIfPresent(path_, name_, ItemKey(index))) return item;
  // LastItemIndex never returns less than -1, so -2 means the keys have not been listed yet, and
  // the section is scanned at most once per reader.
  if (lastItem_ == -2) lastItem_ = LastItemIndex(path_, name_);
  // A missing key before the last item key reads as an empty step; from past it on the list ends.
  if (index > lastItem_) return std::nullopt;
  return std::wstring();
}

int ReadMacroItemCount(const std::wstring& path, const std::wstring& name) {
  return _wtoi(ReadMacroStoreValue(path, name, kItemCountKey).c_str());
}

MacroRecord ReadMacro(const std::wstring& path, const std::wstring& name) {
  vq::IniWriteScope scope;  // one look at the file
  MacroRecord macro;
  macro.loopText = ReadMacroStoreValue(path, name, kMacroLoopTimesKey);
  macro.itemCount = ReadMacroItemCount(path, name);
  MacroStepReader steps(path, name);
  // A count larger than the keys ends at the first nullopt. A smaller count leaves the later steps
  // unread.
  for (int i = 0; i < macro.itemCount; ++i) {
    std::optional<std::wstring> item = steps(i);
    if (!item) break;
    macro.items.push_back(std::move(*item));
  }
  macro.delayTimeSelStatus = ReadMacroStoreValue(path, name, kDelayTimeSelStatusKey);
  return macro;
}

void RewriteMacroList(const std::wstring& path, const std::wstring& listSection,
                      const std::vector<std::wstring>& names) {
  vq::IniWriteScope scope;
  DeleteMacroSection(path, listSection);
  if (names.empty()) {
    // The empty list still gets key "0", with the empty text.
    Write(path, listSection, kMacroCountKey, L"0");
    Write(path, listSection, L"0", L"");
    return;
  }
  const std::wstring count = MacroStoreIntToText(static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Written again before each name with the same text; after the first write the API replaces
    // the same key, so it stays first.
    Write(path, listSection, kMacroCountKey, count);
    Write(path, listSection, MacroStoreIntToText(static_cast<int>(i)), names[i]);
  }
}

void RewriteMacroSection(const std::wstring& path, const MacroSectionImage& macro) {
  vq::IniWriteScope scope;
  // Deleting first drops "Item%d" keys beyond the new step count, which a key-by-key overwrite
  // would leave behind.
  DeleteMacroSection(path, macro.name);
  Write(path, macro.name, kDelayTimeSelStatusKey, MacroStoreIntToText(macro.delayTick));
  Write(path, macro.name, kMacroLoopTimesKey, macro.loopText);
  Write(path, macro.name, kItemCountKey, MacroStoreIntToText(static_cast<int>(macro.items.size())));
  for (std::size_t i = 0; i < macro.items.size(); ++i)
    Write(path, macro.name, ItemKey(static_cast<int>(i)), macro.items[i]);
}

void DeleteMacroSection(const std::wstring& path, const std::wstring& name) {
  // A null key removes the section with all of its keys.
  WritePrivateProfileStringW(name.c_str(), nullptr, nullptr, path.c_str());
}

void WriteMacroLoopTimes(const std::wstring& path, const std::wstring& name,
                         const std::wstring& loopText) {
  Write(path, name, kMacroLoopTimesKey, loopText);
}

bool MacroStoreFullWrite(const std::wstring& path, const std::wstring& listSection,
                         const std::vector<std::wstring>& names, const MacroSectionImage* selected) {
  // No write when the file is missing; with an empty list this returns false and leaves the file
  // unchanged.
  if (!MacroStoreExists(path) || names.empty()) return false;
  vq::IniWriteScope scope;
  RewriteMacroList(path, listSection, names);
  if (selected) {
    // A selected macro with no steps loses its section instead of keeping "ItemCount" 0.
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
  vq::IniWriteScope scope;
  RewriteMacroList(path, listSection, names);
  RewriteMacroSection(path, current);
  return true;
}

bool MacroStoreRecordedWrite(const std::wstring& path, const std::wstring& listSection,
                             const std::vector<std::wstring>& names,
                             const std::vector<std::wstring>& recordedArray) {
  if (!MacroStoreExists(path) || recordedArray.empty()) return false;
  vq::IniWriteScope scope;
  MacroSectionImage macro;
  macro.name = recordedArray[0];
  // The array is [0] name, [1] delay tick as text, [2] loop text, [3..] steps; missing tail
  // entries keep the image's defaults.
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
  vq::IniWriteScope scope;
  // The list is rewritten before the section goes; the file is not tested here, and the writes
  // create it if it is missing.
  RewriteMacroList(path, listSection, remainingNames);
  DeleteMacroSection(path, deletedName);
}
