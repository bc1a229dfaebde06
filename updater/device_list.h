// Update's list of the devices it can work with: the mouse (the firmware
// header's IDs, usage page 0xFF00, feature reports of exactly 9 bytes) and
// the mouse's boot loader (04D9:8022, usage page 0xFF00, feature reports of
// any length), in enumeration order.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/types.h"
#include "platform/vcl/jv_hid_controller.h"

struct DeviceEntry {
  HIDD_ATTRIBUTES attributes;
  DWORD reserved = 0;
  DWORD index = 0;  // in the HID controller's list
};

extern std::vector<std::unique_ptr<DeviceEntry>> DeviceList;
// The mouse acknowledged the boot-loader entry; cleared whenever the mouse
// itself is listed.
extern bool EntryAcknowledged;

namespace vq {

bool IsUpdaterMouse(const HIDD_ATTRIBUTES& attributes, const HIDP_CAPS& caps);
bool IsBootLoader(const HIDD_ATTRIBUTES& attributes, const HIDP_CAPS& caps);

// What the window does after one device has been looked at.
struct ListingAction {
  bool enableUpdate = false;  // enable btnUpdate
  bool startTimer = false;    // start Timer1 with 200 ms
};

// The enumeration handler's work for one device: the mouse or the boot
// loader is appended to DeviceList; listing the mouse clears
// EntryAcknowledged; the boot loader starts the timer when the entry was
// acknowledged, and enables Update otherwise; neither while the flashing
// procedure runs.  The procedure spends the acknowledgement when it has
// connected, so one entry starts at most one run.
ListingAction ListDevice(TJvHidDevice& device, int index);

}  // namespace vq
