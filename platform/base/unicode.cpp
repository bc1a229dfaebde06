/*
 * Converts between the program's UTF-32 wchar_t text and UTF-8 or UTF-16, and maps case one
 * character at a time. Each direction replaces anything that is not a valid code point with U+FFFD
 * instead of failing, so no input is rejected and the output is well formed. ASCII case mapping is
 * done inline; other characters go through a C.UTF-8 locale that is created once and shared by all
 * threads.
 */
#include "platform/base/unicode.h"

#include <locale.h>
#include <wctype.h>

namespace vq {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// A code point as it may appear in wchar_t text: surrogates and values
// beyond U+10FFFF are not characters and become U+FFFD.
char32_t Valid(char32_t c) { return (IsSurrogate(c) || c > 0x10FFFF) ? kReplacement : c; }

// Example: U+00E9 takes the two-byte branch and gives C3 A9; U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  c = Valid(c);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t ch : text) AppendUtf8(out, static_cast<char32_t>(ch));
  return out;
}

// Decodes UTF-8 strictly: overlong forms, surrogates, values above U+10FFFF
// and truncated sequences each become one U+FFFD per maximal bad subpart,
// and decoding resumes at the next byte that can start a sequence.
std::wstring Utf8ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char b = *p;
    if (b < 0x80) {
      out += static_cast<wchar_t>(b);
      ++p;
      continue;
    }
    int need;
    char32_t c;
    // Narrowing the second byte's range rejects overlong and out-of-range forms at their first bad
    // byte. E0 must be followed by A0..BF, ED by 80..9F (excluding surrogates), F0 by 90..BF, and
    // F4 by 80..8F (nothing above U+10FFFF).
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, c = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3, c = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out += static_cast<wchar_t>(kReplacement);
      ++p;
      continue;
    }
    ++p;
    bool ok = true;
    for (int i = 0; i < need; ++i) {
      const unsigned char lower = i == 0 ? lo : 0x80;
      const unsigned char upper = i == 0 ? hi : 0xBF;
      // The failing byte is not consumed: for F0 28 the F0 yields U+FFFD, and 28 is then read
      // again as '('.
      if (p >= end || *p < lower || *p > upper) {
        ok = false;
        break;
      }
      c = (c << 6) | (*p++ & 0x3F);
    }
    out += static_cast<wchar_t>(ok ? c : kReplacement);
  }
  return out;
}

std::u16string WideToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t ch : text) {
    char32_t c = Valid(static_cast<char32_t>(ch));
    // Example: U+1F600 minus 0x10000 is 0xF600, giving the pair D83D DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::wstring Utf16ToWide(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // A high surrogate counts only when a low one follows it; any other surrogate, lone or
    // reversed, becomes U+FFFD on its own.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += static_cast<wchar_t>(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out += static_cast<wchar_t>(kReplacement);
    } else {
      out += static_cast<wchar_t>(u);
    }
  }
  return out;
}

namespace {

// The C.UTF-8 locale's character tables; the plain C locale's (ASCII only)
// if it is not installed.
locale_t CaseLocale() {
  // Built once, under the thread-safe initialization of a function-local static, and kept for the
  // whole run.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  }();
  return loc;
}

}  // namespace

wchar_t ToLowerChar(wchar_t ch) {
  // ASCII is mapped without the locale, so it works even when only the C locale is available.
  if (ch < 0x80) return (ch >= L'A' && ch <= L'Z') ? static_cast<wchar_t>(ch + 32) : ch;
  return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(ch), CaseLocale()));
}

wchar_t ToUpperChar(wchar_t ch) {
  if (ch < 0x80) return (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - 32) : ch;
  return static_cast<wchar_t>(towupper_l(static_cast<wint_t>(ch), CaseLocale()));
}

}  // namespace vq
