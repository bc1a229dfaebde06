// Update linked with an empty firmware slot: the window opens, but Update is
// never enabled and the checksum field stays empty.
#include <gtest/gtest.h>

#include <memory>

#include "platform/isp/isp.h"
#include "sim/bus.h"
#include "sim/mcu.h"
#include "sim/mouse.h"
#include "tests/support/window_kit.h"
#include "updater/device_list.h"
#include "updater/firmware_slot.h"
#include "updater/main_form.h"

namespace {

TEST(EmptySlot, UpdateIsNeverEnabledAndTheChecksumStaysEmpty) {
  vq::test::HeadlessScreen screen;
  vq::ResetUpdaterForTesting();
  vq::isp::ResetForTesting();
  vq::sim::Bus bus;
  auto mouse = std::make_shared<vq::sim::Mouse>();
  vq::sim::Microcontroller mcu(bus, mouse, 0x01, 0x04);
  bus.Plug(mouse);
  bus.AttachToHidLayer();
  ASSERT_TRUE(vq::IsEmptySlot(FirmwareSlot));

  Application->CreateForm(MainForm);
  MainForm->Show();
  vq::test::Pump();
  EXPECT_TRUE(UpdateDisabled);
  EXPECT_TRUE(DeviceList.empty()) << "without header IDs the mouse is not the slot's";
  EXPECT_FALSE(MainForm->btnUpdate->Enabled);
  EXPECT_EQ(MainForm->labedtCheckSum->Text(), L"");
  EXPECT_TRUE(ImageBuffer.empty());
  // Its boot loader is listed, and Update still stays off.
  mcu.EnterBootLoader();
  vq::hid::FlushInterfaceChanges();
  ASSERT_TRUE(vq::test::PumpUntil([&] {
    mcu.Settle();
    return DeviceList.size() == 1 && DeviceList[0]->attributes.ProductID == 0x8022;
  }));
  EXPECT_FALSE(MainForm->btnUpdate->Enabled);
  vq::test::Click(MainForm->btnUpdate->Handle());
  EXPECT_FALSE(MainForm->Timer1->Enabled);
  vq::test::SaveScreenshot("empty");
  // Exit still works.
  vq::test::Click(MainForm->btnExit->Handle());
  EXPECT_TRUE(Application->Terminated());

  Application->ResetForTesting();
  vq::test::Pump();
  bus.DetachFromHidLayer();
  vq::ResetUpdaterForTesting();
}

}  // namespace
