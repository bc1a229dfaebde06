/*
 * Implements the controller over the ISP library's HID listing. DeviceChange lists the interfaces
 * again and rebuilds its Device objects only when the paths differ; Enumerate walks them;
 * CheckOutByIndex opens a handle, which alone marks a device as lent, and CheckIn closes it.
 * Devices lent during a relisting move to retired_, so a borrower's pointer stays valid until
 * CheckIn destroys them. The change notifier sits in a shared function that the notification
 * thread reaches through a weak pointer under g_notifyMutex.
 */
#include "updater/jv_hid.h"

#include <algorithm>
#include <mutex>

#include "platform/isp/hid_listing.h"

class TJvHidDeviceController::Device : public TJvHidDevice {
 public:
  explicit Device(vq::isp::HidInterface item) : item_(std::move(item)) {}
  // A device destroyed while lent still gets its handle closed.
  ~Device() override { Close(); }

  const HIDD_ATTRIBUTES& Attributes() const override { return item_.attributes; }
  const HIDP_CAPS& Caps() const override { return item_.caps; }
  bool SetFeature(void* report, ULONG length) override {
    // Without an open handle nothing is sent and the call returns false.
    return handle_ != INVALID_HANDLE_VALUE && HidD_SetFeature(handle_, report, length);
  }
  bool GetFeature(void* report, ULONG length) override {
    return handle_ != INVALID_HANDLE_VALUE && HidD_GetFeature(handle_, report, length);
  }

  const std::wstring& path() const { return item_.path; }
  bool lent() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Open() {
    // Overwrites handle_; CheckOutByIndex calls it only when the device is not lent, so no open
    // handle is lost.
    handle_ = vq::isp::OpenHidInterface(item_.path);
    return handle_ != INVALID_HANDLE_VALUE;
  }
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  vq::isp::HidInterface item_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

namespace {
std::mutex g_notifyMutex;  // guards the notifier against the notification thread
}

TJvHidDeviceController::TJvHidDeviceController() : notify_(std::make_shared<std::function<void()>>()) {
  // The subscription holds only a weak pointer; after the destructor resets notify_, lock() fails
  // and nothing is called.
  std::weak_ptr<std::function<void()>> weak = notify_;
  subscription_ = vq::hid::SubscribeInterfaceChanges([weak](vq::hid::InterfaceChange, const std::wstring&) {
    // Keeps the notifier from being replaced or destroyed while it runs.
    std::lock_guard lock(g_notifyMutex);
    if (auto notify = weak.lock(); notify && *notify) (*notify)();
  });
}

TJvHidDeviceController::~TJvHidDeviceController() {
  // Unsubscribed first, then the notifier is dropped under the lock, so an in-flight callback
  // finishes before it goes.
  vq::hid::UnsubscribeInterfaceChanges(subscription_);
  std::lock_guard lock(g_notifyMutex);
  notify_.reset();
}

void TJvHidDeviceController::SetChangeNotifier(std::function<void()> notify) {
  {
    std::lock_guard lock(g_notifyMutex);
    *notify_ = std::move(notify);
  }
  // The notice the controller gives once after it is made.
  std::lock_guard lock(g_notifyMutex);
  // Runs with g_notifyMutex held, so a notification arriving meanwhile waits until this call
  // returns.
  if (*notify_) (*notify_)();
}

void TJvHidDeviceController::DeviceChange() {
  std::vector<vq::isp::HidInterface> listing = vq::isp::ListHidInterfaces();
  // The first call always counts as a change; after that, a different count or any path differing
  // at the same position does, so a reordering counts too.
  bool changed = !listed_ || listing.size() != devices_.size();
  for (std::size_t i = 0; !changed && i < listing.size(); ++i) changed = listing[i].path != devices_[i]->path();
  listed_ = true;
  if (!changed) return;
  // Devices still lent stay usable by their borrower until checked in.
  std::vector<std::unique_ptr<Device>> fresh;
  for (auto& item : listing) fresh.push_back(std::make_unique<Device>(std::move(item)));
  for (auto& old : devices_)
    if (old->lent()) retired_.push_back(std::move(old));
  devices_ = std::move(fresh);
  // Raised only when the listing changed.
  if (OnDeviceChange) OnDeviceChange();
}

void TJvHidDeviceController::Enumerate() {
  for (std::size_t i = 0; i < devices_.size(); ++i)
    if (OnEnumerate && !OnEnumerate(*devices_[i], static_cast<int>(i))) break;
}

bool TJvHidDeviceController::CheckOutByIndex(TJvHidDevice*& device, int index) {
  device = nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= devices_.size()) return false;
  Device& d = *devices_[static_cast<std::size_t>(index)];
  // One borrower per device: a lent device or one that fails to open is refused.
  if (d.lent() || !d.Open()) return false;
  device = &d;
  return true;
}

void TJvHidDeviceController::CheckIn(TJvHidDevice*& device) {
  if (!device) return;
  // Every lent device came from CheckOutByIndex, so it is a Device.
  static_cast<Device*>(device)->Close();
  // A retired device is destroyed here; one still in devices_ stays listed, closed and ready to
  // lend again.
  retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                [&](const std::unique_ptr<Device>& d) { return d.get() == device; }),
                 retired_.end());
  device = nullptr;
}
