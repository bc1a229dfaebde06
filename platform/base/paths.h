// The one mapping every path of the program goes through.
//
// The program builds Windows-style paths ("<module folder>\Skins\Logo.png",
// "/skins/main.png", "Update\Update.exe").  MapPath turns them into a Linux
// path: '\' becomes '/', doubled separators collapse, and each component is
// matched against what exists on disk, exact match first, then
// case-insensitively (the first match in byte order when several differ
// only in case).  From the first component that does not exist on, the
// rest is kept as written, so a file can be created under a mapped path.
// Relative paths stay relative (to the current directory, as on Windows).
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/types.h"

struct stat;

namespace vq {

std::wstring MapPath(const std::wstring& windowsPath);
std::string MapPathUtf8(const std::wstring& windowsPath);  // for libc calls

// MapPathUtf8 for a caller that stats the file next: when the path exists
// as written (the usual case), the mapping's own stat(2) of it is copied
// into `status` and true returned, so one system call serves both; false
// (status untouched) when the path had to be matched without case or does
// not exist.
bool MapPathUtf8(const std::wstring& windowsPath, std::string& mapped, struct stat& status);

}  // namespace vq

// A file or a folder exists at the mapped path.
BOOL PathFileExistsW(LPCWSTR path);

// The program file's path, as Windows gives it: the real executable path
// (from /proc/self/exe) or the one set by SetModuleFileNameForTesting, with
// '\' as the separator ("\home\me\vq318\VQ318.exe"), so code that takes it
// apart at the last backslash works; MapPath takes it back.  A buffer too
// small gets the truncated, terminated path, the return value is size and
// the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

namespace vq {
// Tests pretend the program lives elsewhere (an empty string restores it).
// Either separator may be used.
void SetModuleFileNameForTesting(const std::wstring& path);
}  // namespace vq

// The C runtime's path splitting and joining.  Both '\' and '/' separate;
// the drive is "X:" when the path starts so (never on Linux paths); dir
// keeps its trailing separator; ext keeps its dot.  Any output may be NULL.
// The _s forms take each buffer's size in characters, fail with EINVAL
// (22) on bad arguments and ERANGE (34) when a part does not fit, and then
// leave every output empty.
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);
int _wsplitpath_s(const wchar_t* path, wchar_t* drive, std::size_t driveSize, wchar_t* dir, std::size_t dirSize,
                  wchar_t* fname, std::size_t fnameSize, wchar_t* ext, std::size_t extSize);
void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext);
int _wmakepath_s(wchar_t* path, std::size_t size, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
                 const wchar_t* ext);

#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
