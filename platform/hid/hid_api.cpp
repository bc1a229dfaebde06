// The Win32-shaped functions of hid_api.h over the current backend.
#include "platform/hid/hid_api.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/clock.h"
#include "platform/hid/backend.h"

namespace {

using vq::hid::Device;
using vq::hid::Enumeration;

// ---- Device-information sets --------------------------------------------------

struct InfoSets {
  std::mutex m;
  std::map<HDEVINFO, std::shared_ptr<Enumeration>> sets;
  // The first handle value is nonzero, and each new set adds 16, so handles are distinct and
  // non-null. Since `next` only grows, a destroyed set's handle is never handed out again.
  std::uintptr_t next = 0x5E710000;
};

// The registry is allocated on the heap and never deleted, so it stays usable from any thread even
// during static destruction.
InfoSets& Sets() {
  static InfoSets* s = new InfoSets;
  return *s;
}

// Returns a shared copy of the snapshot, so the caller can go on using it after the lock is
// released, even if SetupDiDestroyDeviceInfoList erases the entry meanwhile.
std::shared_ptr<Enumeration> FindSet(HDEVINFO set) {
  InfoSets& s = Sets();
  std::lock_guard lock(s.m);
  auto it = s.sets.find(set);
  return it == s.sets.end() ? nullptr : it->second;
}

// ---- Open device-interface files ------------------------------------------------

// Overlapped statuses kept in OVERLAPPED::Internal.
constexpr ULONG_PTR kStatusSuccess = 0;
// A failure status is this base ORed with the Win32 code, and ErrorOf masks the base off again.
// For example, ERROR_GEN_FAILURE (31) is stored as 0xE000001F and read back as 31. STATUS_PENDING
// is neither 0 nor carries the base, so it stays distinguishable.
constexpr ULONG_PTR kStatusErrorBase = 0xE0000000u;  // | Win32 error code

ULONG_PTR StatusOf(DWORD error) { return error == ERROR_SUCCESS ? kStatusSuccess : (kStatusErrorBase | error); }
DWORD ErrorOf(ULONG_PTR status) {
  return status == kStatusSuccess ? ERROR_SUCCESS : static_cast<DWORD>(status & ~kStatusErrorBase);
}

// The byte count is stored first and the status last with release order. A reader that
// acquire-loads Internal and sees the new status is then guaranteed to see the matching
// InternalHigh.
void PublishResult(OVERLAPPED* ov, DWORD error, DWORD bytes) {
  std::atomic_ref<ULONG_PTR>(ov->InternalHigh).store(bytes, std::memory_order_relaxed);
  std::atomic_ref<ULONG_PTR>(ov->Internal).store(StatusOf(error), std::memory_order_release);
}

// The one read a handle may have pending.  Completions are matched by
// token, so a late one from an abandoned read touches nothing.
struct ReadSlot {
  std::mutex m;
  std::condition_variable cv;
  // Bumped by every ReadFile. Each completion callback carries the token it was started with, so
  // only the newest read can complete.
  std::uint64_t token = 0;
  // True between the start of a read and its first completion. Complete acts only while it is set,
  // so a second completion of the same read is ignored.
  bool active = false;
  bool starting = false;  // inside StartRead: the caller publishes the result
  // Points into the caller's buffer and is written only while `active` is set.
  BYTE* buffer = nullptr;
  DWORD reportLength = 0;
  OVERLAPPED* ov = nullptr;
  // `done`, `error` and `bytes` hold the outcome of the latest completed read. ReadFile reads them
  // under `m`.
  bool done = false;
  DWORD error = ERROR_SUCCESS;
  DWORD bytes = 0;

  // On success, at most reportLength bytes are copied and the rest is zero-filled, and `bytes` is
  // always reportLength. For example, with reportLength 65, a 9-byte report copies 9 and zeroes
  // 56, while a 70-byte report copies 65; both give bytes = 65.
  void Complete(std::uint64_t t, DWORD err, const BYTE* data, std::size_t n) {
    std::lock_guard lock(m);
    if (!active || t != token) return;
    active = false;
    done = true;
    error = err;
    bytes = 0;
    if (err == ERROR_SUCCESS) {
      std::size_t copy = n < reportLength ? n : reportLength;
      if (copy) std::memcpy(buffer, data, copy);
      if (copy < reportLength) std::memset(buffer + copy, 0, reportLength - copy);
      bytes = reportLength;
    }
    // While StartRead is still running, publishing is left to ReadFile, which decides after
    // StartRead returns whether to signal the event.
    if (ov && !starting) {
      PublishResult(ov, error, bytes);
      if (ov->hEvent) SetEvent(ov->hEvent);
    }
    // Wakes a synchronous ReadFile waiting for this token.
    cv.notify_all();
  }
};

// The Waitable behind a device-file handle. IsSignaled always returns false.
class HidFile : public vq::Waitable {
 public:
  HidFile(std::shared_ptr<Device> device, DWORD access, bool overlapped)
      : device_(std::move(device)), access_(access), overlapped_(overlapped) {}

  bool IsSignaled() override { return false; }
  // `closed_` is set first so that FindFile rejects the handle from then on. AbortRead then covers
  // a read that the device's Close did not complete.
  void OnClose() override {
    closed_.store(true);
    device_->Close();  // completes a pending read as aborted
    AbortRead();
  }

  Device& device() { return *device_; }
  DWORD access() const { return access_; }
  bool overlapped() const { return overlapped_; }
  bool closed() const { return closed_.load(); }
  const std::shared_ptr<ReadSlot>& slot() { return slot_; }

  // The token is read under the lock and completion happens after it is released. If a new read
  // starts in between, the token no longer matches and nothing happens. If no read is active,
  // Complete also does nothing.
  void AbortRead() {
    std::uint64_t token;
    {
      std::lock_guard lock(slot_->m);
      token = slot_->token;
    }
    slot_->Complete(token, ERROR_OPERATION_ABORTED, nullptr, 0);
  }

 private:
  std::shared_ptr<Device> device_;
  DWORD access_;
  bool overlapped_;
  std::atomic<bool> closed_{false};
  // Shared so that read callbacks can hold a weak_ptr. A completion arriving after the HidFile is
  // gone then finds no slot.
  std::shared_ptr<ReadSlot> slot_ = std::make_shared<ReadSlot>();
};

// Returns nullptr for null, INVALID_HANDLE_VALUE, handles of other Waitable types and closed
// files, so every caller reports ERROR_INVALID_HANDLE alike.
std::shared_ptr<HidFile> FindFile(HANDLE handle) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
  auto file = std::dynamic_pointer_cast<HidFile>(vq::LookupWaitable(handle));
  if (file && file->closed()) return nullptr;
  return file;
}

// Also used with the comma operator in FileForReports to set the error and return nullptr.
bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

// The magic is written only when the interface's descriptor counts as valid, which is how
// HidP_GetCaps can refuse data that HidD_GetPreparsedData did hand out.
struct _HIDP_PREPARSED_DATA {
  static constexpr std::uint32_t kMagic = 0x50646948;  // "HidP"
  std::uint32_t magic;
  HIDP_CAPS caps;
};

// ---- SetupAPI -----------------------------------------------------------------

HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR, HWND, DWORD flags) {
  // Only the HID interface class with DIGCF_DEVICEINTERFACE is accepted.
  if (!classGuid || !IsEqualGUID(*classGuid, GUID_DEVINTERFACE_HID) || !(flags & DIGCF_DEVICEINTERFACE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // The backend's list is copied now, so later arrivals and removals do not change this set.
  auto list = std::make_shared<Enumeration>(vq::hid::CurrentBackend()->Enumerate());
  if (list->listFailed) {
    // A zero failError falls back to ERROR_GEN_FAILURE, so the caller never sees a failure with
    // error 0.
    SetLastError(list->failError ? list->failError : ERROR_GEN_FAILURE);
    return INVALID_HANDLE_VALUE;
  }
  InfoSets& s = Sets();
  std::lock_guard lock(s.m);
  auto handle = reinterpret_cast<HDEVINFO>(s.next);
  s.next += 16;
  s.sets[handle] = std::move(list);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA, const GUID* interfaceClassGuid, DWORD memberIndex,
                                 PSP_DEVICE_INTERFACE_DATA interfaceData) {
  auto list = FindSet(set);
  if (!list) return Fail(ERROR_INVALID_HANDLE);
  if (!interfaceData || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
    return Fail(ERROR_INVALID_USER_BUFFER);
  if (!interfaceClassGuid || !IsEqualGUID(*interfaceClassGuid, GUID_DEVINTERFACE_HID)) return Fail(ERROR_NO_MORE_ITEMS);
  // Checked before the size, so an injected failure wins even past the end of the list. The
  // default SIZE_MAX never triggers it.
  if (memberIndex >= list->failAtIndex) return Fail(list->failError);
  if (memberIndex >= list->interfaces.size()) return Fail(ERROR_NO_MORE_ITEMS);
  interfaceData->InterfaceClassGuid = GUID_DEVINTERFACE_HID;
  interfaceData->Flags = SPINT_ACTIVE;
  // Stores index + 1, so 0 marks interface data that was never filled in.
  // SetupDiGetDeviceInterfaceDetailW checks this field and subtracts the 1.
  interfaceData->Reserved = static_cast<ULONG_PTR>(memberIndex) + 1;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA interfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize, PDWORD requiredSize,
                                      PSP_DEVINFO_DATA) {
  auto list = FindSet(set);
  if (!list) return Fail(ERROR_INVALID_HANDLE);
  if (!interfaceData || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) || interfaceData->Reserved == 0 ||
      interfaceData->Reserved > list->interfaces.size())
    return Fail(ERROR_INVALID_PARAMETER);
  const std::wstring& path = list->interfaces[interfaceData->Reserved - 1].path;
  // The size is the header up to DevicePath plus the path and its terminating NUL. A 10-character
  // path needs the offset plus 22 bytes.
  const DWORD needed =
      static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + (path.size() + 1) * sizeof(WCHAR));
  // The required size is written before the buffer checks, so the usual size query (null detail,
  // size 0) gets it together with ERROR_INSUFFICIENT_BUFFER.
  if (requiredSize) *requiredSize = needed;
  if (!detail) return Fail(detailSize == 0 ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
  if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (detailSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
  InfoSets& s = Sets();
  std::lock_guard lock(s.m);
  // Erase returns 0 for an unknown or already destroyed handle.
  if (s.sets.erase(set) == 0) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

// ---- HID class -------------------------------------------------------------------

void HidD_GetHidGuid(LPGUID hidGuid) {
  if (hidGuid) *hidGuid = GUID_DEVINTERFACE_HID;
}

BOOLEAN HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes) {
  auto file = FindFile(device);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (!attributes) return Fail(ERROR_INVALID_PARAMETER);
  const auto& info = file->device().Info();
  attributes->Size = sizeof(HIDD_ATTRIBUTES);
  attributes->VendorID = info.vendorId;
  attributes->ProductID = info.productId;
  attributes->VersionNumber = info.versionNumber;
  return TRUE;
}

BOOLEAN HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData) {
  auto file = FindFile(device);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  if (!preparsedData) return Fail(ERROR_INVALID_PARAMETER);
  const auto& info = file->device().Info();
  if (!info.descriptorReadable) return Fail(ERROR_GEN_FAILURE);
  // The caller owns this object and must release it with HidD_FreePreparsedData.
  auto* data = new _HIDP_PREPARSED_DATA{};
  data->magic = info.descriptorValid ? _HIDP_PREPARSED_DATA::kMagic : 0;
  data->caps.Usage = info.usage;
  data->caps.UsagePage = info.usagePage;
  data->caps.InputReportByteLength = info.inputReportByteLength;
  data->caps.OutputReportByteLength = info.outputReportByteLength;
  data->caps.FeatureReportByteLength = info.featureReportByteLength;
  data->caps.NumberLinkCollectionNodes = 1;
  *preparsedData = data;
  return TRUE;
}

BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData) {
  if (!preparsedData) return Fail(ERROR_INVALID_PARAMETER);
  delete preparsedData;
  return TRUE;
}

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities) {
  if (!preparsedData || preparsedData->magic != _HIDP_PREPARSED_DATA::kMagic || !capabilities)
    return HIDP_STATUS_INVALID_PREPARSED_DATA;
  *capabilities = preparsedData->caps;
  return HIDP_STATUS_SUCCESS;
}

namespace {

// Requires GENERIC_READ or GENERIC_WRITE. A probe handle (access 0) can get attributes and caps,
// but not reports.
std::shared_ptr<HidFile> FileForReports(HANDLE device, const void* buffer, std::size_t length) {
  auto file = FindFile(device);
  if (!file) return Fail(ERROR_INVALID_HANDLE), nullptr;
  if (!buffer || length == 0) return Fail(ERROR_INVALID_PARAMETER), nullptr;
  if ((file->access() & (GENERIC_READ | GENERIC_WRITE)) == 0) return Fail(ERROR_ACCESS_DENIED), nullptr;
  return file;
}

BOOLEAN Result(DWORD error) {
  SetLastError(error);
  return error == ERROR_SUCCESS;
}

// A report went to the device (or was asked of it): the caller's next Sleep
// paces from now.
BOOLEAN ReportResult(DWORD error) {
  vq::NoteDeviceReport();
  return Result(error);
}

}  // namespace

BOOLEAN HidD_SetFeature(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength) {
  auto file = FileForReports(device, reportBuffer, reportBufferLength);
  if (!file) return FALSE;
  return ReportResult(file->device().SetFeature(static_cast<const BYTE*>(reportBuffer), reportBufferLength));
}

BOOLEAN HidD_GetFeature(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength) {
  auto file = FileForReports(device, reportBuffer, reportBufferLength);
  if (!file) return FALSE;
  return ReportResult(file->device().GetFeature(static_cast<BYTE*>(reportBuffer), reportBufferLength));
}

// ---- Files -------------------------------------------------------------------------

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Only opening an existing interface is supported; every other disposition is refused.
  if (creationDisposition != OPEN_EXISTING) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  DWORD error = ERROR_FILE_NOT_FOUND;
  // Only the read and write bits reach the backend. A zero error from a failed Open is mapped to
  // ERROR_FILE_NOT_FOUND.
  auto device = vq::hid::CurrentBackend()->Open(fileName, desiredAccess & (GENERIC_READ | GENERIC_WRITE), &error);
  if (!device) {
    SetLastError(error ? error : ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto file =
      std::make_shared<HidFile>(std::move(device), desiredAccess, (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0);
  HANDLE handle = vq::RegisterWaitable(file);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

// `bytesRead` is zeroed first, so every failure reports 0. The buffer must hold the whole input
// report length, and each read delivers exactly that many bytes.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
  auto f = FindFile(file);
  if (bytesRead) *bytesRead = 0;
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  if (!(f->access() & GENERIC_READ)) return Fail(ERROR_ACCESS_DENIED);
  const DWORD length = f->device().Info().inputReportByteLength;
  if (!buffer || length == 0 || bytesToRead < length) return Fail(ERROR_INVALID_USER_BUFFER);
  // On a non-overlapped handle, any OVERLAPPED passed in is ignored.
  if (f->overlapped() && !overlapped) return Fail(ERROR_INVALID_PARAMETER);
  OVERLAPPED* ov = f->overlapped() ? overlapped : nullptr;

  vq::NoteDeviceReport();
  // One read at a time: a read still pending is abandoned.
  f->device().CancelRead();
  // Ends the slot's read even when the device had none pending to cancel.
  f->AbortRead();

  const std::shared_ptr<ReadSlot>& slot = f->slot();
  std::uint64_t token;
  {
    std::lock_guard lock(slot->m);
    // The new token makes any late completion of earlier reads a no-op.
    token = ++slot->token;
    slot->active = true;
    slot->starting = true;
    slot->done = false;
    slot->buffer = static_cast<BYTE*>(buffer);
    slot->reportLength = length;
    slot->ov = ov;
    // The event is reset and the byte count zeroed, then Internal is set to STATUS_PENDING.
    // GetOverlappedResult sees it as pending until Complete or this function publishes.
    if (ov) {
      if (ov->hEvent) ResetEvent(ov->hEvent);
      PublishResult(ov, ERROR_SUCCESS, 0);
      std::atomic_ref<ULONG_PTR>(ov->Internal).store(STATUS_PENDING, std::memory_order_release);
    }
  }
  // A weak_ptr, so a callback held by the device does not keep the slot alive.
  std::weak_ptr<ReadSlot> weak = slot;
  f->device().StartRead([weak, token](DWORD error, const BYTE* data, std::size_t n) {
    if (auto s = weak.lock()) s->Complete(token, error, data, n);
  });

  std::unique_lock lock(slot->m);
  // Cleared under the lock; from here on, Complete publishes to the OVERLAPPED itself.
  slot->starting = false;
  if (slot->done && slot->token == token) {
    // Completed inside StartRead.  A success signals the event as Windows
    // does; so does a read ended by CloseHandle or CancelIo from another
    // thread meanwhile (its waiter must wake); any other failure is
    // reported by the call alone.
    if (f->closed()) slot->error = ERROR_OPERATION_ABORTED;
    const bool signal = slot->error == ERROR_SUCCESS || slot->error == ERROR_OPERATION_ABORTED;
    if (ov) {
      PublishResult(ov, slot->error, slot->bytes);
      if (signal && ov->hEvent) SetEvent(ov->hEvent);
    }
    if (bytesRead) *bytesRead = slot->bytes;
    if (slot->error != ERROR_SUCCESS) return Fail(slot->error);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  // For overlapped I/O the call returns FALSE with ERROR_IO_PENDING. Complete later publishes the
  // result and sets the event.
  if (ov) return Fail(ERROR_IO_PENDING);
  // Wakes either when this read completes or when another thread's ReadFile has taken a newer
  // token.
  slot->cv.wait(lock, [&] { return slot->token != token || slot->done; });
  if (slot->token != token) return Fail(ERROR_OPERATION_ABORTED);
  if (bytesRead) *bytesRead = slot->bytes;
  if (slot->error != ERROR_SUCCESS) return Fail(slot->error);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// The write always finishes inside the call. On an overlapped handle, the result is published and
// the event set before returning, so it is never pending.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
  auto f = FindFile(file);
  if (bytesWritten) *bytesWritten = 0;
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  if (!(f->access() & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED);
  if (!buffer || bytesToWrite == 0) return Fail(ERROR_INVALID_USER_BUFFER);
  const DWORD error = f->device().Write(static_cast<const BYTE*>(buffer), bytesToWrite);
  vq::NoteDeviceReport();
  const DWORD written = error == ERROR_SUCCESS ? bytesToWrite : 0;
  if (bytesWritten) *bytesWritten = written;
  if (overlapped && f->overlapped()) {
    PublishResult(overlapped, error, written);
    if (overlapped->hEvent) SetEvent(overlapped->hEvent);
  }
  return Result(error);
}

// The handle is ignored; only the OVERLAPPED's fields are read. If the status is still pending
// after the event fires, the call fails with ERROR_IO_INCOMPLETE rather than waiting again.
BOOL GetOverlappedResult(HANDLE, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait) {
  if (!overlapped) return Fail(ERROR_INVALID_PARAMETER);
  auto status = [&] { return std::atomic_ref<ULONG_PTR>(overlapped->Internal).load(std::memory_order_acquire); };
  if (status() == STATUS_PENDING) {
    if (!wait || !overlapped->hEvent) return Fail(ERROR_IO_INCOMPLETE);
    WaitForSingleObject(overlapped->hEvent, INFINITE);
    if (status() == STATUS_PENDING) return Fail(ERROR_IO_INCOMPLETE);
  }
  // The status is reloaded with acquire order before the byte count, matching the store order in
  // PublishResult.
  const ULONG_PTR s = status();
  const DWORD bytes =
      static_cast<DWORD>(std::atomic_ref<ULONG_PTR>(overlapped->InternalHigh).load(std::memory_order_relaxed));
  if (bytesTransferred) *bytesTransferred = bytes;
  const DWORD error = ErrorOf(s);
  if (error != ERROR_SUCCESS) return Fail(error);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Only a read can be pending, because writes finish inside WriteFile. The call returns TRUE even
// when there was nothing to cancel.
BOOL CancelIo(HANDLE file) {
  auto f = FindFile(file);
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  f->device().CancelRead();
  f->AbortRead();
  return TRUE;
}
