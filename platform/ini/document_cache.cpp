#include "platform/ini/document_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "platform/ini/atomic_file.h"

namespace vq::ini {
namespace {

// Files kept at most; the least recently used one goes first.
constexpr size_t kCachedFiles = 32;

struct Entry {
  std::shared_ptr<const Document> doc;
  struct stat st;        // the file as read
  size_t hash = 0;       // of its bytes
  bool recent = false;   // changed too shortly before it was read: read it again at each use
  unsigned long long lastUse = 0;
};

std::mutex g_mutex;
std::unordered_map<std::string, Entry> g_entries;
unsigned long long g_uses = 0;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Whether a later change could keep the modification time: the file's
// clock ticks in jiffies (a few milliseconds), or in whole seconds on file
// systems that keep no fractions.
bool ChangedRecently(const struct stat& st) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const long long slackNs = st.st_mtim.tv_nsec == 0 ? 2'000'000'000LL : 20'000'000LL;
  const long long ageNs = (static_cast<long long>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000LL +
                          (now.tv_nsec - st.st_mtim.tv_nsec);
  return ageNs < slackNs;
}

size_t HashOf(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

std::shared_ptr<const Document> Unreadable() {
  auto doc = std::make_shared<Document>();
  doc->isText = false;
  return doc;
}

enum class ReadResult { kRead, kMissing, kUnreadable };

ReadResult ReadWhole(const std::string& path, std::string& bytes, struct stat& st) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kUnreadable;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxFileBytes) {
    close(fd);
    return ReadResult::kUnreadable;
  }
  bytes.clear();
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || bytes.size() + static_cast<size_t>(n) > kMaxFileBytes) {
      close(fd);
      return ReadResult::kUnreadable;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ReadResult::kRead;
}

void Keep(const std::string& path, std::shared_ptr<const Document> doc, const struct stat& st, size_t hash) {
  Entry& entry = g_entries[path];
  entry.doc = std::move(doc);
  entry.st = st;
  entry.hash = hash;
  entry.recent = ChangedRecently(st);
  entry.lastUse = ++g_uses;
  if (g_entries.size() <= kCachedFiles) return;
  auto oldest = g_entries.begin();
  for (auto it = g_entries.begin(); it != g_entries.end(); ++it) {
    if (it->second.lastUse < oldest->second.lastUse) oldest = it;
  }
  g_entries.erase(oldest);
}

}  // namespace

namespace detail {

CacheLock::CacheLock() { g_mutex.lock(); }
CacheLock::~CacheLock() { g_mutex.unlock(); }

std::shared_ptr<const Document> CurrentLocked(const std::string& path) {
  auto it = g_entries.find(path);
  if (it != g_entries.end() && !it->second.recent) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && SameFile(st, it->second.st)) {
      it->second.lastUse = ++g_uses;
      return it->second.doc;
    }
  }
  std::string bytes;
  struct stat st;
  switch (ReadWhole(path, bytes, st)) {
    case ReadResult::kMissing:
      g_entries.erase(path);
      return nullptr;
    case ReadResult::kUnreadable:
      g_entries.erase(path);
      return Unreadable();
    case ReadResult::kRead:
      break;
  }
  const size_t hash = HashOf(bytes);
  it = g_entries.find(path);
  if (it != g_entries.end() && SameFile(st, it->second.st) && hash == it->second.hash) {
    // Read again only because it was recent: the same content.
    Keep(path, it->second.doc, st, hash);
    return g_entries[path].doc;
  }
  auto doc = std::make_shared<const Document>(Parse(bytes));
  Keep(path, doc, st, hash);
  return doc;
}

BOOL WriteLocked(const std::string& path, std::unique_ptr<Document> doc) {
  const std::string bytes = Serialize(*doc);
  struct stat st;
  if (!WriteFileAtomically(path, bytes, &st)) {
    g_entries.erase(path);
    return FALSE;
  }
  Keep(path, std::shared_ptr<const Document>(std::move(doc)), st, HashOf(bytes));
  return TRUE;
}

}  // namespace detail

std::shared_ptr<const Document> CurrentDocument(const std::string& path) {
  detail::CacheLock lock;
  return detail::CurrentLocked(path);
}

void Forget(const std::string& path) {
  detail::CacheLock lock;
  g_entries.erase(path);
}

void ForgetAll() {
  detail::CacheLock lock;
  g_entries.clear();
}

}  // namespace vq::ini
