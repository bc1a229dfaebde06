/*
 * Replaces a file by writing the bytes to a hidden temporary beside the target (symbolic links
 * resolved), syncing it, renaming it over the target and then syncing the folder. While a file set
 * is open on the calling thread, the synced temporary is handed to the set instead of being
 * renamed, and a failure is also reported to the set. A test hook, read under its own mutex, may
 * fail any stage with an errno. The temporary-name helpers let the set code make these names and
 * recognise leftovers.
 */
#include "platform/ini/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <random>

#include "platform/base/kernel.h"
#include "platform/base/wstdio.h"
#include "platform/ini/file_set.h"

namespace vq {
namespace {

std::mutex g_hookMutex;
std::function<int(AtomicWriteStage, const std::string&)> g_hook;

// The hook is copied under the lock and called after it is released, so a hook that calls
// SetAtomicWriteHookForTesting does not block on the mutex.
int RunHook(AtomicWriteStage stage, const std::string& tempPath) {
  std::function<int(AtomicWriteStage, const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_hook;
  }
  return hook ? hook(stage, tempPath) : 0;
}

// The file a write to `path` really replaces: the target of a symbolic link.
std::string ResolveTarget(const std::string& path) {
  std::string target = path;
  // At most 16 links are followed; a longer chain or a loop ends at the last path reached, which
  // the caller then stats.
  for (int hops = 0; hops < 16; ++hops) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string link(PATH_MAX, '\0');
    // readlink writes no terminator, so the string is cut to the n bytes it returned.
    ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n <= 0) break;
    link.resize(static_cast<size_t>(n));
    if (link[0] == '/') {
      target = link;
    } else {
      size_t slash = target.rfind('/');
      target = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
    }
  }
  return target;
}

// "a.ini" gives ".", "/a.ini" gives "/", "/x/a.ini" gives "/x".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Partial writes are continued and EINTR retried; on failure errno is left for the caller.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool Fail(int err) {
  SetLastError(Win32ErrorFromErrno(err));
  return false;
}

}  // namespace

namespace detail {

int RunAtomicWriteHook(AtomicWriteStage stage, const std::string& path) { return RunHook(stage, path); }

void SyncFolderOf(const std::string& path) {
  int dirFd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    (void)fsync(dirFd);
    close(dirFd);
  }
}

// "." name "." kind pid "-" counter "-" random: hidden beside the target.
std::string TemporaryNameFor(const std::string& target, const char* kind) {
  // The counter is shared by the whole process, while each thread has its own generator, so
  // neither needs a lock.
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937 rng{std::random_device{}()};
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // For "/x/a.ini", kind "tmp", pid 42, counter 0 and random 7, this gives "/x/.a.ini.tmp42-0-7".
  return folder + "." + name + "." + kind + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
         "-" + std::to_string(rng() % 100000);
}

// For ".a.ini.tmp42-0-7" the groups are read as "7", "0", "42"; the four characters before "42"
// are ".tmp", so pid is 42.
bool IsTemporaryName(const std::string& name, long& pid) {
  if (name.size() < 2 || name[0] != '.') return false;
  // From the end: three groups of digits, "-" between them, after ".tmp" or ".set".
  size_t end = name.size();
  size_t starts[3];
  for (int group = 2; group >= 0; --group) {
    size_t begin = end;
    while (begin > 0 && name[begin - 1] >= '0' && name[begin - 1] <= '9') --begin;
    if (begin == end || begin == 0) return false;
    starts[group] = begin;
    if (group > 0) {
      if (name[begin - 1] != '-') return false;
      end = begin - 1;
    }
  }
  const size_t kindAt = starts[0];
  // Requiring kindAt >= 5 leaves the leading "." before the four kind characters.
  if (kindAt < 5) return false;
  const std::string kind = name.substr(kindAt - 4, 4);
  if (kind != ".tmp" && kind != ".set") return false;
  pid = std::strtol(name.c_str() + kindAt, nullptr, 10);
  return true;
}

}  // namespace detail

void SetAtomicWriteHookForTesting(std::function<int(AtomicWriteStage, const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, struct stat* written) {
  if (path.empty()) return Fail(ENOENT);
  const std::string target = ResolveTarget(path);

  struct stat old;
  const bool existed = stat(target.c_str(), &old) == 0;
  // Any existing non-regular file, not only a folder, is refused with EISDIR.
  if (existed && !S_ISREG(old.st_mode)) return Fail(EISDIR);

  // Within an open file set the new bytes wait in their temporary until
  // the set commits.
  const bool staged = detail::FileSetOpen();
  const std::string temp = detail::TemporaryNameFor(target, staged ? "set" : "tmp");
  auto failed = [&](int err) {
    if (staged) detail::NoteStagingFailure(target, err);
    return Fail(err);
  };
  // O_EXCL makes the open fail rather than reuse a file that already has this name.
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return failed(errno);

  auto abandon = [&](int err) {
    close(fd);
    unlink(temp.c_str());
    return failed(err);
  };

  // A failed fchmod is ignored; a new file gets 0666 less the umask.
  if (existed) (void)fchmod(fd, old.st_mode & 07777);
  if (int err = RunHook(AtomicWriteStage::kWrite, temp)) return abandon(err);
  if (!WriteAll(fd, bytes)) return abandon(errno);
  if (int err = RunHook(AtomicWriteStage::kSync, temp)) return abandon(err);
  if (fsync(fd) != 0) return abandon(errno);
  // The status is taken before the rename, which keeps the inode, so it describes what the target
  // then holds.
  if (written && fstat(fd, written) != 0) return abandon(errno);
  if (close(fd) != 0) {
    int err = errno;
    unlink(temp.c_str());
    return failed(err);
  }
  // In a set the temporary stays on disk and the set renames it when it commits.
  if (staged) {
    detail::AddStagedWrite(temp, target);
    return true;
  }
  if (int err = RunHook(AtomicWriteStage::kRename, temp)) {
    unlink(temp.c_str());
    return Fail(err);
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    unlink(temp.c_str());
    return Fail(err);
  }
  (void)RunHook(AtomicWriteStage::kFolderSync, temp);
  detail::SyncFolderOf(target);
  return true;
}

}  // namespace vq
