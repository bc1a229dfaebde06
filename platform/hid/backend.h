// What stands behind the HID functions of hid_api.h: a backend that lists
// device interfaces (one per top-level collection), opens them and moves
// reports, and reports interfaces arriving and leaving.
//
// Backends:
//   - the simulated bus (sim/bus.h), attached in-process by tests, or
//     reached through the bus daemon when VQ318_SIMBUS holds its socket
//     path (socket_backend.h);
//   - Linux hidraw (hidraw_backend.h), otherwise.
// The choice is made at the first use and again after InstallBackend.
//
// Interface-change subscription (for the window layer, which turns it into
// WM_DEVICECHANGE): every arrival and removal of a HID device interface is
// delivered to every subscriber, in order, on the layer's notification
// thread (never on the thread that caused the change), with the interface
// name in the Windows notification form, e.g.
//   \\?\HID#VID_04D9&PID_A165&MI_00#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}
// A subscriber may block (a cross-thread SendMessage); later notices wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace vq::hid {

// One device interface (one top-level collection of a HID device).
// Report lengths are Windows-style: the report-ID byte is counted even for a
// device without report IDs, and 0 means no report of that type.
struct InterfaceInfo {
  std::wstring path;  // as SetupDiGetDeviceInterfaceDetailW gives it
  USHORT vendorId = 0;
  USHORT productId = 0;
  USHORT versionNumber = 0;
  USHORT usagePage = 0;
  USHORT usage = 0;
  USHORT inputReportByteLength = 0;
  USHORT outputReportByteLength = 0;
  USHORT featureReportByteLength = 0;
  bool descriptorReadable = true;  // false: HidD_GetPreparsedData fails
  bool descriptorValid = true;     // false: HidP_GetCaps gives HIDP_STATUS_INVALID_PREPARSED_DATA
};

// The list SetupDiGetClassDevsW takes a snapshot of.
struct Enumeration {
  bool listFailed = false;  // SetupDiGetClassDevsW fails
  std::vector<InterfaceInfo> interfaces;
  std::size_t failAtIndex = SIZE_MAX;  // SetupDiEnumDeviceInterfaces fails from this index on
  DWORD failError = ERROR_GEN_FAILURE;
};

// Completion of a read: ERROR_SUCCESS with the report bytes, or an error
// (ERROR_OPERATION_ABORTED, ERROR_DEVICE_NOT_CONNECTED) with none.
using ReadCallback = std::function<void(DWORD error, const BYTE* data, std::size_t length)>;

// One open device interface.  Calls may come from several threads.
class Device {
 public:
  virtual ~Device() = default;
  virtual const InterfaceInfo& Info() const = 0;
  // Results are ERROR_SUCCESS or a Windows error code.
  virtual DWORD SetFeature(const BYTE* report, std::size_t length) = 0;
  virtual DWORD GetFeature(BYTE* report, std::size_t length) = 0;
  virtual DWORD Write(const BYTE* report, std::size_t length) = 0;
  // Asks for the next input report.  `done` runs exactly once, on any
  // thread, possibly before StartRead returns.  One read at a time.
  virtual void StartRead(ReadCallback done) = 0;
  // Ends the pending read, if any; its callback has run when this returns.
  virtual void CancelRead() = 0;
  // Ends the pending read; later calls fail with ERROR_INVALID_HANDLE.
  virtual void Close() = 0;
};

enum class InterfaceChange : UINT {
  Arrival = 0x8000,         // DBT_DEVICEARRIVAL
  RemoveComplete = 0x8004,  // DBT_DEVICEREMOVECOMPLETE
};
using ChangeSink = std::function<void(InterfaceChange change, const std::wstring& name)>;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Enumeration Enumerate() = 0;
  // access 0 opens a probe (attributes and caps only).  nullptr and *error
  // set on failure.
  virtual std::shared_ptr<Device> Open(const std::wstring& path, DWORD access, DWORD* error) = 0;
  // From StartWatching until StopWatching the backend reports every change
  // through the sink, from any thread.
  virtual void StartWatching(ChangeSink sink) = 0;
  virtual void StopWatching() = 0;
};

// Replaces the backend (tests, the bus daemon); nullptr goes back to the
// environment's choice.  Handles already open keep their old backend.
void InstallBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> CurrentBackend();

// The environment's choice: the bus daemon's socket when VQ318_SIMBUS is set
// and not empty, else hidraw.
std::shared_ptr<Backend> MakeDefaultBackend();

using SubscriptionId = std::uint64_t;
using ChangeCallback = std::function<void(InterfaceChange change, const std::wstring& name)>;
SubscriptionId SubscribeInterfaceChanges(ChangeCallback callback);
// The callback is not started again after this returns (a delivery already
// running on the notification thread may still be finishing).
void UnsubscribeInterfaceChanges(SubscriptionId id);
// Waits until every change reported so far has been delivered.
void FlushInterfaceChanges();

// ---- Interface names --------------------------------------------------------

// "\\?\hid#vid_04d9&pid_a165&mi_01&col02#<instance>#{4d1e55b2-f16f-11cf-88cb-001111000030}";
// interfaceNumber < 0 leaves out "&mi_..", collection 0 leaves out "&col..".
std::wstring MakeInterfacePath(USHORT vendorId, USHORT productId, int interfaceNumber, int collection,
                               const std::wstring& instance);

// The notification form of a path: the two leading parts ("HID#VID_04D9&PID_A165&MI_00")
// in the given spelling, the rest as it is.
enum class NameSpelling {
  Upper,  // HID#VID_04D9&PID_A165: what Windows sends
  Lower,  // hid#vid_04d9&pid_a165
  Mixed,  // HID#Vid_04d9&Pid_a165
};
std::wstring NotificationName(const std::wstring& path, NameSpelling spelling = NameSpelling::Upper);

}  // namespace vq::hid
