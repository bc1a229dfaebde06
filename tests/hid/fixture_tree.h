// A sysfs tree of hidraw nodes in a fresh temporary directory, laid out as
// the kernel lays it out: /sys/class/hidraw/hidrawN/device is a link into
// the device tree, and the USB device two levels above holds bcdDevice.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/types.h"

class SysfsTree {
 public:
  SysfsTree() {
    std::string pattern = testing::TempDir() + "/hidsys.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    root_ = mkdtemp(buf.data());
    std::filesystem::create_directories(ClassDir());
    std::filesystem::create_directories(DevDir());
  }
  ~SysfsTree() { std::filesystem::remove_all(root_); }

  std::string ClassDir() const { return root_ + "/sys/class/hidraw"; }
  std::string DevDir() const { return root_ + "/dev"; }

  // A node for interface `usbInterface` of USB device `usbDevice` ("1-2").
  // An empty descriptor leaves the file out.
  void AddNode(int number, const std::string& usbDevice, int usbInterface, USHORT vid, USHORT pid,
               const std::vector<BYTE>& descriptor, const char* bcdDevice = "0105") {
    char hidName[64];
    std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04X", vid, pid, number + 1);
    const std::string usbDir = root_ + "/sys/devices/usb1/" + usbDevice;
    const std::string hidDir = usbDir + "/" + usbDevice + ":1." + std::to_string(usbInterface) + "/" + hidName;
    std::filesystem::create_directories(hidDir);
    if (bcdDevice) Write(usbDir + "/bcdDevice", std::string(bcdDevice) + "\n");
    char uevent[256];
    std::snprintf(
        uevent, sizeof uevent,
        "DRIVER=hid-generic\nHID_ID=0003:%08X:%08X\nHID_NAME=Test Device\nHID_PHYS=usb-0000:00:14.0-2/input%d\n"
        "HID_UNIQ=\nMODALIAS=hid:b0003g0001v%08Xp%08X\n",
        vid, pid, usbInterface, vid, pid);
    Write(hidDir + "/uevent", uevent);
    if (!descriptor.empty()) Write(hidDir + "/report_descriptor", std::string(descriptor.begin(), descriptor.end()));
    const std::string node = ClassDir() + "/hidraw" + std::to_string(number);
    std::filesystem::create_directories(node);
    std::filesystem::create_directory_symlink(hidDir, node + "/device");
  }

  // A FIFO standing in for the device node (reads only).
  std::string AddFifoNode(int number) {
    const std::string path = DevDir() + "/hidraw" + std::to_string(number);
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }

 private:
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  std::string root_;
};
