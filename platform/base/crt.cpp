// The C runtime's wide-character helpers the program uses (_wtoi, _wtol,
// _wtoi64, _wtof, _wcsicmp, _wcsnicmp).
#include <climits>
#include <cstdint>
#include <cwchar>
#include <cwctype>

#include "platform/base/cstring.h"
#include "platform/base/unicode.h"

namespace {

bool IsSpace(wchar_t ch) { return std::iswspace(static_cast<wint_t>(ch)) != 0; }

// Leading white space, a sign and decimal digits; saturates at [lo, hi].
long long ParseDecimal(const wchar_t* text, long long lo, long long hi) {
  // A null text reads as 0.
  if (!text) return 0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  long long v = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    const int d = *text - L'0';
    if (!negative) {
      // Saturation is checked before multiplying. With INT_MAX, v = 214748364 and d = 7 give
      // 2147483647, but d = 8 gives hi. Once saturated, v stays at hi while the remaining digits
      // are consumed.
      v = v > (hi - d) / 10 ? hi : v * 10 + d;
    } else {
      // A negative number is accumulated downward, so lo is reachable without negating. (lo + d) /
      // 10 truncates toward zero, so with INT_MIN, v = -214748364 and d = 9 saturates to lo.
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

// The maximum count compares up to the first difference or the shared terminator.
int _wcsicmp(const wchar_t* a, const wchar_t* b) { return _wcsnicmp(a, b, static_cast<std::size_t>(-1)); }

int _wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t count) {
  if (!a) a = L"";
  if (!b) b = L"";
  for (std::size_t i = 0; i < count; ++i) {
    const wchar_t ca = vq::ToLowerChar(a[i]);
    const wchar_t cb = vq::ToLowerChar(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    // Characters are equal at this point, so a NUL means both strings ended together; nothing past
    // the terminator is read.
    if (ca == 0) return 0;
  }
  return 0;
}
