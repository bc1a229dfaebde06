// One clock per process.  Real by default; tests install a virtual clock,
// under which Sleep and the idle waits of the layer advance time at once, so
// no test waits through the device pacing in real time.
//
// Every time-dependent piece of the layer (Sleep, GetTickCount, timed waits,
// timers, hover, double-click, caret blink) reads the installed clock.
#pragma once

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

// A clock whose time moves only when someone sleeps or when a test
// advances it.  SleepMs advances the shared time by ms and returns.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(std::uint64_t startMs = 0);
  std::uint64_t NowMs() override;
  void SleepMs(std::uint64_t ms) override;
  bool IsVirtual() const override { return true; }
  void Advance(std::uint64_t ms);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The process clock.  InstallClock(nullptr) restores the real clock.
Clock& CurrentClock();
void InstallClock(std::shared_ptr<Clock> clock);

// Installs a fresh VirtualClock for the lifetime of the object (tests).
class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(std::uint64_t startMs = 0);
  ~ScopedVirtualClock();
  VirtualClock& clock() { return *clock_; }

 private:
  std::shared_ptr<VirtualClock> clock_;
};

}  // namespace vq

void Sleep(DWORD ms);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
