#include "platform/ini/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <random>

#include "platform/base/kernel.h"
#include "platform/base/wstdio.h"

namespace vq {
namespace {

std::mutex g_hookMutex;
std::function<int(AtomicWriteStage, const std::string&)> g_hook;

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
  for (int hops = 0; hops < 16; ++hops) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string link(PATH_MAX, '\0');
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

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string TempNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937 rng{std::random_device{}()};
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
         std::to_string(rng() % 100000);
}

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

void SetAtomicWriteHookForTesting(std::function<int(AtomicWriteStage, const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, struct stat* written) {
  if (path.empty()) return Fail(ENOENT);
  const std::string target = ResolveTarget(path);

  struct stat old;
  const bool existed = stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) return Fail(EISDIR);

  const std::string temp = TempNameFor(target);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(errno);

  auto abandon = [&](int err) {
    close(fd);
    unlink(temp.c_str());
    return Fail(err);
  };

  if (existed) (void)fchmod(fd, old.st_mode & 07777);
  if (int err = RunHook(AtomicWriteStage::kWrite, temp)) return abandon(err);
  if (!WriteAll(fd, bytes)) return abandon(errno);
  if (int err = RunHook(AtomicWriteStage::kSync, temp)) return abandon(err);
  if (fsync(fd) != 0) return abandon(errno);
  if (written && fstat(fd, written) != 0) return abandon(errno);
  if (close(fd) != 0) {
    int err = errno;
    unlink(temp.c_str());
    return Fail(err);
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
  int dirFd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    (void)fsync(dirFd);
    close(dirFd);
  }
  return true;
}

}  // namespace vq
