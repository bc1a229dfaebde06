/*
 * Implements the process clock that Sleep and GetTickCount read. The real clock is built on
 * std::chrono::steady_clock and clock_nanosleep, and each thread has its own SleepPacer that picks
 * the absolute deadline of each sleep. The virtual clock keeps its time and the multiset of
 * registered wait deadlines in a shared State under a mutex; every call that moves time or changes
 * the grace calls NotifyWaiters afterwards. A registry that is never destroyed holds the installed
 * clock twice: as a shared_ptr under a mutex, and as raw atomic pointers that CurrentClock reads
 * without the lock.
 */
#include "platform/base/clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/base/kernel.h"

namespace vq {

std::int64_t SleepPacer::Deadline(std::int64_t nowNs, std::uint64_t ms) {
  const std::int64_t length = static_cast<std::int64_t>(ms) * 1'000'000;
  // Chaining needs a previous sleep with no report since, and a start no more than kChainNs after
  // its deadline. Example: the last deadline is 100,000,000 ns and a 50 ms sleep starts at
  // 100,300,000, so it ends at 150,000,000. Started at 103,000,000 instead, it ends at
  // 153,000,000.
  const bool follows = chained_ && nowNs >= lastDeadline_ && nowNs - lastDeadline_ < kChainNs;
  lastDeadline_ = (follows ? lastDeadline_ : nowNs) + length;
  chained_ = true;
  return lastDeadline_;
}

namespace {

thread_local SleepPacer t_pacer;

class RealClock : public Clock {
 public:
  std::uint64_t NowMs() override {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void SleepMs(std::uint64_t ms) override {
    // A zero sleep never reaches the pacer, so it neither starts nor breaks a chain.
    if (ms == 0) {
      std::this_thread::yield();
      return;
    }
    // A thread that sleeps paces something (the device's waits between
    // reports): it wakes when asked, not up to the default 50 us of timer
    // slack later on every wait.
    thread_local const bool precise = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)precise;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t deadline = t_pacer.Deadline(now.tv_sec * 1'000'000'000LL + now.tv_nsec, ms);
    const timespec until{static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
    // clock_nanosleep returns the error number instead of setting errno. Because the deadline is
    // absolute, restarting after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
  }
  bool IsVirtual() const override { return false; }
};

struct Registry {
  std::mutex mutex;
  // Because no installed clock is ever released, the raw pointers in fast and fastVirtual never
  // dangle.
  std::vector<std::shared_ptr<Clock>> keep;  // every clock ever installed
  std::shared_ptr<Clock> current;
  // fast and fastVirtual are read without the mutex; they are written only under it, with release
  // stores.
  std::atomic<Clock*> fast{nullptr};
  std::atomic<VirtualClock*> fastVirtual{nullptr};
};

Registry& TheRegistry() {
  static Registry* r = [] {
    // The real clock is created first, so keep.front() is always that clock.
    auto* reg = new Registry;  // never destroyed: threads may read it at exit
    reg->current = std::make_shared<RealClock>();
    reg->keep.push_back(reg->current);
    reg->fast = reg->current.get();
    return reg;
  }();
  return *r;
}

// ScopedVirtualClock takes its copy here, so the clock it restores stays owned.
std::shared_ptr<Clock> CurrentClockShared() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.current;
}

}  // namespace

struct VirtualClock::State {
  std::mutex mutex;
  std::uint64_t now = 0;
  // A multiset, because several waits may register the same deadline.
  std::multiset<std::uint64_t> deadlines;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  std::atomic<unsigned> graceMs{100};  // everything runs several times slower
#else
  std::atomic<unsigned> graceMs{20};
#endif
};

VirtualClock::VirtualClock(std::uint64_t startMs) : state_(std::make_shared<State>()) { state_->now = startMs; }

VirtualClock::~VirtualClock() = default;

std::uint64_t VirtualClock::NowMs() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->now;
}

void VirtualClock::Advance(std::uint64_t ms) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The mutex is released before waiters are notified, so woken waiters can read the new time.
    state_->now += ms;
  }
  NotifyWaiters();
}

void VirtualClock::SleepMs(std::uint64_t ms) {
  if (ms) Advance(ms);
  std::this_thread::yield();
}

void VirtualClock::SetIdleGraceMs(unsigned ms) {
  // A grace of 0 is stored as 1.
  state_->graceMs = std::max(ms, 1u);
  NotifyWaiters();
}

std::size_t VirtualClock::PendingDeadlines() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->deadlines.size();
}

unsigned VirtualClock::IdleGraceMs() const { return state_->graceMs; }

void VirtualClock::AddDeadline(std::uint64_t atMs) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->deadlines.insert(atMs);
}

void VirtualClock::RemoveDeadline(std::uint64_t atMs) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto it = state_->deadlines.find(atMs);
  // Erases through the iterator so that only one of several equal deadlines goes.
  if (it != state_->deadlines.end()) state_->deadlines.erase(it);
}

void VirtualClock::AdvanceToNextDeadline() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Time never moves backward: if the earliest deadline is not after now, nothing moves and no
    // one is notified.
    if (state_->deadlines.empty() || *state_->deadlines.begin() <= state_->now) return;
    state_->now = *state_->deadlines.begin();
  }
  NotifyWaiters();
}

void NoteDeviceReport() { t_pacer.NoteReport(); }

Clock& CurrentClock() { return *TheRegistry().fast.load(std::memory_order_acquire); }

VirtualClock* CurrentVirtualClock() { return TheRegistry().fastVirtual.load(std::memory_order_acquire); }

void InstallClock(std::shared_ptr<Clock> clock) {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!clock) clock = r.keep.front();  // the real clock
    if (std::find(r.keep.begin(), r.keep.end(), clock) == r.keep.end()) r.keep.push_back(clock);
    r.current = clock;
    r.fast.store(clock.get(), std::memory_order_release);
    // The dynamic_cast runs only when the clock reports itself virtual; otherwise fastVirtual
    // becomes null.
    r.fastVirtual.store(clock->IsVirtual() ? dynamic_cast<VirtualClock*>(clock.get()) : nullptr,
                        std::memory_order_release);
  }
  NotifyWaiters();  // timed waits re-read the clock
}

ScopedVirtualClock::ScopedVirtualClock(std::uint64_t startMs)
    : clock_(std::make_shared<VirtualClock>(startMs)), previous_(CurrentClockShared()) {
  InstallClock(clock_);
}

ScopedVirtualClock::~ScopedVirtualClock() { InstallClock(previous_); }

}  // namespace vq

void Sleep(DWORD ms) { vq::CurrentClock().SleepMs(ms); }

// The 64-bit millisecond count is truncated to a DWORD, so it wraps.
DWORD GetTickCount() { return static_cast<DWORD>(vq::CurrentClock().NowMs()); }

ULONGLONG GetTickCount64() { return vq::CurrentClock().NowMs(); }
