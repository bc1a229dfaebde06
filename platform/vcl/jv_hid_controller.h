// The HID device controller of the veneer's component library, as Update
// uses it: a component that lists the present HID devices, lends one at a
// time (check-out and check-in by index) and tells when the set of devices
// has changed; a device with its attributes, capabilities and feature
// reports.
//
// Device changes: the HID layer reports interface changes on its own
// thread; the controller posts itself a notice to a hidden window of its
// own, so OnDeviceChange always runs on the UI thread from the message
// loop, never on the HID layer's thread.  The controller posts one notice
// when it is made, so OnDeviceChange is raised once after start; afterwards
// it is raised whenever the set of present devices differs from the last
// listing, or a device left since then (one that came back at once is a
// new device, whose old handles are gone).  A notice that arrives while
// OnDeviceChange runs (the handler may run the message loop) is handled
// when the handler has returned.
//
// Everything but the notice's posting runs on the UI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/hid/hid.h"
#include "platform/vcl/classes.h"

namespace vq::vcl {
class UtilityWindow;
}

class TJvHidDevice {
 public:
  virtual ~TJvHidDevice() = default;
  virtual const HIDD_ATTRIBUTES& Attributes() const = 0;
  virtual const HIDP_CAPS& Caps() const = 0;
  USHORT FeatureReportByteLength() const { return Caps().FeatureReportByteLength; }
  // report[0] is the report ID.  False when the device is not checked out
  // or the transfer failed; Update ignores the results.
  virtual bool SetFeature(void* report, ULONG length) = 0;
  virtual bool GetFeature(void* report, ULONG length) = 0;
};

class TJvHidDeviceController : public TComponent {
 public:
  // Raised once per listed device with its index; enumeration stops early
  // when the handler returns false.
  using TJvHidEnumerateEvent = TClosure<bool(TJvHidDevice* HidDev, int Idx)>;

  explicit TJvHidDeviceController(TComponent* AOwner = nullptr);
  ~TJvHidDeviceController() override;

  TJvHidEnumerateEvent OnEnumerate;
  TNotifyEvent OnDeviceChange;
  // Kept for the form's settings; only a read thread would use it.
  int DevThreadSleepTime = 100;

  // Lists the present devices again; raises OnDeviceChange the first time
  // and whenever the set of devices differs from the last listing.
  void DeviceChange();
  // OnEnumerate for every device of the last listing.
  void Enumerate();
  // Lends the device at the index: opens it for feature reports.  False
  // (and device null) when the index is out of range, the device is lent
  // already or cannot be opened.
  bool CheckOutByIndex(TJvHidDevice*& device, int index);
  // Returns a lent device and closes it; device becomes null.
  void CheckIn(TJvHidDevice*& device);

 private:
  class Device;
  struct Notice;
  void HandleNotice();
  std::vector<std::unique_ptr<Device>> devices_;
  std::vector<std::unique_ptr<Device>> retired_;  // lent when the listing changed
  bool listed_ = false;
  bool inDeviceChange_ = false;
  bool noticeWaiting_ = false;  // a notice came while OnDeviceChange ran
  std::unique_ptr<vq::vcl::UtilityWindow> window_;
  std::shared_ptr<Notice> notice_;  // shared with the HID layer's thread
  vq::hid::SubscriptionId subscription_ = 0;
};
