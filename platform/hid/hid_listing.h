// The present HID device interfaces with their attributes and capabilities,
// read through the HID layer's Win32 surface (a probe open of each, access
// 0).  Interfaces whose attributes cannot be read are left out.
#pragma once

#include <string>
#include <vector>

#include "platform/hid/hid.h"

namespace vq::hid {

struct HidInterface {
  std::wstring path;
  HIDD_ATTRIBUTES attributes{};
  HIDP_CAPS caps{};  // zeros when the capabilities cannot be read
};

std::vector<HidInterface> ListHidInterfaces();

// Opens an interface for feature reports; INVALID_HANDLE_VALUE on failure.
HANDLE OpenHidInterface(const std::wstring& path);

}  // namespace vq::hid
