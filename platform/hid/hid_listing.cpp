/*
 * Walks the snapshot of present HID interfaces, fetching each interface's path in two calls (size
 * first, then data) and opening it with access 0 to read its attributes and capabilities before
 * closing the probe. An interface is skipped when its detail cannot be fetched, the probe open
 * fails or its attributes cannot be read. OpenHidInterface opens a chosen path for reading and
 * writing.
 */
#include "platform/hid/hid_listing.h"

namespace vq::hid {

std::vector<HidInterface> ListHidInterfaces() {
  std::vector<HidInterface> list;
  GUID guid;
  HidD_GetHidGuid(&guid);
  HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return list;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &guid, index, &data); ++index) {
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
    // The first call only reports the needed size; anything smaller than the structure's header
    // cannot hold a path.
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
    // Using uint64_t elements keeps the detail structure aligned, and the extra element rounds up:
    // a size of 20 gives 2 + 1 = 3 elements, 24 bytes.
    std::vector<std::uint64_t> buffer(size / sizeof(std::uint64_t) + 1);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr)) continue;
    HidInterface item;
    item.path = detail->DevicePath;
    HANDLE probe =
        CreateFileW(item.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) continue;
    item.attributes.Size = sizeof item.attributes;
    const bool attributes = HidD_GetAttributes(probe, &item.attributes);
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (HidD_GetPreparsedData(probe, &preparsed)) {
      if (HidP_GetCaps(preparsed, &item.caps) != HIDP_STATUS_SUCCESS) item.caps = HIDP_CAPS{};
      HidD_FreePreparsedData(preparsed);
    }
    CloseHandle(probe);
    if (attributes) list.push_back(std::move(item));
  }
  SetupDiDestroyDeviceInfoList(set);
  return list;
}

HANDLE OpenHidInterface(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

}  // namespace vq::hid
