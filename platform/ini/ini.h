// Private-profile (ini) files with Windows semantics.
//
// Section and key names compare case-insensitively; values are trimmed and
// a matching pair of surrounding quotes is removed on read; a missing file
// reads as empty; writing creates the file, appends a new key at the end of
// its section and a new section at the end of the file; a NULL key deletes
// the section, a NULL value the key.  A section with an empty name is
// written as "[]".
//
// Files are read as UTF-16LE or UTF-16BE with a BOM, or UTF-8 with or
// without one, and rewritten in the encoding (and line ends) they had; new
// files are created as UTF-16LE with a BOM and CRLF line ends.  Every rewrite
// goes through a temporary file in the same folder and a rename, so a crash
// leaves either the old or the new file, never half of one.  A file that is
// not text in one of those encodings (a program file, a damaged file) still
// reads as far as it parses, but is never rewritten: the write fails with
// ERROR_INVALID_DATA and the file stays as it was.  An empty path is no
// file: reads give the default, writes fail.
//
// Paths go through vq::MapPath.  The file is read anew on every call (no
// cache), so other processes' changes are seen at once.
#pragma once

#include "platform/base/types.h"

#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13u
#endif
#ifndef ERROR_DISK_FULL
#define ERROR_DISK_FULL 112u
#endif

// Copies the value of key `keyName` in section `appName` into `buffer` (at
// most size-1 characters, always terminated) and returns the number of
// characters copied.  A missing file, section or key gives `defaultValue`
// (NULL as "").  A NULL appName lists the section names, a NULL keyName the
// section's key names, each terminated, with a second terminator at the end.
DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue,
                               LPWSTR buffer, DWORD size, LPCWSTR fileName);

// Writes `value` as key `keyName` of section `appName`.  keyName NULL
// deletes the whole section, value NULL the key; a deletion never creates a
// file.  Returns FALSE (with GetLastError) when the file could not be
// written; the old file is then unchanged.
BOOL WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR value, LPCWSTR fileName);

// The value of the key as a number, read like _wtoi (platform/base/cstring.h); `defaultValue` when the
// key is missing.
UINT GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName);

