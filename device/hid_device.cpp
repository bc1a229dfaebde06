/*
 * Finds the mouse among the present HID interfaces by vendor and product ID and opens two of its
 * collections: the event collection (usage page and usage 0xFF01) for overlapped reads, and the
 * command collection (0xFF00, 9-byte feature report) for reading and writing. Every command goes
 * out as the 9-byte feature report filled by BuildCommandReport. SendCommand can read the reply
 * back into the block, and SendBulkData follows the command with 33-byte output reports. Both
 * senders use g_hCommandDevice and g_nFeatureLength as FindDevice last left them.
 */
#include "device/hid_device.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/base/kernel.h"

DeviceStateBlock g_DeviceState = {};

std::atomic<BOOL> g_bConnected{FALSE};
HANDLE g_hCommandDevice = INVALID_HANDLE_VALUE;
std::atomic<HANDLE> g_hEventDevice{INVALID_HANDLE_VALUE};
USHORT g_nFeatureLength = 0;
std::atomic<USHORT> g_nEventInputLength{0};
CString g_strDevicePath;
OVERLAPPED g_ovRead = {};

// The sum of seven bytes is at most 1785, so an unsigned sum cannot overflow. For example, c0 =
// 0x13, c1 = 0x01, c2 = 0x80 and zeros elsewhere give a sum of 0x94 and a checksum of 0xFF - 0x94
// = 0x6B.
BYTE CommandChecksum(const CommandBlock& block) {
  const unsigned sum = block.c0 + block.c1 + block.c2 + block.c3 + block.c4 + block.c5 + block.c6;
  return static_cast<BYTE>(0xFF - (sum & 0xFF));
}

void BuildCommandReport(const CommandBlock& block, BYTE report[REPORT_BUFFER_SIZE]) {
  // Byte 0 stays 0 as the report ID, and bytes 9..15 stay zero; the senders pass only
  // g_nFeatureLength bytes to the device.
  std::memset(report, 0, REPORT_BUFFER_SIZE);
  report[1] = block.c0;
  report[2] = block.c1;
  report[3] = block.c2;
  report[4] = block.c3;
  report[5] = block.c4;
  report[6] = block.c5;
  report[7] = block.c6;
  report[8] = CommandChecksum(block);
}

namespace {

// A handle the search replaced; closed once the search is over and the
// reader has been woken, so that a pending read on it ends as an empty read
// of a handle the reader has already left.
void Replace(HANDLE& slot, HANDLE handle, std::vector<HANDLE>& replaced) {
  // Neither an invalid handle nor the handle being kept is queued, so the handle now held is never
  // closed at the end of the search.
  if (slot != INVALID_HANDLE_VALUE && slot != handle) replaced.push_back(slot);
  slot = handle;
}

void ReplaceEvent(HANDLE handle, std::vector<HANDLE>& replaced) {
  // The exchange swaps the handle in one atomic step, so the reader thread sees either the old
  // handle or the new one.
  HANDLE old = g_hEventDevice.exchange(handle);
  if (old != INVALID_HANDLE_VALUE && old != handle) replaced.push_back(old);
}

}  // namespace

BOOL FindDevice() {
  BOOL found = FALSE;
  std::vector<HANDLE> replaced;

  HDEVINFO info = SetupDiGetClassDevsW(&GUID_DEVINTERFACE_HID, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (info != INVALID_HANDLE_VALUE) {
    for (DWORD index = 0;; ++index) {
      SP_DEVICE_INTERFACE_DATA interfaceData = {};
      interfaceData.cbSize = sizeof(interfaceData);
      if (!SetupDiEnumDeviceInterfaces(info, nullptr, &GUID_DEVINTERFACE_HID, index, &interfaceData)) break;

      DWORD detailSize = 0;
      // This call passes no buffer and only learns the needed size; its return value is ignored.
      SetupDiGetDeviceInterfaceDetailW(info, &interfaceData, nullptr, 0, &detailSize, nullptr);
      if (detailSize < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) break;
      // Sizing the storage in DWORDs rounds the byte count up and aligns the detail structure.
      std::vector<DWORD> storage((detailSize + sizeof(DWORD) - 1) / sizeof(DWORD));
      auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(storage.data());
      detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
      if (!SetupDiGetDeviceInterfaceDetailW(info, &interfaceData, detail, detailSize, nullptr, nullptr)) break;
      g_strDevicePath = detail->DevicePath;
      storage.clear();

      // Most HID devices of a machine are not ours to open: one that cannot
      // be probed is passed over.
      HANDLE probe =
          CreateFileW(g_strDevicePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
      if (probe == INVALID_HANDLE_VALUE) continue;

      HIDD_ATTRIBUTES attributes = {};
      attributes.Size = sizeof(attributes);
      HidD_GetAttributes(probe, &attributes);
      if (attributes.VendorID != MOUSE_VENDOR_ID || attributes.ProductID != MOUSE_PRODUCT_ID) {
        CloseHandle(probe);
        continue;
      }

      OutputDebugStringW(L"Find our hid device.Success\n");
      PHIDP_PREPARSED_DATA preparsed = nullptr;
      // Unlike an interface that cannot be opened, a failure here ends the whole search.
      if (!HidD_GetPreparsedData(probe, &preparsed)) {
        OutputDebugStringW(L"HidD_GetPreparsedData failed.\n");
        CloseHandle(probe);
        break;
      }
      CloseHandle(probe);
      HIDP_CAPS caps = {};
      const NTSTATUS status = HidP_GetCaps(preparsed, &caps);
      HidD_FreePreparsedData(preparsed);
      if (status == HIDP_STATUS_INVALID_PREPARSED_DATA) {
        OutputDebugStringW(L"HidP_GetCaps failed.");
        break;
      }
      CString text;
      text.Format(
          L"DevicePath:%s,\nUsage:0x%04x\n, UsagePage:0x%04x\n,FeatureReportByteLength:0x%04x\n,InputReportByteLength:0x%x\n,OutputReportByteLength:0x%x\n",
          g_strDevicePath, caps.Usage, caps.UsagePage, caps.FeatureReportByteLength, caps.InputReportByteLength,
          caps.OutputReportByteLength);
      OutputDebugStringW(text);

      // After the event collection is found, the loop goes on looking for the command collection;
      // a later matching event collection replaces this one.
      if (caps.Usage == 0xFF01 && caps.UsagePage == 0xFF01 && caps.InputReportByteLength > 0) {
        HANDLE handle = CreateFileW(g_strDevicePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) break;
        ReplaceEvent(handle, replaced);
        g_nEventInputLength = caps.InputReportByteLength;
        continue;
      }
      // Only this branch sets found, so finding the event collection alone still makes FindDevice
      // return FALSE.
      if (caps.Usage == 0xFF00 && caps.UsagePage == 0xFF00 && caps.FeatureReportByteLength == COMMAND_REPORT_LENGTH) {
        HANDLE handle = CreateFileW(g_strDevicePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) break;
        Replace(g_hCommandDevice, handle, replaced);
        g_nFeatureLength = caps.FeatureReportByteLength;
        g_bConnected = TRUE;
        found = TRUE;
        break;
      }
    }
    SetupDiDestroyDeviceInfoList(info);
  }

  // Without a match, the old command handle is queued for closing and the slot becomes invalid.
  if (!found) Replace(g_hCommandDevice, INVALID_HANDLE_VALUE, replaced);
  // The reader, woken here, sees the new handles and the flag already set.
  if (found && g_ovRead.hEvent) SetEvent(g_ovRead.hEvent);
  // The replaced handles are closed only after the reader has been signalled.
  for (HANDLE handle : replaced) CloseHandle(handle);
  return found;
}

void SendCommand(CommandBlock& block, BOOL bRead) {
  BYTE buffer[REPORT_BUFFER_SIZE];
  BuildCommandReport(block, buffer);
  HidD_SetFeature(g_hCommandDevice, buffer, g_nFeatureLength);
  if (bRead) {
    std::memset(buffer, 0, sizeof(buffer));
    HidD_GetFeature(g_hCommandDevice, buffer, g_nFeatureLength);
    // Reply bytes 1..8 overwrite c0..c7 of the caller's block.
    std::memcpy(&block, buffer + 1, sizeof(CommandBlock));
    CString text;
    text.Format(L"Buffer[1]:%02x,Buffer[2]:%02x.", buffer[1], buffer[2]);
    OutputDebugStringW(text);
  }
  Sleep(10);
}

void SendBulkData(const CommandBlock& block, const BYTE* data, UINT count) {
  BYTE buffer[REPORT_BUFFER_SIZE];
  BuildCommandReport(block, buffer);
  HidD_SetFeature(g_hCommandDevice, buffer, g_nFeatureLength);
  // The count is rounded up to whole 32-byte reports: 128 bytes give 4 reports, and 24 bytes give
  // 1 report with 8 zero bytes of padding.
  const UINT blocks = (count + BULK_BLOCK_SIZE - 1) / BULK_BLOCK_SIZE;
  for (UINT i = 0; i < blocks; ++i) {
    BYTE report[BULK_REPORT_LENGTH] = {};
    const UINT n = std::min(BULK_BLOCK_SIZE, count - i * BULK_BLOCK_SIZE);
    std::memcpy(report + 1, data + i * BULK_BLOCK_SIZE, n);
    DWORD written = 0;
    // The write is synchronous because the command handle was opened without FILE_FLAG_OVERLAPPED;
    // byte 0 of each report stays 0 as the report ID.
    WriteFile(g_hCommandDevice, report, BULK_REPORT_LENGTH, &written, nullptr);
    Sleep(100);
  }
}

void vq::ResetDeviceLinkForTesting() {
  if (g_hCommandDevice != INVALID_HANDLE_VALUE) CloseHandle(g_hCommandDevice);
  // The event handle is taken out atomically before it is closed, so the reader thread never sees
  // a handle that has already been closed.
  HANDLE event = g_hEventDevice.exchange(INVALID_HANDLE_VALUE);
  if (event != INVALID_HANDLE_VALUE) CloseHandle(event);
  g_hCommandDevice = INVALID_HANDLE_VALUE;
  g_nFeatureLength = 0;
  g_nEventInputLength = 0;
  g_bConnected = FALSE;
  g_DeviceState = {};
  g_strDevicePath = CString();
  if (g_ovRead.hEvent) CloseHandle(g_ovRead.hEvent);
  g_ovRead = {};
}
