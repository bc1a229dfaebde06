// Text conversions at the edges of the program.  In memory all text is
// UTF-32 (wchar_t); files, HID strings and X11 use UTF-8 or UTF-16.
// Invalid input never throws: bad sequences become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace vq {

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);
std::u16string WideToUtf16(std::wstring_view text);  // surrogate pairs above U+FFFF
std::wstring Utf16ToWide(std::u16string_view text);  // lone surrogates become U+FFFD

// Simple one-to-one case mapping of the whole of Unicode, whatever the
// process locale (file names, CompareNoCase and MakeUpper/MakeLower use it).
wchar_t ToLowerChar(wchar_t ch);
wchar_t ToUpperChar(wchar_t ch);

}  // namespace vq
