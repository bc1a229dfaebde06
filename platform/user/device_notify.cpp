// Device-interface notifications for windows, over the HID layer's
// interface-change subscription.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/kernel.h"
#include "platform/hid/backend.h"
#include "platform/hid/hid_api.h"
#include "platform/user/dbt.h"
#include "platform/user/winuser.h"

namespace {

// State of one registration. The registry owns it and the HID callback holds it only weakly.
// `active` turns false on unregister, so a callback already under way skips its delivery.
struct Registration {
  HWND hwnd = nullptr;
  vq::hid::SubscriptionId subscription = 0;
  std::atomic<bool> active{true};
};

struct Registry {
  std::mutex m;
  std::map<HDEVNOTIFY, std::shared_ptr<Registration>> entries;
  // Handles only ever increase from a fixed base, so a stale handle never names a later
  // registration.
  std::uintptr_t next = 0x5D000000u;  // handles of their own range, never reused
};

Registry& Reg() {
  // Created on first use and never destroyed.
  static Registry* r = new Registry;
  return *r;
}

// Sends one notice to the window's thread; the broadcast structure lives on
// this (the notification) thread until the handler has returned.
void Deliver(const Registration& reg, vq::hid::InterfaceChange change, const std::wstring& name) {
  // Skips registrations that were unregistered and windows destroyed since they registered.
  if (!reg.active.load() || !IsWindow(reg.hwnd)) return;
  const std::size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  // The size is the offset of dbcc_name plus the name and its terminator in WCHARs. A 40-character
  // name adds (40+1)*2 = 82 bytes.
  const std::size_t size = nameOffset + (name.size() + 1) * sizeof(WCHAR);
  // The storage is counted in max_align_t units, rounded up, so the DWORD and GUID fields sit
  // aligned.
  std::vector<std::max_align_t> storage((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
  auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
  broadcast->dbcc_size = static_cast<DWORD>(size);
  broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  broadcast->dbcc_reserved = 0;
  broadcast->dbcc_classguid = GUID_DEVINTERFACE_HID;
  // The terminator is copied too, so the name ends with zero inside dbcc_size.
  std::memcpy(broadcast->dbcc_name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  // The change value goes out as wParam without conversion.
  SendMessageW(reg.hwnd, WM_DEVICECHANGE, static_cast<WPARAM>(change), reinterpret_cast<LPARAM>(broadcast));
}

}  // namespace

HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID notificationFilter, DWORD flags) {
  HWND hwnd = static_cast<HWND>(recipient);
  if (flags & DEVICE_NOTIFY_SERVICE_HANDLE) {
    SetLastError(ERROR_INVALID_PARAMETER);  // there are no services here
    return nullptr;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const auto* filter = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(notificationFilter);
  if (!filter) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (filter->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      filter->dbcc_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // Only HID interfaces exist in this system: another class never fires.
  const bool hid =
      (flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) || IsEqualGUID(filter->dbcc_classguid, GUID_DEVINTERFACE_HID);

  // A registration for another class still gets a handle but no subscription. Its subscription
  // stays 0, and unregistering skips the unsubscribe.
  auto reg = std::make_shared<Registration>();
  reg->hwnd = hwnd;
  if (hid) {
    // The callback keeps only a weak pointer. Once the last shared pointer is gone after
    // unregistering, lock() fails and nothing is sent.
    std::weak_ptr<Registration> weak = reg;
    reg->subscription =
        vq::hid::SubscribeInterfaceChanges([weak](vq::hid::InterfaceChange change, const std::wstring& name) {
          if (auto r = weak.lock()) Deliver(*r, change, name);
        });
  }
  Registry& registry = Reg();
  // Only the handle and map insert are locked. Subscribing happened earlier, so a notice may
  // arrive before the handle is returned.
  std::lock_guard lock(registry.m);
  HDEVNOTIFY handle = reinterpret_cast<HDEVNOTIFY>(registry.next++);
  registry.entries[handle] = reg;
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle) {
  std::shared_ptr<Registration> reg;
  {
    Registry& registry = Reg();
    std::lock_guard lock(registry.m);
    auto it = registry.entries.find(handle);
    if (it == registry.entries.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // A shared copy keeps the registration alive through the steps after the lock is released.
    reg = it->second;
    registry.entries.erase(it);
  }
  // Cleared before unsubscribing, so a callback already under way stops at Deliver's check.
  reg->active = false;
  if (reg->subscription) vq::hid::UnsubscribeInterfaceChanges(reg->subscription);
  return TRUE;
}
