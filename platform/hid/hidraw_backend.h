// The Linux hidraw backend.
//
// Enumeration reads sysfs only (/sys/class/hidraw/hidrawN/device/uevent and
// report_descriptor), so listing and probing need no access to the device
// nodes, which are root-only unless a udev rule opens them to the user (the
// program folder's 70-vq318.rules).  Each node is split into one interface
// per top-level collection of its report descriptor, with Windows-style
// report lengths.  Feature reports go through HIDIOCSFEATURE and
// HIDIOCGFEATURE, output reports through write(), input reports through
// poll() and read(), with an eventfd to end a pending read.  Arrivals and
// removals come from the kernel's uevents (netlink).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hid/backend.h"
#include "platform/hid/report_descriptor.h"

namespace vq::hid {

// What sysfs says about one hidraw node.
struct HidrawNode {
  std::string name;  // "hidraw3"
  USHORT busType = 0;
  USHORT vendorId = 0;
  USHORT productId = 0;
  USHORT versionNumber = 0;  // bcdDevice of the USB device, 0 when unknown
  int interfaceNumber = -1;  // from HID_PHYS ".../inputN"
  bool descriptorRead = false;
  ParsedDescriptor descriptor;
};

// nullopt when the node has no readable uevent with a HID_ID.
std::optional<HidrawNode> ReadHidrawNode(const std::string& sysClassDir, const std::string& name);

// The interfaces of one node, in collection order.  A node whose descriptor
// cannot be read or parsed gives one interface whose preparsed data or caps
// fail.
std::vector<InterfaceInfo> HidrawInterfaces(const HidrawNode& node);

// Every node of sysClassDir, in node-number order.
std::vector<InterfaceInfo> ListHidrawInterfaces(const std::string& sysClassDir);

// One uevent of the netlink socket, in the kernel's form
// ("add@/devices/...\0ACTION=add\0...") or udev's (a "libudev" header, then
// the same properties).  nullopt for anything else.
struct Uevent {
  std::string action;     // "add", "remove", ...
  std::string subsystem;  // "hidraw"
  std::string devname;    // "hidraw3" (any leading "/dev/" taken off)
  std::string devpath;    // "/devices/.../0003:04D9:A165.000B/hidraw/hidraw3"
};
std::optional<Uevent> ParseUevent(const char* message, std::size_t length);

std::shared_ptr<Backend> MakeHidrawBackend(std::string sysClassDir = "/sys/class/hidraw", std::string devDir = "/dev");

}  // namespace vq::hid
