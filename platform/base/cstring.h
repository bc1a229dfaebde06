// CString and CStringArray with the MFC operations the program uses, over
// std::wstring; plus the printf-style formatting and the small C runtime
// helpers (_wtoi, _wcsicmp, ...) of the wide-character world.
//
// Formatting follows the Windows wide-character printf family:
//   %s %ls %ws   a wide string (const wchar_t*)
//   %S %hs       a narrow UTF-8 string (const char*)
//   %c %lc %wc   a wide character;  %C %hc  a narrow one
//   %d %i %u %o %x %X   int-sized; 'l' is 32 bits as on Windows,
//                       'll' / 'I64' 64 bits, 'I' / 'z' / 't' / 'j' pointer-sized
//   %f %F %e %E %g %G %a %A   double;  %p  a pointer in 16 hex digits;  %%
// with flags "-+ #0", a width and a precision (numbers or '*').  A null
// string argument prints "(null)"; %n writes nothing.  The template
// front-ends accept CString and std::wstring arguments for %s directly.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/types.h"

class CString;

namespace vq {

// The formatter behind CString::Format and FormatW.
void FormatAppendV(std::wstring& out, const wchar_t* format, va_list args);
void FormatAppend(std::wstring& out, const wchar_t* format, ...);

// Writes at most count-1 characters and a terminating NUL to buffer.  Returns
// the number of characters written (without the NUL), or -1 when the text
// did not fit (the buffer then holds as much as fitted, terminated).
int FormatWV(wchar_t* buffer, std::size_t count, const wchar_t* format, va_list args);
int FormatWRaw(wchar_t* buffer, std::size_t count, const wchar_t* format, ...);

// Turns the arguments a caller may write (CString, std::wstring, string
// literals, numbers) into what passes through a C variable argument list.
template <typename T>
auto FormatArg(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, CString>) {
    return static_cast<const wchar_t*>(value);
  } else if constexpr (std::is_same_v<U, std::wstring>) {
    return value.c_str();
  } else if constexpr (std::is_same_v<U, std::string>) {
    return value.c_str();
  } else {
    static_assert(std::is_trivially_copyable_v<U> || std::is_array_v<U>, "this type cannot be formatted");
    return value;
  }
}

// swprintf with the rules above.
template <typename... Args>
int FormatW(wchar_t* buffer, std::size_t count, const wchar_t* format, const Args&... args) {
  return FormatWRaw(buffer, count, format, FormatArg(args)...);
}

}  // namespace vq

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const wchar_t* text);  // NULL gives an empty string
  CString(const wchar_t* text, int length);
  CString(const char* utf8);  // NULL gives an empty string
  CString(const char* utf8, int length);
  explicit CString(wchar_t ch, int repeat = 1);
  CString(const std::wstring& text) : s_(text) {}
  CString(std::wstring&& text) : s_(std::move(text)) {}
  explicit CString(std::wstring_view text) : s_(text) {}

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const wchar_t* text);
  CString& operator=(const char* utf8);
  CString& operator=(wchar_t ch);
  CString& operator=(const std::wstring& text);

  // Access.
  operator const wchar_t*() const { return s_.c_str(); }
  const wchar_t* GetString() const { return s_.c_str(); }
  const std::wstring& str() const { return s_; }
  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  // An index outside the string reads as L'\0'; SetAt outside it does nothing.
  wchar_t GetAt(int index) const;
  void SetAt(int index, wchar_t ch);
  wchar_t operator[](int index) const { return GetAt(index); }

  // Concatenation.
  CString& operator+=(const CString& text);
  CString& operator+=(const wchar_t* text);
  CString& operator+=(const char* utf8);
  CString& operator+=(wchar_t ch);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const wchar_t* b);
  friend CString operator+(const wchar_t* a, const CString& b);
  friend CString operator+(const CString& a, wchar_t b);
  friend CString operator+(wchar_t a, const CString& b);

  // Comparison: Compare is ordinal, CompareNoCase folds case per character.
  int Compare(const wchar_t* text) const;
  int CompareNoCase(const wchar_t* text) const;
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
  friend bool operator==(const wchar_t* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return a.s_ != b.s_; }
  friend bool operator!=(const CString& a, const wchar_t* b) { return a.Compare(b) != 0; }
  friend bool operator!=(const wchar_t* a, const CString& b) { return b.Compare(a) != 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }
  friend bool operator<(const CString& a, const wchar_t* b) { return a.Compare(b) < 0; }
  friend bool operator<(const wchar_t* a, const CString& b) { return b.Compare(a) > 0; }
  friend bool operator>(const CString& a, const CString& b) { return b.s_ < a.s_; }

  // Searching: indexes, or -1 when not found.
  int Find(wchar_t ch, int start = 0) const;
  int Find(const wchar_t* sub, int start = 0) const;
  int ReverseFind(wchar_t ch) const;
  int FindOneOf(const wchar_t* charSet) const;

  // Extraction (counts and positions are clamped to the string).
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const wchar_t* charSet) const;
  CString SpanExcluding(const wchar_t* charSet) const;
  // The next token after start; start moves past it, to -1 at the end.
  CString Tokenize(const wchar_t* tokens, int& start) const;

  // Modification.  Replace and Remove return the number of replacements;
  // Insert and Delete the new length.
  int Replace(wchar_t oldCh, wchar_t newCh);
  int Replace(const wchar_t* oldText, const wchar_t* newText);
  int Remove(wchar_t ch);
  int Insert(int index, wchar_t ch);
  int Insert(int index, const wchar_t* text);
  int Delete(int index, int count = 1);
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& Trim(wchar_t ch);
  CString& Trim(const wchar_t* chars);
  CString& TrimLeft();
  CString& TrimLeft(wchar_t ch);
  CString& TrimLeft(const wchar_t* chars);
  CString& TrimRight();
  CString& TrimRight(wchar_t ch);
  CString& TrimRight(const wchar_t* chars);

  // Formatting (rules at the top of this file).
  template <typename... Args>
  void Format(const wchar_t* format, const Args&... args) {
    FormatRaw(format, vq::FormatArg(args)...);
  }
  template <typename... Args>
  void AppendFormat(const wchar_t* format, const Args&... args) {
    AppendFormatRaw(format, vq::FormatArg(args)...);
  }
  void FormatV(const wchar_t* format, va_list args);
  void AppendFormatV(const wchar_t* format, va_list args);

  // Direct buffer access.  GetBuffer(n) gives room for at least n characters
  // and a NUL; ReleaseBuffer(-1) takes the length up to the first NUL,
  // ReleaseBuffer(n) sets it to n.  Call ReleaseBuffer before any other
  // member function.
  wchar_t* GetBuffer();
  wchar_t* GetBuffer(int minLength);
  wchar_t* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  void FormatRaw(const wchar_t* format, ...);
  void AppendFormatRaw(const wchar_t* format, ...);

  std::wstring s_;
};

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>()(s.str()); }
};

// A growable array of CString, indexed by INT_PTR as in MFC.  GetAt and the
// const operator[] read an index outside the array as an empty string;
// SetAt, RemoveAt and InsertAt ignore what lies outside it.
class CStringArray {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(items_.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  void SetSize(INT_PTR size);

  const CString& GetAt(INT_PTR index) const;
  void SetAt(INT_PTR index, const CString& text);
  // A reference to an element; an index outside the array grows it first.
  CString& ElementAt(INT_PTR index);
  CString& operator[](INT_PTR index) { return ElementAt(index); }
  const CString& operator[](INT_PTR index) const { return GetAt(index); }

  INT_PTR Add(const CString& text);
  INT_PTR Append(const CStringArray& other);
  void Copy(const CStringArray& other);
  void InsertAt(INT_PTR index, const CString& text, INT_PTR count = 1);
  void RemoveAt(INT_PTR index, INT_PTR count = 1);
  void RemoveAll() { items_.clear(); }

 private:
  std::vector<CString> items_;
};

// The C runtime's wide-character conversions and comparisons.  _wtoi and
// _wtol skip leading white space, take an optional sign and the digits that
// follow, and saturate at the limits of int / 32-bit long.
int _wtoi(const wchar_t* text);
LONG _wtol(const wchar_t* text);
LONGLONG _wtoi64(const wchar_t* text);
double _wtof(const wchar_t* text);
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t count);
