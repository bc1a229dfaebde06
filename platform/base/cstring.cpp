/*
 * Implements CString as a thin wrapper over a std::wstring s_ that always holds the characters.
 * Null pointers act as empty strings, and positions and counts are clamped to the string, or an
 * out-of-range write is ignored. Case folding uses vq::ToLowerChar and vq::ToUpperChar, the same
 * folding _wcsicmp applies. Formatting builds its text in a separate string through
 * vq::FormatAppendV before it touches s_. CStringArray wraps a std::vector<CString> with MFC index
 * rules.
 */
#include "platform/base/cstring.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "platform/base/unicode.h"

namespace {

std::size_t Len(const wchar_t* text) { return text ? std::wcslen(text) : 0; }

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

wchar_t FoldCase(wchar_t ch) { return vq::ToLowerChar(ch); }

// wcschr would match a NUL against the set's own terminator, so a NUL character and a null set
// both count as not in the set.
bool InSet(wchar_t ch, const wchar_t* set) { return set && ch != 0 && std::wcschr(set, ch) != nullptr; }

bool IsSpace(wchar_t ch) { return std::iswspace(static_cast<wint_t>(ch)) != 0; }

}  // namespace

// ------------------------------------------------------------------ CString

CString::CString(const wchar_t* text) : s_(text ? text : L"") {}

// A null text or a non-positive length leaves the string empty.
CString::CString(const wchar_t* text, int length) {
  if (text && length > 0) s_.assign(text, static_cast<std::size_t>(length));
}

CString::CString(const char* utf8) {
  if (utf8) s_ = vq::Utf8ToWide(utf8);
}

CString::CString(const char* utf8, int length) {
  if (utf8 && length > 0) s_ = vq::Utf8ToWide(std::string_view(utf8, static_cast<std::size_t>(length)));
}

CString::CString(wchar_t ch, int repeat) {
  if (repeat > 0) s_.assign(static_cast<std::size_t>(repeat), ch);
}

CString& CString::operator=(const wchar_t* text) {
  if (text)
    s_ = text;  // may point into s_ itself: assign copes with that
  else
    s_.clear();
  return *this;
}

CString& CString::operator=(const char* utf8) {
  s_ = utf8 ? vq::Utf8ToWide(utf8) : std::wstring();
  return *this;
}

CString& CString::operator=(wchar_t ch) {
  s_.assign(1, ch);
  return *this;
}

CString& CString::operator=(const std::wstring& text) {
  s_ = text;
  return *this;
}

// Both bounds are checked, so a negative index reads as L'\0' as well.
wchar_t CString::GetAt(int index) const {
  return index >= 0 && index < GetLength() ? s_[static_cast<std::size_t>(index)] : L'\0';
}

void CString::SetAt(int index, wchar_t ch) {
  if (index >= 0 && index < GetLength()) s_[static_cast<std::size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text) {
  s_ += text.s_;
  return *this;
}

CString& CString::operator+=(const wchar_t* text) {
  if (text) s_.append(text);
  return *this;
}

CString& CString::operator+=(const char* utf8) {
  if (utf8) s_ += vq::Utf8ToWide(utf8);
  return *this;
}

CString& CString::operator+=(wchar_t ch) {
  s_ += ch;
  return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }

CString operator+(const CString& a, const wchar_t* b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const wchar_t* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, wchar_t b) { return CString(a.s_ + b); }

CString operator+(wchar_t a, const CString& b) { return CString(a + b.s_); }

int CString::Compare(const wchar_t* text) const { return std::wcscmp(s_.c_str(), text ? text : L""); }

// Goes through _wcsicmp, which folds each character with ToLowerChar and returns -1, 0 or 1.
int CString::CompareNoCase(const wchar_t* text) const { return _wcsicmp(s_.c_str(), text ? text : L""); }

// A start equal to the length gives -1 here, while the substring overload accepts it:
// "ab".Find(L"", 2) returns 2.
int CString::Find(wchar_t ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  auto pos = s_.find(ch, static_cast<std::size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const wchar_t* sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  auto pos = s_.find(sub, static_cast<std::size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const {
  auto pos = s_.rfind(ch);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

// A null or empty set finds nothing.
int CString::FindOneOf(const wchar_t* charSet) const {
  if (!charSet || !*charSet) return -1;
  auto pos = s_.find_first_of(charSet);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

CString CString::Mid(int first) const { return Mid(first, INT_MAX); }

// Both arguments are clamped. "hello".Mid(3, 10) gives "lo", and Mid(-2, 2) starts at 0 and gives
// "he".
CString CString::Mid(int first, int count) const {
  first = Clamp(first, 0, GetLength());
  count = Clamp(count, 0, GetLength() - first);
  return CString(s_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

// "hello".Right(3) becomes Mid(2, 3), which is "llo"; a count above the length returns the whole
// string.
CString CString::Right(int count) const {
  count = Clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

// A null set matches nothing, so the span is empty; SpanExcluding with a null set takes the whole
// string.
CString CString::SpanIncluding(const wchar_t* charSet) const {
  int n = 0;
  while (n < GetLength() && InSet(s_[static_cast<std::size_t>(n)], charSet)) ++n;
  return Left(n);
}

CString CString::SpanExcluding(const wchar_t* charSet) const {
  int n = 0;
  while (n < GetLength() && !InSet(s_[static_cast<std::size_t>(n)], charSet)) ++n;
  return Left(n);
}

// Runs of delimiters are skipped, so no empty token is returned. For "a,,b" with L",": start 0
// gives "a" and start 2; then "b" and start 5; then an empty string and start -1.
CString CString::Tokenize(const wchar_t* tokens, int& start) const {
  if (start < 0 || start >= GetLength()) {
    start = -1;
    return CString();
  }
  if (!tokens || !*tokens) {  // no delimiters: the rest is the last token
    CString rest = Mid(start);
    // Setting start to the length plus one makes the next call take the end branch.
    start = GetLength() + 1;
    return rest;
  }
  int from = start;
  while (from < GetLength() && InSet(s_[static_cast<std::size_t>(from)], tokens)) ++from;
  // Only delimiters remain, so the call reports the end rather than an empty token.
  if (from >= GetLength()) {
    start = -1;
    return CString();
  }
  int until = from;
  while (until < GetLength() && !InSet(s_[static_cast<std::size_t>(until)], tokens)) ++until;
  start = until + 1;
  return Mid(from, until - from);
}

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
  if (oldCh == newCh) return 0;
  int n = 0;
  for (auto& c : s_) {
    if (c == oldCh) {
      c = newCh;
      ++n;
    }
  }
  return n;
}

// Matches do not overlap: the scan resumes after each hit, so replacing "aa" with "b" in "aaa"
// gives "ba" and returns 1.
int CString::Replace(const wchar_t* oldText, const wchar_t* newText) {
  const std::size_t oldLen = Len(oldText);
  if (oldLen == 0) return 0;
  const std::wstring from(oldText, oldLen);
  const std::wstring to(newText ? newText : L"");
  std::wstring result;
  int n = 0;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = s_.find(from, pos);
    if (hit == std::wstring::npos) break;
    result.append(s_, pos, hit - pos);
    result += to;
    pos = hit + oldLen;
    ++n;
  }
  // When nothing matched, s_ is left unchanged.
  if (n == 0) return 0;
  result.append(s_, pos, std::wstring::npos);
  s_ = std::move(result);
  return n;
}

int CString::Remove(wchar_t ch) {
  const std::size_t before = s_.size();
  // std::erase (C++20) removes every occurrence in one pass.
  std::erase(s_, ch);
  return static_cast<int>(before - s_.size());
}

// The index is clamped, so any index past the end appends and a negative one prepends.
int CString::Insert(int index, wchar_t ch) {
  index = Clamp(index, 0, GetLength());
  s_.insert(static_cast<std::size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const wchar_t* text) {
  index = Clamp(index, 0, GetLength());
  if (text) s_.insert(static_cast<std::size_t>(index), std::wstring(text));
  return GetLength();
}

// "hello".Delete(3, 10) erases 2 characters, leaving "hel", and returns 3.
int CString::Delete(int index, int count) {
  index = Clamp(index, 0, GetLength());
  count = Clamp(count, 0, GetLength() - index);
  s_.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  return GetLength();
}

CString& CString::MakeUpper() {
  for (auto& c : s_) c = vq::ToUpperChar(c);
  return *this;
}

CString& CString::MakeLower() {
  for (auto& c : s_) c = FoldCase(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(s_.begin(), s_.end());
  return *this;
}

CString& CString::TrimLeft() {
  std::size_t i = 0;
  while (i < s_.size() && IsSpace(s_[i])) ++i;
  s_.erase(0, i);
  return *this;
}

// The character becomes a one-element, NUL-terminated set. With L'\0' the set is empty and nothing
// is trimmed.
CString& CString::TrimLeft(wchar_t ch) {
  const wchar_t set[2] = {ch, 0};
  return TrimLeft(set);
}

CString& CString::TrimLeft(const wchar_t* chars) {
  std::size_t i = 0;
  while (i < s_.size() && InSet(s_[i], chars)) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  std::size_t n = s_.size();
  while (n > 0 && IsSpace(s_[n - 1])) --n;
  s_.resize(n);
  return *this;
}

CString& CString::TrimRight(wchar_t ch) {
  const wchar_t set[2] = {ch, 0};
  return TrimRight(set);
}

CString& CString::TrimRight(const wchar_t* chars) {
  std::size_t n = s_.size();
  while (n > 0 && InSet(s_[n - 1], chars)) --n;
  s_.resize(n);
  return *this;
}

// Trims the right end first and then the left; either order gives the same result.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const wchar_t* chars) { return TrimRight(chars).TrimLeft(chars); }

void CString::FormatV(const wchar_t* format, va_list args) {
  std::wstring text;
  vq::FormatAppendV(text, format, args);  // the arguments may point into s_
  s_ = std::move(text);
}

// Formatting into a temporary keeps s_ unchanged while arguments that point into it are read.
void CString::AppendFormatV(const wchar_t* format, va_list args) {
  std::wstring text;
  vq::FormatAppendV(text, format, args);
  s_ += text;
}

// The variadic bridge behind the Format template, which has already passed each argument through
// FormatArg.
void CString::FormatRaw(const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  FormatV(format, ap);
  va_end(ap);
}

void CString::AppendFormatRaw(const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  AppendFormatV(format, ap);
  va_end(ap);
}

// The pointer is valid until s_ reallocates, which any later change of length can cause.
wchar_t* CString::GetBuffer() { return s_.data(); }

// Grows with NULs but never shrinks, so existing characters stay.
wchar_t* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) s_.resize(static_cast<std::size_t>(minLength), L'\0');
  return s_.data();
}

wchar_t* CString::GetBufferSetLength(int length) {
  s_.resize(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  return s_.data();
}

// After GetBuffer(10) and writing "abc" and a NUL, ReleaseBuffer() sets the length to 3. A
// newLength above the current size is capped and never grows the string.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    s_.resize(std::wcslen(s_.c_str()));  // s_ is always NUL-terminated
  } else {
    s_.resize(std::min(static_cast<std::size_t>(newLength), s_.size()));
  }
}

// ------------------------------------------------------------- CStringArray

void CStringArray::SetSize(INT_PTR size) { items_.resize(static_cast<std::size_t>(std::max<INT_PTR>(size, 0))); }

const CString& CStringArray::GetAt(INT_PTR index) const {
  // Every out-of-range read returns this one shared empty string, which lives for the whole
  // program.
  static const CString empty;
  return index >= 0 && index < GetSize() ? items_[static_cast<std::size_t>(index)] : empty;
}

void CStringArray::SetAt(INT_PTR index, const CString& text) {
  if (index >= 0 && index < GetSize()) items_[static_cast<std::size_t>(index)] = text;
}

// A negative index is treated as 0. An index past the end grows the array with empty strings, so
// ElementAt(5) on a size-2 array leaves size 6.
CString& CStringArray::ElementAt(INT_PTR index) {
  if (index < 0) index = 0;
  if (index >= GetSize()) items_.resize(static_cast<std::size_t>(index) + 1);
  return items_[static_cast<std::size_t>(index)];
}

INT_PTR CStringArray::Add(const CString& text) {
  items_.push_back(text);
  return GetSize() - 1;
}

INT_PTR CStringArray::Append(const CStringArray& other) {
  const INT_PTR first = GetSize();
  // Appending an array to itself first copies its elements, because inserting from its own range
  // while it grows would use invalidated iterators.
  if (&other == this) {
    const std::vector<CString> copy = other.items_;
    items_.insert(items_.end(), copy.begin(), copy.end());
  } else {
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
  }
  // Returns the index of the first appended element, which is the old size.
  return first;
}

void CStringArray::Copy(const CStringArray& other) {
  if (&other != this) items_ = other.items_;
}

// An index past the end pads with empty strings first: on a size-2 array, InsertAt(4, x, 2) leaves
// size 6.
void CStringArray::InsertAt(INT_PTR index, const CString& text, INT_PTR count) {
  if (index < 0 || count <= 0) return;
  if (index > GetSize()) items_.resize(static_cast<std::size_t>(index));  // MFC grows the array
  const CString copy(text);                                               // text may be an element of this array
  items_.insert(items_.begin() + index, static_cast<std::size_t>(count), copy);
}

void CStringArray::RemoveAt(INT_PTR index, INT_PTR count) {
  if (index < 0 || index >= GetSize() || count <= 0) return;
  // The count is clamped to the tail, so RemoveAt(3, 10) on five elements removes two.
  count = std::min(count, GetSize() - index);
  items_.erase(items_.begin() + index, items_.begin() + index + count);
}
