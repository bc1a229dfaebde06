// The one mapping every path of the program goes through.
//
// The program builds Windows-style paths ("<module folder>\Skins\Logo.png",
// "/skins/main.png", "Update\Update.exe").  MapPath turns them into a Linux
// path: '\' becomes '/', doubled separators collapse, and each component is
// matched against what exists on disk, exact match first, then
// case-insensitively.  Components that do not exist are kept as written, so
// a file can be created under a mapped path.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace vq {

std::wstring MapPath(const std::wstring& windowsPath);
std::string MapPathUtf8(const std::wstring& windowsPath);  // for libc calls

}  // namespace vq

BOOL PathFileExistsW(LPCWSTR path);

// The program file's path, as Windows gives it: the real executable path
// (from /proc/self/exe), or the one set by SetModuleFileNameForTesting.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

namespace vq {
// Tests pretend the program lives elsewhere (an empty string restores it).
void SetModuleFileNameForTesting(const std::wstring& path);
}  // namespace vq
