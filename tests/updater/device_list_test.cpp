// Which devices Update lists, and what listing them starts.
#include <gtest/gtest.h>

#include "platform/isp/isp.h"
#include "tests/updater/recording_flash_view.h"
#include "updater/device_list.h"
#include "updater/firmware_slot.h"
#include "updater/flash_procedure.h"

namespace {

// Test double for the HID device: it reports a fixed vendor ID, product ID, usage page and
// feature-report length, and every feature call returns false, so each case exercises ListDevice
// without any report exchange succeeding.
class ListedDevice : public TJvHidDevice {
 public:
  ListedDevice(USHORT vid, USHORT pid, USHORT usagePage, USHORT featureLength) {
    // Fields in HIDD_ATTRIBUTES order: structure size, vendor ID, product ID and version number.
    attributes_ = {sizeof(HIDD_ATTRIBUTES), vid, pid, 0x0100};
    caps_.UsagePage = usagePage;
    caps_.FeatureReportByteLength = featureLength;
  }
  const HIDD_ATTRIBUTES& Attributes() const override { return attributes_; }
  const HIDP_CAPS& Caps() const override { return caps_; }
  bool SetFeature(void*, ULONG) override { return false; }
  bool GetFeature(void*, ULONG) override { return false; }

 private:
  HIDD_ATTRIBUTES attributes_{};
  HIDP_CAPS caps_{};
};

TEST(DeviceList, ListsTheMouseAndTheBootLoaderOnly) {
  // The header IDs are set to the mouse's IDs; the boot loader's product ID differs from them, yet
  // its cases are still listed.
  HeaderValues.vendorId = 0x04D9;
  HeaderValues.productId = 0xA165;
  struct Case {
    const char* what;
    ListedDevice device;
    bool disabled, acknowledged;
    bool listed, enableUpdate, startTimer, acknowledgedAfter;
  };
  // Rows read: device, UpdateDisabled and EntryAcknowledged before the call, then whether it is
  // listed, whether Update is enabled, whether the timer starts, and EntryAcknowledged afterwards.
  // Listing the mouse clears the acknowledgement. A listed boot loader starts the timer if the
  // entry was acknowledged, and otherwise enables Update. A device that is not listed leaves the
  // flag as it was. A wrong usage page, feature length or IDs keeps a device off the list.
  const Case cases[] = {
      {"mouse", {0x04D9, 0xA165, 0xFF00, 9}, false, true, true, true, false, false},
      {"mouse, image refused", {0x04D9, 0xA165, 0xFF00, 9}, true, false, true, false, false, false},
      {"mouse's event collection", {0x04D9, 0xA165, 0xFF01, 0}, false, true, false, false, false, true},
      {"mouse with other feature length", {0x04D9, 0xA165, 0xFF00, 33}, false, false, false, false, false, false},
      {"boot loader after the entry", {0x04D9, 0x8022, 0xFF00, 65}, false, true, true, false, true, true},
      {"boot loader found at start", {0x04D9, 0x8022, 0xFF00, 65}, false, false, true, true, false, false},
      {"boot loader without feature reports", {0x04D9, 0x8022, 0xFF00, 0}, false, true, false, false, false, true},
      {"other device", {0x046D, 0xC077, 0x0001, 0}, false, false, false, false, false, false},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    // The list is emptied so that its size counts only the entry added by this call.
    DeviceList.clear();
    UpdateDisabled = c.disabled;
    EntryAcknowledged = c.acknowledged;
    // Index 3 is passed so the stored index can be told apart from a default of 0.
    const vq::ListingAction action = vq::ListDevice(c.device, 3);
    ASSERT_EQ(DeviceList.size(), c.listed ? 1u : 0u);
    if (c.listed) {
      EXPECT_EQ(DeviceList[0]->index, 3u);
    }
    EXPECT_EQ(action.enableUpdate, c.enableUpdate);
    EXPECT_EQ(action.startTimer, c.startTimer);
    EXPECT_EQ(EntryAcknowledged, c.acknowledgedAfter);
  }
  // UpdateDisabled is a global, so it is restored for the tests that run later.
  UpdateDisabled = false;
}

// Open always fails, so RunFlashProcedure finds no boot loader and ends its pass by scheduling a
// retry.
class AbsentBootLoader : public vq::isp::Transport {
 public:
  bool Open() override { return false; }
  void Close() override {}
  bool Exchange(const std::uint8_t*, std::uint8_t*) override { return false; }
};

TEST(DeviceList, NoTimerAndNoUpdateWhileTheProcedureRuns) {
  vq::isp::SetTransport(std::make_shared<AbsentBootLoader>());
  ListedDevice bootLoader(0x04D9, 0x8022, 0xFF00, 65);
  for (bool acknowledged : {true, false}) {
    SCOPED_TRACE(acknowledged ? "entry acknowledged" : "no entry");
    EntryAcknowledged = acknowledged;
    vq::ListingAction during;
    vq::test::RecordingFlashView view;
    // The listing runs from inside the procedure's message processing, that is, while the
    // procedure is still running.
    view.onMessages = [&] { during = vq::ListDevice(bootLoader, 0); };
    vq::RunFlashProcedure(view);  // no boot loader reachable: one pass, then a retry
    EXPECT_FALSE(during.startTimer);
    EXPECT_FALSE(during.enableUpdate);
    // Once the run is over, the unreachable boot loader has left EntryAcknowledged unchanged, so
    // the listing starts the timer if the entry was acknowledged and enables Update if it was not.
    const vq::ListingAction after = vq::ListDevice(bootLoader, 0);
    EXPECT_EQ(after.startTimer, acknowledged);
    EXPECT_EQ(after.enableUpdate, !acknowledged);
  }
  // The listing calls above added entries to the global list.
  DeviceList.clear();
  vq::isp::SetTransport(nullptr);
}

}  // namespace
