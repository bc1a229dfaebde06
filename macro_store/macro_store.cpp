#include "macro_store/macro_store.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "platform/base/cstring.h"
#include "platform/base/paths.h"
#include "platform/base/unicode.h"
#include "platform/ini/ini.h"
#include "platform/ini/ini_document.h"

namespace {

std::wstring ReadWithDefault(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                             const wchar_t* fallback) {
  WCHAR buffer[kMacroStoreValueChars];
  GetPrivateProfileStringW(section.c_str(), key.c_str(), fallback, buffer, kMacroStoreValueChars, path.c_str());
  return buffer;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f'; }

// A read trims a value and drops a pair of surrounding quotes.  A step such
// as "   Dn" (a key without a name) would come back as "Dn", so a value that
// would lose characters that way is written inside a pair of quotes.
bool NeedsQuotes(const std::wstring& value) {
  if (value.empty()) return false;
  const bool blankEdge = IsBlank(value.front()) || IsBlank(value.back());
  const bool quoteEdge =
      value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front();
  return blankEdge || quoteEdge;
}

void Write(const std::wstring& path, const std::wstring& section, LPCWSTR key, const std::wstring& value) {
  const std::wstring quoted = NeedsQuotes(value) ? L"\"" + value + L"\"" : std::wstring();
  WritePrivateProfileStringW(section.c_str(), key, quoted.empty() ? value.c_str() : quoted.c_str(), path.c_str());
}

// The keys of a section rewrite, as Write would write them one by one: the
// texts made here (numbers, key names, quoted values) stand in one block,
// the others are the caller's.
class SectionKeys {
 public:
  explicit SectionKeys(std::size_t count) {
    pending_.reserve(count);
    text_.reserve(count * 8);
  }
  // `value` must outlive the write.
  void Add(std::wstring_view key, const std::wstring& value) {
    Pending entry{Span{}, Span{}, &value};
    entry.key = Put(key);
    if (NeedsQuotes(value)) {
      entry.value = Put(L"\"" + value + L"\"");
      entry.caller = nullptr;
    }
    pending_.push_back(entry);
  }
  void AddMade(std::wstring_view key, std::wstring_view value) {
    Pending entry{Put(key), Span{}, nullptr};
    entry.value = Put(value);
    pending_.push_back(entry);
  }
  void WriteTo(const std::wstring& path, const std::wstring& section) const {
    std::vector<std::pair<std::wstring_view, std::wstring_view>> keys;
    keys.reserve(pending_.size());
    const std::wstring_view text(text_);
    for (const Pending& p : pending_)
      keys.emplace_back(text.substr(p.key.at, p.key.length),
                        p.caller ? std::wstring_view(*p.caller) : text.substr(p.value.at, p.value.length));
    vq::WriteIniSection(section.c_str(), keys, path.c_str());
  }

 private:
  struct Span {
    std::size_t at = 0, length = 0;
  };
  struct Pending {
    Span key, value;
    const std::wstring* caller;  // the value, when it is written as it stands
  };
  Span Put(std::wstring_view s) {
    const Span span{text_.size(), s.size()};
    text_.append(s);
    return span;
  }
  std::wstring text_;
  std::vector<Pending> pending_;
};

// "Item%d" of an index, in place: a section rewrite writes one per step.
class ItemKey {
 public:
  explicit ItemKey(int index) {
    wchar_t digits[12];
    int n = 0;
    unsigned value = static_cast<unsigned>(index < 0 ? 0 : index);
    do {
      digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
      value /= 10;
    } while (value != 0);
    std::wmemcpy(text_, L"Item", 4);
    for (int i = 0; i < n; ++i) text_[4 + i] = digits[n - 1 - i];
    text_[4 + n] = L'\0';
  }
  const wchar_t* c_str() const { return text_; }

 private:
  wchar_t text_[17];
};

// A missing key returns the default; a value equal to the first default is
// told apart by a second read with another one.
std::optional<std::wstring> ReadIfPresent(const std::wstring& path, const std::wstring& section, LPCWSTR key) {
  static constexpr const wchar_t* kFirst = L"\x01";
  static constexpr const wchar_t* kSecond = L"\x02";
  WCHAR buffer[kMacroStoreValueChars];
  const DWORD n = GetPrivateProfileStringW(section.c_str(), key, kFirst, buffer, kMacroStoreValueChars, path.c_str());
  if (n != 1 || buffer[0] != kFirst[0]) return std::wstring(buffer, n);
  GetPrivateProfileStringW(section.c_str(), key, kSecond, buffer, kMacroStoreValueChars, path.c_str());
  if (buffer[0] == kSecond[0] && buffer[1] == L'\0') return std::nullopt;
  return std::wstring(kFirst);
}

// The position of an item key ("Item%d", any case, as a read would find
// it), or -1.
int ItemIndexOfKey(std::wstring_view key) {
  if (key.size() < 5 || key.size() > 14) return -1;
  for (int i = 0; i < 4; ++i) {
    // Folded as a read folds names; "Item" itself is ASCII.
    const wchar_t c = key[i];
    const wchar_t folded = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c < 0x80 ? c : vq::ToLowerChar(c);
    if (folded != L"item"[i]) return -1;
  }
  std::wstring_view digits = key.substr(4);
  if (digits.size() > 1 && digits.front() == L'0') return -1;  // "Item%d" never writes leading zeros
  long long n = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return -1;
    n = n * 10 + (c - L'0');
    if (n > INT_MAX) return -1;
  }
  return static_cast<int>(n);
}

// The list section that is not `listSection`.
const wchar_t* OtherListSection(const std::wstring& listSection) {
  return SameMacroSection(listSection, kGunMacroListSection) ? kMacroListSection : kGunMacroListSection;
}

// A section header "[name]" holds the name: it ends at the first "]" and
// at the line's end, and a name of blanks is no name.
bool SectionHeaderHolds(std::wstring_view name) {
  static constexpr std::wstring_view kEnders(L"]\r\n\0", 4);
  return !vq::ini::TrimName(name).empty() && name.find_first_of(kEnders) == std::wstring_view::npos;
}

bool SharesASection(std::wstring_view name, const std::vector<std::wstring>& names) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::wstring& other) { return SameMacroSection(name, other); });
}

}  // namespace

std::wstring MacroStoreIntToText(int value) {
  // "%d", without the cost of a formatted print: the store numbers every step.
  wchar_t digits[16];
  wchar_t* end = digits + 16;
  wchar_t* p = end;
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

std::wstring ReadMacroStoreValue(const std::wstring& path, const std::wstring& section, const std::wstring& key) {
  return ReadWithDefault(path, section, key, L"");
}

std::optional<std::wstring> ReadMacroStoreValueIfPresent(const std::wstring& path, const std::wstring& section,
                                                         const std::wstring& key) {
  return ReadIfPresent(path, section, key.c_str());
}

std::wstring ReadMacroListName(const std::wstring& path, const std::wstring& listSection, int position) {
  return ReadMacroStoreValue(path, listSection, MacroStoreIntToText(position));
}

std::vector<std::wstring> ReadMacroList(const std::wstring& path, const std::wstring& listSection) {
  vq::IniWriteScope scope;  // one look at the file
  std::vector<std::wstring> names;
  int count = _wtoi(ReadMacroStoreValue(path, listSection, kMacroCountKey).c_str());
  if (count > kMaxMacroListPositions) count = kMaxMacroListPositions;
  for (int i = 0; i < count; ++i) names.push_back(ReadMacroListName(path, listSection, i));
  return names;
}

std::vector<std::wstring> MacroSteps::ToVector() const {
  std::vector<std::wstring> steps;
  steps.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) steps.emplace_back((*this)[i]);
  return steps;
}

void MacroSteps::Reserve(std::size_t steps, std::size_t chars) {
  spans_.reserve(steps);
  text_.reserve(chars);
}

void MacroSteps::Set(std::size_t position, std::wstring_view text) {
  // The block stays far below 4 G characters: a file is at most 64 MB.
  const Span span{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(text.size())};
  text_.append(text);
  if (position == spans_.size()) {  // usually the next position: the keys stand in order
    spans_.push_back(span);
    return;
  }
  if (position > spans_.size()) spans_.resize(position + 1);
  spans_[position] = span;
}

MacroStepReader::MacroStepReader(const std::wstring& path, const std::wstring& name, int expected) {
  const auto room = static_cast<std::size_t>(std::clamp(expected, 0, 4096));
  items_.Reserve(room, room * 8);  // most steps are a few characters: "50 ms", "A   Dn"
  found_.reserve(room);
  vq::ForEachIniValue(name.c_str(), path.c_str(), [this](std::wstring_view key, std::wstring_view value) {
    const int index = ItemIndexOfKey(key);
    if (index < 0 || index >= kMaxMacroSteps) return;
    const auto at = static_cast<std::size_t>(index);
    if (at == found_.size()) {
      found_.push_back(true);
    } else if (at < found_.size()) {
      if (found_[at]) return;  // the first key wins, as a read finds it
      found_[at] = true;
    } else {
      found_.resize(at + 1);
      found_[at] = true;
    }
    items_.Set(at, value.substr(0, kMacroStoreValueChars - 1));  // cut as a read cuts it
  });
}

std::optional<std::wstring> MacroStepReader::operator()(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return std::nullopt;
  return std::wstring(items_[static_cast<std::size_t>(index)]);
}

MacroSteps MacroStepReader::TakeSteps(int count) {
  const std::size_t n = std::min(items_.size(), static_cast<std::size_t>(std::max(count, 0)));
  items_.Resize(n);
  found_.clear();
  return std::move(items_);  // leaves the reader empty
}

int ReadMacroItemCount(const std::wstring& path, const std::wstring& name) {
  return _wtoi(ReadMacroStoreValue(path, name, kItemCountKey).c_str());
}

MacroRecord ReadMacro(const std::wstring& path, const std::wstring& name) {
  vq::IniWriteScope scope;  // one look at the file
  MacroRecord macro;
  macro.loopText = ReadMacroStoreValue(path, name, kMacroLoopTimesKey);
  macro.itemCount = ReadMacroItemCount(path, name);
  macro.items = MacroStepReader(path, name, macro.itemCount).TakeSteps(kMaxMacroSteps);
  macro.delayTimeSelStatus = ReadMacroStoreValue(path, name, kDelayTimeSelStatusKey);
  return macro;
}

void RewriteMacroList(const std::wstring& path, const std::wstring& listSection,
                      const std::vector<std::wstring>& names) {
  // "MacroCount" is written before each name, the same value each time.
  SectionKeys keys(names.size() + 1);
  if (names.empty()) {
    keys.AddMade(kMacroCountKey, L"0");
    keys.AddMade(L"0", L"");
  } else {
    keys.AddMade(kMacroCountKey, MacroStoreIntToText(static_cast<int>(names.size())));
    for (std::size_t i = 0; i < names.size(); ++i) keys.Add(MacroStoreIntToText(static_cast<int>(i)), names[i]);
  }
  keys.WriteTo(path, listSection);
}

void RewriteMacroSection(const std::wstring& path, const MacroSectionImage& macro) {
  SectionKeys keys(macro.items.size() + 3);
  keys.AddMade(kDelayTimeSelStatusKey, MacroStoreIntToText(macro.delayTick));
  keys.Add(kMacroLoopTimesKey, macro.loopText);
  keys.AddMade(kItemCountKey, MacroStoreIntToText(static_cast<int>(macro.items.size())));
  for (std::size_t i = 0; i < macro.items.size(); ++i) keys.Add(ItemKey(static_cast<int>(i)).c_str(), macro.items[i]);
  keys.WriteTo(path, macro.name);
}

void DeleteMacroSection(const std::wstring& path, const std::wstring& name) {
  WritePrivateProfileStringW(name.c_str(), nullptr, nullptr, path.c_str());
}

void WriteMacroLoopTimes(const std::wstring& path, const std::wstring& listSection, const std::wstring& name,
                         const std::wstring& loopText) {
  vq::IniWriteScope scope;  // one look at the file
  if (MacroHasOwnSection(path, listSection, name)) Write(path, name, kMacroLoopTimesKey, loopText);
}

bool MacroStoreFullWrite(const std::wstring& path, const std::wstring& listSection,
                         const std::vector<std::wstring>& names, const MacroSectionImage* selected) {
  if (!MacroStoreExists(path) || names.empty()) return false;
  vq::IniWriteScope scope;
  RewriteMacroList(path, listSection, names);
  if (selected && MacroHasOwnSection(path, listSection, selected->name)) {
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
  if (MacroHasOwnSection(path, listSection, current.name)) RewriteMacroSection(path, current);
  return true;
}

bool MacroStoreRecordedWrite(const std::wstring& path, const std::wstring& listSection,
                             const std::vector<std::wstring>& names, const std::vector<std::wstring>& recordedArray) {
  if (!MacroStoreExists(path) || recordedArray.empty()) return false;
  vq::IniWriteScope scope;
  MacroSectionImage macro;
  macro.name = recordedArray[0];
  if (recordedArray.size() > 1) macro.delayTick = _wtoi(recordedArray[1].c_str());
  if (recordedArray.size() > 2) macro.loopText = recordedArray[2];
  if (recordedArray.size() > 3) macro.items.assign(recordedArray.begin() + 3, recordedArray.end());
  RewriteMacroList(path, listSection, names);
  if (MacroHasOwnSection(path, listSection, macro.name)) RewriteMacroSection(path, macro);
  return true;
}

void MacroStoreDeleteMacro(const std::wstring& path, const std::wstring& listSection,
                           const std::vector<std::wstring>& remainingNames, const std::wstring& deletedName) {
  vq::IniWriteScope scope;
  RewriteMacroList(path, listSection, remainingNames);
  MacroStoreDeleteSection(path, listSection, remainingNames, deletedName);
}

bool MacroStoreDeleteSection(const std::wstring& path, const std::wstring& listSection,
                             const std::vector<std::wstring>& names, const std::wstring& name) {
  vq::IniWriteScope scope;  // one look at the file
  if (!MacroHasOwnSection(path, listSection, name) || SharesASection(name, names)) return false;
  DeleteMacroSection(path, name);
  return true;
}

bool SameMacroSection(std::wstring_view a, std::wstring_view b) {
  return vq::ini::NamesEqual(vq::ini::TrimName(a), vq::ini::TrimName(b));
}

bool MacroHasOwnSection(const std::wstring& path, const std::wstring& listSection, std::wstring_view name) {
  if (!SectionHeaderHolds(name)) return false;
  if (SameMacroSection(name, kMacroListSection) || SameMacroSection(name, kGunMacroListSection)) return false;
  return !SharesASection(name, ReadAllMacroListNames(path, OtherListSection(listSection)));
}

bool MacroNameFits(std::wstring_view name, const std::vector<std::wstring>& ownList, int position,
                   const std::vector<std::wstring>& otherList) {
  if (vq::ini::TrimName(name).empty()) return false;
  if (name.find_first_of(L"[]\r\n") != std::wstring_view::npos) return false;
  if (name.size() >= kMacroStoreValueChars) return false;  // the pickers and the compiler would read it cut
  if (SameMacroSection(name, kMacroListSection) || SameMacroSection(name, kGunMacroListSection)) return false;
  for (std::size_t i = 0; i < ownList.size(); ++i)
    if (static_cast<int>(i) != position && SameMacroSection(name, ownList[i])) return false;
  for (const std::wstring& other : otherList)
    if (SameMacroSection(name, other)) return false;
  return true;
}

std::wstring FreeMacroName(const std::wstring& word, int number, const std::vector<std::wstring>& ownList,
                           const std::vector<std::wstring>& otherList) {
  const int position = static_cast<int>(ownList.size());
  for (;; ++number) {
    std::wstring name = word + L"_" + MacroStoreIntToText(number);
    if (MacroNameFits(name, ownList, position, otherList) || number == INT_MAX) return name;
  }
}

bool MacroStoreRenamedWrite(const std::wstring& path, const std::wstring& listSection,
                            const std::vector<std::wstring>& names, const MacroSectionImage& current,
                            const std::wstring& oldName) {
  if (!MacroStoreExists(path) || names.empty()) return false;
  vq::IniWriteScope scope;
  RewriteMacroList(path, listSection, names);
  if (MacroHasOwnSection(path, listSection, current.name)) RewriteMacroSection(path, current);
  MacroStoreDeleteSection(path, listSection, names, oldName);
  return true;
}

int ReadMacroListCount(const std::wstring& path, const std::wstring& listSection) {
  return _wtoi(ReadMacroStoreValue(path, listSection, kMacroCountKey).c_str());
}

MacroListForEditing ReadMacroListForEditing(const std::wstring& path, const std::wstring& listSection) {
  vq::IniWriteScope scope;  // one look at the file
  MacroListForEditing list;
  const int count = ReadMacroListCount(path, listSection);
  // The name keys: decimal, without leading zeros, as the list rewrite
  // writes them; the first key of a position is the one a read finds.  The
  // name is the whole value, up to a NUL as a read ends it.
  std::vector<std::pair<int, std::wstring>> keyed;
  vq::ForEachIniValue(listSection.c_str(), path.c_str(), [&](std::wstring_view key, std::wstring_view value) {
    if (key.empty() || key.size() > 9 || key.find_first_not_of(L"0123456789") != std::wstring_view::npos) return;
    if (key.size() > 1 && key[0] == L'0') return;
    keyed.emplace_back(_wtoi(std::wstring(key).c_str()), std::wstring(value.substr(0, value.find(L'\0'))));
  });
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  keyed.erase(std::unique(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              keyed.end());
  // Names at later keys follow the shown ones; they do not widen the list.
  int positions = std::max(count, 0);
  for (const auto& [position, name] : keyed)
    if (!name.empty() && position < kMaxMacroListPositions) positions = std::max(positions, position + 1);
  list.shown.resize(static_cast<std::size_t>(std::min(positions, kMaxMacroListPositions)));
  for (auto& [position, name] : keyed) {
    if (position < static_cast<int>(list.shown.size()))
      list.shown[static_cast<std::size_t>(position)] = std::move(name);
    else if (position >= kMaxMacroListPositions && !name.empty())
      list.past.push_back(std::move(name));
  }
  return list;
}

std::vector<std::wstring> ReadAllMacroListNames(const std::wstring& path, const std::wstring& listSection) {
  MacroListForEditing list = ReadMacroListForEditing(path, listSection);
  std::vector<std::wstring> names = std::move(list.shown);
  names.insert(names.end(), std::make_move_iterator(list.past.begin()), std::make_move_iterator(list.past.end()));
  return names;
}
