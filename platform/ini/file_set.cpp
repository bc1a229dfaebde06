#include "platform/ini/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "platform/base/kernel.h"
#include "platform/base/paths.h"
#include "platform/base/unicode.h"
#include "platform/base/wstdio.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/document_cache.h"

namespace vq {
namespace {

// One file of a set: its staged temporary, or no temporary for a removal.
struct Entry {
  std::string target;
  std::string temp;
};

struct SetState {
  int depth = 0;  // open sets on this thread; 0: none
  std::string journal;
  std::vector<Entry> entries;
  DWORD error = 0;  // the first failure of a staging
  std::string failedTarget;
};

thread_local SetState t_set;

constexpr const char* kHeader = "VQ318 file set";

std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string JournalText(const std::vector<Entry>& entries) {
  std::string text = std::string(kHeader) + "\npid " + std::to_string(getpid()) + "\n";
  for (const Entry& e : entries) {
    if (e.temp.empty())
      text += "remove " + e.target + "\n";
    else
      text += "write " + e.temp + "\t" + e.target + "\n";
  }
  char end[64];
  std::snprintf(end, sizeof end, "end %zu %016llx\n", entries.size(), static_cast<unsigned long long>(Checksum(text)));
  return text + end;
}

// The entries of a whole journal, and the process that wrote it; false for
// a journal that is not whole.
bool ParseJournal(const std::string& text, std::vector<Entry>& entries, long& pid) {
  const size_t endAt = text.rfind("\nend ");
  if (endAt == std::string::npos || text.empty() || text.back() != '\n') return false;
  const std::string body = text.substr(0, endAt + 1);
  size_t count = 0;
  unsigned long long sum = 0;
  if (std::sscanf(text.c_str() + endAt + 1, "end %zu %llx", &count, &sum) != 2) return false;
  if (sum != Checksum(body)) return false;
  std::istringstream lines(body);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) return false;
  if (!std::getline(lines, line) || line.rfind("pid ", 0) != 0) return false;
  pid = std::strtol(line.c_str() + 4, nullptr, 10);
  entries.clear();
  while (std::getline(lines, line)) {
    if (line.rfind("remove ", 0) == 0) {
      entries.push_back({line.substr(7), ""});
    } else if (line.rfind("write ", 0) == 0) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) return false;
      entries.push_back({line.substr(tab + 1), line.substr(6, tab - 6)});
    } else {
      return false;
    }
  }
  return entries.size() == count;
}

// Renames every temporary over its file and removes the removed files, as
// far as each goes; the folders synced afterwards.  0, or the first
// failure's errno (with its file in `failed`).
int CarryOut(const std::vector<Entry>& entries, std::string& failed) {
  int first = 0;
  auto note = [&](int err, const std::string& path) {
    if (first == 0) {
      first = err;
      failed = path;
    }
  };
  std::set<std::string> folders;
  for (const Entry& e : entries) {
    folders.insert(e.target);
    if (e.temp.empty()) {
      (void)detail::RunAtomicWriteHook(AtomicWriteStage::kRemove, e.target);
      if (unlink(e.target.c_str()) != 0 && errno != ENOENT) note(errno, e.target);
      continue;
    }
    struct stat st;
    if (lstat(e.temp.c_str(), &st) != 0) continue;  // renamed already
    if (int err = detail::RunAtomicWriteHook(AtomicWriteStage::kRename, e.temp)) {
      note(err, e.target);
      continue;
    }
    if (rename(e.temp.c_str(), e.target.c_str()) != 0) note(errno, e.target);
  }
  if (!entries.empty()) (void)detail::RunAtomicWriteHook(AtomicWriteStage::kFolderSync, entries.back().target);
  std::set<std::string> synced;
  for (const std::string& target : folders) {
    const std::string folder = target.substr(0, target.rfind('/') + 1);
    if (synced.insert(folder).second) detail::SyncFolderOf(target);
  }
  return first;
}

void RemoveJournal(const std::string& journal) {
  (void)detail::RunAtomicWriteHook(AtomicWriteStage::kRemove, journal);
  unlink(journal.c_str());
  detail::SyncFolderOf(journal);
}

// Whether another running copy of this program made the file of that
// process id (it finishes or drops its own set).
bool OwnedByRunningCopy(long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  if (pid == getpid()) return true;
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
  auto exe = [](const std::string& link) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  };
  const std::string theirs = exe("/proc/" + std::to_string(pid) + "/exe");
  return !theirs.empty() && theirs == exe("/proc/self/exe");
}

// The folder part of a path, up to its last separator.
std::string FolderPath(const std::wstring& beside) {
  const size_t cut = beside.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return ".";
  std::string path = MapPathUtf8(beside.substr(0, cut + 1));
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path.empty() ? std::string(".") : path;
}

// The staged temporaries go; the ini layer forgets what it kept of them.
void Drop(std::vector<Entry>& entries) {
  for (const Entry& e : entries)
    if (!e.temp.empty()) unlink(e.temp.c_str());
  entries.clear();
  ini::ForgetAll();
}

Entry* Find(const std::string& target) {
  for (Entry& e : t_set.entries)
    if (e.target == target) return &e;
  return nullptr;
}

// A file of the set staged again: the newer staging counts.
void Stage(const std::string& target, const std::string& temp) {
  if (Entry* e = Find(target)) {
    if (!e->temp.empty()) unlink(e->temp.c_str());
    e->temp = temp;
    return;
  }
  t_set.entries.push_back({target, temp});
}

}  // namespace

namespace detail {

bool FileSetOpen() { return t_set.depth > 0; }

void AddStagedWrite(const std::string& temp, const std::string& target) { Stage(target, temp); }

void NoteStagingFailure(const std::string& target, int error) {
  if (t_set.error != 0) return;
  t_set.error = Win32ErrorFromErrno(error);
  t_set.failedTarget = target;
}

}  // namespace detail

FileSetWrite::FileSetWrite(const std::wstring& beside) : outermost_(t_set.depth++ == 0) {
  if (outermost_) {
    t_set.journal = FolderPath(beside) + "/" + kFileSetJournalName;
    t_set.entries.clear();
    t_set.error = 0;
    t_set.failedTarget.clear();
  }
  scope_.emplace();
}

FileSetWrite::~FileSetWrite() { (void)Commit(); }

void FileSetWrite::Remove(const std::wstring& path) {
  if (done_) return;
  const std::string target = MapPathUtf8(path);
  struct stat st;
  if (target.empty() || lstat(target.c_str(), &st) != 0) return;
  Stage(target, "");
}

bool FileSetWrite::Commit() {
  if (done_) return failedError_ == 0;
  done_ = true;
  // The ini files changed in the set's scope are staged first.
  std::wstring iniFailed;
  const bool bIniStaged = scope_->Commit(&iniFailed);
  const DWORD iniError = bIniStaged ? 0 : GetLastError();
  scope_.reset();
  if (!bIniStaged && t_set.error == 0) {
    t_set.error = iniError != 0 ? iniError : ERROR_GEN_FAILURE;
    t_set.failedTarget = WideToUtf8(iniFailed);
  }
  auto fail = [this](DWORD error, const std::string& path) {
    failedError_ = error != 0 ? error : ERROR_GEN_FAILURE;
    failedPath_ = Utf8ToWide(path);
    return false;
  };
  if (!outermost_) {
    --t_set.depth;
    return t_set.error == 0 || fail(t_set.error, t_set.failedTarget);
  }
  // The set closes here: what follows writes for real.
  std::vector<Entry> entries = std::move(t_set.entries);
  const std::string journal = t_set.journal;
  const DWORD stagingError = t_set.error;
  const std::string stagingFailed = t_set.failedTarget;
  t_set = SetState{};
  if (stagingError != 0) {
    Drop(entries);
    return fail(stagingError, stagingFailed);
  }
  for (const Entry& e : entries) {
    // A line break or a tab in a path would break the journal's lines.
    if ((e.target + e.temp).find_first_of("\n\t") != std::string::npos) {
      Drop(entries);
      return fail(ERROR_INVALID_PARAMETER, e.target);
    }
  }
  if (entries.empty()) return true;
  std::string failed;
  if (entries.size() == 1 && !entries[0].temp.empty()) {
    // One rename is atomic by itself.
    if (int err = CarryOut(entries, failed)) {
      Drop(entries);
      return fail(Win32ErrorFromErrno(err), failed);
    }
    return true;
  }
  if (!WriteFileAtomically(journal, JournalText(entries))) {
    const DWORD error = GetLastError();
    Drop(entries);
    return fail(error, journal);
  }
  if (int err = CarryOut(entries, failed)) {
    // The set is committed: the next start finishes it from the journal.
    ini::ForgetAll();
    return fail(Win32ErrorFromErrno(err), failed);
  }
  RemoveJournal(journal);
  return true;
}

void RecoverFileSets(const std::wstring& folder) {
  const std::string dir = FolderPath(folder);
  const std::string journal = dir + "/" + kFileSetJournalName;
  std::ifstream in(journal, std::ios::binary);
  if (in) {
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::vector<Entry> entries;
    long pid = 0;
    const bool whole = ParseJournal(text, entries, pid);
    if (whole && OwnedByRunningCopy(pid)) return;  // that copy is committing it now
    std::string failed;
    if (whole) (void)CarryOut(entries, failed);
    RemoveJournal(journal);
    ini::ForgetAll();
  }
  // What no running copy is writing: temporaries of killed writes and sets.
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> leftovers;
  while (const dirent* e = readdir(d)) {
    long pid = 0;
    if (detail::IsTemporaryName(e->d_name, pid) && !OwnedByRunningCopy(pid)) leftovers.push_back(dir + "/" + e->d_name);
  }
  closedir(d);
  for (const std::string& path : leftovers) unlink(path.c_str());
  if (!leftovers.empty()) detail::SyncFolderOf(journal);
}

}  // namespace vq
