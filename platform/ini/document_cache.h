// The documents of the ini files read so far, shared by every thread, and
// the one way a document reaches its file.
//
// A document is kept with the status of the file it was read from (inode,
// size, modification time) and a hash of its bytes; each use compares the
// status with the file's.  A file whose modification time lies within the
// file system's timestamp granularity of the moment it was read could
// change again without its status showing it, so such a file is read again
// at each use (and its bytes compared) until that time has passed.
//
// The functions outside `detail` take the cache's lock themselves.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/base/kernel.h"
#include "platform/ini/ini.h"
#include "platform/ini/ini_document.h"

namespace vq::ini {

// A file as it was looked at: its document (nullptr: there was no file)
// and the status and hash that tell whether it has changed since.  A
// shared document is never changed: it is taken for a change (below) or
// copied.  A file that exists but cannot be read gives a document that is
// not text.
struct Version {
  std::shared_ptr<const Document> doc;
  struct stat st = {};
  size_t hash = 0;
  bool recent = false;  // changed too shortly before it was read to trust its status alone
};

// The file as it is now.  `status`, when given, is the file's stat(2) taken
// just before by the caller (vq::MapPathUtf8 gives it), used in place of a
// second one.
Version CurrentVersion(const std::string& path, const struct stat* status = nullptr);

// A document to change, made from the version's: the version's own
// document when only the cache and `version` hold it (the cache lets it
// go; `version.doc` then points to the document being changed), a copy
// otherwise, an empty document when there was no file.
std::shared_ptr<Document> TakeForChange(const std::string& path, Version& version);

// A document taken for a change that was not changed goes back to the
// cache, unless the file has been read again meanwhile.
void ReturnUnchanged(const std::string& path, const Version& version, std::shared_ptr<Document> doc);

// Rewrites the file with `changed` and keeps it as the file's content.
// When the file is no longer at `version` (changed from outside since),
// `changes` (which makes the same changes on a document and says whether
// it changed anything) is applied to the file's current content instead.
// A file that is not text (damaged) is kept aside first, as
// "<file>.damaged", and `changed` (the changes made on
// what it holds as text, ini::Salvage) replaces it as a whole new file.  Returns FALSE
// with SetLastError when the file could not be kept aside or written; the
// file is then unchanged.
template <class Changes>
BOOL CommitDocument(const std::string& path, const Version& version, std::shared_ptr<Document> changed,
                    const Changes& changes);

// The file is gone from the cache (when the legacy code page changes,
// every file is read anew).
void ForgetAll();

// The parts of CommitDocument, under the cache's lock.
namespace detail {
struct CacheLock {
  CacheLock();
  ~CacheLock();
};
Version CurrentLocked(const std::string& path, const struct stat* status = nullptr);
bool StillAtLocked(const std::string& path, const Version& version);
// Keeps the file as it is now aside as "<path>.damaged" (replacing an older
// copy there) and names both in the debug output; false with SetLastError
// when it cannot.
bool KeepAsideDamagedLocked(const std::string& path);
BOOL WriteLocked(const std::string& path, std::shared_ptr<Document> doc);
}  // namespace detail

template <class Changes>
BOOL CommitDocument(const std::string& path, const Version& version, std::shared_ptr<Document> changed,
                    const Changes& changes) {
  detail::CacheLock lock;
  bool damaged = version.doc && !version.doc->isText;
  if (!detail::StillAtLocked(path, version)) {
    // Changed from outside meanwhile: the changes once more, on what the
    // file holds now (on what it holds as text when it is not text).
    const Version now = detail::CurrentLocked(path);
    damaged = now.doc && !now.doc->isText;
    changed = !now.doc  ? std::make_shared<Document>()
              : damaged ? std::make_shared<Document>(Salvage(*now.doc))
                        : std::make_shared<Document>(*now.doc);
    if (!changes(*changed)) return TRUE;
  }
  if (damaged && !detail::KeepAsideDamagedLocked(path)) return FALSE;
  return detail::WriteLocked(path, std::move(changed));
}

}  // namespace vq::ini
