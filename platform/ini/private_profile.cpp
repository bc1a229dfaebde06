// GetPrivateProfileStringW, WritePrivateProfileStringW, GetPrivateProfileIntW.

#include <mutex>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/kernel.h"
#include "platform/base/paths.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/ini.h"
#include "platform/ini/ini_document.h"

namespace {

// Serialises read-modify-write cycles of this process.
std::mutex g_iniMutex;

std::string MappedPath(LPCWSTR fileName) {
  if (fileName == nullptr || *fileName == L'\0') return {};
  return vq::MapPathUtf8(fileName);
}

DWORD CopyOut(std::wstring_view text, LPWSTR buffer, DWORD size) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(buffer, n);
  buffer[n] = L'\0';
  return static_cast<DWORD>(n);
}

// A list of names, each terminated, with a second terminator at the end; a
// list that does not fit is cut and returns size - 2, as Windows does.
DWORD CopyOutList(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size) {
  std::wstring all;
  for (const std::wstring& n : names) {
    all += n;
    all.push_back(L'\0');
  }
  if (all.size() + 1 <= size) {
    all.copy(buffer, all.size());
    buffer[all.size()] = L'\0';
    return static_cast<DWORD>(all.empty() ? 0 : all.size());
  }
  if (size < 2) {
    buffer[0] = L'\0';
    return 0;
  }
  all.copy(buffer, size - 2);
  buffer[size - 2] = L'\0';
  buffer[size - 1] = L'\0';
  return size - 2;
}

std::optional<std::wstring> Lookup(const std::optional<vq::ini::Document>& doc, LPCWSTR appName,
                                   LPCWSTR keyName) {
  if (!doc) return std::nullopt;
  std::optional<vq::ini::Range> sec = vq::ini::FindSection(*doc, appName);
  if (!sec) return std::nullopt;
  std::optional<size_t> at = vq::ini::FindKey(*doc, *sec, keyName);
  if (!at) return std::nullopt;
  return std::wstring(vq::ini::Classify(doc->lines[*at]).value);
}

std::optional<vq::ini::Document> LoadLocked(LPCWSTR fileName) {
  std::lock_guard<std::mutex> lock(g_iniMutex);
  return vq::ini::Load(MappedPath(fileName));
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD size, LPCWSTR fileName) {
  if (buffer == nullptr || size == 0) return 0;
  std::optional<vq::ini::Document> doc = LoadLocked(fileName);

  if (appName == nullptr || keyName == nullptr) {
    std::vector<std::wstring> names;
    if (doc) {
      std::optional<vq::ini::Range> sec;
      if (appName == nullptr) {
        sec = vq::ini::Range{0, doc->lines.size()};
      } else {
        sec = vq::ini::FindSection(*doc, appName);
        if (sec) ++sec->begin;
      }
      for (size_t i = sec ? sec->begin : 0; sec && i < sec->end; ++i) {
        vq::ini::LineInfo info = vq::ini::Classify(doc->lines[i]);
        const bool wanted = appName == nullptr ? info.kind == vq::ini::LineInfo::kSection
                                               : info.kind == vq::ini::LineInfo::kKey;
        if (wanted) names.emplace_back(info.name);
      }
    }
    return CopyOutList(names, buffer, size);
  }

  if (std::optional<std::wstring> found = Lookup(doc, appName, keyName)) return CopyOut(*found, buffer, size);
  // The default loses its trailing blanks, as on Windows.
  std::wstring_view def = defaultValue ? defaultValue : L"";
  while (!def.empty() && (def.back() == L' ' || def.back() == L'\t')) def.remove_suffix(1);
  return CopyOut(def, buffer, size);
}

BOOL WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR value, LPCWSTR fileName) {
  if (appName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = MappedPath(fileName);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }

  std::lock_guard<std::mutex> lock(g_iniMutex);
  std::optional<vq::ini::Document> doc = vq::ini::Load(path);
  const bool deletion = keyName == nullptr || value == nullptr;
  if (!doc) {
    if (deletion) return TRUE;  // nothing to delete, and no file is created
    doc.emplace();
  } else if (!doc->isText) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }

  bool changed;
  if (keyName == nullptr) {
    changed = vq::ini::DeleteSection(*doc, appName);
  } else if (value == nullptr) {
    changed = vq::ini::DeleteKey(*doc, appName, keyName);
  } else {
    changed = vq::ini::SetValue(*doc, appName, keyName, value);
  }
  if (!changed) return TRUE;
  return vq::WriteFileAtomically(path, vq::ini::Serialize(*doc)) ? TRUE : FALSE;
}

UINT GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName) {
  if (appName == nullptr || keyName == nullptr) return 0;
  std::optional<std::wstring> found = Lookup(LoadLocked(fileName), appName, keyName);
  return static_cast<UINT>(found ? _wtoi(found->c_str()) : defaultValue);
}

