// One clock per process.  Real by default; tests install a virtual clock,
// under which Sleep and the idle waits of the layer advance time at once, so
// no test waits through the device pacing in real time.
//
// Every time-dependent piece of the layer (Sleep, GetTickCount, timed waits,
// timers, hover, double-click, caret blink) reads the installed clock.
//
// The virtual clock's rule:
//  - Sleep(n) adds n to the virtual time at once, wakes every waiter and
//    yields; it never blocks in real time.  Sleeps of several threads add up.
//  - A timed wait (kernel.h) has a virtual deadline, registered with the
//    clock while it waits.  It times out as soon as the virtual time reaches
//    the deadline.  Until then it blocks in real time; each time an idle
//    grace (IdleGraceMs of real time: 20 ms, 100 ms in sanitizer builds)
//    passes with no activity at all (no object signalled, no time moving, no
//    thread starting, no change of the grace), the waiter moves the clock
//    to the earliest registered deadline, so concurrent timed waits expire
//    in deadline order, each at its own virtual time.
//  - A wait with INFINITE blocks in real time until it is satisfied.
//
// The real clock's Sleep sleeps to an absolute deadline on the monotonic
// clock (SleepPacer below): a sleep that follows the thread's previous one
// at once, with no device report moved in between, ends at the previous
// deadline plus its own length, so a wait made of several sleeps (Sleep(10)
// then Sleep(50) after a report) lasts their sum from the report and not
// also the wake-up delay of each part.  A device report (NoteDeviceReport,
// called by the HID layer) makes the next sleep count from its own start,
// so the wait after a report is never shorter than asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/types.h"

namespace vq {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start.
  virtual std::uint64_t NowMs() = 0;
  // Blocks the calling thread for ms milliseconds of this clock.
  virtual void SleepMs(std::uint64_t ms) = 0;
  // True for a virtual clock: waits with a time-out may jump time forward.
  virtual bool IsVirtual() const = 0;
};

// A clock whose time moves only when someone sleeps, when a test advances
// it, or when an idle timed wait moves it to its deadline.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(std::uint64_t startMs = 0);
  ~VirtualClock() override;
  std::uint64_t NowMs() override;
  void SleepMs(std::uint64_t ms) override;
  bool IsVirtual() const override { return true; }
  void Advance(std::uint64_t ms);

  // Real milliseconds a timed wait stays idle before it moves the clock.
  // Setting it wakes the waiters, which then idle with the new grace.
  void SetIdleGraceMs(unsigned ms);
  unsigned IdleGraceMs() const;
  // How many timed waits are waiting on this clock now (for tests).
  std::size_t PendingDeadlines();

  // Used by the timed waits of the layer (kernel.cpp, the message loop).
  void AddDeadline(std::uint64_t atMs);
  void RemoveDeadline(std::uint64_t atMs);
  // Moves the time to the earliest registered deadline, if it lies ahead.
  void AdvanceToNextDeadline();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Where a sleep of the real clock ends, per thread.  Times are nanoseconds
// on the monotonic clock.
class SleepPacer {
 public:
  // A sleep that starts this close after the previous deadline continues
  // from it; a later one (a thread that did other work between its sleeps,
  // or woke late) counts from its start.
  static constexpr std::int64_t kChainNs = 2'000'000;

  // The deadline of a sleep of ms milliseconds starting at nowNs; the
  // caller sleeps until it.
  std::int64_t Deadline(std::int64_t nowNs, std::uint64_t ms);
  // A report moved to or from a device: the next sleep counts from its start.
  void NoteReport() { chained_ = false; }

 private:
  std::int64_t lastDeadline_ = 0;
  bool chained_ = false;
};

// Tells the calling thread's pacer that a device report moved (the HID
// layer calls it for every feature, output and input report it moves).
void NoteDeviceReport();

// The process clock.  InstallClock(nullptr) restores the real clock.  A
// clock once installed lives until the process ends, so a reference from
// CurrentClock stays valid even when another clock is installed meanwhile.
Clock& CurrentClock();
void InstallClock(std::shared_ptr<Clock> clock);
// The installed clock when it is virtual, else nullptr.
VirtualClock* CurrentVirtualClock();

// Installs a fresh VirtualClock for the lifetime of the object (tests) and
// puts the previous clock back afterwards.
class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(std::uint64_t startMs = 0);
  ~ScopedVirtualClock();
  ScopedVirtualClock(const ScopedVirtualClock&) = delete;
  ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
  VirtualClock& clock() { return *clock_; }

 private:
  std::shared_ptr<VirtualClock> clock_;
  std::shared_ptr<Clock> previous_;
};

}  // namespace vq

void Sleep(DWORD ms);
DWORD GetTickCount();  // wraps after 49.7 days, as on Windows
ULONGLONG GetTickCount64();
