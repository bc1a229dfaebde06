/*
 * Tests the emulated Win32 kernel objects: events under single and multiple waits, the handle
 * table and per-thread last error, externally registered waitables, thread suspend counts, counted
 * mutex ownership, named mutexes shared in-process and with forked children, and the reported
 * version. Tests whose timed waits should expire install a ScopedVirtualClock.
 */
#include "platform/base/kernel.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/sysinfoapi.h"

namespace {

// Closes a non-null handle when it goes out of scope and converts to HANDLE, so a test can pass it
// straight to the wait and event functions.
struct ScopedHandle {
  HANDLE h;
  ~ScopedHandle() {
    if (h) CloseHandle(h);
  }
  operator HANDLE() const { return h; }
};

TEST(Events, AutoAndManualReset) {
  ScopedHandle autoEvent{CreateEventW(nullptr, FALSE, TRUE, nullptr)};
  ScopedHandle manual{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  ASSERT_NE(autoEvent.h, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);  // consumed by the first wait
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

  // Wait-any reports the lowest signalled index; wait-all needs every one.
  ScopedHandle third{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  const HANDLE all[] = {autoEvent, manual, third};
  SetEvent(manual);
  SetEvent(third);
  // autoEvent was consumed above, so manual at index 1 is the lowest signalled; wait-all fails
  // until autoEvent is set again.
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(autoEvent);
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);  // wait-all consumed it
}

TEST(Events, SignalFromAnotherThreadWakesAnInfiniteWait) {
  ScopedHandle event{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  ScopedHandle done{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  std::atomic<int> woken{0};
  std::thread waiter([&] {
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
      ++woken;
      SetEvent(done);
    }
  });
  // The main thread waits for done after each SetEvent, so each signal meets its own wait;
  // otherwise two sets on the auto-reset event could merge into one wake-up and leave the waiter
  // blocked.
  for (int i = 0; i < 3; ++i) {
    SetEvent(event);
    ASSERT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
  }
  waiter.join();
  EXPECT_EQ(woken, 3);
}

TEST(Handles, InvalidAndClosedHandlesAndThreadLocalError) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_FALSE(SetEvent(event));
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_EQ(WaitForMultipleObjects(0, nullptr, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  HANDLE again = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_NE(again, event);  // never reused
  CloseHandle(again);

  SetLastError(1234);
  // Last error is per thread: a new thread starts at 0, and its SetLastError leaves the main
  // thread's 1234 alone.
  std::thread([] {
    EXPECT_EQ(GetLastError(), 0u);
    SetLastError(5);
  }).join();
  EXPECT_EQ(GetLastError(), 1234u);
}

struct Flag : vq::Waitable {
  std::atomic<bool> set{false};
  std::atomic<int> closed{0};
  bool IsSignaled() override { return set; }
  void OnClose() override { ++closed; }
};

TEST(Handles, RegisteredWaitablesWorkWithTheWaitFunctions) {
  auto flag = std::make_shared<Flag>();
  HANDLE h = vq::RegisterWaitable(flag);
  EXPECT_EQ(vq::LookupWaitable(h), flag);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
  std::thread setter([&] {
    flag->set = true;
    // NotifyWaiters after the flag is set lets the infinite wait below check IsSignaled again and
    // return.
    vq::NotifyWaiters();
  });
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  setter.join();
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(flag->closed, 1);
  EXPECT_EQ(vq::LookupWaitable(h), nullptr);
}

// Records its own thread id, which the test compares with the id CreateThread returned, and exits
// with 42.
DWORD Worker(LPVOID param) {
  auto* ran = static_cast<std::atomic<DWORD>*>(param);
  *ran = GetCurrentThreadId();
  return 42;
}

TEST(Threads, SuspendedThreadRunsOnlyWhenResumed) {
  vq::ScopedVirtualClock clock;
  std::atomic<DWORD> ran{0};
  DWORD id = 0;
  ScopedHandle thread{CreateThread(nullptr, 0, Worker, &ran, CREATE_SUSPENDED, &id)};
  ASSERT_NE(thread.h, nullptr);
  EXPECT_NE(id, 0u);
  // Being created suspended gives a count of 1; SuspendThread returns the previous count and
  // raises it to 2, so the first ResumeThread returns 2 and leaves the thread still suspended.
  EXPECT_EQ(SuspendThread(thread), 1u);  // twice suspended now
  EXPECT_EQ(WaitForSingleObject(thread, 500), WAIT_TIMEOUT);
  EXPECT_EQ(ran, 0u);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(ResumeThread(thread), 2u);
  EXPECT_EQ(WaitForSingleObject(thread, 500), WAIT_TIMEOUT);
  EXPECT_EQ(ran, 0u);
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ran, id);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(ResumeThread(thread), 0u);
  EXPECT_EQ(SuspendThread(thread), static_cast<DWORD>(-1));
}

TEST(Mutexes, OwnershipIsPerThreadAndCounted) {
  vq::ScopedVirtualClock clock;
  ScopedHandle mutex{CreateMutexW(nullptr, TRUE, nullptr)};
  // Created owned, the mutex is entered again by its owner for a count of two, which is why two
  // releases succeed below and a third fails.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // the owner again
  std::thread([&] {
    EXPECT_EQ(WaitForSingleObject(mutex, 100), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  }).join();
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  std::thread([&] {
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
  }).join();
}

// The process id keeps names apart between test processes, and the backslash and non-ASCII letters
// exercise name handling; the narrow text is widened byte by byte, so it must be ASCII.
std::wstring UniqueName(const char* what) {
  return L"VQTest_" + std::to_wstring(getpid()) + L"_" + std::wstring(what, what + strlen(what)) + L" \\ünï";
}

TEST(Mutexes, NamedMutexWithinTheProcess) {
  const std::wstring name = UniqueName("local");
  HANDLE first = CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);  // one object behind both handles
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT); }).join();
  ReleaseMutex(second);
  CloseHandle(first);
  CloseHandle(second);
  HANDLE third = CreateMutexW(nullptr, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // gone with its last handle
  CloseHandle(third);
}

// The named mutex as a second process sees it, and after that process is
// killed.
TEST(Mutexes, NamedMutexAcrossProcessesVanishesWithAKilledHolder) {
  const std::wstring name = UniqueName("shared");
  // The pipe makes the parent wait until the child has created the mutex and has reported whether
  // it was new.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
    const char status = (h && GetLastError() == ERROR_SUCCESS) ? 'y' : 'n';
    if (write(ready[1], &status, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char status = 0;
  ASSERT_EQ(read(ready[0], &status, 1), 1);
  close(ready[0]);
  EXPECT_EQ(status, 'y');

  HANDLE seen = CreateMutexW(nullptr, FALSE, name.c_str());
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(seen);

  kill(child, SIGKILL);
  int wstatus = 0;
  ASSERT_EQ(waitpid(child, &wstatus, 0), child);
  // Once the killed holder has been reaped, the name is free again, so this create makes a new
  // mutex.
  HANDLE fresh = CreateMutexW(nullptr, FALSE, name.c_str());
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  // And the other way round: a second process sees ours.
  const pid_t second = fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
    // The child reports through its exit status, because the parent does not see the child's own
    // expectations.
    _exit(h && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
  }
  ASSERT_EQ(waitpid(second, &wstatus, 0), second);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  CloseHandle(fresh);
}

}  // namespace

TEST(Version, ReportsSixPointTwoUnlessSetOtherwise) {
  DWORD v = GetVersion();
  // GetVersion packs the major version in the low byte, the minor in the next byte and the build
  // in the high word, so 6.1 gives a low word of 0x0106.
  EXPECT_EQ(LOBYTE(LOWORD(v)), 6);
  EXPECT_EQ(HIBYTE(LOWORD(v)), 2);
  EXPECT_EQ(HIWORD(v), 9200);
  vq::SetReportedWindowsVersion(6, 1, 7601);
  EXPECT_EQ(GetVersion() & 0xFFFF, 0x0106u);
  // Puts back the default so later tests see 6.2 again.
  vq::SetReportedWindowsVersion(6, 2, 9200);
}
