/*
 * Keeps up to 32 parsed documents keyed by path under one global mutex, each with the file status
 * and the hash of the bytes it was parsed from. CurrentLocked reuses an entry while the file's
 * status matches it and it is not recent; otherwise it reads the file again, and reuses the parsed
 * document when status and hash still match. TakeForChange hands out the cached document itself
 * only when no one else holds it, removing it from the cache, and ReturnUnchanged puts it back.
 * WriteLocked writes through WriteFileAtomically and caches the written document with the status
 * that write returned.
 */
#include "platform/ini/document_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "platform/base/debug.h"
#include "platform/base/unicode.h"
#include "platform/base/wstdio.h"
#include "platform/ini/atomic_file.h"

namespace vq::ini {
namespace {

// Files kept at most; the least recently used one goes first.
constexpr size_t kCachedFiles = 32;

// doc and version.doc point to the same document; lastUse is a tick of g_uses used to find the
// least recently used entry.
struct Entry {
  std::shared_ptr<Document> doc;  // shared as const; changed only once taken out
  Version version;
  unsigned long long lastUse = 0;
};

std::mutex g_mutex;
std::unordered_map<std::string, Entry> g_entries;
unsigned long long g_uses = 0;

// An atomic replacement gives the path a new inode, so a rewrite shows even when size and time
// match.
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
  // With mtime 10.500 s and now 10.510 s the age is 10 ms, under the 20 ms slack, so the file
  // counts as recent; a zero nanosecond part gets 2 s of slack.
  const long long slackNs = st.st_mtim.tv_nsec == 0 ? 2'000'000'000LL : 20'000'000LL;
  const long long ageNs =
      (static_cast<long long>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
  return ageNs < slackNs;
}

size_t HashOf(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

enum class ReadResult { kRead, kMissing, kUnreadable };

ReadResult ReadWhole(const std::string& path, std::string& bytes, struct stat& st) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only ENOENT and ENOTDIR mean no file; any other open failure is unreadable.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kUnreadable;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxFileBytes) {
    close(fd);
    return ReadResult::kUnreadable;
  }
  // The size fstat gave, then whatever a writer appended meanwhile.
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  char more[4096];
  for (;;) {
    const bool inPlace = got < bytes.size();
    // With fstat giving 100 bytes and 50 appended since, the first reads fill the 100 and the 50
    // more are appended through the side buffer, all within kMaxFileBytes.
    ssize_t n = inPlace ? read(fd, bytes.data() + got, bytes.size() - got) : read(fd, more, sizeof more);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || got + static_cast<size_t>(n) > kMaxFileBytes) {
      close(fd);
      return ReadResult::kUnreadable;
    }
    if (n == 0) break;
    if (!inPlace) bytes.append(more, static_cast<size_t>(n));
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  close(fd);
  return ReadResult::kRead;
}

// The entry just kept has the highest lastUse, so the eviction scan never removes it; the version
// is copied before any erase.
Version Keep(const std::string& path, std::shared_ptr<Document> doc, const struct stat& st, size_t hash) {
  Entry& entry = g_entries[path];
  entry.doc = std::move(doc);
  entry.version.doc = entry.doc;
  entry.version.st = st;
  entry.version.hash = hash;
  entry.version.recent = ChangedRecently(st);
  entry.lastUse = ++g_uses;
  Version kept = entry.version;
  if (g_entries.size() > kCachedFiles) {
    auto oldest = g_entries.begin();
    for (auto it = g_entries.begin(); it != g_entries.end(); ++it) {
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    g_entries.erase(oldest);
  }
  return kept;
}

// The unreadable version has no status or hash and is not cached, so each use reads the file
// again.
Version Unreadable() {
  auto doc = std::make_shared<Document>();
  doc->isText = false;
  Version version;
  version.doc = std::move(doc);
  return version;
}

}  // namespace

namespace detail {

CacheLock::CacheLock() { g_mutex.lock(); }
CacheLock::~CacheLock() { g_mutex.unlock(); }

Version CurrentLocked(const std::string& path, const struct stat* status) {
  auto it = g_entries.find(path);
  if (it != g_entries.end() && !it->second.version.recent) {
    struct stat now;
    const struct stat* st = status;
    // A failed stat leaves st null and falls through to a full read.
    if (!st && stat(path.c_str(), &now) == 0) st = &now;
    if (st && SameFile(*st, it->second.version.st)) {
      it->second.lastUse = ++g_uses;
      return it->second.version;
    }
  }
  std::string bytes;
  struct stat st;
  switch (ReadWhole(path, bytes, st)) {
    // A missing file drops its entry and gives a version with no document.
    case ReadResult::kMissing: g_entries.erase(path); return Version{};
    case ReadResult::kUnreadable: g_entries.erase(path); return Unreadable();
    case ReadResult::kRead: break;
  }
  const size_t hash = HashOf(bytes);
  it = g_entries.find(path);
  // The parse is skipped when the bytes read again hash as before; the document moves into a fresh
  // entry and its recent flag is worked out again.
  if (it != g_entries.end() && SameFile(st, it->second.version.st) && hash == it->second.version.hash) {
    // Read again only because it was recent: the same content.
    return Keep(path, std::move(it->second.doc), st, hash);
  }
  return Keep(path, std::make_shared<Document>(Parse(bytes)), st, hash);
}

bool StillAtLocked(const std::string& path, const Version& version) {
  struct stat st;
  // A missing file is still at the version only when the version also had no file.
  if (stat(path.c_str(), &st) != 0) return !version.doc && (errno == ENOENT || errno == ENOTDIR);
  if (!version.doc || !SameFile(st, version.st)) return false;
  // A version that is not recent is trusted on its status alone; a recent one is read again and
  // its hash compared.
  if (!version.recent) return true;
  std::string bytes;
  return ReadWhole(path, bytes, st) == ReadResult::kRead && SameFile(st, version.st) && HashOf(bytes) == version.hash;
}

bool KeepAsideDamagedLocked(const std::string& path) {
  const std::string aside = path + ".damaged";
  // A second name for the file, renamed over the older copy: the damaged
  // file itself stays in place until the new one replaces it.
  const std::string link = aside + ".tmp" + std::to_string(getpid());
  (void)unlink(link.c_str());
  // A hard link with a pid suffix is renamed over any older ".damaged" copy in one step; the
  // damaged file itself stays at its path.
  bool kept = linkat(AT_FDCWD, path.c_str(), AT_FDCWD, link.c_str(), AT_SYMLINK_FOLLOW) == 0;
  if (kept && rename(link.c_str(), aside.c_str()) != 0) {
    const int err = errno;
    (void)unlink(link.c_str());
    SetLastError(Win32ErrorFromErrno(err));
    return false;
  }
  // When linkat fails, for whatever reason, the bytes are copied through WriteFileAtomically
  // instead.
  if (!kept) {
    // A file system without hard links: a copy of the bytes.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      SetLastError(Win32ErrorFromErrno(errno));
      return false;
    }
    std::string bytes;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int err = errno;
        close(fd);
        SetLastError(Win32ErrorFromErrno(err));
        return false;
      }
      bytes.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    if (!WriteFileAtomically(aside, bytes)) return false;
  }
  // The aside file's content has changed, so any cached document of it is dropped.
  g_entries.erase(aside);
  OutputDebugStringW((L"ini: " + Utf8ToWide(path) + L" is not text; kept aside as " + Utf8ToWide(aside) +
                      L", replaced by a new file\n")
                         .c_str());
  return true;
}

BOOL WriteLocked(const std::string& path, std::shared_ptr<Document> doc) {
  const std::string bytes = Serialize(*doc);
  struct stat st;
  if (!WriteFileAtomically(path, bytes, &st)) {
    // After a failed write the file's state is uncertain, so its entry is dropped and the next use
    // reads it again.
    g_entries.erase(path);
    return FALSE;
  }
  // The status from the write's own fstat is cached, so the next CurrentLocked matches without a
  // read unless the write counts as recent.
  Keep(path, std::move(doc), st, HashOf(bytes));
  return TRUE;
}

}  // namespace detail

Version CurrentVersion(const std::string& path, const struct stat* status) {
  detail::CacheLock lock;
  return detail::CurrentLocked(path, status);
}

std::shared_ptr<Document> TakeForChange(const std::string& path, Version& version) {
  if (!version.doc) return std::make_shared<Document>();
  detail::CacheLock lock;
  auto it = g_entries.find(path);
  // A count of 3 means the entry's doc, its version's doc and the caller's version.doc; the entry
  // is erased, so the next read parses the file again.
  if (it != g_entries.end() && it->second.doc == version.doc && it->second.doc.use_count() == 3) {
    // Held by the entry, its version and `version` alone: nobody else can
    // see it change.
    std::shared_ptr<Document> mine = std::move(it->second.doc);
    g_entries.erase(it);
    return mine;
  }
  return std::make_shared<Document>(*version.doc);
}

void ReturnUnchanged(const std::string& path, const Version& version, std::shared_ptr<Document> doc) {
  if (!doc || doc != version.doc) return;  // a copy, or a new document: nothing to give back
  detail::CacheLock lock;
  // An entry made since by a fresh read wins over the returned document.
  if (g_entries.find(path) != g_entries.end()) return;
  Entry& entry = g_entries[path];
  entry.doc = std::move(doc);
  entry.version = version;
  entry.lastUse = ++g_uses;
}

void ForgetAll() {
  detail::CacheLock lock;
  g_entries.clear();
}

}  // namespace vq::ini
