/*
 * The simulated bus keeps the plugged devices, weak references to every open handle and the change
 * sinks in one shared core under one mutex. Plug and Unplug change the device list and send one
 * notice per collection to each sink. Enumerate lists one interface per collection in plug order.
 * Open matches a path without regard to case, applies the device's open faults and records a
 * BusHandle. A handle passes feature and output reports to its device and queues input for
 * StartRead; cancel, close or unplug ends a pending read. BusBackend and Bus are thin front ends
 * over the core.
 */
#include "sim/bus.h"

#include <algorithm>
#include <condition_variable>
#include <cwctype>
#include <deque>

#include "platform/hid/hid_api.h"
#include "sim/bus_core.h"

namespace vq::sim {

std::wstring CollectionPath(const Device& device, const CollectionSpec& collection) {
  return hid::MakeInterfacePath(device.vendorId(), device.productId(), collection.interfaceNumber, 0,
                                device.instance());
}

namespace {

// Paths must have equal length and match character by character, ignoring case, so a path that
// differs from CollectionPath only in case still finds the collection.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

constexpr std::size_t kInputBuffers = 32;  // the HID class's default ring of input reports per handle

}  // namespace

// One open collection of a device on the bus.
class BusHandle : public hid::Device {
 public:
  BusHandle(std::shared_ptr<sim::Device> device, std::string collection, hid::InterfaceInfo info, DWORD access)
      : device_(std::move(device)), collection_(std::move(collection)), info_(std::move(info)), access_(access) {}

  const hid::InterfaceInfo& Info() const override { return info_; }
  const sim::Device& device() const { return *device_; }
  const std::string& collection() const { return collection_; }

  DWORD SetFeature(const BYTE* report, std::size_t length) override {
    if (DWORD e = Usable(); e != ERROR_SUCCESS) return e;
    return device_->HostSetFeature(collection_, report, length);
  }
  DWORD GetFeature(BYTE* report, std::size_t length) override {
    if (DWORD e = Usable(); e != ERROR_SUCCESS) return e;
    return device_->HostGetFeature(collection_, report, length);
  }
  DWORD Write(const BYTE* report, std::size_t length) override {
    if (DWORD e = Usable(); e != ERROR_SUCCESS) return e;
    return device_->HostOutput(collection_, report, length);
  }

  void StartRead(hid::ReadCallback done) override {
    std::unique_lock lock(m_);
    // Checks run in this order, so a closed handle of an unplugged device reports
    // ERROR_INVALID_HANDLE. Only one read may be pending: a second StartRead gets ERROR_BUSY.
    DWORD error = !open_                      ? ERROR_INVALID_HANDLE
                  : !alive_                   ? ERROR_DEVICE_NOT_CONNECTED
                  : !(access_ & GENERIC_READ) ? ERROR_ACCESS_DENIED
                  : pending_                  ? ERROR_BUSY
                                              : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) {
      // Callbacks always run without m_, so one may start the next read or close the handle
      // without deadlocking.
      lock.unlock();
      done(error, nullptr, 0);
      return;
    }
    // A queued report completes the read at once on the caller's thread. Otherwise the callback
    // waits in pending_ until Push, CancelRead, Close or Die.
    if (!queue_.empty()) {
      std::vector<BYTE> report = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      done(ERROR_SUCCESS, report.data(), report.size());
      return;
    }
    pending_ = std::move(done);
  }

  void CancelRead() override {
    // With no read pending this only waits until any running completion has finished.
    EndRead(ERROR_OPERATION_ABORTED, [] {});
  }

  void Close() override {
    EndRead(ERROR_OPERATION_ABORTED, [this] {
      open_ = false;
      queue_.clear();
    });
  }

  // From the bus.
  void Push(const std::vector<BYTE>& report) {
    std::unique_lock lock(m_);
    // Input is dropped silently for closed, unplugged or write-only handles.
    if (!open_ || !alive_ || !(access_ & GENERIC_READ)) return;
    if (pending_) {
      Deliver(lock, ERROR_SUCCESS, report);
      return;
    }
    // The queue holds at most kInputBuffers reports. When the 33rd unread report arrives, the
    // oldest one is dropped.
    if (queue_.size() == kInputBuffers) queue_.pop_front();
    queue_.push_back(report);
  }

  void Die() {
    // After this, Usable reports ERROR_DEVICE_NOT_CONNECTED, and a pending read ends with that
    // error.
    EndRead(ERROR_DEVICE_NOT_CONNECTED, [this] {
      alive_ = false;
      queue_.clear();
    });
  }

 private:
  DWORD Usable() {
    std::lock_guard lock(m_);
    if (!open_) return ERROR_INVALID_HANDLE;
    if (!alive_) return ERROR_DEVICE_NOT_CONNECTED;
    // Feature and output reports need read or write access, so a handle opened with access 0 gets
    // ERROR_ACCESS_DENIED here.
    if (!(access_ & (GENERIC_READ | GENERIC_WRITE))) return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
  }

  // Runs `change` under the lock, then ends a pending read with `error`;
  // returns once no completion is running.
  template <typename F>
  void EndRead(DWORD error, F change) {
    std::unique_lock lock(m_);
    // Waiting for delivering_ to clear means no completion of this handle is still running when
    // Close, CancelRead or Die returns. The server relies on this before its connection can go
    // away.
    cv_.wait(lock, [&] { return !delivering_; });
    change();
    if (pending_) Deliver(lock, error, {});
  }

  void Deliver(std::unique_lock<std::mutex>& lock, DWORD error, const std::vector<BYTE>& report) {
    // The callback is moved out before unlocking, so a StartRead made inside it can register the
    // next read. delivering_ tells EndRead that a completion is running.
    hid::ReadCallback done = std::move(pending_);
    pending_ = nullptr;
    delivering_ = true;
    lock.unlock();
    done(error, report.data(), report.size());
    lock.lock();
    delivering_ = false;
    cv_.notify_all();
  }

  const std::shared_ptr<sim::Device> device_;
  const std::string collection_;
  const hid::InterfaceInfo info_;
  const DWORD access_;
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = true;
  bool alive_ = true;
  bool delivering_ = false;
  std::deque<std::vector<BYTE>> queue_;
  hid::ReadCallback pending_;
};

// ---- BusCore --------------------------------------------------------------------

void BusCore::Notify(const Device& device, hid::NameSpelling spelling, const std::vector<CollectionSpec>& collections,
                     hid::InterfaceChange change) {
  // Called with the core's lock held, so sinks run under it and must not call back into the core.
  for (const auto& c : collections) {
    const std::wstring name = hid::NotificationName(CollectionPath(device, c), spelling);
    for (auto& [id, sink] : sinks) sink(change, name);
  }
}

void BusCore::Plug(std::shared_ptr<Device> device) {
  if (!device) return;
  // Read before taking m, because the core never calls into a device while holding its lock.
  const auto collections = device->Collections();
  const auto spelling = device->notificationSpelling();
  std::lock_guard lock(m);
  {
    std::lock_guard b(device->busM_);
    // A device still bound to a live bus, this one or another, is left alone. So plugging it twice
    // sends no second arrival notice.
    if (device->bus_.lock()) return;
    device->bus_ = weak_from_this();
  }
  plugged.push_back(device);
  Notify(*device, spelling, collections, hid::InterfaceChange::Arrival);
}

void BusCore::Unplug(const std::shared_ptr<Device>& device) {
  if (!device) return;
  const auto collections = device->Collections();
  const auto spelling = device->notificationSpelling();
  // Handles are collected under m but die only after it is released. Die runs read callbacks,
  // which must not run under the core's lock.
  std::vector<std::shared_ptr<BusHandle>> dying;
  {
    std::lock_guard lock(m);
    auto it = std::find(plugged.begin(), plugged.end(), device);
    if (it == plugged.end()) return;
    plugged.erase(it);
    {
      std::lock_guard b(device->busM_);
      device->bus_.reset();
    }
    for (auto& w : handles)
      if (auto h = w.lock(); h && &h->device() == device.get()) dying.push_back(h);
    Notify(*device, spelling, collections, hid::InterfaceChange::RemoveComplete);
  }
  for (auto& h : dying) h->Die();
}

bool BusCore::IsPlugged(const Device& device) {
  std::lock_guard lock(m);
  return std::any_of(plugged.begin(), plugged.end(), [&](const auto& d) { return d.get() == &device; });
}

std::vector<std::shared_ptr<Device>> BusCore::Devices() {
  std::lock_guard lock(m);
  return plugged;
}

// Device list and fault settings are copied under m. Each device is then queried outside the lock.
hid::Enumeration BusCore::Enumerate() {
  hid::Enumeration e;
  std::vector<std::shared_ptr<Device>> devices;
  {
    std::lock_guard lock(m);
    devices = plugged;
    e.listFailed = listFails;
    e.failAtIndex = failAt;
    e.failError = failError;
  }
  for (const auto& d : devices) {
    const Faults faults = d->GetFaults();
    for (const auto& c : d->Collections()) {
      hid::InterfaceInfo info;
      info.path = CollectionPath(*d, c);
      info.vendorId = d->vendorId();
      info.productId = d->productId();
      info.versionNumber = d->versionNumber();
      info.usagePage = c.usagePage;
      info.usage = c.usage;
      info.inputReportByteLength = c.inputReportByteLength;
      info.outputReportByteLength = c.outputReportByteLength;
      info.featureReportByteLength = c.featureReportByteLength;
      // A device's preparsedDataFails and capsInvalid faults show up only as flags on each of its
      // entries.
      info.descriptorReadable = !faults.preparsedDataFails;
      info.descriptorValid = !faults.capsInvalid;
      e.interfaces.push_back(std::move(info));
    }
  }
  return e;
}

std::shared_ptr<hid::Device> BusCore::Open(const std::wstring& path, DWORD access, DWORD* error) {
  auto fail = [&](DWORD e) -> std::shared_ptr<hid::Device> {
    if (error) *error = e;
    return nullptr;
  };
  // The listing is taken first so the handle gets the same InterfaceInfo that Enumerate reports.
  const hid::Enumeration listing = Enumerate();
  std::shared_ptr<Device> device;
  std::string collection;
  const hid::InterfaceInfo* info = nullptr;
  for (const auto& d : Devices()) {
    for (const auto& c : d->Collections()) {
      if (!SamePath(CollectionPath(*d, c), path)) continue;
      device = d;
      collection = c.name;
      for (const auto& i : listing.interfaces)
        if (SamePath(i.path, path)) info = &i;
    }
  }
  // A device that matches but has no entry in the earlier listing, for example one plugged in
  // between the two snapshots, is also not found.
  if (!device || !info) return fail(ERROR_FILE_NOT_FOUND);
  const Faults faults = device->GetFaults();
  // Access 0 is a probe open and fails only under probeOpenFails. Any other access fails only
  // under openFails.
  if (access == 0 ? faults.probeOpenFails : faults.openFails) return fail(ERROR_ACCESS_DENIED);
  auto handle = std::make_shared<BusHandle>(device, collection, *info, access);
  std::lock_guard lock(m);
  // The device may have been unplugged since the Devices() snapshot. A handle recorded after that
  // would never get Die and would stay usable.
  if (std::find(plugged.begin(), plugged.end(), device) == plugged.end()) return fail(ERROR_FILE_NOT_FOUND);
  // Expired handles are pruned on each open so the list does not keep growing.
  handles.erase(std::remove_if(handles.begin(), handles.end(), [](const auto& w) { return w.expired(); }),
                handles.end());
  handles.push_back(handle);
  return handle;
}

void BusCore::DeliverInput(const Device& device, const std::string& collection, const std::vector<BYTE>& report) {
  std::vector<std::shared_ptr<BusHandle>> targets;
  {
    std::lock_guard lock(m);
    for (auto& w : handles)
      if (auto h = w.lock(); h && &h->device() == &device && h->collection() == collection) targets.push_back(h);
  }
  // Push runs outside m because it may run a read callback.
  for (auto& h : targets) h->Push(report);
}

std::uint64_t BusCore::AddSink(hid::ChangeSink sink) {
  std::lock_guard lock(m);
  // Ids start at 1. BusBackend uses 0 to mean it has no sink.
  const std::uint64_t id = nextSink++;
  sinks[id] = std::move(sink);
  return id;
}

void BusCore::RemoveSink(std::uint64_t id) {
  std::lock_guard lock(m);
  sinks.erase(id);
}

// ---- Backend over the bus -----------------------------------------------------------

namespace {

class BusBackend : public hid::Backend {
 public:
  explicit BusBackend(std::shared_ptr<BusCore> core) : core_(std::move(core)) {}
  ~BusBackend() override { StopWatching(); }

  hid::Enumeration Enumerate() override { return core_->Enumerate(); }
  std::shared_ptr<hid::Device> Open(const std::wstring& path, DWORD access, DWORD* error) override {
    return core_->Open(path, access, error);
  }
  void StartWatching(hid::ChangeSink sink) override {
    // A backend holds at most one sink, so starting again replaces the previous one.
    StopWatching();
    std::lock_guard lock(m_);
    sink_ = core_->AddSink(std::move(sink));
  }
  void StopWatching() override {
    std::lock_guard lock(m_);
    if (sink_) core_->RemoveSink(sink_);
    sink_ = 0;
  }

 private:
  std::shared_ptr<BusCore> core_;
  std::mutex m_;
  std::uint64_t sink_ = 0;
};

}  // namespace

// ---- Bus ----------------------------------------------------------------------------

Bus::Bus() : core_(std::make_shared<BusCore>()) {}

Bus::~Bus() { DetachFromHidLayer(); }

void Bus::Plug(std::shared_ptr<Device> device) { core_->Plug(std::move(device)); }
void Bus::Unplug(const std::shared_ptr<Device>& device) { core_->Unplug(device); }
bool Bus::IsPlugged(const Device& device) const { return core_->IsPlugged(device); }
std::vector<std::shared_ptr<Device>> Bus::Devices() const { return core_->Devices(); }

void Bus::FailEnumerationAt(std::size_t index, DWORD error) {
  std::lock_guard lock(core_->m);
  core_->failAt = index;
  core_->failError = error;
}

void Bus::FailDeviceList(bool fail) {
  std::lock_guard lock(core_->m);
  core_->listFails = fail;
}

void Bus::ClearEnumerationFaults() {
  std::lock_guard lock(core_->m);
  // SIZE_MAX turns off the per-index failure. failError keeps its last value and is used only when
  // failAt is set again.
  core_->failAt = SIZE_MAX;
  core_->listFails = false;
}

std::shared_ptr<hid::Backend> Bus::MakeBackend() { return std::make_shared<BusBackend>(core_); }

void Bus::AttachToHidLayer() {
  attached_ = MakeBackend();
  hid::InstallBackend(attached_);
}

void Bus::DetachFromHidLayer() {
  if (!attached_) return;
  // Another backend installed since AttachToHidLayer is left in place.
  if (hid::CurrentBackend() == attached_) hid::InstallBackend(nullptr);
  attached_.reset();
}

}  // namespace vq::sim
