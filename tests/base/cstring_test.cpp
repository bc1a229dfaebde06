/*
 * Checks the CString emulation and its wide runtime helpers against expected wide literals:
 * printf-style formatting with Windows conversions, the search, slicing and editing methods with
 * clamped or out-of-range arguments, comparison and concatenation, raw buffer access, tokenizing,
 * CStringArray and number parsing. A PrintTo overload makes failures readable.
 */
#include "platform/base/cstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <ostream>

#include "platform/base/unicode.h"

// Converts the wide text to UTF-8 so gtest prints a readable quoted string when an expectation on
// a CString fails.
void PrintTo(const CString& s, std::ostream* os) { *os << '"' << vq::WideToUtf8(s.str()) << '"'; }

namespace {

TEST(CStringFormat, WindowsConversions) {
  const CString name(L"Gun");
  struct Case {
    CString got;
    const wchar_t* want;
  };
  // Formats into a fresh CString and returns it, so each case below is a single Format call made
  // when the array is built.
  auto f = [](const wchar_t* fmt, auto... args) {
    CString s;
    s.Format(fmt, args...);
    return s;
  };
  // Worked values: %hd of 70000 wraps to 70000 - 65536 = 4464 and %hhu of 300 to 44; %5.2f pads
  // 3.14 to width 5; %*d takes its width 4 from the arguments and %.*s its precision 2; %p prints
  // 16 upper-case hex digits; a null %s prints (null).
  const Case cases[] = {
      {f(L"%s=%d", L"Profile", 3), L"Profile=3"},
      {f(L"[%s]", name), L"[Gun]"},                                // a CString for %s
      {f(L"%S|%hs", "narrow", "\xE4\xB8\xAD"), L"narrow|\x4E2D"},  // UTF-8 input
      {f(L"%ls%ws", L"a", L"b"), L"ab"},
      {f(L"%-5s|%5s|%.2s", L"ab", L"cd", L"xyz"), L"ab   |   cd|xy"},
      {f(L"%02x %04XH %X", 0x5, 0xA1, 0xBEEFu), L"05 00A1H BEEF"},
      {f(L"%d %u %ld %lu", -7, 4000000000u, static_cast<LONG>(-1), static_cast<DWORD>(0xFFFFFFFF)),
       L"-7 4000000000 -1 4294967295"},
      {f(L"%lld %I64d %I64u", -5000000000LL, 5000000000LL, 0xFFFFFFFFFFFFFFFFULL),
       L"-5000000000 5000000000 18446744073709551615"},
      {f(L"%hd %hhu", 70000, 300), L"4464 44"},
      {f(L"%c%c%C", L'A', 0x4E2D, 'z'), L"A\x4E2Dz"},
      {f(L"%f %.1f %5.2f", 1.5, 2.26, 3.14159), L"1.500000 2.3  3.14"},
      {f(L"100%%"), L"100%"},
      {f(L"%*d|%-*d|%.*s", 4, 7, 3, 1, 2, L"abc"), L"   7|1  |ab"},
      {f(L"%+d % d %#x %o", 5, 5, 255, 8), L"+5  5 0xff 10"},
      {f(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
      {f(L"%p", reinterpret_cast<void*>(0x12AB)), L"00000000000012AB"},
      {f(L"%q %"), L"%q %"},  // unknown and dangling conversions stay as written
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CStringFormat, AppendFormatAndFormatW) {
  CString s(L"x=");
  s.AppendFormat(L"%d,%s", 12, L"y");
  EXPECT_EQ(s, L"x=12,y");
  // The target is also both arguments, so Format has to read them before it overwrites the string.
  s.Format(L"%s%s", s, s);  // arguments that alias the target
  EXPECT_EQ(s, L"x=12,yx=12,y");

  wchar_t buf[8];
  EXPECT_EQ(vq::FormatW(buf, 8, L"%s-%d", L"ab", 42), 5);
  EXPECT_STREQ(buf, L"ab-42");
  // Ten characters do not fit in eight slots, so -1 is returned and the buffer keeps the first
  // seven plus a terminator.
  EXPECT_EQ(vq::FormatW(buf, 8, L"%s", L"0123456789"), -1);  // truncated but terminated
  EXPECT_STREQ(buf, L"0123456");
}

TEST(CString, SearchAndExtract) {
  const CString s(L"Skins\\Logo.png");
  EXPECT_EQ(s.Find(L'\\'), 5);
  EXPECT_EQ(s.Find(L'o', 8), 9);
  EXPECT_EQ(s.Find(L'o', 100), -1);
  EXPECT_EQ(s.Find(L"Logo"), 6);
  EXPECT_EQ(s.Find(L"logo"), -1);
  EXPECT_EQ(s.Find(L"", 3), 3);
  EXPECT_EQ(s.ReverseFind(L'o'), 9);
  EXPECT_EQ(s.ReverseFind(L'#'), -1);
  EXPECT_EQ(s.FindOneOf(L".\\"), 5);
  EXPECT_EQ(s.Mid(6), L"Logo.png");
  EXPECT_EQ(s.Mid(6, 4), L"Logo");
  // Out-of-range arguments are clamped: a negative start begins at 0, a start past the end gives
  // an empty string, and a long count stops at the end.
  EXPECT_EQ(s.Mid(-3, 2), L"Sk");
  EXPECT_EQ(s.Mid(40, 2), L"");
  EXPECT_EQ(s.Mid(10, 99), L".png");
  EXPECT_EQ(s.Left(5), L"Skins");
  EXPECT_EQ(s.Left(99), s);
  EXPECT_EQ(s.Right(3), L"png");
  EXPECT_EQ(s.Right(-1), L"");
  EXPECT_EQ(s.GetAt(0), L'S');
  EXPECT_EQ(s[99], L'\0');
}

TEST(CString, Modify) {
  CString s(L"a.b.c");
  EXPECT_EQ(s.Replace(L'.', L'/'), 2);
  EXPECT_EQ(s, L"a/b/c");
  EXPECT_EQ(s.Replace(L"/", L"::"), 2);
  EXPECT_EQ(s, L"a::b::c");
  // An empty search string replaces nothing and returns 0, while a null replacement deletes each
  // match.
  EXPECT_EQ(s.Replace(L"", L"x"), 0);
  EXPECT_EQ(s.Replace(L"::", nullptr), 2);
  EXPECT_EQ(s, L"abc");
  // Insert and Delete return the new length, and an insert position past the end appends.
  EXPECT_EQ(s.Insert(1, L'-'), 4);
  EXPECT_EQ(s.Insert(99, L"!!"), 6);
  EXPECT_EQ(s, L"a-bc!!");
  EXPECT_EQ(s.Remove(L'!'), 2);
  EXPECT_EQ(s.Delete(1), 3);
  EXPECT_EQ(s.Delete(2, 50), 2);
  EXPECT_EQ(s, L"ab");
  s.SetAt(1, L'Z');
  s.SetAt(5, L'Q');  // outside: ignored
  EXPECT_EQ(s, L"aZ");
  EXPECT_EQ(CString(L"MiXeD").MakeUpper(), L"MIXED");
  EXPECT_EQ(CString(L"MiXeD").MakeLower(), L"mixed");
  EXPECT_EQ(CString(L"\x00C9\x0434").MakeLower(), L"\x00E9\x0434");
  EXPECT_EQ(CString(L"\x00E9").MakeUpper(), L"\x00C9");
  EXPECT_EQ(CString(L"\x00C9").CompareNoCase(L"\x00E9"), 0);
  EXPECT_EQ(CString(L" \t x y \r\n").Trim(), L"x y");
  EXPECT_EQ(CString(L"  x ").TrimLeft(), L"x ");
  EXPECT_EQ(CString(L"  x ").TrimRight(), L"  x");
  EXPECT_EQ(CString(L"--x-").Trim(L'-'), L"x");
  EXPECT_EQ(CString(L"[x]").Trim(L"[]"), L"x");
}

TEST(CString, CompareAndConcatenate) {
  const CString a(L"Abc");
  EXPECT_TRUE(a == L"Abc");
  EXPECT_TRUE(L"Abc" == a);
  EXPECT_TRUE(a != CString(L"abc"));
  // Compare is case-sensitive, so A sorts before a; CompareNoCase treats a longer string with the
  // same prefix as greater.
  EXPECT_LT(a.Compare(L"abc"), 0);
  EXPECT_EQ(a.CompareNoCase(L"aBC"), 0);
  EXPECT_GT(a.CompareNoCase(L"ab"), 0);
  EXPECT_TRUE(a < L"b");
  std::map<CString, int> m{{L"b", 2}, {L"a", 1}};
  EXPECT_EQ(m.begin()->second, 1);
  EXPECT_EQ(a + L"-" + CString("d") + L'e', L"Abc-de");
  EXPECT_EQ(L'>' + a, L">Abc");
  CString b;
  EXPECT_TRUE(b.IsEmpty());
  b += "x";
  b += L'y';
  b += a;
  EXPECT_EQ(b, L"xyAbc");
  EXPECT_EQ(CString(L'*', 3), L"***");
  EXPECT_EQ(CString(L"abcdef", 3), L"abc");
  EXPECT_EQ(CString(static_cast<const wchar_t*>(nullptr)).GetLength(), 0);
  EXPECT_EQ(std::wcslen(static_cast<LPCWSTR>(a)), 3u);
}

TEST(CString, BufferAccess) {
  CString s(L"ab");
  // The copy writes 11 characters, so GetBuffer(10) must leave room for ten plus the terminator;
  // ReleaseBuffer with no length measures up to the first null.
  wchar_t* p = s.GetBuffer(10);
  std::wcscpy(p, L"0123456789");
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"0123456789");
  p = s.GetBuffer(4);  // never shorter than what it holds
  p[2] = 0;
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"01");
  s.GetBuffer(8);
  s.ReleaseBuffer(1);
  EXPECT_EQ(s, L"0");
}

TEST(CString, Tokenize) {
  const CString s(L",,a, bc,,d,");
  std::vector<CString> got;
  int pos = 0;
  // Leading and repeated delimiters are skipped, and after the last token pos becomes -1, so the
  // loop checks pos before keeping a token.
  for (CString t = s.Tokenize(L", ", pos); pos != -1; t = s.Tokenize(L", ", pos)) got.push_back(t);
  EXPECT_EQ(got, (std::vector<CString>{L"a", L"bc", L"d"}));
  pos = 1;
  // With null delimiters, the rest of the string from pos is one token; the next call returns
  // empty and sets pos to -1.
  EXPECT_EQ(s.Tokenize(nullptr, pos), L",a, bc,,d,");
  EXPECT_EQ(s.Tokenize(nullptr, pos), L"");
  EXPECT_EQ(pos, -1);
}

TEST(CStringArray, Operations) {
  CStringArray a;
  EXPECT_EQ(a.Add(L"one"), 0);
  EXPECT_EQ(a.Add(L"three"), 1);
  a.InsertAt(1, L"two");
  a.InsertAt(3, L"x", 2);
  EXPECT_EQ(a.GetSize(), 5);
  a.RemoveAt(3, 2);
  EXPECT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a[1], L"two");
  a.SetAt(2, L"3");
  a.ElementAt(0) += L"!";
  EXPECT_EQ(a.GetAt(0), L"one!");
  EXPECT_EQ(a.GetAt(2), L"3");
  EXPECT_EQ(a.GetAt(7), L"");  // outside: empty
  a.RemoveAt(9);               // outside: ignored
  CStringArray b;
  b.Copy(a);
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(b.GetSize(), 3);
  EXPECT_EQ(b[2], L"3");
}

TEST(WideRuntime, NumberParsing) {
  struct Case {
    const wchar_t* text;
    long long want;
  };
  const Case cases[] = {{L"42", 42},
                        {L"  -17x", -17},
                        {L"+8", 8},
                        {L"abc", 0},
                        {L"", 0},
                        {L"99999999999", INT_MAX},
                        {L"-99999999999", INT_MIN},
                        {L"\t12 34", 12}};
  for (const auto& c : cases) {
    // Leading whitespace is skipped, parsing stops at the first non-digit, and values beyond 32
    // bits clamp to INT_MAX or INT_MIN for both _wtoi and _wtol.
    EXPECT_EQ(_wtoi(c.text), c.want) << c.text;
    EXPECT_EQ(_wtol(c.text), c.want) << c.text;
  }
  EXPECT_EQ(_wtoi(nullptr), 0);
  EXPECT_EQ(_wtoi64(L"-5000000000"), -5000000000LL);
  EXPECT_EQ(_wcsicmp(L"Skins", L"SKINS"), 0);
  EXPECT_LT(_wcsicmp(L"a", L"B"), 0);
  EXPECT_EQ(_wcsnicmp(L"abcX", L"ABCy", 3), 0);
}

}  // namespace
