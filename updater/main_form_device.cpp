// The device side of TMainForm: the controller's device change and
// enumeration, and the Update button.
#include "platform/base/clock.h"
#include "platform/isp/isp_protocol.h"
#include "updater/boot_channel.h"
#include "updater/device_list.h"
#include "updater/firmware_slot.h"
#include "updater/main_form.h"
#include "updater/main_form_flash.h"

void TMainForm::JvHidDeviceControllerDeviceChange(TObject*) {
  // 1. The devices listed so far go.
  if (!DeviceList.empty()) DeviceList.clear();
  // 2.
  btnUpdate->Enabled = false;
  // 3. Five times: what is pending, then 50 ms.
  for (int i = 0; i < 5; ++i) {
    Application->ProcessMessages();
    Sleep(50);
  }
  // 4.
  JvHidDeviceController->Enumerate();
}

bool TMainForm::JvHidDeviceControllerEnumerate(TJvHidDevice* HidDev, int Idx) {
  const vq::ListingAction action = vq::ListDevice(*HidDev, Idx);
  if (action.enableUpdate) btnUpdate->Enabled = true;
  if (action.startTimer) {
    Timer1->Interval = 200;
    Timer1->Enabled = true;
  }
  return true;
}

void TMainForm::btnUpdateClick(TObject*) {
  // 1.
  if (UpdateDisabled) return;
  // 2.
  vq::BuildImageKey(ProgramData, ProgramDataLength);
  // 3.
  if (DeviceList.empty()) {
    Application->MessageBox(L"Plug-In Device !", L"", MB_OK);
    return;
  }
  // 4.
  btnUpdate->Enabled = false;
  btnExit->Enabled = false;
  const DeviceEntry entry = *DeviceList.front();
  // 5. The mouse: probe, then ask for the boot loader.
  if (entry.attributes.VendorID == HeaderValues.vendorId && entry.attributes.ProductID == HeaderValues.productId) {
    TJvHidDevice* device = nullptr;
    if (!JvHidDeviceController->CheckOutByIndex(device, static_cast<int>(entry.index))) {
      // Someone else holds the mouse: nothing was sent, so the user may
      // try again or leave.
      btnUpdate->Enabled = !UpdateDisabled;
      btnExit->Enabled = true;
      return;
    }
    switch (vq::RequestBootLoader(*device, *flashView_)) {
      case vq::BootEntryResult::kAcknowledged: EntryAcknowledged = true; break;
      case vq::BootEntryResult::kNotAcknowledged:
        EntryAcknowledged = false;
        btnExit->Enabled = true;
        break;
      case vq::BootEntryResult::kProbeUnanswered:
        Application->MessageBox(L"F/W Version don't match up!", L"", MB_OK);
        btnExit->Enabled = true;
        break;
    }
    Sleep(20);
    JvHidDeviceController->CheckIn(device);
    return;
  }
  // 6. The boot loader: the procedure starts at once.
  if (entry.attributes.VendorID == vq::isp::kBootLoaderVendorId &&
      entry.attributes.ProductID == vq::isp::kBootLoaderProductId) {
    Timer1->Interval = 200;
    Timer1->Enabled = true;
  }
}
