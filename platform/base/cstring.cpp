#include "platform/base/cstring.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "platform/base/unicode.h"

namespace {

std::size_t Len(const wchar_t* text) { return text ? std::wcslen(text) : 0; }

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

wchar_t FoldCase(wchar_t ch) { return vq::ToLowerChar(ch); }

bool InSet(wchar_t ch, const wchar_t* set) { return set && ch != 0 && std::wcschr(set, ch) != nullptr; }

bool IsSpace(wchar_t ch) { return std::iswspace(static_cast<wint_t>(ch)) != 0; }

}  // namespace

// ---------------------------------------------------------------- formatting

namespace vq {
namespace {

// Widths and precisions beyond this are taken as this (no text needs more).
constexpr int kMaxWidth = 100000;

enum class Size { kDefault, kChar, kShort, kLong32, kLong64, kPtr, kWide, kNarrow };

struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  bool zero = false;
  int width = -1;
  int precision = -1;
  Size size = Size::kDefault;
};

void Pad(std::wstring& out, std::wstring_view body, const Spec& spec) {
  const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  const std::size_t fill = width > body.size() ? width - body.size() : 0;
  if (!spec.left) out.append(fill, spec.zero ? L'0' : L' ');
  out.append(body);
  if (spec.left) out.append(fill, L' ');
}

// Formats one numeric conversion through the C library's narrow printf, so
// flags, width and precision behave exactly as printf documents them.
template <typename T>
void Numeric(std::wstring& out, const Spec& spec, const char* lengthMod, char conv, T value) {
  std::string f = "%";
  if (spec.left) f += '-';
  if (spec.plus) f += '+';
  if (spec.space) f += ' ';
  if (spec.alt) f += '#';
  if (spec.zero) f += '0';
  if (spec.width >= 0) f += std::to_string(spec.width);
  if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
  f += lengthMod;
  f += conv;
  char small[128];
  int n = std::snprintf(small, sizeof small, f.c_str(), value);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, small + n);
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), f.c_str(), value);
  out.append(big.begin(), big.begin() + n);
}

// The length of a string argument; with a precision, reads no further than
// the characters it allows (the text need not be terminated then).
template <typename C>
std::size_t BoundedLength(const C* s, int precision) {
  std::size_t n = 0;
  while ((precision < 0 || n < static_cast<std::size_t>(precision)) && s[n]) ++n;
  return n;
}

void StringArg(std::wstring& out, const Spec& spec, std::wstring_view text) {
  if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision))
    text = text.substr(0, static_cast<std::size_t>(spec.precision));
  Spec s = spec;
  s.zero = false;
  Pad(out, text, s);
}

}  // namespace

void FormatAppendV(std::wstring& out, const wchar_t* format, va_list args) {
  if (!format) return;
  va_list ap;
  va_copy(ap, args);
  const wchar_t* p = format;
  while (*p) {
    if (*p != L'%') {
      const wchar_t* q = p;
      while (*q && *q != L'%') ++q;
      out.append(p, q);
      p = q;
      continue;
    }
    const wchar_t* start = p++;
    Spec spec;
    for (;; ++p) {
      if (*p == L'-')
        spec.left = true;
      else if (*p == L'+')
        spec.plus = true;
      else if (*p == L' ')
        spec.space = true;
      else if (*p == L'#')
        spec.alt = true;
      else if (*p == L'0')
        spec.zero = true;
      else
        break;
    }
    if (*p == L'*') {
      int w = va_arg(ap, int);
      if (w < 0) {
        spec.left = true;
        w = w == INT_MIN ? INT_MAX : -w;
      }
      spec.width = std::min(w, kMaxWidth);
      ++p;
    } else {
      while (*p >= L'0' && *p <= L'9') {
        spec.width = std::max(spec.width, 0);
        spec.width = std::min(spec.width * 10 + (*p++ - L'0'), kMaxWidth);
      }
    }
    if (*p == L'.') {
      ++p;
      spec.precision = 0;
      if (*p == L'*') {
        spec.precision = std::min(va_arg(ap, int), kMaxWidth);
        ++p;
      } else {
        while (*p >= L'0' && *p <= L'9') spec.precision = std::min(spec.precision * 10 + (*p++ - L'0'), kMaxWidth);
      }
    }
    if (spec.left) spec.zero = false;
    // Size prefixes, Windows meaning.
    if (p[0] == L'h' && p[1] == L'h')
      spec.size = Size::kChar, p += 2;
    else if (p[0] == L'h')
      spec.size = Size::kShort, ++p;
    else if (p[0] == L'l' && p[1] == L'l')
      spec.size = Size::kLong64, p += 2;
    else if (p[0] == L'l')
      spec.size = Size::kLong32, ++p;
    else if (p[0] == L'w')
      spec.size = Size::kWide, ++p;
    else if (p[0] == L'L')
      spec.size = Size::kLong64, ++p;
    else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4')
      spec.size = Size::kLong64, p += 3;
    else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2')
      spec.size = Size::kLong32, p += 3;
    else if (p[0] == L'I' || p[0] == L'z' || p[0] == L't' || p[0] == L'j')
      spec.size = Size::kPtr, ++p;

    const wchar_t conv = *p;
    if (conv == 0) {  // a lone '%' at the end is kept as written
      out.append(start);
      break;
    }
    ++p;
    switch (conv) {
      case L'%': out += L'%'; break;
      case L'd':
      case L'i':
      case L'u':
      case L'o':
      case L'x':
      case L'X': {
        const bool isSigned = conv == L'd' || conv == L'i';
        const char c = static_cast<char>(conv);
        if (spec.size == Size::kLong64 || spec.size == Size::kPtr) {
          long long v = va_arg(ap, long long);
          if (isSigned)
            Numeric(out, spec, "ll", c, v);
          else
            Numeric(out, spec, "ll", c, static_cast<unsigned long long>(v));
        } else {
          int v = va_arg(ap, int);
          if (spec.size == Size::kShort) v = isSigned ? static_cast<short>(v) : static_cast<unsigned short>(v);
          if (spec.size == Size::kChar) v = isSigned ? static_cast<signed char>(v) : static_cast<unsigned char>(v);
          if (isSigned)
            Numeric(out, spec, "", c, v);
          else
            Numeric(out, spec, "", c, static_cast<unsigned>(v));
        }
        break;
      }
      case L'f':
      case L'F':
      case L'e':
      case L'E':
      case L'g':
      case L'G':
      case L'a':
      case L'A': Numeric(out, spec, "", static_cast<char>(conv), va_arg(ap, double)); break;
      case L'p': {
        Spec s = spec;
        s.zero = true;
        s.width = s.width < 0 ? 16 : s.width;
        s.precision = -1;
        Numeric(out, s, "ll", 'X', reinterpret_cast<unsigned long long>(va_arg(ap, void*)));
        break;
      }
      case L'c':
      case L'C': {
        const bool narrow =
            spec.size == Size::kShort || (conv == L'C' && spec.size != Size::kLong32 && spec.size != Size::kWide);
        int v = va_arg(ap, int);
        wchar_t ch = narrow ? static_cast<wchar_t>(static_cast<unsigned char>(v)) : static_cast<wchar_t>(v);
        Spec s = spec;
        s.precision = -1;
        StringArg(out, s, std::wstring_view(&ch, 1));
        break;
      }
      case L's':
      case L'S': {
        const bool narrow =
            spec.size == Size::kShort || (conv == L'S' && spec.size != Size::kLong32 && spec.size != Size::kWide);
        if (narrow) {
          const char* s = va_arg(ap, const char*);
          StringArg(out, spec, s ? Utf8ToWide(std::string_view(s, BoundedLength(s, spec.precision))) : L"(null)");
        } else {
          const wchar_t* s = va_arg(ap, const wchar_t*);
          StringArg(out, spec, s ? std::wstring_view(s, BoundedLength(s, spec.precision)) : L"(null)");
        }
        break;
      }
      case L'n':
        (void)va_arg(ap, void*);  // never written to
        break;
      default:  // unknown conversion: kept as written
        out.append(start, p);
        break;
    }
  }
  va_end(ap);
}

void FormatAppend(std::wstring& out, const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  FormatAppendV(out, format, ap);
  va_end(ap);
}

int FormatWV(wchar_t* buffer, std::size_t count, const wchar_t* format, va_list args) {
  if (!buffer || count == 0) return -1;
  std::wstring text;
  FormatAppendV(text, format, args);
  if (text.size() >= count) {
    std::wmemcpy(buffer, text.data(), count - 1);
    buffer[count - 1] = 0;
    return -1;
  }
  std::wmemcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  return static_cast<int>(text.size());
}

int FormatWRaw(wchar_t* buffer, std::size_t count, const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = FormatWV(buffer, count, format, ap);
  va_end(ap);
  return n;
}

}  // namespace vq

// ------------------------------------------------------------------ CString

CString::CString(const wchar_t* text) : s_(text ? text : L"") {}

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

int CString::CompareNoCase(const wchar_t* text) const { return _wcsicmp(s_.c_str(), text ? text : L""); }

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

int CString::FindOneOf(const wchar_t* charSet) const {
  if (!charSet || !*charSet) return -1;
  auto pos = s_.find_first_of(charSet);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

CString CString::Mid(int first) const { return Mid(first, INT_MAX); }

CString CString::Mid(int first, int count) const {
  first = Clamp(first, 0, GetLength());
  count = Clamp(count, 0, GetLength() - first);
  return CString(s_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  count = Clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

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

CString CString::Tokenize(const wchar_t* tokens, int& start) const {
  if (start < 0 || start >= GetLength()) {
    start = -1;
    return CString();
  }
  if (!tokens || !*tokens) {  // no delimiters: the rest is the last token
    CString rest = Mid(start);
    start = GetLength() + 1;
    return rest;
  }
  int from = start;
  while (from < GetLength() && InSet(s_[static_cast<std::size_t>(from)], tokens)) ++from;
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
  if (n == 0) return 0;
  result.append(s_, pos, std::wstring::npos);
  s_ = std::move(result);
  return n;
}

int CString::Remove(wchar_t ch) {
  const std::size_t before = s_.size();
  std::erase(s_, ch);
  return static_cast<int>(before - s_.size());
}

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

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const wchar_t* chars) { return TrimRight(chars).TrimLeft(chars); }

void CString::FormatV(const wchar_t* format, va_list args) {
  std::wstring text;
  vq::FormatAppendV(text, format, args);  // the arguments may point into s_
  s_ = std::move(text);
}

void CString::AppendFormatV(const wchar_t* format, va_list args) {
  std::wstring text;
  vq::FormatAppendV(text, format, args);
  s_ += text;
}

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

wchar_t* CString::GetBuffer() { return s_.data(); }

wchar_t* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) s_.resize(static_cast<std::size_t>(minLength), L'\0');
  return s_.data();
}

wchar_t* CString::GetBufferSetLength(int length) {
  s_.resize(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  return s_.data();
}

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
  static const CString empty;
  return index >= 0 && index < GetSize() ? items_[static_cast<std::size_t>(index)] : empty;
}

void CStringArray::SetAt(INT_PTR index, const CString& text) {
  if (index >= 0 && index < GetSize()) items_[static_cast<std::size_t>(index)] = text;
}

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
  if (&other == this) {
    const std::vector<CString> copy = other.items_;
    items_.insert(items_.end(), copy.begin(), copy.end());
  } else {
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
  }
  return first;
}

void CStringArray::Copy(const CStringArray& other) {
  if (&other != this) items_ = other.items_;
}

void CStringArray::InsertAt(INT_PTR index, const CString& text, INT_PTR count) {
  if (index < 0 || count <= 0) return;
  if (index > GetSize()) items_.resize(static_cast<std::size_t>(index));  // MFC grows the array
  const CString copy(text);                                               // text may be an element of this array
  items_.insert(items_.begin() + index, static_cast<std::size_t>(count), copy);
}

void CStringArray::RemoveAt(INT_PTR index, INT_PTR count) {
  if (index < 0 || index >= GetSize() || count <= 0) return;
  count = std::min(count, GetSize() - index);
  items_.erase(items_.begin() + index, items_.begin() + index + count);
}

// ---------------------------------------------------------- C runtime bits

namespace {

// Leading white space, a sign and decimal digits; saturates at [lo, hi].
long long ParseDecimal(const wchar_t* text, long long lo, long long hi) {
  if (!text) return 0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  long long v = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    const int d = *text - L'0';
    if (!negative) {
      v = v > (hi - d) / 10 ? hi : v * 10 + d;
    } else {
      v = v < (lo + d) / 10 ? lo : v * 10 - d;
    }
  }
  return v;
}

}  // namespace

int _wtoi(const wchar_t* text) { return static_cast<int>(ParseDecimal(text, INT_MIN, INT_MAX)); }

LONG _wtol(const wchar_t* text) { return static_cast<LONG>(ParseDecimal(text, INT32_MIN, INT32_MAX)); }

LONGLONG _wtoi64(const wchar_t* text) { return ParseDecimal(text, LLONG_MIN, LLONG_MAX); }

double _wtof(const wchar_t* text) { return text ? std::wcstod(text, nullptr) : 0.0; }

int _wcsicmp(const wchar_t* a, const wchar_t* b) { return _wcsnicmp(a, b, static_cast<std::size_t>(-1)); }

int _wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t count) {
  if (!a) a = L"";
  if (!b) b = L"";
  for (std::size_t i = 0; i < count; ++i) {
    const wchar_t ca = FoldCase(a[i]);
    const wchar_t cb = FoldCase(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}
