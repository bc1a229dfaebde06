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

}  // namespace vq
