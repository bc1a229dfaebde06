#include "profile/profile_list_files.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/base/paths.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/ini_document.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"

namespace vq {

namespace {

constexpr int kSavedProfiles = 6;

std::wstring ConfigName(int n) { return L"config" + std::to_wstring(n) + L".bin"; }
std::wstring StringsName(int n) { return L"str" + std::to_wstring(n) + L".ini"; }

std::wstring WindowsPath(const CString& strFolder, const std::wstring& name) {
  return std::wstring(static_cast<LPCWSTR>(strFolder)) + name;
}
std::string LinuxPath(const CString& strFolder, const std::wstring& name) {
  return MapPathUtf8(WindowsPath(strFolder, name));
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The bytes of the factory config file of index n.
std::string FactoryConfigBytes(const CString& strFolder, int nProfile) {
  const ProfileSettings record = FactoryProfileRecord(strFolder, nProfile);
  std::string bytes(kProfileConfigFileSize, '\0');
  bytes[0] = 1;
  std::memcpy(bytes.data() + 1, &record, kProfileSettingsSize);
  return bytes;
}

// The bytes of the factory strings file of index n; nothing without them.
std::optional<std::string> FactoryStringsBytes(const CString& strFolder, int nProfile) {
  std::string bytes;
  if (nProfile == 1) {
    if (!ReadWholeFile(LinuxPath(strFolder, L"strGaming.ini"), bytes)) return std::nullopt;
    return bytes;
  }
  if (!ReadWholeFile(LinuxPath(strFolder, L"str.ini"), bytes)) return std::nullopt;
  // str.ini also holds the profile list, which is no profile's string; of a
  // str.ini that is not text, the lines that read as text.
  ini::Document doc = ini::Parse(bytes);
  if (!doc.isText) doc = ini::Salvage(doc);
  doc.DeleteSection(L"Profile");
  return ini::Serialize(doc);
}

// The bytes index n's file `name` takes from the file `from` of the old
// list (none: the factory's); nothing when it has no file at all.
std::optional<std::string> FollowingBytes(const CString& strFolder, const std::wstring& from, bool bConfig,
                                          int nProfile) {
  std::string bytes;
  const bool bRead = !from.empty() && ReadWholeFile(LinuxPath(strFolder, from), bytes);
  // A profile without a file of its own has the factory's.
  if (!bRead)
    return bConfig ? std::optional<std::string>(FactoryConfigBytes(strFolder, nProfile))
                   : FactoryStringsBytes(strFolder, nProfile);
  // A damaged file moves whole too: it is the profile's own.  The record
  // carries the number of the profile it belongs to, where the file
  // reaches that far.
  if (bConfig && bytes.size() > 1) bytes[1] = static_cast<char>(nProfile);
  return bytes;
}

// The copy the ini layer keeps aside of a strings file that is not text
// (platform/ini/ini.h): the profile's as its files are.
std::wstring KeptAsideName(const std::wstring& name) { return name + L".damaged"; }

}  // namespace

void WriteProfileFilesFollowing(const std::vector<int>& sources, int oldCount, const CString& strFolder,
                                FileSetWrite& set) {
  const int newCount = static_cast<int>(sources.size());
  for (int j = 0; j < newCount; ++j) {
    const int from = sources[static_cast<size_t>(j)];
    if (j < oldCount && from == j) continue;  // its own files stay
    const bool bOld = from >= 0 && from < oldCount;
    for (const bool bConfig : {true, false}) {
      const std::wstring name = bConfig ? ConfigName(j) : StringsName(j);
      const std::wstring source = !bOld ? std::wstring() : bConfig ? ConfigName(from) : StringsName(from);
      // Read from the files as they are before the save: the set changes
      // none of them until it commits.
      if (const std::optional<std::string> bytes = FollowingBytes(strFolder, source, bConfig, j))
        WriteFileAtomically(LinuxPath(strFolder, name), *bytes);
      else
        set.Remove(WindowsPath(strFolder, name));  // without factory strings the name has no strings of anyone's
    }
    // The copy kept aside of the source's damaged strings comes with them;
    // the one of the name that was here went with that name.
    const std::wstring aside = KeptAsideName(StringsName(j));
    std::string kept;
    if (bOld && ReadWholeFile(LinuxPath(strFolder, KeptAsideName(StringsName(from))), kept))
      WriteFileAtomically(LinuxPath(strFolder, aside), kept);
    else
      set.Remove(WindowsPath(strFolder, aside));
  }
  // The names the new list no longer holds.
  for (int j = newCount; j < oldCount; ++j) {
    set.Remove(WindowsPath(strFolder, ConfigName(j)));
    set.Remove(WindowsPath(strFolder, StringsName(j)));
    set.Remove(WindowsPath(strFolder, KeptAsideName(StringsName(j))));
  }
}

void TidyKeptProfileFiles(const CString& strFolder) {
  FileSetWrite set(std::wstring(static_cast<LPCWSTR>(strFolder)));
  for (int n = 0; n < kSavedProfiles; ++n) {
    for (const bool bConfig : {true, false}) {
      const std::wstring name = bConfig ? ConfigName(n) : StringsName(n);
      std::string kept;
      if (!ReadWholeFile(LinuxPath(strFolder, name + L".keep"), kept)) continue;
      std::string bytes;
      const bool bRead = ReadWholeFile(LinuxPath(strFolder, name), bytes);
      const std::optional<std::string> factory =
          bConfig ? std::optional<std::string>(FactoryConfigBytes(strFolder, n)) : FactoryStringsBytes(strFolder, n);
      if (!bRead || bytes == factory) WriteFileAtomically(LinuxPath(strFolder, name), kept);
      set.Remove(WindowsPath(strFolder, name + L".keep"));
    }
  }
  set.Commit();
}

void RecoverProgramFiles(const CString& strFolder) {
  RecoverFileSets(std::wstring(static_cast<LPCWSTR>(strFolder)));
  TidyKeptProfileFiles(strFolder);
}

}  // namespace vq
