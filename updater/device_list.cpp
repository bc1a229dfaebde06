/*
 * Classifies each enumerated device as the mouse or its boot loader, appends matches to DeviceList
 * and tells the window whether to enable Update or start the flashing timer. EntryAcknowledged is
 * shared with the flashing procedure, and FlashProcedureRunning keeps the listing from starting a
 * second run.
 */
#include "updater/device_list.h"

#include "platform/isp/boot_protocol.h"
#include "platform/isp/isp_protocol.h"
#include "updater/firmware_slot.h"
#include "updater/flash_procedure.h"

std::vector<std::unique_ptr<DeviceEntry>> DeviceList;
bool EntryAcknowledged = false;

bool vq::IsUpdaterMouse(const HIDD_ATTRIBUTES& attributes, const HIDP_CAPS& caps) {
  // Matches against HeaderValues, so PrepareFirmware must have read the slot header first.
  return attributes.VendorID == HeaderValues.vendorId && attributes.ProductID == HeaderValues.productId &&
         caps.UsagePage == vq::boot::kVendorUsagePage && caps.FeatureReportByteLength == 9;
}

bool vq::IsBootLoader(const HIDD_ATTRIBUTES& attributes, const HIDP_CAPS& caps) {
  // Any nonzero feature report length is accepted here.
  return attributes.VendorID == vq::isp::kBootLoaderVendorId && attributes.ProductID == vq::isp::kBootLoaderProductId &&
         caps.UsagePage == vq::isp::kBootLoaderUsagePage && caps.FeatureReportByteLength != 0;
}

vq::ListingAction vq::ListDevice(TJvHidDevice& device, int index) {
  vq::ListingAction action;
  const bool mouse = vq::IsUpdaterMouse(device.Attributes(), device.Caps());
  // Neither one: nothing is appended, and both actions stay false.
  if (!mouse && !vq::IsBootLoader(device.Attributes(), device.Caps())) return action;
  auto entry = std::make_unique<DeviceEntry>();
  entry->attributes = device.Attributes();
  entry->index = static_cast<DWORD>(index);
  DeviceList.push_back(std::move(entry));
  if (mouse) {
    action.enableUpdate = !UpdateDisabled;
    // The mouse showing up again means any earlier entry acknowledgement is stale.
    EntryAcknowledged = false;
  } else if (EntryAcknowledged) {
    action.startTimer = !vq::FlashProcedureRunning();
  } else if (!vq::FlashProcedureRunning()) {
    action.enableUpdate = !UpdateDisabled;
  }
  return action;
}
