// The profile files that follow their names when the profile list is saved.
//
// A profile's files are config<n>.bin and str<n>.ini, n being the index of
// its name in the list.  When the list window saves a list in which names
// moved (a deletion moves the names behind it up), were copied or added,
// the files are made to follow: each saved name's files come from the
// profile it was at the list's opening (its old index), a copy's from its
// source, a new name's from the factory profile; the files of a deleted
// name go.
//
// PlanProfileFiles turns the list's sources into file steps, in two runs:
// the steps before the list is written and those after it.  Every step
// changes one file and replaces it atomically, and the order keeps every
// name of either list (the one on disk before the write, the one after)
// with whole files of its own or of the factory profile at any moment, so
// a kill at any step never leaves a name with another profile's files:
//   before: the files of the indexes whose profile changes are kept aside
//           ("config<i>.bin.keep", "str<i>.ini.keep"); the indexes the old list does not name get
//           their final files; the indexes whose profile changes get the
//           factory files;
//   after:  those indexes get their final files; the indexes the new list
//           no longer names lose their files; the kept copies go.
// RunProfileFileSteps carries steps out in a program folder.
//
// The factory files of index n: config.bin with the factory values over it
// (the button set of the gaming profile for n = 1) as config<n>.bin, and
// strGaming.ini (n = 1) or str.ini without its section "Profile" as
// str<n>.ini.  A source file that does not exist gives the factory file.
//
// UI thread (the factory record is made in g_Profile, which is put back).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/cstring.h"

namespace vq {

// The source of a saved name's files: an old index, or the factory profile.
inline constexpr int kFactoryProfileSource = -1;

struct ProfileFileStep {
  enum Kind {
    kCopy,     // `to` becomes a copy of `from` (the factory file of nProfile when `from` does not exist)
    kFactory,  // `to` becomes the factory file of nProfile
    kDelete,   // `to` is removed
  };
  Kind kind;
  std::wstring from;  // file names in the program folder
  std::wstring to;
  int nProfile;  // the index `to` belongs to (its profile number); -1 for a kept copy
  bool operator==(const ProfileFileStep&) const = default;
};

struct ProfileFilePlan {
  std::vector<ProfileFileStep> beforeList;
  std::vector<ProfileFileStep> afterList;
  // When the list could not be written after `beforeList`: the old list's
  // indexes get their own files back from the kept copies.
  std::vector<ProfileFileStep> undo;
};

// The steps for a saved list whose entry j takes its files from
// sources[j] (an old index below oldCount, or kFactoryProfileSource), the
// list at its opening having held oldCount names.  An entry that keeps its
// own index needs no step.
ProfileFilePlan PlanProfileFiles(const std::vector<int>& sources, int oldCount);

// Carries the steps out in the folder (ending with a separator).  Returns
// false when a file could not be written or removed; the later steps still
// run (each file stays whole either way).
bool RunProfileFileSteps(const std::vector<ProfileFileStep>& steps, const CString& strFolder);

// Tests only: called before every file change a step makes (and, from the
// list window, before the list is written) with the count of changes so
// far; a test may end the process there.  An empty function removes it.
void SetProfileFileStepHookForTesting(std::function<void(int)> hook);
// Calls the hook, if any, with the next count.  For the writers of the
// list, which is one more change of the same save.
void NoteProfileFileChange();

}  // namespace vq
