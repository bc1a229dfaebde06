// Update's side against the simulated mouse on the in-process bus: the
// mouse goes into its boot loader, is flashed and comes back with the new
// firmware.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/hid/hid.h"
#include "platform/isp/isp.h"
#include "platform/vcl/jv_hid_controller.h"
#include "sim/bus.h"
#include "sim/control.h"
#include "sim/mcu.h"
#include "sim/mouse.h"
#include "updater/boot_channel.h"
#include "updater/device_list.h"
#include "updater/firmware_slot.h"
#include "updater/flash_procedure.h"

namespace {

using vq::sim::ProbeMode;

// Records the status text, the progress position and each timer delay, so tests can check what the
// flash procedure reported; the other view calls do nothing.
class QuietView : public vq::FlashView {
 public:
  void SetStatus(const wchar_t* text) override { status = text; }
  void SetProgressPosition(int p) override { position = p; }
  void SetProgressMax(int) override {}
  int ProgressPosition() override { return position; }
  void ProcessMessages() override {}
  void StopTimer() override {}
  void StartTimer(UINT ms) override { timerStarts.push_back(ms); }
  void EnableExit() override {}
  std::wstring status;
  int position = 0;
  std::vector<UINT> timerStarts;
};

// What the device list of Update sees, as (vendor, product) pairs.
struct Listed {
  USHORT vendorId, productId;
  // The controller's enumeration index, as CheckOutByIndex takes it.
  int index;
};

class BusRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the ISP layer's state, so no connection carries over from an earlier test.
    vq::isp::ResetForTesting();
    mouse = std::make_shared<vq::sim::Mouse>();
    // The microcontroller starts with firmware 01.04 in its flash.
    mcu = std::make_unique<vq::sim::Microcontroller>(bus, mouse, 0x01, 0x04);
    bus.Plug(mouse);
    // The HID layer sees this bus only after AttachToHidLayer; TearDown detaches it again.
    bus.AttachToHidLayer();
    UpdateDisabled = false;
    // Every flash run in these tests needs the firmware prepared and the image key built first.
    ASSERT_NE(vq::PrepareFirmware(FirmwareSlot), L"");
    ASSERT_TRUE(vq::BuildImageKey(ProgramData, ProgramDataLength));
  }
  void TearDown() override {
    vq::isp::ResetForTesting();
    bus.DetachFromHidLayer();
  }

  // The device change and enumeration handlers' view of the bus: the
  // mouse (header IDs, usage page 0xFF00, feature length 9) and the boot
  // loader (04D9:8022, usage page 0xFF00, feature length not zero).
  std::vector<Listed> List() {
    // The order matters. The microcontroller first finishes any switch under way, then interface
    // changes reach the HID layer, then the controller rereads them. Skipping a step would list a
    // stale bus.
    mcu->Settle();
    vq::hid::FlushInterfaceChanges();
    controller.DeviceChange();
    // ListDevice fills the global DeviceList from the callback, so it is cleared first to hold
    // only this enumeration; returning true carries the enumeration on.
    DeviceList.clear();
    controller.OnEnumerate = [](TJvHidDevice* device, int index) {
      vq::ListDevice(*device, index);
      return true;
    };
    controller.Enumerate();
    std::vector<Listed> listed;
    for (const auto& entry : DeviceList)
      listed.push_back({entry->attributes.VendorID, entry->attributes.ProductID, static_cast<int>(entry->index)});
    return listed;
  }

  // Expects the mouse to be the only listed device, borrows it, asks it for the boot loader and
  // returns the answer. kProbeUnanswered also covers finding no mouse to ask.
  vq::BootEntryResult EnterBootLoader() {
    auto listed = List();
    EXPECT_EQ(listed.size(), 1u);
    if (listed.empty() || listed[0].productId != 0xA165) return vq::BootEntryResult::kProbeUnanswered;
    TJvHidDevice* device = nullptr;
    EXPECT_TRUE(controller.CheckOutByIndex(device, listed[0].index));
    if (!device) return vq::BootEntryResult::kProbeUnanswered;
    QuietView view;
    const auto result = vq::RequestBootLoader(*device, view);
    // The device is checked in afterwards because the controller lends each device only once.
    Sleep(20);
    controller.CheckIn(device);
    return result;
  }

  // Members are destroyed in reverse order, so the virtual clock outlives the bus, the
  // microcontroller and the controller.
  vq::ScopedVirtualClock clock;
  vq::sim::Bus bus;
  std::shared_ptr<vq::sim::Mouse> mouse;
  std::unique_ptr<vq::sim::Microcontroller> mcu;
  TJvHidDeviceController controller;
};

TEST_F(BusRoundTrip, MouseToBootLoaderToMouseWithTheNewFirmware) {
  // Both probe forms must lead into the boot loader, and ScrambleMode records which form was used.
  for (ProbeMode mode : {ProbeMode::kPlain, ProbeMode::kScrambled}) {
    SCOPED_TRACE(vq::sim::ProbeModeName(mode));
    // Each pass starts again from 01.04, because the pass before flashed the new version.
    mcu->LoadFirmware(0x01, 0x04);
    mcu->SetProbeMode(mode);
    ASSERT_EQ(EnterBootLoader(), vq::BootEntryResult::kAcknowledged);
    EXPECT_EQ(ScrambleMode, mode == ProbeMode::kScrambled);

    auto listed = List();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].productId, 0x8022);
    // After the switch, the boot loader (8022) is the only listed device and the mouse is off the
    // bus.
    EXPECT_FALSE(bus.IsPlugged(*mouse));

    QuietView view;
    vq::RunFlashProcedure(view);
    // A successful run leaves the progress at 0 and the flash at version 05.
    EXPECT_EQ(view.status, L"F/W Update Finish,Plug-Out Device.");
    EXPECT_EQ(view.position, 0);
    EXPECT_EQ(mcu->flash()->VersionLow(), 0x05);

    listed = List();
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_EQ(listed[0].productId, 0xA165);
    TJvHidDevice* device = nullptr;
    ASSERT_TRUE(controller.CheckOutByIndex(device, listed[0].index));
    // The firmware-version query of VQ318, plain.
    ScrambleMode = false;
    // The other seven bytes are zero. SendBlock overwrites the buffer with the reply, which echoes
    // 0x80 and then gives the version 01 05.
    BYTE query[8] = {0x80};
    SendBlock(*device, query);
    controller.CheckIn(device);
    EXPECT_EQ(query[0], 0x80);
    EXPECT_EQ(query[1], 0x01);
    EXPECT_EQ(query[2], 0x05);
    EXPECT_TRUE(mouse->ProtocolErrors().empty());
  }
}

TEST_F(BusRoundTrip, FirmwareThatAnswersNeitherFormStaysOnTheBus) {
  // With kNone neither probe form is answered, so nothing switches and the boot loader device
  // never appears.
  mcu->SetProbeMode(ProbeMode::kNone);
  EXPECT_EQ(EnterBootLoader(), vq::BootEntryResult::kProbeUnanswered);
  mcu->Settle();
  EXPECT_FALSE(ProbeAnswered);
  EXPECT_TRUE(bus.IsPlugged(*mouse));
  EXPECT_FALSE(bus.IsPlugged(*mcu->bootLoaderDevice()));
}

TEST_F(BusRoundTrip, FailedFlashLeavesTheBootLoaderListedAndASecondRunFlashes) {
  mcu->SetProbeMode(ProbeMode::kPlain);
  ASSERT_EQ(EnterBootLoader(), vq::BootEntryResult::kAcknowledged);
  ASSERT_EQ(List().at(0).productId, 0x8022);
  // auto makes a copy, so the changed faults take effect only through SetFaults; programFailPage
  // makes programming fail at page 2.
  auto faults = mcu->bootLoader()->Faults();
  faults.programFailPage = 2;
  mcu->bootLoader()->SetFaults(faults);
  QuietView view;
  vq::RunFlashProcedure(view);
  EXPECT_EQ(view.status, L"Program MCU Flash Fail..");
  const auto listed = List();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].productId, 0x8022);
  // The failed run erased the signature page; an erased last page lets the
  // next run flash, and the mouse comes back with the new firmware.
  mcu->bootLoader()->SetFaults({});
  vq::RunFlashProcedure(view);
  EXPECT_EQ(view.status, L"F/W Update Finish,Plug-Out Device.");
  EXPECT_EQ(List().at(0).productId, 0xA165);
  EXPECT_EQ(mcu->flash()->VersionLow(), 0x05);
}

TEST_F(BusRoundTrip, ControllerLendsEachDeviceOnce) {
  const auto listed = List();
  ASSERT_EQ(listed.size(), 1u);
  TJvHidDevice* first = nullptr;
  TJvHidDevice* second = nullptr;
  ASSERT_TRUE(controller.CheckOutByIndex(first, listed[0].index));
  // A device already lent cannot be borrowed again, and neither can an index that was never
  // listed; both failures leave the pointer null.
  EXPECT_FALSE(controller.CheckOutByIndex(second, listed[0].index));
  EXPECT_EQ(second, nullptr);
  EXPECT_FALSE(controller.CheckOutByIndex(second, 1000));
  // A device lent when it leaves the bus stays the borrower's to check in.
  bus.Unplug(mouse);
  EXPECT_TRUE(List().empty());
  BYTE report[9] = {};
  // The lent device's reports fail once the mouse is off the bus, and CheckIn still takes it back
  // and nulls the borrower's pointer.
  EXPECT_FALSE(first->GetFeature(report, sizeof report));
  controller.CheckIn(first);
  EXPECT_EQ(first, nullptr);
  bus.Plug(mouse);
  ASSERT_EQ(List().size(), 1u);
  // The replugged mouse is borrowed by the index of a fresh listing.
  EXPECT_TRUE(controller.CheckOutByIndex(second, List()[0].index));
  controller.CheckIn(second);
}

TEST_F(BusRoundTrip, NoBootLoaderMeansConnectRetries) {
  QuietView view;
  // With no boot loader listed, the run only starts one 100 ms timer to try the connection again
  // and sets no status.
  vq::RunFlashProcedure(view);
  EXPECT_EQ(view.timerStarts, std::vector<UINT>{100});
  EXPECT_EQ(view.status, L"");
}

TEST_F(BusRoundTrip, UnplugPullsOutWhatIsOnTheBusAndPlugStartsItAsItsFlashSays) {
  vq::sim::SimControl control(bus, mouse);
  // After RegisterControl, the microcontroller's commands (probe-mode, boot-fault, mcu-firmware,
  // mcu) can be run through control.
  mcu->RegisterControl(control);
  // Runs one command and fails the test when it is refused, with the reply in the message.
  auto ctl = [&](const std::vector<std::string>& args) {
    std::string reply;
    EXPECT_TRUE(control.Run(args, &reply)) << reply;
    return reply;
  };
  // Names the device that the "mcu" JSON reports, after the microcontroller settles, or returns
  // the whole JSON so a failure shows it.
  auto onBus = [&] {
    mcu->Settle();
    const std::string json = ctl({"mcu"});
    for (const char* device : {"mouse", "bootloader", "none"})
      if (json.find(std::string("\"device\":\"") + device + "\"") != std::string::npos) return std::string(device);
    return json;
  };
  struct Case {
    const char* what;
    std::function<void()> before;  // with the mouse on the bus, firmware 01.04 in flash
    const char* comesBack;
  };
  // What starts on plug depends on the flash: intact firmware brings back the mouse and an erased
  // page brings back the boot loader. HoldSwitches keeps the acknowledged switch of the last case
  // from finishing before the unplug.
  const Case cases[] = {
      {"the mouse", [] {}, "mouse"},
      {"its boot loader, the firmware intact", [&] { mcu->EnterBootLoader(); }, "mouse"},
      {"its boot loader, connected, a page erased",
       [&] {
         mcu->EnterBootLoader();
         ASSERT_EQ(ConnectToBootloader(), 0);
         ASSERT_EQ(EraseByPage(0, 1, 0), 0);
       },
       "bootloader"},
      {"the mouse, its boot loader entry acknowledged",
       [&] {
         mcu->HoldSwitches(true);
         ASSERT_EQ(EnterBootLoader(), vq::BootEntryResult::kAcknowledged);
       },
       "mouse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    ctl({"unplug"});
    // The switches are released only after the unplug, so a switch still pending must not put
    // anything back on the bus.
    mcu->HoldSwitches(false);
    EXPECT_EQ(onBus(), "none") << "a switch under way does not bring it back";
    const std::string plugged = ctl({"plug"});
    EXPECT_EQ(onBus(), c.comesBack);
    EXPECT_EQ(plugged, std::string("plugged 04D9:") + (onBus() == "mouse" ? "A165" : "8022"));
    // Every plug starts the boot loader unconnected, even one that was connected before the
    // unplug.
    EXPECT_FALSE(mcu->bootLoader()->Connected()) << "a fresh start";
    EXPECT_EQ(List().size(), 1u);

    // Puts the mouse back with 01.04 and a fresh ISP state, so each case starts from the same bus.
    ctl({"unplug"});
    vq::isp::ResetForTesting();
    mcu->LoadFirmware(0x01, 0x04);
    ctl({"plug"});
    ASSERT_EQ(onBus(), "mouse");
  }
}

TEST_F(BusRoundTrip, ControlCommands) {
  vq::sim::SimControl control(bus, mouse);
  mcu->RegisterControl(control);
  std::string reply;
  EXPECT_TRUE(control.Run({"probe-mode", "scrambled"}, &reply));
  EXPECT_EQ(mcu->probeMode(), ProbeMode::kScrambled);
  // Unknown values and missing arguments are refused. "boot-fault none" sets eraseFailPage back to
  // -1. The firmware is reported as two bytes joined by a space.
  EXPECT_FALSE(control.Run({"probe-mode", "loud"}, &reply));
  EXPECT_TRUE(control.Run({"boot-fault", "erase-at", "3"}, &reply));
  EXPECT_TRUE(control.Run({"boot-fault", "lock", "on"}, &reply));
  EXPECT_EQ(mcu->bootLoader()->Faults().eraseFailPage, 3);
  EXPECT_TRUE(mcu->bootLoader()->Faults().lockFails);
  EXPECT_FALSE(control.Run({"boot-fault", "erase-at"}, &reply));
  EXPECT_TRUE(control.Run({"boot-fault", "none"}, &reply));
  EXPECT_EQ(mcu->bootLoader()->Faults().eraseFailPage, -1);
  EXPECT_TRUE(control.Run({"mcu-firmware", "02", "01"}, &reply));
  EXPECT_TRUE(control.Run({"bootloader"}, &reply));
  mcu->Settle();
  EXPECT_TRUE(control.Run({"mcu"}, &reply));
  EXPECT_NE(reply.find("\"device\":\"bootloader\""), std::string::npos) << reply;
  EXPECT_NE(reply.find("\"firmware\":\"02 01\""), std::string::npos) << reply;
}

}  // namespace
