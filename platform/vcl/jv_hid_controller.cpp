#include "platform/vcl/jv_hid_controller.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/hid/hid_listing.h"
#include "platform/user/winuser.h"
#include "platform/vcl/utility_window.h"

namespace {

// The controller's own notice, posted to its hidden window.
constexpr UINT kDeviceChangeNotice = WM_APP + 0x3A0;

}  // namespace

class TJvHidDeviceController::Device : public TJvHidDevice {
 public:
  explicit Device(vq::hid::HidInterface item) : item_(std::move(item)) {}
  ~Device() override { Close(); }

  const HIDD_ATTRIBUTES& Attributes() const override { return item_.attributes; }
  const HIDP_CAPS& Caps() const override { return item_.caps; }
  bool SetFeature(void* report, ULONG length) override {
    return handle_ != INVALID_HANDLE_VALUE && HidD_SetFeature(handle_, report, length);
  }
  bool GetFeature(void* report, ULONG length) override {
    return handle_ != INVALID_HANDLE_VALUE && HidD_GetFeature(handle_, report, length);
  }

  const std::wstring& path() const { return item_.path; }
  bool lent() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Open() {
    handle_ = vq::hid::OpenHidInterface(item_.path);
    return handle_ != INVALID_HANDLE_VALUE;
  }
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  vq::hid::HidInterface item_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// What the HID layer's thread may touch: the window to post to (NULL once
// the controller is going), whether a notice is on its way already, and
// whether a device left since the last listing.
struct TJvHidDeviceController::Notice {
  std::mutex mutex;
  HWND target = nullptr;
  std::atomic<bool> queued{false};
  std::atomic<bool> removed{false};

  void Post() {
    std::lock_guard lock(mutex);
    if (target && !queued.exchange(true)) PostMessageW(target, kDeviceChangeNotice, 0, 0);
  }
};

TJvHidDeviceController::TJvHidDeviceController(TComponent* AOwner)
    : TComponent(AOwner), notice_(std::make_shared<Notice>()) {
  window_ = std::make_unique<vq::vcl::UtilityWindow>([this](UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != kDeviceChangeNotice) return false;
    HandleNotice();
    result = 0;
    return true;
  });
  notice_->target = window_->Handle();
  std::weak_ptr<Notice> weak = notice_;
  subscription_ = vq::hid::SubscribeInterfaceChanges([weak](vq::hid::InterfaceChange change, const std::wstring&) {
    if (auto notice = weak.lock()) {
      if (change == vq::hid::InterfaceChange::RemoveComplete) notice->removed = true;
      notice->Post();
    }
  });
  // The notice the controller gives once after it is made.
  notice_->Post();
}

TJvHidDeviceController::~TJvHidDeviceController() {
  {
    std::lock_guard lock(notice_->mutex);
    notice_->target = nullptr;
  }
  vq::hid::UnsubscribeInterfaceChanges(subscription_);
}

void TJvHidDeviceController::HandleNotice() {
  notice_->queued = false;
  DeviceChange();
}

void TJvHidDeviceController::DeviceChange() {
  if (inDeviceChange_) {
    noticeWaiting_ = true;
    return;
  }
  inDeviceChange_ = true;
  do {
    noticeWaiting_ = false;
    // A device that left and came back before this listing is a new one.
    const bool removed = notice_->removed.exchange(false);
    std::vector<vq::hid::HidInterface> listing = vq::hid::ListHidInterfaces();
    bool changed = !listed_ || removed || listing.size() != devices_.size();
    for (std::size_t i = 0; !changed && i < listing.size(); ++i) changed = listing[i].path != devices_[i]->path();
    listed_ = true;
    if (!changed) continue;
    // Devices still lent stay usable by their borrower until checked in.
    std::vector<std::unique_ptr<Device>> fresh;
    for (auto& item : listing) fresh.push_back(std::make_unique<Device>(std::move(item)));
    for (auto& old : devices_)
      if (old->lent()) retired_.push_back(std::move(old));
    devices_ = std::move(fresh);
    if (OnDeviceChange) OnDeviceChange(this);
  } while (noticeWaiting_);
  inDeviceChange_ = false;
}

void TJvHidDeviceController::Enumerate() {
  // The handler may run the message loop; it sees the listing of now.
  const std::size_t count = devices_.size();
  for (std::size_t i = 0; i < count && i < devices_.size(); ++i)
    if (OnEnumerate && !OnEnumerate(devices_[i].get(), static_cast<int>(i))) break;
}

bool TJvHidDeviceController::CheckOutByIndex(TJvHidDevice*& device, int index) {
  device = nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= devices_.size()) return false;
  Device& d = *devices_[static_cast<std::size_t>(index)];
  if (d.lent() || !d.Open()) return false;
  device = &d;
  return true;
}

void TJvHidDeviceController::CheckIn(TJvHidDevice*& device) {
  if (!device) return;
  static_cast<Device*>(device)->Close();
  retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                [&](const std::unique_ptr<Device>& d) { return d.get() == device; }),
                 retired_.end());
  device = nullptr;
}
