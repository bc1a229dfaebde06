#include "platform/base/clock.h"

#include <gtest/gtest.h>

#include <thread>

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

}  // namespace
