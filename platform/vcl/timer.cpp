#include "platform/vcl/extctrls.h"
#include "platform/vcl/utility_window.h"

namespace {
constexpr UINT_PTR kTimerId = 1;
}

class TTimer::Window : public vq::vcl::UtilityWindow {
 public:
  explicit Window(TTimer* timer)
      : UtilityWindow([timer](UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
          if (msg != WM_TIMER || wParam != kTimerId) return false;
          if (timer->OnTimer) timer->OnTimer(timer);
          result = 0;
          return true;
        }) {}
};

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
      window_(std::make_unique<Window>(this)) {
  Update();
}

TTimer::~TTimer() { KillTimer(window_->Handle(), kTimerId); }

void TTimer::Update() {
  KillTimer(window_->Handle(), kTimerId);
  if (enabled_ && interval_ != 0) SetTimer(window_->Handle(), kTimerId, interval_, nullptr);
}
