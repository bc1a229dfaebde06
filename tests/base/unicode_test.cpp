/*
 * Tests conversion between wide strings and UTF-8 or UTF-16. A round trip covers characters of one
 * to four UTF-8 bytes, and the other test covers invalid input, which becomes U+FFFD replacement
 * characters.
 */
#include "platform/base/unicode.h"

#include <gtest/gtest.h>

namespace {

TEST(Unicode, RoundTripsEveryPlane) {
  const std::wstring text = L"A\u00E9\u4E2D\U0001F600";
  EXPECT_EQ(vq::WideToUtf8(text), "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(vq::Utf8ToWide(vq::WideToUtf8(text)), text);
  // The character above U+FFFF becomes a surrogate pair in UTF-16 and comes back as one wchar_t,
  // so wchar_t is expected to hold whole code points.
  const std::u16string u16 = vq::WideToUtf16(text);
  EXPECT_EQ(u16, (std::u16string{u'A', 0x00E9, 0x4E2D, 0xD83D, 0xDE00}));
  EXPECT_EQ(vq::Utf16ToWide(u16), text);
}

TEST(Unicode, BadInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::wstring want;
  };
  // A sequence cut short yields one replacement, even when ASCII follows. Overlong, surrogate and
  // out-of-range sequences yield one replacement per byte.
  const Case cases[] = {
      {"a\xFF"
       "b",
       L"a\uFFFDb"},
      {"\xC0\xAF", L"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE4\xB8", L"\uFFFD"},                  // truncated at the end
      {"\xE4\xB8"
       "A",
       L"\uFFFDA"},                                       // truncated before ASCII
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(vq::Utf8ToWide(c.utf8), c.want);
  // Each unpaired surrogate becomes one replacement, and its neighbours are kept.
  EXPECT_EQ(vq::Utf16ToWide(std::u16string{0xD800, u'x', 0xDC00}), L"\uFFFDx\uFFFD");
  // Surrogates and values above 0x10FFFF are not characters, so each becomes U+FFFD, which is
  // three bytes in UTF-8.
  const std::wstring notChars{static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)};
  EXPECT_EQ(vq::WideToUtf8(notChars), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(vq::WideToUtf16(notChars), (std::u16string{0xFFFD, 0xFFFD}));
}

}  // namespace
