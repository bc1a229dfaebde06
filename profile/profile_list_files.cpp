#include "profile/profile_list_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "platform/base/kernel.h"
#include "platform/base/paths.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/ini.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"

namespace vq {

namespace {

std::function<void(int)>& StepHook() {
  static std::function<void(int)> hook;
  return hook;
}
int& StepCount() {
  static int count = 0;
  return count;
}

std::wstring ConfigName(int n) { return L"config" + std::to_wstring(n) + L".bin"; }
std::wstring StringsName(int n) { return L"str" + std::to_wstring(n) + L".ini"; }
std::wstring Kept(const std::wstring& name) { return name + L".keep"; }

std::string LinuxPath(const CString& strFolder, const std::wstring& name) {
  return MapPathUtf8(std::wstring(static_cast<LPCWSTR>(strFolder)) + name);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool IsConfigName(const std::wstring& name) { return name.rfind(L"config", 0) == 0; }

// The bytes of the factory config file of index n.
std::string FactoryConfigBytes(const CString& strFolder, int nProfile) {
  const ProfileSettings record = FactoryProfileRecord(strFolder, nProfile);
  std::string bytes(kProfileConfigFileSize, '\0');
  bytes[0] = 1;
  std::memcpy(bytes.data() + 1, &record, kProfileSettingsSize);
  return bytes;
}

bool WriteFile(const CString& strFolder, const std::wstring& name, const std::string& bytes) {
  NoteProfileFileChange();
  return WriteFileAtomically(LinuxPath(strFolder, name), bytes);
}

bool RemoveFile(const CString& strFolder, const std::wstring& name) {
  const std::string path = LinuxPath(strFolder, name);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return true;  // nothing to remove
  NoteProfileFileChange();
  return std::remove(path.c_str()) == 0 || errno == ENOENT;
}

// The factory file for `to` (a config or a strings file of index n).
bool WriteFactoryFile(const CString& strFolder, const std::wstring& to, int nProfile) {
  if (IsConfigName(to)) return WriteFile(strFolder, to, FactoryConfigBytes(strFolder, nProfile));
  std::string bytes;
  const std::wstring source = nProfile == 1 ? L"strGaming.ini" : L"str.ini";
  // Without factory strings the name has no strings of anyone's.
  if (!ReadWholeFile(LinuxPath(strFolder, source), bytes)) return RemoveFile(strFolder, to);
  if (!WriteFile(strFolder, to, bytes)) return false;
  if (source != L"str.ini") return true;
  // str.ini also holds the profile list, which is no profile's string.
  NoteProfileFileChange();
  const std::wstring target = std::wstring(static_cast<LPCWSTR>(strFolder)) + to;
  WritePrivateProfileStringW(L"Profile", nullptr, nullptr, target.c_str());
  return true;
}

bool CopyProfileFile(const CString& strFolder, const ProfileFileStep& step) {
  std::string bytes;
  const bool bConfig = IsConfigName(step.to) || IsConfigName(step.from);
  if (!ReadWholeFile(LinuxPath(strFolder, step.from), bytes) || (bConfig && bytes.size() != kProfileConfigFileSize)) {
    // A profile without a file of its own (or with a damaged one) has the
    // factory's.
    if (step.nProfile < 0) return RemoveFile(strFolder, step.to);
    return WriteFactoryFile(strFolder, step.to, step.nProfile);
  }
  // The record carries the number of the profile it belongs to.
  if (bConfig && step.nProfile >= 0) bytes[1] = static_cast<char>(step.nProfile);
  return WriteFile(strFolder, step.to, bytes);
}

}  // namespace

void SetProfileFileStepHookForTesting(std::function<void(int)> hook) {
  StepHook() = std::move(hook);
  StepCount() = 0;
}

void NoteProfileFileChange() {
  const int n = StepCount()++;
  if (StepHook()) StepHook()(n);
}

ProfileFilePlan PlanProfileFiles(const std::vector<int>& sources, int oldCount) {
  ProfileFilePlan plan;
  const int newCount = static_cast<int>(sources.size());
  auto unchanged = [&](int j) { return j < newCount && j < oldCount && sources[j] == j; };
  auto changes = [&](int j) { return !unchanged(j); };
  // The indexes both lists name whose profile changes: their files kept
  // aside first, for the indexes that take them and for an undo.
  std::set<int> kept;
  for (int i = 0; i < std::min(oldCount, newCount); ++i)
    if (changes(i)) kept.insert(i);
  for (int i : kept) {
    for (const std::wstring& name : {ConfigName(i), StringsName(i)})
      plan.beforeList.push_back({ProfileFileStep::kCopy, name, Kept(name), -1});
  }
  // Where the final files come from: the kept copy, or the old index itself.
  auto finalSteps = [&](int j, std::vector<ProfileFileStep>& steps) {
    const int from = sources[j];
    if (from < 0 || from >= oldCount) {
      steps.push_back({ProfileFileStep::kFactory, L"", ConfigName(j), j});
      steps.push_back({ProfileFileStep::kFactory, L"", StringsName(j), j});
      return;
    }
    const bool bKept = kept.count(from) != 0;
    steps.push_back({ProfileFileStep::kCopy, bKept ? Kept(ConfigName(from)) : ConfigName(from), ConfigName(j), j});
    steps.push_back({ProfileFileStep::kCopy, bKept ? Kept(StringsName(from)) : StringsName(from), StringsName(j), j});
  };
  // Indexes the old list does not name: their final files at once.
  for (int j = oldCount; j < newCount; ++j) finalSteps(j, plan.beforeList);
  // Indexes whose profile changes: the factory's files while the lists
  // disagree about them, then their own.
  for (int j = 0; j < std::min(oldCount, newCount); ++j) {
    if (!changes(j)) continue;
    plan.beforeList.push_back({ProfileFileStep::kFactory, L"", ConfigName(j), j});
    plan.beforeList.push_back({ProfileFileStep::kFactory, L"", StringsName(j), j});
    if (sources[j] >= 0) finalSteps(j, plan.afterList);
  }
  // The names the new list no longer holds.
  for (int j = newCount; j < oldCount; ++j) {
    plan.afterList.push_back({ProfileFileStep::kDelete, L"", ConfigName(j), j});
    plan.afterList.push_back({ProfileFileStep::kDelete, L"", StringsName(j), j});
  }
  for (int i : kept) {
    for (const std::wstring& name : {ConfigName(i), StringsName(i)}) {
      plan.afterList.push_back({ProfileFileStep::kDelete, L"", Kept(name), -1});
      plan.undo.push_back({ProfileFileStep::kCopy, Kept(name), name, i});
    }
  }
  for (int i : kept) {
    for (const std::wstring& name : {ConfigName(i), StringsName(i)})
      plan.undo.push_back({ProfileFileStep::kDelete, L"", Kept(name), -1});
  }
  return plan;
}

bool RunProfileFileSteps(const std::vector<ProfileFileStep>& steps, const CString& strFolder) {
  bool ok = true;
  for (const ProfileFileStep& step : steps) {
    switch (step.kind) {
      case ProfileFileStep::kCopy: ok = CopyProfileFile(strFolder, step) && ok; break;
      case ProfileFileStep::kFactory: ok = WriteFactoryFile(strFolder, step.to, step.nProfile) && ok; break;
      case ProfileFileStep::kDelete: ok = RemoveFile(strFolder, step.to) && ok; break;
    }
  }
  return ok;
}

}  // namespace vq
