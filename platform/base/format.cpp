// The formatter behind CString::Format and FormatW: the Windows wide-character
// printf family's rules (cstring.h).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/base/cstring.h"
#include "platform/base/unicode.h"

namespace vq {
namespace {

// Widths and precisions beyond this are taken as this (no text needs more).
constexpr int kMaxWidth = 100000;

// What the parser sets: 'hh' kChar, 'h' kShort, 'l' and 'I32' kLong32, 'll', 'L' and 'I64'
// kLong64, a bare 'I', 'z', 't' or 'j' kPtr, 'w' kWide, and kDefault when there is no prefix.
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

// Fills out to spec.width: width 5 and body "ab" gives three fill characters before the body, or
// three spaces after it with '-'. A width of -1, or a body already that wide, gets no fill.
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
  // Rebuilds a narrow format such as "%-8.2f", leaving out width and precision when they are -1.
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
  // snprintf returns the full length even when it truncates, so a result of 128 or more characters
  // is redone in an exactly sized buffer.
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
  // "abcdef" with precision 3 gives 3; with precision -1 it stops at the terminator and gives 6.
  std::size_t n = 0;
  while ((precision < 0 || n < static_cast<std::size_t>(precision)) && s[n]) ++n;
  return n;
}

// Cuts the text to precision characters and clears the zero flag, so strings and characters pad
// only with spaces.
void StringArg(std::wstring& out, const Spec& spec, std::wstring_view text) {
  if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision))
    text = text.substr(0, static_cast<std::size_t>(spec.precision));
  Spec s = spec;
  s.zero = false;
  Pad(out, text, s);
}

}  // namespace

// Literal runs are appended whole. Arguments are read from a copy of args, so the caller's list is
// not advanced and the caller still ends it.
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
    // A '*' width is read before the value; a negative one means left-justify at its magnitude,
    // with INT_MIN taken as INT_MAX before the cap.
    if (*p == L'*') {
      int w = va_arg(ap, int);
      if (w < 0) {
        spec.left = true;
        w = w == INT_MIN ? INT_MAX : -w;
      }
      spec.width = std::min(w, kMaxWidth);
      ++p;
    } else {
      // Width starts at -1, so the first digit lifts it to 0. In "%012d" the first '0' is the zero
      // flag and "12" is the width.
      while (*p >= L'0' && *p <= L'9') {
        spec.width = std::max(spec.width, 0);
        spec.width = std::min(spec.width * 10 + (*p++ - L'0'), kMaxWidth);
      }
    }
    // A '.' with no digits means precision 0; a negative '*' precision stays negative and so
    // counts as absent.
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

    // With no conversion character, everything from the '%', such as "%-5", is copied and parsing
    // ends.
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
        // 64-bit and pointer-sized prefixes read a long long; every other size reads an int,
        // because smaller integers arrive promoted.
        if (spec.size == Size::kLong64 || spec.size == Size::kPtr) {
          long long v = va_arg(ap, long long);
          if (isSigned)
            Numeric(out, spec, "ll", c, v);
          else
            Numeric(out, spec, "ll", c, static_cast<unsigned long long>(v));
        } else {
          int v = va_arg(ap, int);
          // Narrowing and widening back matches printf: %hd of 70000 prints 4464, %hu of -1 prints
          // 65535, and %hhd of 200 prints -56.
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
      // A float argument arrives as a double, so a double is read whatever the prefix.
      case L'A': Numeric(out, spec, "", static_cast<char>(conv), va_arg(ap, double)); break;
      // Uppercase hex, zero-filled to 16 digits unless a width is given: 0x1a2b prints as
      // 0000000000001A2B. Precision is dropped so it cannot cancel the zero fill.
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
        // Windows wide-printf rule: %c is wide and %C narrow, 'h' forces narrow, and 'l' or 'w'
        // forces wide. A narrow value keeps its low byte, so 0x141 prints 'A'.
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
          // A narrow string is decoded as UTF-8 after being bounded to precision bytes, then cut
          // to precision wide characters. A null pointer prints "(null)" under the same rules, so
          // %.3s gives "(nu".
          StringArg(out, spec, s ? Utf8ToWide(std::string_view(s, BoundedLength(s, spec.precision))) : L"(null)");
        } else {
          const wchar_t* s = va_arg(ap, const wchar_t*);
          StringArg(out, spec, s ? std::wstring_view(s, BoundedLength(s, spec.precision)) : L"(null)");
        }
        break;
      }
      // The pointer is read and dropped only to keep later conversions on their own arguments.
      case L'n':
        (void)va_arg(ap, void*);  // never written to
        break;
      // Copies the sequence with its unknown character, e.g. "%5q"; only a '*' inside it has used
      // an argument.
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

// Returns the length written, or -1 for no buffer, a zero count or truncation. With count 4, "abc"
// returns 3, while "hello" stores "hel" plus a terminator and returns -1.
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
