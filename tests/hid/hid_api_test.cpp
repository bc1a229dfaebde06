/*
 * Exercises the HID layer's Windows-style API against a simulated bus holding one simulated mouse:
 * SetupDi enumeration, HidD and HidP queries, overlapped reads and interface change notices.
 * BusFixture plugs the mouse and attaches the bus to the HID layer before each test. PathOf builds
 * a collection's interface path from vendor, product, interface number and instance, and tests
 * pass it to CreateFileW. Faults, unplugging and injected reports come through the mouse and bus,
 * and each test checks the error code the matching call reports.
 */
#include "platform/hid/hid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/base/kernel.h"
#include "sim/bus.h"
#include "sim/mouse.h"

namespace {

using vq::sim::Mouse;

// Uses the two-call pattern: a first call with no buffer only reports the needed size, and a
// second fills the detail. Enumeration stops at the first failing index, so a failure at index 1
// leaves one path.
std::vector<std::wstring> ListPaths() {
  std::vector<std::wstring> paths;
  HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVINTERFACE_HID, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return paths;
  for (DWORD i = 0;; ++i) {
    SP_DEVICE_INTERFACE_DATA data = {};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVINTERFACE_HID, i, &data)) break;
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
    // size / 4 + 1 DWORDs cover size bytes with 4-byte alignment; for example, size 90 gives 23
    // DWORDs, which is 92 bytes.
    std::vector<DWORD> storage(size / 4 + 1);
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(storage.data());
    // cbSize must be the fixed part's size, not the buffer size; the test below shows a value of 3
    // rejected.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr))
      paths.push_back(detail->DevicePath);
  }
  SetupDiDestroyDeviceInfoList(set);
  return paths;
}

struct BusFixture : testing::Test {
  vq::sim::Bus bus;
  std::shared_ptr<Mouse> mouse = std::make_shared<Mouse>();
  void SetUp() override {
    bus.Plug(mouse);
    bus.AttachToHidLayer();
  }
  // Returns an empty path when no collection has that name, which makes CreateFileW fail.
  std::wstring PathOf(const char* collection) {
    for (const auto& c : mouse->Collections())
      if (c.name == collection)
        return vq::hid::MakeInterfacePath(Mouse::kVendorId, Mouse::kProductId, c.interfaceNumber, 0, mouse->instance());
    return L"";
  }
  // FILE_FLAG_OVERLAPPED lets ReadFile pend and report through the OVERLAPPED event.
  HANDLE OpenEvent() {
    return CreateFileW(PathOf(Mouse::kEvent).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  }
};

TEST_F(BusFixture, SetupApiListsEachCollectionWithItsDetailProtocol) {
  HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVINTERFACE_HID, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  ASSERT_NE(set, INVALID_HANDLE_VALUE);
  SP_DEVICE_INTERFACE_DATA data = {};
  data.cbSize = sizeof data;
  ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVINTERFACE_HID, 0, &data));
  DWORD size = 0;
  // The sizing call fails with ERROR_INSUFFICIENT_BUFFER. The size it reports is the offset of
  // DevicePath plus the path and its terminator in WCHARs.
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  const std::wstring path = PathOf(Mouse::kEvent);
  EXPECT_EQ(size, offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + (path.size() + 1) * sizeof(WCHAR));
  std::vector<DWORD> storage(size / 4 + 1);
  auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(storage.data());
  detail->cbSize = 3;
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER);
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  ASSERT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr));
  EXPECT_EQ(std::wstring(detail->DevicePath), path);
  EXPECT_EQ(path.rfind(L"\\\\?\\hid#vid_04d9&pid_a165&mi_00#", 0), 0u);
  // Index 1 exists but index 2 does not, so two interfaces are listed.
  EXPECT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVINTERFACE_HID, 1, &data));
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVINTERFACE_HID, 2, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  // A destroyed set cannot be destroyed again.
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));

  // Enumeration fails at index 1, so ListPaths sees one path. With the device list failing,
  // SetupDiGetClassDevsW returns INVALID_HANDLE_VALUE.
  bus.FailEnumerationAt(1, ERROR_GEN_FAILURE);
  EXPECT_EQ(ListPaths().size(), 1u);
  bus.FailDeviceList(true);
  EXPECT_EQ(SetupDiGetClassDevsW(&GUID_DEVINTERFACE_HID, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE),
            INVALID_HANDLE_VALUE);
}

// A handle opened with access 0 answers attribute and capability queries but may not send a
// feature report.
TEST_F(BusFixture, ProbeGivesAttributesAndCapsOnly) {
  HANDLE probe = CreateFileW(PathOf(Mouse::kCommand).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(probe, INVALID_HANDLE_VALUE);
  HIDD_ATTRIBUTES a = {};
  ASSERT_TRUE(HidD_GetAttributes(probe, &a));
  EXPECT_EQ(a.Size, sizeof a);
  EXPECT_EQ(a.VendorID, 0x04D9);
  EXPECT_EQ(a.ProductID, 0xA165);
  PHIDP_PREPARSED_DATA pp = nullptr;
  ASSERT_TRUE(HidD_GetPreparsedData(probe, &pp));
  HIDP_CAPS caps = {};
  EXPECT_EQ(HidP_GetCaps(pp, &caps), HIDP_STATUS_SUCCESS);
  EXPECT_TRUE(HidD_FreePreparsedData(pp));
  EXPECT_EQ(caps.UsagePage, 0xFF00);
  EXPECT_EQ(caps.Usage, 0xFF00);
  EXPECT_EQ(caps.FeatureReportByteLength, 9);
  EXPECT_EQ(caps.OutputReportByteLength, 33);
  BYTE report[9] = {};
  EXPECT_FALSE(HidD_SetFeature(probe, report, 9));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseHandle(probe));
  // Once closed, the handle no longer answers queries, and HidP_GetCaps rejects null preparsed
  // data.
  EXPECT_FALSE(HidD_GetAttributes(probe, &a));
  EXPECT_EQ(HidP_GetCaps(nullptr, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);
  // A path that is not a HID interface fails with ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(CreateFileW(L"/etc/passwd", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// probeOpenFails rejects only the access-0 probe open; a read-write open of the same path still
// succeeds.
TEST_F(BusFixture, InjectedFaultsShowAtTheirCalls) {
  vq::sim::Faults f;
  f.probeOpenFails = true;
  mouse->SetFaults(f);
  EXPECT_EQ(CreateFileW(PathOf(Mouse::kCommand).c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  HANDLE h =
      CreateFileW(PathOf(Mouse::kCommand).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);

  // f = {} clears the earlier fault, so each fault is tested alone.
  f = {};
  f.preparsedDataFails = true;
  mouse->SetFaults(f);
  HANDLE probe = CreateFileW(PathOf(Mouse::kCommand).c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  PHIDP_PREPARSED_DATA pp = nullptr;
  EXPECT_FALSE(HidD_GetPreparsedData(probe, &pp));
  CloseHandle(probe);

  f = {};
  f.capsInvalid = true;
  mouse->SetFaults(f);
  probe = CreateFileW(PathOf(Mouse::kCommand).c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_TRUE(HidD_GetPreparsedData(probe, &pp));
  HIDP_CAPS caps;
  EXPECT_EQ(HidP_GetCaps(pp, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);
  HidD_FreePreparsedData(pp);
  CloseHandle(probe);
}

TEST_F(BusFixture, OverlappedReadCompletesWithAReportAndSignalsItsEvent) {
  HANDLE dev = OpenEvent();
  ASSERT_NE(dev, INVALID_HANDLE_VALUE);
  OVERLAPPED ov = {};
  ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  BYTE buf[8] = {};
  DWORD n = 0;
  // With no report queued the read pends. A non-waiting GetOverlappedResult then reports
  // ERROR_IO_INCOMPLETE.
  EXPECT_FALSE(ReadFile(dev, buf, 8, &n, &ov));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_FALSE(GetOverlappedResult(dev, &ov, &n, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
  // An injected event completes the pending read with a full 8-byte report and sets the
  // manual-reset event.
  mouse->InjectEvent(2, 3);
  EXPECT_EQ(WaitForSingleObject(ov.hEvent, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(dev, &ov, &n, TRUE));
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(std::vector<BYTE>(buf, buf + 8), (std::vector<BYTE>{6, 7, 2, 3, 0, 0, 0, 0}));

  // A short report comes padded; one already queued completes the read at once.
  mouse->InjectInput({6, 7, 9});
  // The 0xEE fill shows that the padding zeros are written, not left over.
  std::memset(buf, 0xEE, 8);
  EXPECT_TRUE(ReadFile(dev, buf, 8, &n, &ov));
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(std::vector<BYTE>(buf, buf + 8), (std::vector<BYTE>{6, 7, 9, 0, 0, 0, 0, 0}));
  EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), WAIT_OBJECT_0);
  // A buffer shorter than the 8-byte report is rejected at once rather than pending.
  EXPECT_FALSE(ReadFile(dev, buf, 7, &n, &ov));  // shorter than a report
  EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER);
  CloseHandle(dev);
  CloseHandle(ov.hEvent);
}

// Whether the handle is closed, its I/O cancelled or the device unplugged, the pending read ends:
// the event is set, GetOverlappedResult fails with the case's error, and n is reset to 0 from its
// initial 99.
TEST_F(BusFixture, PendingReadEndsOnCloseCancelAndRemoval) {
  struct Case {
    const char* name;
    std::function<void(HANDLE)> end;
    DWORD error;
  };
  const Case cases[] = {
      {"CloseHandle", [](HANDLE h) { CloseHandle(h); }, ERROR_OPERATION_ABORTED},
      {"CancelIo", [](HANDLE h) { CancelIo(h); }, ERROR_OPERATION_ABORTED},
      {"unplug", [this](HANDLE) { bus.Unplug(mouse); }, ERROR_DEVICE_NOT_CONNECTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mouse is plugged again each round, since the unplug case leaves it removed.
    bus.Plug(mouse);
    HANDLE dev = OpenEvent();
    OVERLAPPED ov = {};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    BYTE buf[8];
    DWORD n = 99;
    EXPECT_FALSE(ReadFile(dev, buf, 8, &n, &ov));
    c.end(dev);
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(GetOverlappedResult(dev, &ov, &n, TRUE));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(n, 0u);
    CloseHandle(dev);
    CloseHandle(ov.hEvent);
  }
  // A read on a handle of a device that went away fails at once and leaves
  // the event alone.
  bus.Plug(mouse);
  HANDLE dev = OpenEvent();
  ASSERT_NE(dev, INVALID_HANDLE_VALUE);
  bus.Unplug(mouse);
  OVERLAPPED ov = {};
  ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  BYTE buf[8];
  DWORD n;
  EXPECT_FALSE(ReadFile(dev, buf, 8, &n, &ov));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  // Failing at once leaves the event unsignalled.
  EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), WAIT_TIMEOUT);
  BYTE report[9] = {};
  HANDLE cmd =
      CreateFileW(PathOf(Mouse::kCommand).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // While unplugged, the command collection cannot be opened, and the stale event handle cannot
  // send a feature report.
  EXPECT_EQ(cmd, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(HidD_SetFeature(dev, report, 9));
  CloseHandle(dev);
  CloseHandle(ov.hEvent);
}

TEST_F(BusFixture, ChangeNoticesNameEachCollectionInWindowsForm) {
  std::mutex m;
  std::vector<std::pair<vq::hid::InterfaceChange, std::wstring>> seen;
  // seen is touched only under m, both in the callback and when it is read at the end.
  auto id = vq::hid::SubscribeInterfaceChanges([&](vq::hid::InterfaceChange c, const std::wstring& name) {
    std::lock_guard lock(m);
    seen.emplace_back(c, name);
  });
  // Unplugging sends a removal for both collections, and plugging sends an arrival for both. After
  // unsubscribing, the last unplug adds nothing, so four notices arrive.
  bus.Unplug(mouse);
  mouse->SetNotificationSpelling(vq::hid::NameSpelling::Mixed);
  bus.Plug(mouse);
  vq::hid::FlushInterfaceChanges();
  vq::hid::UnsubscribeInterfaceChanges(id);
  bus.Unplug(mouse);
  vq::hid::FlushInterfaceChanges();

  std::lock_guard lock(m);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].first, vq::hid::InterfaceChange::RemoveComplete);
  EXPECT_EQ(seen[2].first, vq::hid::InterfaceChange::Arrival);
  // The suffix ends with the HID device-interface class GUID. Removals are named in upper case,
  // while the arrival keeps the mixed spelling the mouse notified with.
  const std::wstring suffix = L"#" + mouse->instance() + L"#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  EXPECT_EQ(seen[0].second, L"\\\\?\\HID#VID_04D9&PID_A165&MI_00" + suffix);
  EXPECT_EQ(seen[1].second, L"\\\\?\\HID#VID_04D9&PID_A165&MI_01" + suffix);
  EXPECT_EQ(seen[2].second, L"\\\\?\\HID#Vid_04d9&Pid_a165&Mi_00" + suffix);
}

}  // namespace
