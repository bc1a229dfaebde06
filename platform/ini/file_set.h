// Several files replaced as one: after a crash at any moment and the next
// start, every file of the set holds its old bytes or every file its new.
//
// A FileSetWrite opened on a thread takes in every atomic write of that
// thread while it lives: vq::WriteFileAtomically and so every ini write
// (the set holds a write scope of the ini layer, platform/ini/ini.h, which
// it commits into itself) no longer replace their file but stage its new
// bytes in a hidden temporary file beside it (written and fsynced);
// Remove stages a removal.  Commit then
//   1. writes the set's journal, ".vq318.journal" in the set's folder: every
//      staged temporary with the file it replaces, and the removals,
//      closed by a line with their count and a checksum; written
//      atomically and synced, it is the moment the set happens;
//   2. renames each temporary over its file and removes the removed ones,
//      then syncs their folders;
//   3. removes the journal.
// A set of one write and no removal needs no journal: its rename is
// atomic by itself.  A set whose staging failed (a full disk, a file that
// could not be created, an ini file that is not text) removes its
// temporaries at Commit and changes no file.
//
// RecoverFileSets, run at the program's start before anything reads the
// files, finishes what a killed run left: a whole journal is carried out to
// its end (roll forward: the renames whose temporary is still there, the
// removals) and removed; a journal that is not whole means nothing was
// committed.  Then every temporary of a set or of an atomic write that no
// running copy of the program owns is removed.
//
// While a set is open, a file written into it still reads as before (the
// ini layer's reads see the set's own changes through its write scope);
// each file is written into a set once, or the last write counts.  Open the
// set outside any ini write scope of the thread: a scope already open
// would take the set's ini changes and write them after it.  Sets opened
// while one is open on the thread join it; only the outermost commits.
//
// Tests: the stages of vq::SetAtomicWriteHookForTesting run for the staged
// writes (kWrite, kSync), for each rename of the commit (kRename before it,
// kFolderSync after the renames), for each removal (kRemove, also for the
// journal's own) and for the journal's own atomic write.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/base/types.h"
#include "platform/ini/ini.h"

namespace vq {

class FileSetWrite {
 public:
  // `beside`: a Windows-style path of a file in the folder that keeps the
  // journal (the program folder), or of that folder, ending with a
  // separator; the set's files may lie anywhere.
  explicit FileSetWrite(const std::wstring& beside);
  ~FileSetWrite();  // commits what is left; the result is not reported
  FileSetWrite(const FileSetWrite&) = delete;
  FileSetWrite& operator=(const FileSetWrite&) = delete;

  // The file (a Windows-style path) goes with the set; nothing when it
  // does not exist.
  void Remove(const std::wstring& path);

  // Replaces every file of the set.  False when the set failed: no file
  // changed (FailedPath and FailedError tell which file and why); or, in
  // the rare case that a rename after the journal failed, the files are
  // left to the next start, which finishes them.  A joined set commits
  // nothing and reports the set's failure so far.
  bool Commit();
  const std::wstring& FailedPath() const { return failedPath_; }  // the file's path (mapped), may be empty
  DWORD FailedError() const { return failedError_; }

 private:
  bool outermost_;
  bool done_ = false;
  std::optional<IniWriteScope> scope_;
  std::wstring failedPath_;
  DWORD failedError_ = 0;
};

// Finishes or drops the sets a killed run left in the folder (Windows-style,
// ending with a separator), and removes the temporaries of atomic writes
// left there.
void RecoverFileSets(const std::wstring& folder);

// The journal's name in the set's folder.
inline constexpr const char* kFileSetJournalName = ".vq318.journal";

namespace detail {
// For vq::WriteFileAtomically: whether a set is open on this thread; a
// staged write's temporary and target; a staging that failed.
bool FileSetOpen();
void AddStagedWrite(const std::string& temp, const std::string& target);
void NoteStagingFailure(const std::string& target, int error);
}  // namespace detail

}  // namespace vq
