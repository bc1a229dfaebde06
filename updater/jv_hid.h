// The HID device of the updater's component library, as Update uses it:
// a listed device's attributes and capabilities, its feature reports, and a
// controller that lists the present devices and lends one at a time.
#pragma once

#include "platform/base/types.h"

class TJvHidDevice {
 public:
  virtual ~TJvHidDevice() = default;
  // Of the device's capabilities (report-ID byte included): 9 for the mouse.
  virtual USHORT FeatureReportByteLength() = 0;
  // report[0] is the report ID.  Results are the library's; Update ignores
  // them.
  virtual bool SetFeature(void* report, ULONG length) = 0;
  virtual bool GetFeature(void* report, ULONG length) = 0;
};
