/*
 * Maps Windows-style paths onto the Linux file system and provides the C runtime's path splitting
 * and joining. MapPathUtf8 first tries the path as written with a single stat. Only when that
 * fails does MatchPath walk the components: it keeps the longest leading run that exists and
 * resolves the rest one folder at a time through FindIgnoringCase. MapPath, PathFileExistsW and
 * the one-argument MapPathUtf8 all go through that pair. GetModuleFileNameW reads either the
 * executable's link or the test override, both guarded by one mutex. The split and join functions
 * share Split, Join and Put; the plain and _s forms differ in whether a part too long is truncated
 * or fails.
 */
#include "platform/base/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/kernel.h"
#include "platform/base/unicode.h"

namespace {

// Uses lstat, so a dangling symlink counts as existing and the walk keeps its name rather than
// searching for another.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name ignoring case, the first in
// byte order; empty when there is none.
std::string FindIgnoringCase(const std::string& folder, const std::wstring& name) {
  // An empty folder means a relative walk that has not gone down yet, so the current directory is
  // read.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (_wcsicmp(vq::Utf8ToWide(candidate).c_str(), name.c_str()) != 0) continue;
    // Byte order picks among names that differ only in case: with "Logo.png" and "LOGO.PNG" both
    // present, "LOGO.PNG" wins because 'O' (0x4F) sorts before 'o' (0x6F).
    if (best.empty() || candidate < best) best = candidate;
  }
  ::closedir(dir);
  return best;
}

// Guards g_moduleOverride, which tests may set while other threads read the module path.
std::mutex g_moduleMutex;
std::wstring g_moduleOverride;

}  // namespace

namespace vq {

namespace {

// The path as written, with '/' for '\' and doubled separators collapsed.
std::string DirectPath(const std::wstring& windowsPath) {
  std::wstring direct;
  direct.reserve(windowsPath.size());
  for (wchar_t c : windowsPath) {
    const bool separator = c == L'\\' || c == L'/';
    // A separator right after another is dropped, so "Skins\\\\Logo.png" becomes "Skins/Logo.png".
    // A leading separator is kept as the root "/".
    if (separator && !direct.empty() && direct.back() == L'/') continue;
    direct += separator ? L'/' : c;
  }
  return WideToUtf8(direct);
}

// The walk: each component matched against the folder it is in.
std::string MatchPath(const std::wstring& windowsPath) {
  // Components, with '\' read as '/' and empty components (doubled
  // separators) dropped.
  std::vector<std::wstring> parts;
  std::wstring part;
  for (wchar_t c : windowsPath) {
    if (c == L'\\' || c == L'/') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  // The caller rejects an empty path, so front() and back() always have a character to read.
  const bool absolute = windowsPath.front() == L'\\' || windowsPath.front() == L'/';
  const bool trailing = windowsPath.back() == L'\\' || windowsPath.back() == L'/';
  if (parts.empty()) return absolute ? "/" : "";

  // The longest leading run of components that resolves as written keeps
  // its names (each of them exists exactly), so the walk starts below it:
  // a few looks from the end instead of one per component from the root.
  std::size_t exact = 0;
  // Only the first n components are tested, from parts.size()-1 down to 1. The whole path already
  // failed the direct stat in MapPathUtf8. Example: for "/home/me/skins/Logo.png" with the folder
  // actually named "Skins", "/home/me/skins" fails and "/home/me" succeeds, so exact = 2.
  for (std::size_t n = parts.size() - 1; n > 0; --n) {
    std::string prefix = absolute ? "/" : "";
    for (std::size_t i = 0; i < n; ++i) prefix += WideToUtf8(parts[i]) + (i + 1 < n ? "/" : "");
    struct stat st;
    if (::stat(prefix.c_str(), &st) == 0) {
      exact = n;
      break;
    }
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < exact; ++i) out += WideToUtf8(parts[i]) + "/";
  bool missing = false;  // once a component is missing, the rest is kept
  for (std::size_t i = exact; i < parts.size(); ++i) {
    std::string name = WideToUtf8(parts[i]);
    // Continuing the example, "skins" is missing as written, so FindIgnoringCase("/home/me/",
    // L"skins") returns "Skins". If nothing matches, this component and every later one are
    // appended unchanged, with no further folder reads.
    if (!missing && !Exists(out + name)) {
      std::string match = FindIgnoringCase(out, parts[i]);
      if (match.empty())
        missing = true;
      else
        name = std::move(match);
    }
    out += name;
    if (i + 1 < parts.size()) out += '/';
  }
  if (trailing) out += '/';
  return out;
}

}  // namespace

bool MapPathUtf8(const std::wstring& windowsPath, std::string& mapped, struct stat& status) {
  mapped.clear();
  if (windowsPath.empty()) return false;
  // A path that exists as written is what the walk would give: every
  // component matches exactly.  One look instead of one per component.
  mapped = DirectPath(windowsPath);
  // For "\\" or "/" the direct form is "/". It skips this test, and MatchPath returns "/" with
  // false, so status is not filled.
  if (mapped != "/" && ::stat(mapped.c_str(), &status) == 0) return true;
  mapped = MatchPath(windowsPath);
  return false;
}

std::string MapPathUtf8(const std::wstring& windowsPath) {
  std::string mapped;
  struct stat st;
  // The status and the exists-as-written flag are discarded; only the mapped string is needed.
  MapPathUtf8(windowsPath, mapped, st);
  return mapped;
}

std::wstring MapPath(const std::wstring& windowsPath) { return Utf8ToWide(MapPathUtf8(windowsPath)); }

void SetModuleFileNameForTesting(const std::wstring& path) {
  std::lock_guard<std::mutex> lock(g_moduleMutex);
  // An empty path makes GetModuleFileNameW fall back to /proc/self/exe.
  g_moduleOverride = path;
}

}  // namespace vq

BOOL PathFileExistsW(LPCWSTR path) {
  if (!path || !*path) return FALSE;
  struct stat st;
  // stat follows symlinks, so unlike the walk's lstat check, a dangling link reports FALSE here.
  return ::stat(vq::MapPathUtf8(path).c_str(), &st) == 0 ? TRUE : FALSE;
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size) {
  std::wstring path;
  {
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    path = g_moduleOverride;
  }
  if (path.empty()) {
    std::vector<char> link(4096);
    // readlink does not add a NUL and truncates silently. A result that fills the whole 4096-byte
    // buffer may be cut short, so it is treated as a failure.
    const ssize_t n = ::readlink("/proc/self/exe", link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    path = vq::Utf8ToWide(std::string_view(link.data(), static_cast<std::size_t>(n)));
  }
  std::replace(path.begin(), path.end(), L'/', L'\\');
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A path exactly size characters long also fails, because the NUL needs room. Example: size 5
  // and a 10-character path copy 4 characters plus NUL and return 5.
  if (path.size() >= size) {
    std::wmemcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::wmemcpy(buffer, path.data(), path.size());
  buffer[path.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

// ------------------------------------------------------ splitting, joining

namespace {

struct PathParts {
  std::wstring_view drive, dir, fname, ext;
};

PathParts Split(std::wstring_view path) {
  PathParts p;
  // Only the second character is tested, so any "x:" prefix is taken as a drive.
  if (path.size() >= 2 && path[1] == L':') {
    p.drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  const auto slash = path.find_last_of(L"\\/");
  if (slash != std::wstring_view::npos) {
    p.dir = path.substr(0, slash + 1);
    path.remove_prefix(slash + 1);
  }
  // The dot is searched only after the last separator, so a dot in a folder name is never an
  // extension. "C:\\dir\\name.tar.gz" gives drive "C:", dir "\\dir\\", fname "name.tar", ext
  // ".gz"; ".bashrc" gives an empty fname and ext ".bashrc".
  const auto dot = path.rfind(L'.');
  if (dot != std::wstring_view::npos) {
    p.ext = path.substr(dot);
    path = path.substr(0, dot);
  }
  p.fname = path;
  return p;
}

// Copies part into out (size characters with the NUL); false when it does
// not fit.  With truncate, copies what fits instead.
bool Put(wchar_t* out, std::size_t size, std::wstring_view part, bool truncate) {
  // A NULL output is a part the caller does not want, so it counts as success.
  if (!out) return true;
  if (part.size() >= size) {
    if (!truncate || size == 0) return false;
    // Example: size 3 and part "abcd" store "ab" plus NUL.
    part = part.substr(0, size - 1);
  }
  std::wmemcpy(out, part.data(), part.size());
  out[part.size()] = 0;
  return true;
}

std::wstring Join(const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext) {
  std::wstring path;
  if (drive && *drive) {
    // Only the first character of drive is used, so "C" and "C:" both give "C:".
    path += drive[0];
    path += L':';
  }
  if (dir && *dir) {
    path += dir;
    if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
  }
  if (fname) path += fname;
  if (ext && *ext) {
    // An extension given without its dot gets one: "txt" becomes ".txt".
    if (*ext != L'.') path += L'.';
    path += ext;
  }
  return path;
}

// The values Linux gives EINVAL and ERANGE.
constexpr int kEinval = 22;
constexpr int kErange = 34;

}  // namespace

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
  const PathParts p = Split(path ? path : L"");
  // Each buffer is assumed to hold the _MAX_ size for its part; longer parts are truncated, not
  // rejected.
  Put(drive, _MAX_DRIVE, p.drive, true);
  Put(dir, _MAX_DIR, p.dir, true);
  Put(fname, _MAX_FNAME, p.fname, true);
  Put(ext, _MAX_EXT, p.ext, true);
}

int _wsplitpath_s(const wchar_t* path, wchar_t* drive, std::size_t driveSize, wchar_t* dir, std::size_t dirSize,
                  wchar_t* fname, std::size_t fnameSize, wchar_t* ext, std::size_t extSize) {
  auto clear = [&] {
    if (drive && driveSize) *drive = 0;
    if (dir && dirSize) *dir = 0;
    if (fname && fnameSize) *fname = 0;
    if (ext && extSize) *ext = 0;
  };
  // A non-NULL buffer with size 0 is a bad argument, not a part that does not fit.
  if (!path || (drive && !driveSize) || (dir && !dirSize) || (fname && !fnameSize) || (ext && !extSize)) {
    clear();
    return kEinval;
  }
  const PathParts p = Split(path);
  // Parts are written in order. On the first that does not fit, clear() also empties the ones
  // already written, so the outputs are all-or-nothing.
  if (!Put(drive, driveSize, p.drive, false) || !Put(dir, dirSize, p.dir, false) ||
      !Put(fname, fnameSize, p.fname, false) || !Put(ext, extSize, p.ext, false)) {
    clear();
    return kErange;
  }
  return 0;
}

void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname, const wchar_t* ext) {
  // The destination is assumed to hold MAX_PATH characters; a longer join is truncated.
  Put(path, MAX_PATH, Join(drive, dir, fname, ext), true);
}

int _wmakepath_s(wchar_t* path, std::size_t size, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
                 const wchar_t* ext) {
  if (!path || size == 0) return kEinval;
  if (!Put(path, size, Join(drive, dir, fname, ext), false)) {
    *path = 0;
    return kErange;
  }
  return 0;
}
