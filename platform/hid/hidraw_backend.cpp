/*
 * Serves the HID layer from Linux hidraw. Each node under the sysfs class directory becomes one
 * interface record per top-level collection of its report descriptor, with a path that ParsePath
 * maps back to the node and collection. Open reparses the node and returns either a ProbeDevice
 * for access 0 or a NodeDevice over an open descriptor, whose one worker thread polls the node and
 * an eventfd to serve a single pending read. UeventWatcher follows hotplug events from a
 * UeventSource on its own thread and remembers each node's paths, so removals can still be named.
 * The udev helpers build the system's UeventSource.
 */
#include "platform/hid/hidraw_backend.h"

#include <dirent.h>
#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/base/unicode.h"
#include "platform/hid/hid_api.h"

namespace vq::hid {
namespace {

// Reads the whole file in binary mode; nullopt only when the file cannot be opened.
std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives N for hidrawN with only decimal digits after the prefix, else -1: hidraw12 gives 12, while
// hidraw and hidraw1a give -1. A running value above 100000 also gives -1, keeping the result
// within int.
int NodeNumber(const std::string& name) {
  if (name.rfind("hidraw", 0) != 0 || name.size() == 6) return -1;
  int n = 0;
  for (std::size_t i = 6; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || n > 100000) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// Maps errno from open, ioctl and read to Win32 codes; any value not listed becomes
// ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int e) {
  switch (e) {
    case ENODEV:
    case ENXIO:
    case ESHUTDOWN: return ERROR_DEVICE_NOT_CONNECTED;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_GEN_FAILURE;
  }
}

// The instance part of an interface path is the node name itself, such as hidraw3.
std::wstring InstanceOf(const HidrawNode& node) { return vq::Utf8ToWide(node.name); }

// hidrawN and the collection (1-based, 0 = the only one) named by a path.
bool ParsePath(const std::wstring& path, std::string* node, int* collection) {
  std::wstring lower = path;
  for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  const std::size_t at = lower.find(L"#hidraw");
  // Matching runs on a lowercased copy, so case is ignored; the path must start with the
  // device-interface prefix followed by hid# and must contain #hidraw.
  if (at == std::wstring::npos || lower.rfind(L"\\\\?\\hid#", 0) != 0) return false;
  // The node name runs from just after the '#' to the next '#' or the end of the path.
  std::size_t end = at + 1;
  while (end < lower.size() && lower[end] != L'#') ++end;
  *node = vq::WideToUtf8(lower.substr(at + 1, end - at - 1));
  *collection = 0;
  const std::size_t col = lower.find(L"&col");
  // Only an &col marker before the node part counts, and its decimal digits give the collection,
  // so &col02 gives 2; without one the collection stays 0.
  if (col != std::wstring::npos && col < at)
    *collection = static_cast<int>(std::wcstol(lower.c_str() + col + 4, nullptr, 10));
  // The node name must still pass NodeNumber, so a part like #hidrawx is rejected.
  return NodeNumber(*node) >= 0;
}

}  // namespace

// Builds a node record from the device directory's uevent text. The node is dropped when the
// uevent file is unreadable or has no HID_ID line with three hex fields.
std::optional<HidrawNode> ReadHidrawNode(const std::string& sysClassDir, const std::string& name) {
  const std::string dir = sysClassDir + "/" + name + "/device";
  auto uevent = ReadText(dir + "/uevent");
  if (!uevent) return std::nullopt;
  HidrawNode node;
  node.name = name;
  bool haveId = false;
  std::istringstream lines(*uevent);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("HID_ID=", 0) == 0) {
      unsigned bus = 0, vid = 0, pid = 0;
      // For example HID_ID=0003:00001234:00005678 gives bus 3, vendor 0x1234 and product 0x5678.
      if (std::sscanf(line.c_str() + 7, "%x:%x:%x", &bus, &vid, &pid) == 3) {
        node.busType = static_cast<USHORT>(bus);
        node.vendorId = static_cast<USHORT>(vid);
        node.productId = static_cast<USHORT>(pid);
        haveId = true;
      }
    } else if (line.rfind("HID_PHYS=", 0) == 0) {
      const std::size_t in = line.rfind("/input");
      // The number after the last /input becomes the interface number, so a HID_PHYS ending in
      // /input2 gives 2; without /input the field keeps its initial value.
      if (in != std::string::npos) node.interfaceNumber = std::atoi(line.c_str() + in + 6);
    }
  }
  if (!haveId) return std::nullopt;
  // The USB device two levels up holds bcdDevice.
  if (auto bcd = ReadText(dir + "/../../bcdDevice"))
    node.versionNumber = static_cast<USHORT>(std::strtoul(bcd->c_str(), nullptr, 16));
  // A missing descriptor file leaves descriptorRead false, but the node is still returned.
  if (auto descriptor = ReadText(dir + "/report_descriptor")) {
    node.descriptorRead = true;
    node.descriptor = ParseReportDescriptor(reinterpret_cast<const BYTE*>(descriptor->data()), descriptor->size());
  }
  return node;
}

// Gives one record per top-level collection, each carrying that collection's usage and report
// lengths. A node whose descriptor is unread, invalid or without collections still gives one
// record with collection 0 and no usage, so it stays listed.
std::vector<InterfaceInfo> HidrawInterfaces(const HidrawNode& node) {
  std::vector<InterfaceInfo> result;
  InterfaceInfo base;
  base.vendorId = node.vendorId;
  base.productId = node.productId;
  base.versionNumber = node.versionNumber;
  if (!node.descriptorRead || !node.descriptor.ok || node.descriptor.collections.empty()) {
    base.path = MakeInterfacePath(node.vendorId, node.productId, node.interfaceNumber, 0, InstanceOf(node));
    base.descriptorReadable = node.descriptorRead;
    base.descriptorValid = false;
    result.push_back(base);
    return result;
  }
  const auto& tlcs = node.descriptor.collections;
  for (std::size_t i = 0; i < tlcs.size(); ++i) {
    InterfaceInfo info = base;
    // A lone collection gets 0 in its path; with several, numbering starts at 1, matching the col
    // - 1 index that Open uses.
    const int col = tlcs.size() > 1 ? static_cast<int>(i) + 1 : 0;
    info.path = MakeInterfacePath(node.vendorId, node.productId, node.interfaceNumber, col, InstanceOf(node));
    info.usagePage = tlcs[i].usagePage;
    info.usage = tlcs[i].usage;
    info.inputReportByteLength = tlcs[i].inputReportByteLength;
    info.outputReportByteLength = tlcs[i].outputReportByteLength;
    info.featureReportByteLength = tlcs[i].featureReportByteLength;
    result.push_back(info);
  }
  return result;
}

// Names are sorted by node number, not text, so hidraw10 follows hidraw9. A missing directory
// gives an empty list, and nodes that ReadHidrawNode rejects are skipped.
std::vector<InterfaceInfo> ListHidrawInterfaces(const std::string& sysClassDir) {
  std::vector<std::pair<int, std::string>> names;
  if (DIR* d = opendir(sysClassDir.c_str())) {
    while (dirent* e = readdir(d)) {
      const int n = NodeNumber(e->d_name);
      if (n >= 0) names.emplace_back(n, e->d_name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  std::vector<InterfaceInfo> result;
  for (const auto& [n, name] : names) {
    if (auto node = ReadHidrawNode(sysClassDir, name)) {
      auto infos = HidrawInterfaces(*node);
      result.insert(result.end(), infos.begin(), infos.end());
    }
  }
  return result;
}

namespace {

// A probe: what sysfs said, nothing open.
class ProbeDevice : public Device {
 public:
  explicit ProbeDevice(InterfaceInfo info) : info_(std::move(info)) {}
  const InterfaceInfo& Info() const override { return info_; }
  // Every report operation is refused with ERROR_ACCESS_DENIED and a read completes at once with
  // that error, so a probe serves only the sysfs information.
  DWORD SetFeature(const BYTE*, std::size_t) override { return ERROR_ACCESS_DENIED; }
  DWORD GetFeature(BYTE*, std::size_t) override { return ERROR_ACCESS_DENIED; }
  DWORD Write(const BYTE*, std::size_t) override { return ERROR_ACCESS_DENIED; }
  void StartRead(ReadCallback done) override { done(ERROR_ACCESS_DENIED, nullptr, 0); }
  void CancelRead() override {}
  void Close() override {}

 private:
  InterfaceInfo info_;
};

// Owns the node's descriptor and an eventfd that interrupts the worker's poll; every field below
// is guarded by m_. pending_ holds the one outstanding read callback, delivering_ marks a callback
// running outside the lock, and cancel_ and stop_ steer the worker.
class NodeDevice : public Device {
 public:
  NodeDevice(InterfaceInfo info, int fd, std::vector<BYTE> inputIds)
      : info_(std::move(info)),
        fd_(fd),
        wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        inputIds_(std::move(inputIds)) {}
  // Close joins the worker, whose lambda captures this, before any member is destroyed.
  ~NodeDevice() override { Close(); }

  const InterfaceInfo& Info() const override { return info_; }

  DWORD SetFeature(const BYTE* report, std::size_t length) override {
    int fd = Fd();
    if (fd < 0) return ERROR_INVALID_HANDLE;
    std::vector<BYTE> buf(report, report + length);
    // The length is encoded in the ioctl request and passed unchanged, byte 0 of the report being
    // its ID.
    if (ioctl(fd, HIDIOCSFEATURE(length), buf.data()) < 0) return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
  }

  DWORD GetFeature(BYTE* report, std::size_t length) override {
    int fd = Fd();
    if (fd < 0) return ERROR_INVALID_HANDLE;
    std::vector<BYTE> buf(report, report + length);
    // The ioctl returns how many bytes it filled; at most length of them are copied back.
    const int n = ioctl(fd, HIDIOCGFEATURE(length), buf.data());
    if (n < 0) return ErrorFromErrno(errno);
    std::memcpy(report, buf.data(), std::min<std::size_t>(static_cast<std::size_t>(n), length));
    return ERROR_SUCCESS;
  }

  DWORD Write(const BYTE* report, std::size_t length) override {
    int fd = Fd();
    if (fd < 0) return ERROR_INVALID_HANDLE;
    const ssize_t n = ::write(fd, report, length);
    if (n < 0) return ErrorFromErrno(errno);
    // A short write counts as a failure.
    return static_cast<std::size_t>(n) == length ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
  }

  // A read on a closed or vanished device, or while another callback is pending, completes at once
  // on the caller's thread with the lock released.
  void StartRead(ReadCallback done) override {
    std::unique_lock lock(m_);
    if (fd_ < 0 || gone_) {
      const DWORD error = fd_ < 0 ? ERROR_INVALID_HANDLE : ERROR_DEVICE_NOT_CONNECTED;
      lock.unlock();
      done(error, nullptr, 0);
      return;
    }
    if (pending_) {
      lock.unlock();
      done(ERROR_BUSY, nullptr, 0);
      return;
    }
    pending_ = std::move(done);
    // The worker starts on the first read and runs until Close.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    cv_.notify_all();
  }

  // Wakes the worker and blocks until the pending callback has been dispatched, so on return no
  // callback is queued or running. Because it waits for delivering_ to clear, it must not be
  // called from within a read callback.
  void CancelRead() override {
    std::unique_lock lock(m_);
    if (!pending_ && !delivering_) return;
    cancel_ = true;
    Wake();
    cv_.wait(lock, [&] { return !pending_ && !delivering_; });
    // cancel_ is cleared only after the wait, so the worker aborts the read rather than delivering
    // a report that arrived meanwhile.
    cancel_ = false;
  }

  // Stops and joins the worker outside the lock, since the worker needs m_ to see stop_; both
  // descriptors are closed only after the join, so the worker never polls a closed one. A second
  // Close returns at fd_ < 0.
  void Close() override {
    CancelRead();
    std::thread worker;
    {
      std::lock_guard lock(m_);
      if (fd_ < 0) return;
      stop_ = true;
      Wake();
      cv_.notify_all();
      worker = std::move(worker_);
    }
    if (worker.joinable()) worker.join();
    std::lock_guard lock(m_);
    ::close(fd_);
    fd_ = -1;
    if (wake_ >= 0) ::close(wake_);
    wake_ = -1;
  }

 private:
  int Fd() {
    std::lock_guard lock(m_);
    return fd_;
  }
  void Wake() {
    const std::uint64_t one = 1;
    // Adds one to the eventfd counter, which makes the worker's poll return; the write result is
    // ignored.
    if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
  }

  // The callback is taken out before unlocking, so a StartRead made from inside it is accepted,
  // and delivering_ lets CancelRead wait until the callback has returned.
  void Finish(std::unique_lock<std::mutex>& lock, DWORD error, const BYTE* data, std::size_t n) {
    ReadCallback done = std::move(pending_);
    pending_ = nullptr;
    delivering_ = true;
    lock.unlock();
    done(error, data, n);
    lock.lock();
    delivering_ = false;
    cv_.notify_all();
  }

  void Run() {
    // The buffer is 4096 bytes larger than the input report length, and at least 1 byte more when
    // that length is 0, so one read takes a whole report even when the descriptor understates its
    // size.
    std::vector<BYTE> buf(std::max<std::size_t>(info_.inputReportByteLength, 1) + 4096);
    std::unique_lock lock(m_);
    for (;;) {
      // Sleeps until a read is requested or Close sets stop_.
      cv_.wait(lock, [&] { return stop_ || pending_ != nullptr; });
      if (stop_) return;
      if (cancel_) {
        Finish(lock, ERROR_OPERATION_ABORTED, nullptr, 0);
        continue;
      }
      // The descriptors are copied and the lock is dropped for the blocking poll, so StartRead,
      // CancelRead and Close can run meanwhile.
      const int fd = fd_, wake = wake_;
      lock.unlock();
      pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
      const int r = ::poll(fds, 2, -1);
      std::uint64_t drained;
      // Draining the eventfd resets its counter, so an earlier Wake does not end the next poll at
      // once.
      if (fds[1].revents & POLLIN) (void)!::read(wake, &drained, sizeof drained);
      ssize_t n = -1;
      int readErrno = EAGAIN;
      // POLLERR, POLLHUP and POLLNVAL also lead to a read whose result reports the failure;
      // because the node is non-blocking, a spurious wake gives EAGAIN instead of blocking.
      if (r > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL))) {
        n = ::read(fd, buf.data(), buf.size());
        readErrno = n < 0 ? errno : 0;
      }
      lock.lock();
      if (stop_) return;
      // After a cancel, or when no callback remains, the read is aborted and any report just read
      // is dropped.
      if (cancel_ || !pending_) {
        if (pending_) Finish(lock, ERROR_OPERATION_ABORTED, nullptr, 0);
        continue;
      }
      // With a filter of IDs 1 and 2, a report whose first byte is 3 is skipped and the same read
      // goes back to polling.
      if (n > 0) {
        // A node with several collections hands each only its own reports.
        if (!inputIds_.empty() && std::find(inputIds_.begin(), inputIds_.end(), buf[0]) == inputIds_.end()) continue;
        Finish(lock, ERROR_SUCCESS, buf.data(), static_cast<std::size_t>(n));
      } else if (n == 0 || (n < 0 && readErrno != EAGAIN && readErrno != EINTR)) {
        gone_ = true;
        Finish(lock, ERROR_DEVICE_NOT_CONNECTED, nullptr, 0);
      }
    }
  }

  InterfaceInfo info_;
  std::mutex m_;
  std::condition_variable cv_;
  int fd_;
  int wake_;
  // Input report IDs of this collection; empty means every report is delivered.
  std::vector<BYTE> inputIds_;
  ReadCallback pending_;
  bool delivering_ = false;
  bool cancel_ = false;
  bool stop_ = false;
  bool gone_ = false;
  std::thread worker_;
};

// Hotplug events of the hidraw subsystem, from the backend's source.
class UeventWatcher {
 public:
  // Remembers the paths of the nodes present at start, so a later remove can name each of their
  // collections. No thread runs without a source or an eventfd.
  UeventWatcher(std::string sysClassDir, ChangeSink sink, std::unique_ptr<UeventSource> source)
      : sys_(std::move(sysClassDir)), sink_(std::move(sink)), source_(std::move(source)) {
    for (const auto& info : ListHidrawInterfaces(sys_)) Remember(info.path);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (source_ && wake_ >= 0) thread_ = std::thread([this] { Run(); });
  }
  // Signals the eventfd and joins the thread before releasing the source that the thread reads
  // from.
  ~UeventWatcher() {
    const std::uint64_t one = 1;
    if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    source_.reset();
    if (wake_ >= 0) ::close(wake_);
  }

 private:
  // Files the path under its node name; a path that ParsePath rejects is not remembered.
  void Remember(const std::wstring& path) {
    std::string node;
    int col;
    if (ParsePath(path, &node, &col)) known_[node].push_back(path);
  }

  // Any activity on the eventfd, or an error on the source, ends the thread; an interrupted poll
  // is retried.
  void Run() {
    for (;;) {
      pollfd fds[2] = {{source_->Fd(), POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      if (fds[0].revents & (POLLERR | POLLNVAL)) return;
      if (fds[0].revents) Handle(source_->Receive());
    }
  }

  // Uses only hidraw events with a hidrawN name. An add rereads the node, replaces its remembered
  // paths and announces one arrival per collection; a node whose sysfs entry cannot be read is
  // ignored.
  void Handle(const std::optional<Uevent>& event) {
    if (!event || event->subsystem != "hidraw" || NodeNumber(event->devname) < 0) return;
    const std::string& node = event->devname;
    const std::string& action = event->action;
    if (action == "add") {
      auto info = ReadHidrawNode(sys_, node);
      if (!info) return;
      known_[node].clear();
      for (const auto& i : HidrawInterfaces(*info)) {
        known_[node].push_back(i.path);
        sink_(InterfaceChange::Arrival, NotificationName(i.path));
      }
    } else if (action == "remove") {
      // A remove reports every remembered path of the node and forgets the node.
      std::vector<std::wstring> paths = known_[node];
      known_.erase(node);
      if (paths.empty()) {
        // Not seen before: build the name from DEVPATH ".../0003:04D9:A165.000B/hidraw/hidrawN".
        unsigned bus, vid, pid;
        const std::string& devpath = event->devpath;
        const std::size_t hid = devpath.rfind("/hidraw/");
        // The component before /hidraw/ must hold bus, vendor and product as colon-separated hex;
        // otherwise the event passes without notice.
        const std::size_t prev = hid == std::string::npos ? std::string::npos : devpath.rfind('/', hid - 1);
        if (prev == std::string::npos || std::sscanf(devpath.c_str() + prev + 1, "%x:%x:%x", &bus, &vid, &pid) != 3)
          return;
        // The interface number is unknown here, so -1 is passed and only collection 0 is named.
        paths.push_back(
            MakeInterfacePath(static_cast<USHORT>(vid), static_cast<USHORT>(pid), -1, 0, vq::Utf8ToWide(node)));
      }
      for (const auto& p : paths) sink_(InterfaceChange::RemoveComplete, NotificationName(p));
    }
  }

  std::string sys_;
  ChangeSink sink_;
  std::unique_ptr<UeventSource> source_;
  int wake_ = -1;
  std::map<std::string, std::vector<std::wstring>> known_;
  std::thread thread_;
};

class HidrawBackend : public Backend {
 public:
  HidrawBackend(std::string sys, std::string dev, UeventSourceFactory makeSource)
      : sys_(std::move(sys)), dev_(std::move(dev)), makeSource_(std::move(makeSource)) {}

  Enumeration Enumerate() override {
    Enumeration e;
    e.interfaces = ListHidrawInterfaces(sys_);
    return e;
  }

  // Sysfs is reparsed on each open, so a node gone since enumeration fails with
  // ERROR_FILE_NOT_FOUND. Collections 0 and 1 both select the first record, and &col02 selects
  // index 1.
  std::shared_ptr<Device> Open(const std::wstring& path, DWORD access, DWORD* error) override {
    std::string nodeName;
    int col = 0;
    auto failWith = [&](DWORD e) -> std::shared_ptr<Device> {
      if (error) *error = e;
      return nullptr;
    };
    if (!ParsePath(path, &nodeName, &col)) return failWith(ERROR_FILE_NOT_FOUND);
    auto node = ReadHidrawNode(sys_, nodeName);
    if (!node) return failWith(ERROR_FILE_NOT_FOUND);
    const auto infos = HidrawInterfaces(*node);
    const std::size_t index = col > 0 ? static_cast<std::size_t>(col - 1) : 0;
    if (index >= infos.size()) return failWith(ERROR_FILE_NOT_FOUND);
    InterfaceInfo info = infos[index];
    if (access == 0) return std::make_shared<ProbeDevice>(info);
    int flags = O_CLOEXEC | O_NONBLOCK;
    // The bits are GENERIC_READ and GENERIC_WRITE: write alone opens write-only, and any other
    // nonzero access opens read-only.
    const bool rd = access & 0x80000000u, wr = access & 0x40000000u;
    flags |= rd && wr ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
    const int fd = ::open((dev_ + "/" + nodeName).c_str(), flags);
    if (fd < 0) return failWith(ErrorFromErrno(errno));
    std::vector<BYTE> ids;
    // Reports are filtered by input ID only on nodes with several collections.
    if (node->descriptor.ok && node->descriptor.collections.size() > 1)
      ids = node->descriptor.collections[index].inputReportIds;
    return std::make_shared<NodeDevice>(info, fd, std::move(ids));
  }

  void StartWatching(ChangeSink sink) override {
    std::lock_guard lock(m_);
    // Assigning destroys any previous watcher, joining its thread, while m_ is held.
    watcher_ = std::make_unique<UeventWatcher>(sys_, std::move(sink), makeSource_ ? makeSource_() : nullptr);
  }
  void StopWatching() override {
    std::unique_ptr<UeventWatcher> w;
    {
      std::lock_guard lock(m_);
      // The watcher is destroyed when w leaves scope after the lock is released, so its thread is
      // not joined under m_.
      w = std::move(watcher_);
    }
  }

 private:
  std::string sys_, dev_;
  UeventSourceFactory makeSource_;
  std::mutex m_;
  std::unique_ptr<UeventWatcher> watcher_;
};

}  // namespace

namespace {

class UdevMonitor : public UeventSource {
 public:
  // Takes one reference each to the context and the monitor and drops both in the destructor.
  UdevMonitor(udev* context, udev_monitor* monitor) : udev_(context), monitor_(monitor) {}
  ~UdevMonitor() override {
    udev_monitor_unref(monitor_);
    udev_unref(udev_);
  }
  int Fd() const override { return udev_monitor_get_fd(monitor_); }
  // Events without an action are discarded, and missing strings become empty.
  std::optional<Uevent> Receive() override {
    udev_device* device = udev_monitor_receive_device(monitor_);  // nullptr for a message it drops
    if (!device) return std::nullopt;
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    Uevent e{text(udev_device_get_action(device)), text(udev_device_get_subsystem(device)),
             text(udev_device_get_sysname(device)), text(udev_device_get_devpath(device))};
    udev_device_unref(device);
    if (e.action.empty()) return std::nullopt;
    return e;
  }

 private:
  udev* udev_;
  udev_monitor* monitor_;
};

}  // namespace

// Listens on the named netlink source, filtered to the hidraw subsystem; on any setup failure the
// references taken so far are dropped and nullptr is returned.
std::unique_ptr<UeventSource> MakeUdevMonitor(const char* source) {
  udev* context = udev_new();
  if (!context) return nullptr;
  udev_monitor* monitor = udev_monitor_new_from_netlink(context, source);
  if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor) < 0) {
    if (monitor) udev_monitor_unref(monitor);
    udev_unref(context);
    return nullptr;
  }
  return std::make_unique<UdevMonitor>(context, monitor);
}

std::unique_ptr<UeventSource> MakeSystemUeventSource() {
  // Picks the udev source when /run/udev/control exists, otherwise the kernel's own events.
  return MakeUdevMonitor(access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel");
}

std::shared_ptr<Backend> MakeHidrawBackend(std::string sysClassDir, std::string devDir,
                                           UeventSourceFactory makeSource) {
  return std::make_shared<HidrawBackend>(std::move(sysClassDir), std::move(devDir), std::move(makeSource));
}

}  // namespace vq::hid
