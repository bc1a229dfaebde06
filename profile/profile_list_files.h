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
// The save is one set of files (platform/ini/file_set.h) with the list
// itself: every file that changes is written into the save's set from the
// files as they were before it, so after a crash at any moment and the
// next start the list and every profile file are all as before the save
// or all as after it.
//
// The factory files of index n: config.bin with the factory values over it
// (the button set of the gaming profile for n = 1) as config<n>.bin, and
// strGaming.ini (n = 1) or str.ini without its section "Profile" (of a
// str.ini that is not text, its lines that read as text) as str<n>.ini.  A
// source file that does not exist gives the factory file.
//
// A damaged file (a profile file of another size, a strings file that is
// not text) is the profile's own and moves whole with its name, and so does
// the copy the ini layer kept aside of a damaged strings file
// ("str<n>.ini.damaged"): it never stays behind at an index that another
// name takes (whose own copy would replace it).  A deleted name's files go
// with it, those included.
//
// UI thread (the factory record is made in g_Profile, which is put back).
#pragma once

#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/ini/file_set.h"

namespace vq {

// The source of a saved name's files: an old index, or the factory profile.
inline constexpr int kFactoryProfileSource = -1;

// Writes into `set` the files of a saved list whose entry j takes its files
// from sources[j] (an old index below oldCount, or kFactoryProfileSource),
// the list at its opening having held oldCount names: config<j>.bin,
// str<j>.ini and its kept-aside copy of each entry whose profile changes,
// and the removal of the files of the indexes the list no longer names.
// An entry that keeps its own index needs nothing.
void WriteProfileFilesFollowing(const std::vector<int>& sources, int oldCount, const CString& strFolder,
                                FileSetWrite& set);

// What the profile list's save of an older version left when it was cut
// short: copies "config<i>.bin.keep" and "str<i>.ini.keep" kept aside
// while index i held the factory files.  A copy goes back where the
// factory file still stands in for it (nothing of the profile is lost);
// otherwise the file has its own content again and the copy goes.
void TidyKeptProfileFiles(const CString& strFolder);

// The program's start, before anything reads the files of its folder
// (ending with a separator): the sets of files a killed run left between
// their old and new state finished or dropped (vq::RecoverFileSets), then
// the kept copies tidied.
void RecoverProgramFiles(const CString& strFolder);

}  // namespace vq
