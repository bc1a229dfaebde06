/*
 * Implements the Windows C runtime's wide file calls over libc. The path goes through MapPathUtf8,
 * and LibcMode rewrites the Windows mode string as a libc mode. Every failure passes through
 * SetErrors, so errno and the thread's last error agree. Win32ErrorFromErrno supplies the base
 * code, which SetErrors refines to tell a missing file from a missing folder.
 */
#include "platform/base/wstdio.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/base/kernel.h"
#include "platform/base/paths.h"

namespace {

// The libc mode for a Windows mode, or empty when it is not valid.
std::string LibcMode(const wchar_t* mode) {
  std::string out;
  if (!mode) return out;
  const wchar_t first = mode[0];
  // A null mode, or any other first letter, yields an empty string, which the callers turn into
  // EINVAL.
  if (first != L'r' && first != L'w' && first != L'a') return out;
  out += static_cast<char>(first);
  bool plus = false, exclusive = false;
  // Scanning stops at a comma, so a trailing ",ccs=..." is never checked: L"rb+,ccs=UTF-8" becomes
  // "r+e".
  for (const wchar_t* p = mode + 1; *p && *p != L','; ++p) {
    switch (*p) {
      case L'+': plus = true; break;
      case L'x': exclusive = true; break;
      case L'b':
      case L't':
      case L'N':
      case L'S':
      case L'R':
      case L'T':
      case L'D':
      case L' ': break;
      default: return {};
    }
  }
  if (plus) out += '+';
  // libc takes x only with w, so "ax" and "rx" drop it.
  if (exclusive && first == L'w') out += 'x';
  out += 'e';  // not inherited by programs we start
  return out;
}

// errno after a failed open, as the parent folder explains it.
void SetErrors(int error, const std::string& mapped) {
  DWORD code = vq::Win32ErrorFromErrno(error);
  // ENOENT alone cannot tell a missing file from a missing folder, so the parent is checked. If
  // the parent is absent or is not a directory, the code becomes ERROR_PATH_NOT_FOUND. With
  // "/tmp/a/b" and no /tmp/a, stat of "/tmp/a" fails. A bare "b" checks "." and "/b" checks "/".
  if (error == ENOENT) {
    const auto slash = mapped.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : mapped.substr(0, slash));
    struct stat st;
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) code = ERROR_PATH_NOT_FOUND;
  }
  errno = error;
  SetLastError(code);
}

}  // namespace

namespace vq {

DWORD Win32ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return 80;  // ERROR_FILE_EXISTS
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC: return 112;  // ERROR_DISK_FULL
    case EMFILE:
    case ENFILE: return 4;  // ERROR_TOO_MANY_OPEN_FILES
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return 206;  // ERROR_FILENAME_EXCED_RANGE
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace vq

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
  const std::string libcMode = LibcMode(mode);
  if (!path || !*path || libcMode.empty()) {
    SetErrors(EINVAL, {});
    return nullptr;
  }
  const std::string mapped = vq::MapPathUtf8(path);
  FILE* file = std::fopen(mapped.c_str(), libcMode.c_str());
  if (!file) SetErrors(errno, mapped);
  return file;
}

int _wfopen_s(FILE** file, const wchar_t* path, const wchar_t* mode) {
  if (!file) return EINVAL;
  *file = _wfopen(path, mode);
  return *file ? 0 : errno;
}

int _wremove(const wchar_t* path) {
  if (!path || !*path) {
    SetErrors(EINVAL, {});
    return -1;
  }
  const std::string mapped = vq::MapPathUtf8(path);
  if (std::remove(mapped.c_str()) == 0) return 0;
  SetErrors(errno, mapped);
  return -1;
}
