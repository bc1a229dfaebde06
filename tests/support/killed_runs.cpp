/*
 * Forks the test process to run an operation that kills itself with SIGKILL at a chosen step, then
 * judges what it left behind. KilledInChild forks one child and sorts its end into killed,
 * finished or failed. KillAtEachStep raises the step until a child finishes.
 * KillAtAtomicWriteStage arms the atomic-write hook inside the child. KillAtEveryWrite builds on
 * these: it snapshots the watched files, puts them back before each run, and checks that each kill
 * left old or new bytes.
 */
#include "tests/support/killed_runs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/ini/atomic_file.h"
#include "platform/ini/file_set.h"
#include "tests/support/temp_files.h"

namespace vq::test {

bool KilledInChild(const std::function<void()>& run) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child == 0) {
    // The alarm ends the child with SIGALRM, not SIGKILL, so the status check below fails the
    // test.
    alarm(60);  // a hang ends the child, and the test fails
    run();
    // _exit skips stdio flushing and atexit handlers, so the child never runs the rest of the
    // test.
    _exit(0);
  }
  EXPECT_GT(child, 0);
  // A failed fork counts as not killed, which ends the KillAtEachStep loop.
  if (child <= 0) return false;
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  // Only SIGKILL counts as a kill; a clean exit with status 0 means `run` returned, and any other
  // end is a failure that returns false.
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "child status " << status;
  return killed;
}

// When it stops, runs 0 to killAt - 1 were killed, so the returned killAt is the count of killed
// runs; kMostSteps bounds an operation that never finishes.
int KillAtEachStep(const std::function<void()>& prepare, const std::function<void(int killAt)>& run,
                   const std::function<void(bool killed)>& check) {
  constexpr int kMostSteps = 10000;
  for (int killAt = 0; killAt < kMostSteps; ++killAt) {
    SCOPED_TRACE("killed at step " + std::to_string(killAt));
    prepare();
    if (::testing::Test::HasFatalFailure()) return killAt;
    const bool killed = KilledInChild([&] { run(killAt); });
    check(killed);
    // The first run that finishes ends the loop after its check has run.
    if (!killed || ::testing::Test::HasFatalFailure()) return killAt;
  }
  ADD_FAILURE() << "every run was killed";
  return kMostSteps;
}

void KillAtAtomicWriteStage(int killAt) {
  // The counter lives in a shared_ptr so the hook, which outlives this call, keeps it; with killAt
  // 0 the very first stage kills, because the test is made before the increment.
  auto stage = std::make_shared<int>(0);
  SetAtomicWriteHookForTesting([stage, killAt](AtomicWriteStage, const std::string&) {
    if ((*stage)++ == killAt) raise(SIGKILL);
    return 0;
  });
}

FileBytes ReadFiles(const std::vector<std::string>& paths) {
  FileBytes bytes;
  // A missing file is nullopt, not an empty string, so an empty file and an absent one stay
  // distinct.
  for (const std::string& path : paths) bytes.push_back(Exists(path) ? std::optional(ReadBytes(path)) : std::nullopt);
  return bytes;
}

void WriteFiles(const std::vector<std::string>& paths, const FileBytes& bytes) {
  // `bytes` needs an entry for every path; a nullopt entry removes the file.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (bytes[i])
      WriteBytes(paths[i], *bytes[i]);
    else
      std::remove(paths[i].c_str());
  }
}

std::vector<std::string> WriteLeftovers(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error_code a missing folder yields no entries instead of throwing; the pid found by
  // IsTemporaryName is not used.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    long pid = 0;
    if (name == kFileSetJournalName || detail::IsTemporaryName(name, pid)) names.push_back(name);
  }
  return names;
}

KilledWrites KillAtEveryWrite(const std::vector<std::string>& files,
                              const std::function<void(const std::function<void()>& arm)>& run,
                              const std::function<void()>& afterKill, const std::function<void()>& restart) {
  std::set<std::string> folders;
  for (const std::string& file : files) folders.insert(file.substr(0, file.rfind('/')));
  // Every run starts from these bytes, since prepare writes them back before each fork.
  const FileBytes initial = ReadFiles(files);
  // The child leaves the files' bytes as it armed the hook here, one file
  // per watched file ("armed" last, so a child killed while writing them
  // leaves none).
  TempFolder armed;
  std::vector<std::string> copies;
  for (std::size_t i = 0; i < files.size(); ++i) copies.push_back(armed.File(std::to_string(i)));
  KilledWrites result;
  KillAtEachStep([&] { WriteFiles(files, initial); },
                 [&](int killAt) {
                   run([&] {
                     // The snapshot and the marker are written before the hook is armed, so
                     // whatever they write is not counted among the kill stages.
                     WriteFiles(copies, ReadFiles(files));
                     WriteBytes(armed.File("armed"), "");
                     KillAtAtomicWriteStage(killAt);
                   });
                 },
                 [&](bool killed) {
                   // Without the marker the child never reached `arm`; the fatal failure stops the
                   // loop.
                   ASSERT_TRUE(Exists(armed.File("armed"))) << "the operation did not start";
                   const FileBytes before = ReadFiles(copies);
                   // The first run sets the reference "before" that every later run must match.
                   if (result.killed.empty()) result.before = before;
                   EXPECT_TRUE(before == result.before) << "each run starts from the same files";
                   if (killed) {
                     // The restart runs before anything is read, so `killed` records the state a
                     // next start would see.
                     if (restart) restart();
                     result.killed.push_back(ReadFiles(files));
                     if (restart) {
                       for (const std::string& folder : folders)
                         EXPECT_EQ(WriteLeftovers(folder), std::vector<std::string>{})
                             << "after kill " << result.killed.size() - 1;
                     }
                     if (afterKill) afterKill();
                   } else {
                     result.after = ReadFiles(files);
                   }
                   // Removes the copies and the marker so the next check cannot see this run's
                   // ones.
                   WriteFiles(copies, FileBytes(files.size()));
                   std::remove(armed.File("armed").c_str());
                 });
  if (::testing::Test::HasFatalFailure()) return result;
  EXPECT_TRUE(result.after != result.before) << "the operation wrote nothing";
  for (std::size_t k = 0; k < result.killed.size(); ++k) {
    for (std::size_t i = 0; i < files.size() && i < result.before.size() && i < result.after.size(); ++i) {
      const std::optional<std::string>& left = result.killed[k][i];
      EXPECT_TRUE(left == result.before[i] || left == result.after[i]) << files[i] << " after kill " << k;
    }
    if (restart) {
      // With a restart the whole set must match, not just each file on its own.
      EXPECT_TRUE(result.killed[k] == result.before || result.killed[k] == result.after)
          << "after kill " << k << " and a start the files are all old or all new";
    }
  }
  // Each write has four stages, before and after its rename.
  EXPECT_GE(result.killed.size(), 4u);
  if (!result.killed.empty()) {
    // The kill at step 0 comes before any rename, and the last kill comes after the final one.
    EXPECT_TRUE(result.killed.front() == result.before) << "the first kill left the files as they were";
    EXPECT_TRUE(result.killed.back() == result.after) << "the last kill left the files written";
  }
  return result;
}

}  // namespace vq::test
