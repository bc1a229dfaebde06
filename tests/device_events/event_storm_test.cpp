// A storm of event reports from the mouse (three a millisecond for ten
// seconds of virtual time): the window keeps answering a message another
// thread sends it, with few device events handled before it, and the
// heap in use stays flat, for the ring of input reports per handle is
// bounded and each event is handled before the next is read.
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "tests/device_events/events_fixture.h"

using namespace vq::test;

namespace {

std::atomic<long> g_handled{0};
WNDPROC g_watched = nullptr;

LRESULT CALLBACK CountingProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DEVICE_EVENT) ++g_handled;
  return CallWindowProcW(g_watched, hWnd, msg, wp, lp);
}

TEST_F(EventsTest, AnEventStormLeavesTheWindowAnsweringAndTheHeapFlat) {
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  g_handled = 0;
  g_watched =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hMain_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));

  // Another thread sends the window a message again and again, and notes
  // how many device events were handled while it waited for the answer.
  std::atomic<bool> stop{false};
  std::atomic<long> probes{0};
  // The prober's own figures, read after it ends: how often each lag came
  // (the last bucket takes the larger ones), and the worst.
  std::array<long, 64> lagCounts{};
  long worst = 0;
  std::thread prober([&] {
    while (!stop) {
      const long before = g_handled;
      SendMessageW(hMain_, WM_NULL, 0, 0);
      const long lag = g_handled - before;
      ++lagCounts[static_cast<std::size_t>(std::min<long>(lag, 63))];
      worst = std::max(worst, lag);
      ++probes;
    }
  });

  std::size_t heapAfterFirstSecond = 0;
  std::array<long, 10> handledBySecond{};  // device events handled by the end of each second
  std::array<long, 10> probesBySecond{};   // probes answered by then
  for (int ms = 0; ms < 10000; ++ms) {
    for (int k = 0; k < 3; ++k) mouse_->InjectEvent(static_cast<BYTE>(1 + (ms + k) % 3), static_cast<BYTE>(1 + ms % 7));
    WaitVirtual(1, 1);
    if (ms % 100 == 99) {
      // What the test itself keeps of the storm goes.
      mouse_->ClearTranscript();
      events_.clear();
      events_.shrink_to_fit();
    }
    if (ms == 999) heapAfterFirstSecond = mallinfo2().uordblks;
    if (ms % 1000 == 999) {
      // The reader and the prober run in real time while the clock is
      // virtual: a busy machine may not schedule them within one virtual
      // second, so the end of each second waits (in real time) until the
      // window has handled another event and answered another probe.
      const std::size_t s = static_cast<std::size_t>(ms / 1000);
      const long before = s ? handledBySecond[s - 1] : 0;
      const long probesBefore = probesBySecond[s ? s - 1 : 0];
      PumpUntil([&] { return g_handled.load() > before && probes.load() > probesBefore; });
      handledBySecond[s] = g_handled;
      probesBySecond[s] = probes;
    }
  }
  const std::size_t heapAtEnd = mallinfo2().uordblks;
  // The last probe is answered too.
  stop = true;
  ASSERT_TRUE(PumpUntil([&] { return probes.load() > 0; }));
  std::atomic<bool> joined{false};
  std::thread joiner([&] {
    prober.join();
    joined = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return joined.load(); }));
  joiner.join();
  SetWindowLongPtrW(hMain_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_watched));

  // Events reach the window in every second of the storm; those it cannot
  // keep up with are dropped by the ring of the handle, as by the HID class.
  for (std::size_t s = 0; s < handledBySecond.size(); ++s) {
    EXPECT_GT(handledBySecond[s], s ? handledBySecond[s - 1] : 0) << "second " << s;
    EXPECT_GT(probesBySecond[s], s ? probesBySecond[s - 1] : 0) << "second " << s;
  }
  // A sent message waits behind one or two device events (the reader sends
  // one at a time). The prober's own scheduling adds to some of its
  // figures (the worst of them on a busy machine most of all), so the
  // median is bounded and the worst is only recorded.
  std::size_t median = 0;
  for (long seen = lagCounts[0]; seen <= probes / 2 && median + 1 < lagCounts.size();) seen += lagCounts[++median];
  EXPECT_LE(median, 3u);
  const long long growth = static_cast<long long>(heapAtEnd) - static_cast<long long>(heapAfterFirstSecond);
  EXPECT_LT(growth, 64 * 1024) << "heap in use after 1 s: " << heapAfterFirstSecond << ", after 10 s: " << heapAtEnd;
  RecordProperty("heap_growth_bytes", std::to_string(growth));
  RecordProperty("median_lag_events", std::to_string(median));
  RecordProperty("worst_lag_events", std::to_string(worst));
}

}  // namespace
