/*
 * Runs a TTimer on a hidden utility window. Setting Enabled or Interval stores the value and calls
 * Update, and each WM_TIMER carrying the timer's id raises OnTimer.
 */
#include "platform/vcl/extctrls.h"
#include "platform/vcl/utility_window.h"

namespace {
constexpr UINT_PTR kTimerId = 1;
}

TTimer::TTimer(TComponent* AOwner)
    : TComponent(AOwner),
      Enabled([this] { return enabled_; },
              [this](const bool& v) {
                enabled_ = v;
                Update();
              }),
      Interval([this] { return interval_; },
               [this](const UINT& v) {
                 interval_ = v;
                 Update();
               }),
      window_(std::make_unique<vq::vcl::UtilityWindow>([this](UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
        if (msg != WM_TIMER || wParam != kTimerId) return false;
        if (OnTimer) OnTimer(this);
        result = 0;
        return true;
      })) {
  Update();
}

TTimer::~TTimer() { KillTimer(window_->Handle(), kTimerId); }

void TTimer::Update() {
  // Killing first lets a new interval replace a running one. A disabled timer, or an interval of
  // 0, is left with no timer running.
  KillTimer(window_->Handle(), kTimerId);
  if (enabled_ && interval_ != 0) SetTimer(window_->Handle(), kTimerId, interval_, nullptr);
}
