// The search against a reader thread shaped like the device link's: it
// reads the shared globals while searches replace the handles under it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "tests/device_kit/channel_fixture.h"

namespace {

struct Reader {
  std::mutex m;
  std::condition_variable cv;
  std::set<int> values;
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  std::thread thread;

  void Start() {
    thread = std::thread([this] {
      BYTE buffer[8];
      DWORD n = 0;
      for (;;) {
        ResetEvent(g_ovRead.hEvent);
        if (stop) {
          finished = true;
          return;
        }
        if (!g_bConnected || g_hEventDevice == INVALID_HANDLE_VALUE) {
          WaitForSingleObject(g_ovRead.hEvent, INFINITE);
          continue;
        }
        ReadFile(g_hEventDevice, buffer, g_nEventInputLength, &n, &g_ovRead);
        WaitForSingleObject(g_ovRead.hEvent, INFINITE);
        if (!g_bConnected) continue;
        if (GetOverlappedResult(g_hEventDevice, &g_ovRead, &n, TRUE) && n >= 4 && buffer[0] == 6 && buffer[1] == 7) {
          std::lock_guard lock(m);
          values.insert(buffer[3]);
          cv.notify_all();
        }
      }
    });
  }
  bool WaitFor(int value, std::chrono::milliseconds time) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, time, [&] { return values.count(value) > 0; });
  }
  // A report that lands while the reader handles a stale wake-up is lost
  // (the reader shares one OVERLAPPED between handles): send until one arrives.
  bool Receives(vq::sim::Mouse& mouse, int value) {
    for (int i = 0; i < 200; ++i) {
      mouse.InjectEvent(2, static_cast<BYTE>(value));
      if (WaitFor(value, std::chrono::milliseconds(50))) return true;
    }
    return false;
  }
  void End() {
    // ReadFile resets the event, so one signal may be swallowed.
    stop = true;
    while (!finished) {
      SetEvent(g_ovRead.hEvent);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    thread.join();
  }
};

TEST_F(ChannelTest, ReaderFollowsEverySearchToTheNewEventHandle) {
  bus.Plug(mouse);
  g_ovRead.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(FindDevice());
  Reader reader;
  reader.Start();
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(reader.Receives(*mouse, round));
    ASSERT_TRUE(FindDevice());  // as every arrival and removal notice does
  }
  // The mouse leaves: the reader stops reading until it is found again.
  bus.Unplug(mouse);
  EXPECT_FALSE(FindDevice());
  g_bConnected = FALSE;
  bus.Plug(mouse);
  ASSERT_TRUE(FindDevice());
  EXPECT_TRUE(reader.Receives(*mouse, 42));
  reader.End();
}

}  // namespace
