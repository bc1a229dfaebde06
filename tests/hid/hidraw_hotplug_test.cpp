// The hidraw backend's hotplug: the events of its source become arrivals
// and removals of the interfaces of each node (with a source of the test's
// own over the fake sysfs tree), and libudev's monitors, which the program
// uses, drop a removal forged by another local process.
#include <linux/netlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/hid.h"
#include "platform/hid/hidraw_backend.h"
#include "tests/hid/descriptors.h"
#include "tests/hid/fixture_tree.h"

namespace {

using vq::hid::InterfaceChange;
using vq::hid::Uevent;

// Events the test hands over, one at a time, through an eventfd.
class QueueSource : public vq::hid::UeventSource {
 public:
  QueueSource() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~QueueSource() override { close(fd_); }
  int Fd() const override { return fd_; }
  std::optional<Uevent> Receive() override {
    std::lock_guard lock(mutex_);
    std::uint64_t count = 0;
    (void)!read(fd_, &count, sizeof count);
    if (events_.empty()) return std::nullopt;
    Uevent e = events_.front();
    events_.pop_front();
    if (!events_.empty()) Poke();
    return e;
  }
  void Push(Uevent e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
    Poke();
  }

 private:
  void Poke() {
    const std::uint64_t one = 1;
    (void)!write(fd_, &one, sizeof one);
  }
  int fd_;
  std::mutex mutex_;
  std::deque<Uevent> events_;
};

struct Change {
  InterfaceChange change;
  std::wstring name;
  bool operator==(const Change& o) const { return change == o.change && name == o.name; }
};

class Changes {
 public:
  vq::hid::ChangeSink Sink() {
    return [this](InterfaceChange change, const std::wstring& name) {
      std::lock_guard lock(mutex_);
      seen_.push_back({change, name});
      cv_.notify_all();
    };
  }
  // The next n changes, waiting for them (at most 5 s).
  std::vector<Change> Take(std::size_t n) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(5), [&] { return seen_.size() >= n; });
    std::vector<Change> taken(seen_.begin(), seen_.begin() + std::min(n, seen_.size()));
    seen_.erase(seen_.begin(), seen_.begin() + static_cast<std::ptrdiff_t>(taken.size()));
    return taken;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Change> seen_;
};

std::vector<Change> NamesOf(const std::string& classDir, const std::string& node, InterfaceChange change) {
  std::vector<Change> names;
  const auto info = vq::hid::ReadHidrawNode(classDir, node);
  if (info)
    for (const auto& i : vq::hid::HidrawInterfaces(*info)) names.push_back({change, vq::hid::NotificationName(i.path)});
  return names;
}

TEST(HidrawHotplug, TheSourcesEventsBecomeArrivalsAndRemovalsOfEachInterface) {
  SysfsTree tree;
  tree.AddNode(0, "1-2", 1, 0x04D9, 0xA165, descriptors::kVq318Event);
  QueueSource* source = nullptr;
  auto backend = vq::hid::MakeHidrawBackend(tree.ClassDir(), tree.DevDir(), [&] {
    auto s = std::make_unique<QueueSource>();
    source = s.get();
    return s;
  });
  Changes changes;
  backend->StartWatching(changes.Sink());
  ASSERT_NE(source, nullptr);
  const std::vector<Change> removed0 = NamesOf(tree.ClassDir(), "hidraw0", InterfaceChange::RemoveComplete);
  ASSERT_FALSE(removed0.empty());

  // A node that arrives: one arrival per interface; then its removal.
  tree.AddNode(1, "1-3", 1, 0x04D9, 0xA165, descriptors::kVq318Event);
  const std::vector<Change> arrived1 = NamesOf(tree.ClassDir(), "hidraw1", InterfaceChange::Arrival);
  const std::string devpath1 = "/devices/usb1/1-3/1-3:1.1/0003:04D9:A165.0002/hidraw/hidraw1";
  source->Push({"add", "hidraw", "hidraw1", devpath1});
  EXPECT_EQ(changes.Take(arrived1.size()), arrived1);
  source->Push({"remove", "hidraw", "hidraw1", devpath1});
  std::vector<Change> removed1 = arrived1;
  for (Change& c : removed1) c.change = InterfaceChange::RemoveComplete;
  EXPECT_EQ(changes.Take(removed1.size()), removed1);

  // Events of other subsystems or not of a hidraw node change nothing; the
  // removal of the node listed at the start follows them alone.
  source->Push({"remove", "input", "hidraw0", "/devices/x"});
  source->Push({"remove", "hidraw", "mouse0", "/devices/x"});
  source->Push({"change", "hidraw", "hidraw0", "/devices/x"});
  source->Push({"remove", "hidraw", "hidraw0", "/devices/usb1/1-2/1-2:1.1/0003:04D9:A165.0001/hidraw/hidraw0"});
  EXPECT_EQ(changes.Take(removed0.size()), removed0);

  // A node never seen: its name is made from the device path.
  source->Push({"remove", "hidraw", "hidraw7", "/devices/usb1/1-9/1-9:1.0/0003:04D9:A165.0008/hidraw/hidraw7"});
  const std::vector<Change> unknown = changes.Take(1);
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown[0].change, InterfaceChange::RemoveComplete);
  EXPECT_NE(unknown[0].name.find(L"VID_04D9&PID_A165"), std::wstring::npos) << unknown[0].name;
  backend->StopWatching();
}

// MurmurHash2 with seed 0, as udev's messages carry the subsystem's hash for
// the receivers' socket filters.
std::uint32_t Murmur2(const std::string& s) {
  const std::uint32_t m = 0x5bd1e995;
  std::uint32_t h = static_cast<std::uint32_t>(s.size());
  std::size_t i = 0;
  for (; i + 4 <= s.size(); i += 4) {
    std::uint32_t k;
    std::memcpy(&k, s.data() + i, 4);
    k *= m;
    k ^= k >> 24;
    k *= m;
    h = h * m ^ k;
  }
  switch (s.size() - i) {
    case 3: h ^= static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + 2])) << 16; [[fallthrough]];
    case 2: h ^= static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + 1])) << 8; [[fallthrough]];
    case 1: h ^= static_cast<unsigned char>(s[i]); h *= m;
  }
  h ^= h >> 13;
  h *= m;
  return h ^ h >> 15;
}

std::string BigEndian(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string Native(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A removal of the mouse's node, in the kernel's form or in udev's.
std::string ForgedRemoval(bool udevForm) {
  const std::string devpath = "/devices/usb1/1-2/1-2:1.1/0003:04D9:A165.0001/hidraw/hidraw0";
  std::string props;
  const std::vector<std::string> properties = {"ACTION=remove", "DEVPATH=" + devpath, "SUBSYSTEM=hidraw",
                                               "DEVNAME=/dev/hidraw0", "SEQNUM=4242"};
  for (const std::string& kv : properties) props += kv + '\0';
  if (!udevForm) return "remove@" + devpath + '\0' + props;
  std::string header("libudev\0", 8);
  header += BigEndian(0xfeedcafe) + Native(40) + Native(40) + Native(static_cast<std::uint32_t>(props.size()));
  header += BigEndian(Murmur2("hidraw")) + Native(0) + Native(0) + Native(0);
  return header + props;
}

// Sends the message straight to the monitor's socket from a child process,
// as an ordinary user or (when the test runs as root) as root; true when
// the kernel let it through, false when it refused the sender.
bool SendFromChild(const std::string& message, std::uint32_t port, bool asRoot) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (!asRoot && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    const int sock = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (sock < 0) _exit(2);
    sockaddr_nl to{};
    to.nl_family = AF_NETLINK;
    to.nl_pid = port;
    const ssize_t n = sendto(sock, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    _exit(n == static_cast<ssize_t>(message.size()) ? 0 : errno == EPERM ? 3 : 2);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3)) << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// No local process but udev (or, on the kernel's source, the kernel) is
// believed: an ordinary user's process may not send to the socket at all,
// and a message from any other process, root's too, is dropped.
TEST(HidrawHotplug, ARemovalForgedByAnotherLocalProcessIsIgnored) {
  for (const bool udevForm : {true, false}) {
    for (const bool asRoot : {false, true}) {
      if (asRoot && getuid() != 0) continue;
      SCOPED_TRACE(std::string(udevForm ? "udev's source" : "the kernel's source") + (asRoot ? ", root" : ", a user"));
      auto monitor = vq::hid::MakeUdevMonitor(udevForm ? "udev" : "kernel");
      ASSERT_TRUE(monitor) << "no uevent socket";
      sockaddr_nl own{};
      socklen_t length = sizeof own;
      ASSERT_EQ(getsockname(monitor->Fd(), reinterpret_cast<sockaddr*>(&own), &length), 0);
      pollfd fd{monitor->Fd(), POLLIN, 0};
      if (!SendFromChild(ForgedRemoval(udevForm), own.nl_pid, asRoot)) {
        EXPECT_FALSE(asRoot) << "root's message was refused by the kernel";
        EXPECT_EQ(poll(&fd, 1, 0), 0);
        continue;
      }
      ASSERT_EQ(poll(&fd, 1, 5000), 1) << "the forged message did not reach the monitor";
      EXPECT_FALSE(monitor->Receive()) << "a forged removal was taken";
      fd.revents = 0;
      EXPECT_EQ(poll(&fd, 1, 0), 0) << "the forged message is still waiting";
    }
  }
}

}  // namespace
