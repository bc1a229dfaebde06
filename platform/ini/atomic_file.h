// Whole-file replacement that a crash or a full disk cannot half-do.
//
// The new content goes to a temporary file in the same folder, is flushed to
// the disk (fsync), and then renamed over the old file; the folder is synced
// after the rename.  Until the rename the old file is untouched; on any
// failure the temporary file is removed and the old file stays as it was.
// An existing file keeps its permission bits; a symbolic link is followed,
// so the file it points to is replaced and the link stays.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

struct stat;

namespace vq {

// Replaces (or creates) the file at `path` (a Linux path, already mapped)
// with `bytes`.  Returns false with SetLastError on failure.  `written`,
// when given, receives the status of the new file as it was written (its
// inode, size and modification time are those the replaced path then has).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, struct stat* written = nullptr);

// Tests only: called at each stage of every atomic write with the path of
// the temporary file: before the bytes are written, before the fsync,
// before the rename and after it (before the folder's fsync).  A non-zero
// result fails that stage with that errno (ENOSPC imitates a full disk;
// after the rename the new file stays and the result is ignored); the
// hook may also end the process to imitate a crash.  A write into an open
// file set (platform/ini/file_set.h) runs kWrite and kSync when it is
// staged, kRename and kFolderSync when the set commits, and kRemove comes
// before each removal of a set (with the removed file's path).  An empty
// function removes the hook.
enum class AtomicWriteStage { kWrite, kSync, kRename, kFolderSync, kRemove };
void SetAtomicWriteHookForTesting(std::function<int(AtomicWriteStage, const std::string&)> hook);

namespace detail {
// For the file sets: the hook of a stage; the fsync of a path's folder; the
// name of a temporary file that an atomic write (kind "tmp") or a set
// (kind "set") makes for `target`; whether a file name (no folder) is one
// such temporary, and the process id it carries.
int RunAtomicWriteHook(AtomicWriteStage stage, const std::string& path);
void SyncFolderOf(const std::string& path);
std::string TemporaryNameFor(const std::string& target, const char* kind);
bool IsTemporaryName(const std::string& name, long& pid);
}  // namespace detail

}  // namespace vq
