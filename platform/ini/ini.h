// Private-profile (ini) files with Windows semantics.
//
// Section and key names are trimmed of blanks at both ends and compare
// case-insensitively, in every call; values are trimmed and
// a matching pair of surrounding quotes is removed on read; a missing file
// reads as empty; writing creates the file, appends a new key at the end of
// its section and a new section at the end of the file; a NULL key deletes
// the section, a NULL value the key.  A section with an empty name is
// written as "[]".
//
// Files are read as UTF-16LE or UTF-16BE with a BOM, or UTF-8 with or
// without one, and rewritten in the encoding (and line ends) they had; a
// file that is none of these is read in the legacy code page (below), as
// Windows reads a file of its ANSI code page, and rewritten as UTF-16LE
// with a BOM, so no character is lost.  New files are created as UTF-16LE
// with a BOM and CRLF line ends.  Every rewrite goes through a temporary
// file in the same folder, an fsync, a rename and an fsync of the folder,
// so a crash leaves either the old or the new file, never half of one.  A
// file that is not text (a program file, a file with NUL bytes that is not
// UTF-16, a damaged file) still reads as far as it parses, but is never
// edited: the first write that changes it keeps it aside as
// "<file>.damaged" (one copy, the newest; the debug output names both) and
// replaces it by a whole new file: the lines of it that read as text (no
// NUL, no undecodable bytes) with the write made on them.  When it
// cannot be kept aside the write fails and the file stays as it was.  An
// empty path is no file: reads give the default, writes fail.
//
// Paths go through vq::MapPath.  The layer keeps the parsed document of
// the files it has read and checks it against the file at every use (its
// inode, size and modification time; a file read within the file system's
// timestamp granularity of its last change is read again and compared), so
// a change made by another program is seen at the next call.  A call
// outside any write scope (below) stands alone, as on Windows: a read sees
// the file as it is, a write has rewritten the file when it returns.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// (NULL as "") without its trailing blanks.  A NULL appName lists the
// section names, a NULL keyName the section's key names, each terminated,
// with a second terminator at the end; a list that does not fit is cut and
// returns size-2.  Listing the keys of a missing section gives the default.
DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);

// Writes `value` as key `keyName` of section `appName`.  keyName NULL
// deletes the whole section, value NULL the key; a deletion never creates a
// file.  Returns FALSE (with GetLastError) when the file could not be
// written; the old file is then unchanged.
BOOL WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR value, LPCWSTR fileName);

// The value of the key as a number, read like _wtoi (platform/base/cstring.h); `defaultValue` when the
// key is missing.
UINT GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName);

namespace vq {

// ---- Write scopes -----------------------------------------------------------
//
// An IniWriteScope makes the private-profile calls of its thread, while it
// lives, one operation on each file they touch:
//   - the first call on a file looks at the file; the later calls see that
//     content and the scope's own changes, without going to the disk;
//   - a write changes the scope's copy and returns TRUE; what a write would
//     refuse at once (a NULL section, an empty path) it refuses at once, as
//     outside a scope, and the scope's Commit then fails too; a write to a
//     file that is not text starts the scope's copy from the lines that read
//     as text, and the commit keeps the file aside before it replaces it;
//   - when the scope ends, or at Commit, each changed file is rewritten
//     once (atomically, as above).  A file that was changed from outside
//     since the scope first looked at it gets the scope's changes made
//     again on its new content, so the other change is not lost.
// A scope opened while one is open on the same thread joins it: only the
// outermost one commits.  Scopes belong to their thread; the documents
// kept between calls are shared under a lock, so any thread may use the
// functions.
class IniWriteScope {
 public:
  IniWriteScope();
  ~IniWriteScope();  // commits what is left; the result is not reported
  IniWriteScope(const IniWriteScope&) = delete;
  IniWriteScope& operator=(const IniWriteScope&) = delete;

  // Rewrites each file changed so far.  Returns false, with GetLastError
  // (of the first failure), when a file could not be written or a write of
  // the scope was refused at once: such a file stays as it was (and the
  // scope's changes to it are dropped), the others are written.  An inner
  // scope commits nothing and returns true.  `failedFile`, when given,
  // receives the name of the file of that first failure, as the scope's
  // first call on it spelled it.
  bool Commit(std::wstring* failedFile = nullptr);

 private:
  bool outermost_;
};

// Every key line of a section, in file order, with its value as
// GetPrivateProfileStringW reads it (trimmed, unquoted, not cut), from the
// section's first occurrence; a key that occurs twice is given twice, and
// a read would find the first.  The file is seen as a read would see it
// (through the open write scope, if any).  One pass instead of one call
// per key, for readers of whole lists.  Returns false, calling nothing,
// when there is no such section.
bool ForEachIniValue(LPCWSTR appName, LPCWSTR fileName,
                     const std::function<void(std::wstring_view key, std::wstring_view value)>& visit);

// A whole section written at once: every section named `appName` is
// deleted and `keys` (key, value) are written in order into one new
// section at the end of the file, as WritePrivateProfileStringW with a NULL
// key and then one call per key would write them (a key given twice keeps
// its first line and takes the last value; no keys only deletes).  One
// change instead of one per key, for writers of whole lists.  Results,
// errors and write scopes as for WritePrivateProfileStringW.
BOOL WriteIniSection(LPCWSTR appName, const std::vector<std::pair<std::wstring_view, std::wstring_view>>& keys,
                     LPCWSTR fileName);

// The legacy code page: the one Windows calls its ANSI code page, in which
// files that are neither UTF-16 with a BOM nor UTF-8 are read.  1252 until
// set; the program sets it once at start (936 for a simplified Chinese
// interface, 950 for a traditional one).  Returns false, keeping the old
// one, for a code page that cannot be converted.
bool SetIniLegacyCodePage(UINT codePage);
UINT GetIniLegacyCodePage();

}  // namespace vq
