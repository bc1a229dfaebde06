// Runs of an operation killed (SIGKILL) at each of its steps, to show what
// a crash leaves on disk.  The operation runs in a forked child process
// that arms a step hook killing it at its n-th step; n counts up from 0
// until a child is let through to its end.
//
//   KillAtEachStep   the loop itself: any hook, any check after each run.
//   KillAtEveryWrite the loop over the stages of the atomic file writes
//                    (platform/ini/atomic_file.h), checking that each
//                    watched file then holds its old bytes or its new ones.
//
// The child is a copy of the test process: it runs the operation on the
// test's windows and files and ends with _exit, never returning into the
// test; a child that hangs is ended after 60 s, and the test fails.  What
// the child checks is not reported: checks belong to the parent, after
// the run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq::test {

// Runs `run` in a forked child; true when the child was killed by SIGKILL,
// false when `run` returned (anything else fails the test).
bool KilledInChild(const std::function<void()>& run);

// For killAt = 0, 1, ...: `prepare()` in the test, `run(killAt)` in a child
// (it arms its own hook to raise SIGKILL at its step killAt), then
// `check(killed)` in the test, until a run is not killed.  Stops early when
// the test fails fatally.  Returns the number of runs that were killed.
int KillAtEachStep(const std::function<void()>& prepare, const std::function<void(int killAt)>& run,
                   const std::function<void(bool killed)>& check);

// In the child: kill the process at stage `killAt` (0 is the first) of the
// atomic writes from now on, counted over every write.
void KillAtAtomicWriteStage(int killAt);

// The bytes of some files; a missing file is nullopt.
using FileBytes = std::vector<std::optional<std::string>>;
FileBytes ReadFiles(const std::vector<std::string>& paths);
void WriteFiles(const std::vector<std::string>& paths, const FileBytes& bytes);  // a nullopt file is removed

// What the kills of one operation left in the watched files.
struct KilledWrites {
  FileBytes before;               // when the child armed the hook
  FileBytes after;                // after the run that was let through
  std::vector<FileBytes> killed;  // after each killed run, in order
};

// The atomic write loop: before each run the files get back the bytes
// they have now; the child calls `run(arm)` and calls `arm()` where the
// operation starts (the files' bytes at that moment are its "before", and
// the kills count from there).  After each killed run `afterKill()` may
// look at what was left (the files are put back afterwards).  Checks that
// every file after each kill is as before or as after, that the first kill
// left everything as before and the last one everything as after.
//
// With `restart` (the program's next start, which finishes or drops what a
// killed set of files left, platform/ini/file_set.h), each killed run is
// followed by it before anything is read, and the files must then be as
// before all together or as after all together, with no journal and no
// temporary file left in their folders.
KilledWrites KillAtEveryWrite(const std::vector<std::string>& files,
                              const std::function<void(const std::function<void()>& arm)>& run,
                              const std::function<void()>& afterKill = {}, const std::function<void()>& restart = {});

// The journals and temporary files of atomic writes and file sets in the
// folder, by name.
std::vector<std::string> WriteLeftovers(const std::string& folder);

}  // namespace vq::test
