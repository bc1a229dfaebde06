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
// All functions take the cache's lock themselves.
#pragma once

#include <memory>
#include <string>

#include "platform/base/kernel.h"
#include "platform/ini/ini.h"
#include "platform/ini/ini_document.h"

namespace vq::ini {

// A document as the file holds it now; nullptr when there is no file.
// The document is never changed once shared: changes go to a copy.  A
// file that exists but cannot be read gives a document that is not text.
std::shared_ptr<const Document> CurrentDocument(const std::string& path);

// Rewrites the file with the document and keeps it as the file's content.
// `changes` makes the changes on a document and says whether it changed
// anything.  When the file's content is still `base` (nullptr: there was no
// file), `changed` (the result of those changes on base) is written;
// otherwise the changes are made again on the file's current content.
// Returns FALSE with SetLastError when the file could not be written (or
// is no longer text); the file is then unchanged.
template <class Changes>
BOOL CommitDocument(const std::string& path, const std::shared_ptr<const Document>& base,
                    std::unique_ptr<Document> changed, const Changes& changes);

// The file is gone from the cache (after a failed write, or when the
// legacy code page changes every file is read anew).
void Forget(const std::string& path);
void ForgetAll();

// The unlocked parts of CommitDocument.
namespace detail {
struct CacheLock {
  CacheLock();
  ~CacheLock();
};
std::shared_ptr<const Document> CurrentLocked(const std::string& path);
BOOL WriteLocked(const std::string& path, std::unique_ptr<Document> doc);
}  // namespace detail

template <class Changes>
BOOL CommitDocument(const std::string& path, const std::shared_ptr<const Document>& base,
                    std::unique_ptr<Document> changed, const Changes& changes) {
  detail::CacheLock lock;
  std::shared_ptr<const Document> now = detail::CurrentLocked(path);
  if (now != base) {
    // Changed from outside meanwhile: the changes once more, on what the
    // file holds now.
    if (now && !now->isText) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    changed = now ? std::make_unique<Document>(*now) : std::make_unique<Document>();
    if (!changes(*changed)) return TRUE;
  }
  return detail::WriteLocked(path, std::move(changed));
}

}  // namespace vq::ini
