// The simulated HID bus.  Devices are plugged into it and pulled out again;
// the HID layer reaches them through a backend made from the bus, either
// in-process (AttachToHidLayer, for tests) or through the bus daemon
// (vq318-simbus), which serves MakeBackend() on a Unix socket.
//
//   vq::ScopedVirtualClock clock;
//   vq::sim::Bus bus;
//   auto mouse = std::make_shared<vq::sim::Mouse>();
//   bus.Plug(mouse);
//   bus.AttachToHidLayer();          // SetupDi*/CreateFileW/HidD_* now see the mouse
//   ... program code ...
//   mouse->Transcript();             // every report, with its time
//   mouse->State();                  // what the mouse now holds
//
// Events and faults:
//   mouse->InjectEvent(2, 3);            // input report 06 07 02 03 00.. on "event"
//   mouse->InjectInput({0x05, 0x07});    // any bytes (padded by ReadFile to the report length)
//   vq::sim::Faults f; f.unplugAtReport = 5; mouse->SetFaults(f);   // also probeOpenFails,
//                                        // openFails, preparsedDataFails, capsInvalid
//   bus.FailEnumerationAt(1);  bus.FailDeviceList(true);
//   mouse->SetEventCollectionFirst(false);  // command collection listed first
//   mouse->ProtocolErrors();             // what the model found wrong (empty when all was right)
// A foreign device: std::make_shared<GenericDevice>(vid, pid, collections).
//
// Plug and Unplug send one arrival or removal notice per collection.
// Handles open on a device that leaves the bus fail from then on
// (ERROR_DEVICE_NOT_CONNECTED); a pending read ends with that error.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/hid/backend.h"
#include "sim/device.h"

namespace vq::sim {

struct BusCore;

class Bus {
 public:
  Bus();
  ~Bus();  // detaches from the HID layer when attached
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  // A device is plugged into one bus at a time; plugging it again does nothing.
  void Plug(std::shared_ptr<Device> device);
  void Unplug(const std::shared_ptr<Device>& device);
  bool IsPlugged(const Device& device) const;
  // In plug order, which is the order of the listing.
  std::vector<std::shared_ptr<Device>> Devices() const;

  // Enumeration faults: SetupDiEnumDeviceInterfaces fails from `index` on,
  // with `error`; or SetupDiGetClassDevsW fails outright.
  void FailEnumerationAt(std::size_t index, DWORD error = ERROR_GEN_FAILURE);
  void FailDeviceList(bool fail);
  void ClearEnumerationFaults();

  // A HID-layer backend over this bus (each has its own change watch).
  std::shared_ptr<hid::Backend> MakeBackend();
  // Makes the HID layer of this process use the bus (InstallBackend).
  void AttachToHidLayer();
  // Back to the environment's choice, if this bus is still the one in use.
  void DetachFromHidLayer();

 private:
  std::shared_ptr<BusCore> core_;
  std::shared_ptr<hid::Backend> attached_;
};

}  // namespace vq::sim
