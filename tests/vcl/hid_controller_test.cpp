// The veneer's HID device controller against simulated mice on the
// in-process bus: its notices reach the UI thread through the message loop,
// never the HID layer's thread, and never inside a running OnDeviceChange.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/base/kernel.h"
#include "platform/vcl/jv_hid_controller.h"
#include "sim/bus.h"
#include "sim/mouse.h"
#include "tests/support/window_kit.h"

namespace {

using vq::test::PumpUntil;

class HidControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus.Plug(mouse);
    bus.AttachToHidLayer();
  }
  void TearDown() override {
    vq::test::Pump();
    bus.DetachFromHidLayer();
  }
  // The vendor's mice the controller lists now (each has two collections).
  static int Listed(TJvHidDeviceController& controller) {
    int n = 0;
    controller.OnEnumerate = [&](TJvHidDevice* device, int) {
      n += device->Attributes().VendorID == 0x04D9;
      return true;
    };
    controller.Enumerate();
    return n;
  }

  vq::test::HeadlessScreen screen;
  vq::sim::Bus bus;
  std::shared_ptr<vq::sim::Mouse> mouse = std::make_shared<vq::sim::Mouse>();
};

TEST_F(HidControllerTest, ChangesReachTheUiThreadFromTheMessageLoop) {
  TJvHidDeviceController controller;
  std::vector<DWORD> threads;
  controller.OnDeviceChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &controller);
    threads.push_back(GetCurrentThreadId());
  };
  EXPECT_TRUE(threads.empty()) << "not while it is made";
  vq::test::Pump();
  ASSERT_EQ(threads.size(), 1u) << "once after start";
  EXPECT_EQ(Listed(controller), 2);

  // A mouse plugged from another thread: the notice waits for the loop.
  auto second = std::make_shared<vq::sim::Mouse>();
  std::thread([&] { bus.Plug(second); }).join();
  vq::hid::FlushInterfaceChanges();
  EXPECT_EQ(threads.size(), 1u);
  ASSERT_TRUE(PumpUntil([&] { return Listed(controller) == 4; }));
  for (DWORD t : threads) EXPECT_EQ(t, GetCurrentThreadId());
  const std::size_t afterPlug = threads.size();
  EXPECT_GE(afterPlug, 2u);

  // Nothing changed: no event.
  controller.DeviceChange();
  EXPECT_EQ(threads.size(), afterPlug);
  // A device that left and came back before the loop ran is a change.
  bus.Unplug(second);
  bus.Plug(second);
  vq::hid::FlushInterfaceChanges();
  ASSERT_TRUE(PumpUntil([&] { return threads.size() > afterPlug; }));
  EXPECT_EQ(Listed(controller), 4);
}

TEST_F(HidControllerTest, ANoticeDuringTheHandlerIsHandledAfterIt) {
  TJvHidDeviceController controller;
  int depth = 0, maxDepth = 0, calls = 0;
  auto second = std::make_shared<vq::sim::Mouse>();
  controller.OnDeviceChange = [&](TObject*) {
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    if (calls == 1) {
      // A device arrives while the handler runs the message loop.
      bus.Plug(second);
      vq::hid::FlushInterfaceChanges();
      for (int i = 0; i < 5; ++i) vq::test::Pump();
    }
    --depth;
  };
  vq::test::Pump();
  ASSERT_TRUE(PumpUntil([&] { return calls >= 2; }));
  EXPECT_EQ(maxDepth, 1) << "never nested";
  EXPECT_EQ(Listed(controller), 4) << "the second run listed the new mouse";
}

TEST_F(HidControllerTest, DevicesAreLentOneAtATimeAndSurviveTheirRemoval) {
  TJvHidDeviceController controller;
  vq::test::Pump();
  int mouseIndex = -1;
  controller.OnEnumerate = [&](TJvHidDevice* device, int index) {
    if (device->Caps().FeatureReportByteLength == 9) mouseIndex = index;
    return true;
  };
  controller.Enumerate();
  ASSERT_GE(mouseIndex, 0);
  TJvHidDevice* first = nullptr;
  TJvHidDevice* second = nullptr;
  ASSERT_TRUE(controller.CheckOutByIndex(first, mouseIndex));
  EXPECT_FALSE(controller.CheckOutByIndex(second, mouseIndex));
  EXPECT_EQ(second, nullptr);
  EXPECT_FALSE(controller.CheckOutByIndex(second, -1));
  bus.Unplug(mouse);
  vq::hid::FlushInterfaceChanges();
  ASSERT_TRUE(PumpUntil([&] { return Listed(controller) == 0; }));
  BYTE report[9] = {};
  EXPECT_FALSE(first->GetFeature(report, sizeof report)) << "gone, but still safe to use";
  controller.CheckIn(first);
  EXPECT_EQ(first, nullptr);
  // Enumeration stops when the handler says so.
  bus.Plug(mouse);
  vq::hid::FlushInterfaceChanges();
  ASSERT_TRUE(PumpUntil([&] { return Listed(controller) == 2; }));
  int seen = 0;
  controller.OnEnumerate = [&](TJvHidDevice*, int) { return ++seen < 1; };
  controller.Enumerate();
  EXPECT_EQ(seen, 1);
}

}  // namespace
