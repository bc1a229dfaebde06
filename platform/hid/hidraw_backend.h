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
// removals come from a UeventSource: libudev's monitor, on udev's source
// where udev runs (after its rules have set the node's permissions) and on
// the kernel's where it does not; libudev takes only messages whose sender
// it trusts (udev's, as root, or the kernel itself), so no other local
// process can forge a removal.
#pragma once

#include <functional>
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

// One hotplug event of the hidraw subsystem.
struct Uevent {
  std::string action;     // "add", "remove", ...
  std::string subsystem;  // "hidraw"
  std::string devname;    // "hidraw3"
  std::string devpath;    // "/devices/.../0003:04D9:A165.000B/hidraw/hidraw3"
};

// Where the backend's hotplug events come from.  Fd() is polled by the
// watcher's thread; when it is readable, Receive() takes what arrived and
// gives the event, or nullopt for a message that is none (or one from a
// sender not trusted).  Receive() never blocks.  Called on the watcher's
// thread only, after construction.
class UeventSource {
 public:
  virtual ~UeventSource() = default;
  virtual int Fd() const = 0;
  virtual std::optional<Uevent> Receive() = 0;
};

// libudev's monitor of hidraw events on `source`, "udev" or "kernel";
// nullptr when it can't be had.
std::unique_ptr<UeventSource> MakeUdevMonitor(const char* source);
// The one the backend uses: "udev" where udev runs (/run/udev/control),
// "kernel" where it doesn't.
std::unique_ptr<UeventSource> MakeSystemUeventSource();

using UeventSourceFactory = std::function<std::unique_ptr<UeventSource>()>;

// The backend over sysClassDir and devDir; its hotplug events come from the
// sources that makeSource gives (one for each StartWatching).
std::shared_ptr<Backend> MakeHidrawBackend(std::string sysClassDir = "/sys/class/hidraw", std::string devDir = "/dev",
                                           UeventSourceFactory makeSource = MakeSystemUeventSource);

}  // namespace vq::hid
