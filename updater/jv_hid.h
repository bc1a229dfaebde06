// The HID devices of the updater's component library, as Update uses them:
// a controller that lists the present HID devices, lends one at a time
// (check-out and check-in by index) and tells when the set of devices has
// changed; a device with its attributes, capabilities and feature reports.
// Everything runs on the UI thread; only the change notifier is called
// from the HID layer's notification thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/hid/hid.h"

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

class TJvHidDeviceController {
 public:
  // Raised once per listed device with its index; enumeration stops early
  // when the handler returns false.
  using EnumerateEvent = std::function<bool(TJvHidDevice& device, int index)>;
  using DeviceChangeEvent = std::function<void()>;

  TJvHidDeviceController();
  ~TJvHidDeviceController();
  TJvHidDeviceController(const TJvHidDeviceController&) = delete;
  TJvHidDeviceController& operator=(const TJvHidDeviceController&) = delete;

  EnumerateEvent OnEnumerate;
  DeviceChangeEvent OnDeviceChange;
  // Kept for the form's settings; only a read thread would use it.
  int DevThreadSleepTime = 100;

  // From the HID layer's notification thread, on every interface change
  // (and once at start): the window layer posts it to the UI thread, where
  // it calls DeviceChange.
  void SetChangeNotifier(std::function<void()> notify);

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
  std::vector<std::unique_ptr<Device>> devices_;
  std::vector<std::unique_ptr<Device>> retired_;  // lent when the listing changed
  bool listed_ = false;
  vq::hid::SubscriptionId subscription_ = 0;
  std::shared_ptr<std::function<void()>> notify_;
};
