// Update in a second process: the bus daemon serves the mouse and its boot
// loader, this process reaches both through its HID layer (VQ318_SIMBUS).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/support/simbus_daemon.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/base/clock.h"
#include "platform/hid/hid_listing.h"
#include "platform/hid/socket_backend.h"
#include "platform/isp/isp.h"
#include "platform/vcl/jv_hid_controller.h"
#include "updater/boot_channel.h"
#include "updater/firmware_slot.h"
#include "updater/flash_procedure.h"

namespace {

using SimBusDaemon = vq::test::SimBusDaemon;

// Waits (in real time: the switch happens in the daemon) until the only
// listed device of the mouse's microcontroller has this product ID.
bool WaitForListed(USHORT productId) {
  // At most 500 polls, 10 ms apart: about five seconds of real time. Only vendor 04D9 interfaces
  // are counted, and a match needs at least one with this product ID and none with any other.
  for (int i = 0; i < 500; ++i) {
    int found = 0, other = 0;
    for (const auto& item : vq::hid::ListHidInterfaces()) {
      if (item.attributes.VendorID != 0x04D9) continue;
      (item.attributes.ProductID == productId ? found : other)++;
    }
    if (found && !other) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class NullView : public vq::FlashView {
 public:
  void SetStatus(const wchar_t* text) override { status = text; }
  void SetProgressPosition(int) override {}
  void SetProgressMax(int) override {}
  int ProgressPosition() override { return 0; }
  void ProcessMessages() override {}
  void StopTimer() override {}
  void StartTimer(UINT) override {}
  void EnableExit() override {}
  std::wstring status;
};

TEST(BootLoaderThroughDaemon, ScrambledEntryFlashAndReturn) {
  SimBusDaemon daemon;
  ASSERT_TRUE(daemon.running()) << "vq318-simbus did not start";
  // The variable is set before InstallBackend(nullptr), and the end of the test reverses both
  // steps in the same order.
  setenv("VQ318_SIMBUS", daemon.socket().c_str(), 1);
  vq::hid::InstallBackend(nullptr);
  vq::isp::ResetForTesting();
  vq::ScopedVirtualClock clock;
  daemon.Ctl({"probe-mode", "scrambled"});
  daemon.Ctl({"mcu-firmware", "01", "04"});

  UpdateDisabled = false;
  ASSERT_NE(vq::PrepareFirmware(FirmwareSlot), L"");
  ASSERT_TRUE(vq::BuildImageKey(ProgramData, ProgramDataLength));
  ASSERT_TRUE(WaitForListed(0xA165));
  TJvHidDeviceController controller;
  controller.DeviceChange();
  int mouseIndex = -1;
  controller.OnEnumerate = [&](TJvHidDevice* device, int index) {
    // Takes the A165 interface with 9-byte feature reports. If none is found, mouseIndex stays -1
    // and the checkout ASSERT fails.
    if (device->Attributes().ProductID == 0xA165 && device->Caps().FeatureReportByteLength == 9) mouseIndex = index;
    return true;
  };
  controller.Enumerate();
  TJvHidDevice* device = nullptr;
  ASSERT_TRUE(controller.CheckOutByIndex(device, mouseIndex));
  NullView entryView;
  // The daemon was set to the scrambled form above, so the scrambled probe must be the one that
  // gets the acknowledgement.
  EXPECT_EQ(vq::RequestBootLoader(*device, entryView), vq::BootEntryResult::kAcknowledged);
  EXPECT_TRUE(ScrambleMode);
  // The mouse goes back to the controller before the wait for the boot loader.
  controller.CheckIn(device);

  ASSERT_TRUE(WaitForListed(0x8022));
  NullView view;
  vq::RunFlashProcedure(view);
  EXPECT_EQ(view.status, L"F/W Update Finish,Plug-Out Device.");
  ASSERT_TRUE(WaitForListed(0xA165));
  // The daemon reports the flashed version 01 05, moved on from the 01 04 loaded above.
  EXPECT_NE(daemon.Ctl({"mcu"}).find("\"firmware\":\"01 05\""), std::string::npos);

  unsetenv("VQ318_SIMBUS");
  vq::hid::InstallBackend(nullptr);
}

}  // namespace
