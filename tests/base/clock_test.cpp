#include "platform/base/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/base/kernel.h"

namespace {

DWORD SleepThenSignal(LPVOID param) {
  Sleep(7000);
  Sleep(2000);
  SetEvent(static_cast<HANDLE>(param));
  return 0;
}

TEST(VirtualClock, SleepingThreadDrivesTimeForAWaiter) {
  vq::ScopedVirtualClock clock(1000);
  EXPECT_EQ(GetTickCount(), 1000u);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE worker = CreateThread(nullptr, 0, SleepThenSignal, done, 0, nullptr);
  // The worker's 9 virtual seconds pass at once, well inside the time-out.
  EXPECT_EQ(WaitForSingleObject(done, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(GetTickCount(), 10000u);

  // A time-out that nothing satisfies ends at its deadline, on the clock.
  ResetEvent(done);
  EXPECT_EQ(WaitForSingleObject(done, 7000), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount64(), 17000u);
  CloseHandle(worker);
  CloseHandle(done);
}

TEST(VirtualClock, ConcurrentTimeoutsExpireInDeadlineOrder) {
  vq::ScopedVirtualClock clock;
  clock.clock().SetIdleGraceMs(600000);  // nobody moves the clock until both wait
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD atLong = 0;
  DWORD atShort = 0;
  std::thread longWait([&] {
    EXPECT_EQ(WaitForSingleObject(never, 3000), WAIT_TIMEOUT);
    atLong = GetTickCount();
  });
  std::thread shortWait([&] {
    EXPECT_EQ(WaitForSingleObject(never, 1000), WAIT_TIMEOUT);
    atShort = GetTickCount();
  });
  while (clock.clock().PendingDeadlines() < 2) std::this_thread::yield();
  // Ample for each waiter to read the clock after its time-out, even on a
  // loaded machine.
  clock.clock().SetIdleGraceMs(500);
  longWait.join();
  shortWait.join();
  EXPECT_EQ(atShort, 1000u);
  EXPECT_EQ(atLong, 3000u);
  CloseHandle(never);
}

TEST(VirtualClock, AdvanceAndRestore) {
  {
    vq::ScopedVirtualClock clock(5);
    EXPECT_TRUE(vq::CurrentClock().IsVirtual());
    EXPECT_EQ(vq::CurrentVirtualClock(), &clock.clock());
    clock.clock().Advance(10);
    Sleep(0);
    EXPECT_EQ(GetTickCount(), 15u);
  }
  EXPECT_FALSE(vq::CurrentClock().IsVirtual());
  EXPECT_EQ(vq::CurrentVirtualClock(), nullptr);
}

TEST(RealClock, TimedWaitLastsItsTimeout) {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(WaitForSingleObject(never, 30), WAIT_TIMEOUT);
  EXPECT_GE(GetTickCount64() - start, 30u);
  CloseHandle(never);
}

// Where the real clock's sleeps end: steps of a thread, each a sleep (or a
// report) at a time, with the deadline each sleep gets.
TEST(SleepPacer, SleepsAfterSleepsContinueFromTheDeadlineAndReportsRestart) {
  constexpr std::int64_t ms = 1'000'000;
  struct Step {
    std::int64_t atNs;
    std::uint64_t sleepMs;  // 0: a report moves at atNs
    std::int64_t deadlineNs;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a first sleep counts from its start", {{5 * ms, 10, 15 * ms}}},
      {"a sleep right after one ends at the sum of both, its wake-up delay not added",
       {{0, 10, 10 * ms}, {10 * ms + 300'000, 50, 60 * ms}}},
      {"a report between two sleeps: the second counts from its own start",
       {{0, 10, 10 * ms}, {10 * ms + 100'000, 0, 0}, {10 * ms + 200'000, 50, 60 * ms + 200'000}}},
      {"work longer than the chain between sleeps: from its start",
       {{0, 10, 10 * ms}, {10 * ms + vq::SleepPacer::kChainNs, 50, 60 * ms + vq::SleepPacer::kChainNs}}},
      {"a chain of three with a report after it",
       {{0, 100, 100 * ms},
        {100 * ms + 50'000, 50, 150 * ms},
        {150 * ms + 80'000, 0, 0},
        {150 * ms + 90'000, 10, 160 * ms + 90'000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vq::SleepPacer pacer;
    for (const Step& step : c.steps) {
      if (step.sleepMs == 0)
        pacer.NoteReport();
      else
        EXPECT_EQ(pacer.Deadline(step.atNs, step.sleepMs), step.deadlineNs);
    }
  }
}

TEST(RealClock, SleepsLastAtLeastTheirSumAcrossAReport) {
  const auto start = std::chrono::steady_clock::now();
  Sleep(3);
  vq::NoteDeviceReport();
  Sleep(2);
  Sleep(1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(6));
}

}  // namespace
