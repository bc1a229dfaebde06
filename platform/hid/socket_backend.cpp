#include "platform/hid/socket_backend.h"

#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/hid/hid_api.h"
#include "platform/hid/wire.h"

namespace vq::hid {
namespace {

using wire::Reader;
using wire::Writer;

// One request and its reply on a fresh connection.
std::optional<std::vector<BYTE>> OneShot(const std::string& path, const Writer& request) {
  const int fd = wire::ConnectUnix(path);
  if (fd < 0) return std::nullopt;
  std::vector<BYTE> reply;
  const bool ok = wire::SendFrame(fd, request.data()) && wire::ReceiveFrame(fd, &reply) && reply[0] == wire::kReply;
  ::close(fd);
  if (!ok) return std::nullopt;
  return reply;
}

// An open device interface on the daemon.  Until its first read the only
// frames that come are the replies, and each requester reads its own: a
// report then wakes one thread of ours, not a receiver and then the caller.
// The first read starts a receiver thread, which from then on takes the
// replies and the pushed input completions.
class SocketDevice : public Device {
 public:
  SocketDevice(int fd, InterfaceInfo info) : fd_(fd), reader_(fd), info_(std::move(info)) {}
  ~SocketDevice() override { Close(); }

  const InterfaceInfo& Info() const override { return info_; }

  DWORD SetFeature(const BYTE* report, std::size_t length) override {
    return SendReport(wire::kSetFeature, report, length);
  }

  // A success carries exactly the report asked for.  Any other reply (cut
  // short, a report of another length, or none) fails with
  // ERROR_GEN_FAILURE and leaves the caller's buffer as it was.
  DWORD GetFeature(BYTE* report, std::size_t length) override {
    auto reply = Request(Writer(wire::kGetFeature).U32(static_cast<std::uint32_t>(length)).Bytes(report, length));
    if (!reply) return ERROR_DEVICE_NOT_CONNECTED;
    Reader r(*reply);
    r.U8();
    const DWORD error = r.U32();
    const auto bytes = r.Bytes();
    if (!r.ok()) return ERROR_GEN_FAILURE;
    if (error != ERROR_SUCCESS) return error;
    if (length == 0 || bytes.size() != length) return ERROR_GEN_FAILURE;
    std::memcpy(report, bytes.data(), length);
    return ERROR_SUCCESS;
  }

  DWORD Write(const BYTE* report, std::size_t length) override { return SendReport(wire::kWrite, report, length); }

  void StartRead(ReadCallback done) override {
    StartReceiver();
    std::unique_lock lock(m_);
    if (pending_ || !alive_) {
      const DWORD error = pending_ ? ERROR_BUSY : ERROR_DEVICE_NOT_CONNECTED;
      lock.unlock();
      done(error, nullptr, 0);
      return;
    }
    pending_ = std::move(done);
    const std::uint64_t seq = ++seq_;
    lock.unlock();
    if (!Send(Writer(wire::kRead).U64(seq))) Fail(seq, ERROR_DEVICE_NOT_CONNECTED);
  }

  void CancelRead() override {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return !delivering_; });
    if (!pending_) return;
    ReadCallback done = std::move(pending_);
    pending_ = nullptr;
    lock.unlock();
    Send(Writer(wire::kCancelRead));
    done(ERROR_OPERATION_ABORTED, nullptr, 0);
  }

  void Close() override {
    CancelRead();
    std::thread receiver;
    {
      std::lock_guard lock(m_);
      if (fd_ < 0) return;
      alive_ = false;
      cv_.notify_all();
      ::shutdown(fd_, SHUT_RDWR);
      receiver = std::move(receiver_);
    }
    if (receiver.joinable()) receiver.join();
    std::lock_guard serial(requestM_);  // a requester reading its own reply has seen the end
    std::lock_guard lock(m_);
    std::lock_guard send(sendM_);
    ::close(fd_);
    fd_ = -1;
  }

 private:
  // A report the server answers with an error code alone; a reply without
  // one is a failure, never a success.
  DWORD SendReport(wire::Op op, const BYTE* report, std::size_t length) {
    auto reply = Request(Writer(op).Bytes(report, length));
    if (!reply) return ERROR_DEVICE_NOT_CONNECTED;
    Reader r(*reply);
    r.U8();
    const DWORD error = r.U32();
    return r.ok() ? error : ERROR_GEN_FAILURE;
  }

  bool Send(const Writer& w) {
    std::lock_guard lock(sendM_);
    return fd_ >= 0 && wire::SendFrame(fd_, w.data());
  }

  // Starts the receiver thread once; meanwhile no requester reads its reply.
  void StartReceiver() {
    {
      std::lock_guard lock(m_);
      if (receiving_ || !alive_) return;
    }
    std::lock_guard serial(requestM_);
    std::lock_guard lock(m_);
    if (receiving_ || !alive_) return;
    receiving_ = true;
    receiver_ = std::thread([this] { Receive(); });
  }

  std::optional<std::vector<BYTE>> Request(const Writer& w) {
    std::lock_guard serial(requestM_);
    bool receiving;
    {
      std::lock_guard lock(m_);
      if (!alive_) return std::nullopt;
      reply_.reset();
      receiving = receiving_;  // fixed while requestM_ is held
    }
    if (!Send(w)) return std::nullopt;
    if (!receiving) return ReadOwnReply();
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return reply_.has_value() || !alive_; });
    if (!reply_) return std::nullopt;
    auto r = std::move(reply_);
    reply_.reset();
    return r;
  }

  // The reply, read on the requesting thread; the end of the connection
  // makes the device gone, as the receiver would.
  std::optional<std::vector<BYTE>> ReadOwnReply() {
    std::vector<BYTE> frame;
    while (reader_.Next(&frame))
      if (frame[0] == wire::kReply) return frame;
    std::lock_guard lock(m_);
    alive_ = false;
    cv_.notify_all();
    return std::nullopt;
  }

  void Fail(std::uint64_t seq, DWORD error) {
    std::unique_lock lock(m_);
    if (!pending_ || seq != seq_) return;
    Deliver(lock, error, {});
  }

  void Deliver(std::unique_lock<std::mutex>& lock, DWORD error, const std::vector<BYTE>& bytes) {
    ReadCallback done = std::move(pending_);
    pending_ = nullptr;
    delivering_ = true;
    lock.unlock();
    done(error, bytes.data(), bytes.size());
    lock.lock();
    delivering_ = false;
    cv_.notify_all();
  }

  void Receive() {
    std::vector<BYTE> frame;
    while (reader_.Next(&frame)) {
      Reader r(frame);
      const auto op = r.U8();
      std::unique_lock lock(m_);
      if (op == wire::kReply) {
        reply_ = frame;
        cv_.notify_all();
      } else if (op == wire::kInput) {
        const std::uint64_t seq = r.U64();
        const DWORD error = r.U32();
        const auto bytes = r.Bytes();
        if (pending_ && seq == seq_ && r.ok()) Deliver(lock, error, bytes);
      }
    }
    std::unique_lock lock(m_);
    alive_ = false;
    cv_.notify_all();
    if (pending_) Deliver(lock, ERROR_DEVICE_NOT_CONNECTED, {});
  }

  int fd_;
  wire::FrameReader reader_;  // used by the requester until the receiver starts, then by the receiver
  InterfaceInfo info_;
  std::mutex m_;
  std::mutex sendM_;
  std::mutex requestM_;
  std::condition_variable cv_;
  std::optional<std::vector<BYTE>> reply_;
  ReadCallback pending_;
  std::uint64_t seq_ = 0;
  bool delivering_ = false;
  bool alive_ = true;
  bool receiving_ = false;  // the receiver thread runs
  std::thread receiver_;
};

class Watcher {
 public:
  Watcher(int fd, ChangeSink sink) : fd_(fd), sink_(std::move(sink)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Watcher() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }

 private:
  void Run() {
    std::vector<BYTE> frame;
    while (wire::ReceiveFrame(fd_, &frame)) {
      Reader r(frame);
      if (r.U8() != wire::kNotice) continue;
      const auto change = static_cast<InterfaceChange>(r.U32());
      const std::wstring name = r.WStr();
      if (r.ok()) sink_(change, name);
    }
  }
  int fd_;
  ChangeSink sink_;
  std::thread thread_;
};

class SocketBackend : public Backend {
 public:
  explicit SocketBackend(std::string path) : path_(std::move(path)) {}

  Enumeration Enumerate() override {
    Enumeration e;
    auto reply = OneShot(path_, Writer(wire::kEnumerate));
    if (!reply) return e;  // no daemon: no devices
    Reader r(*reply);
    r.U8();
    e.listFailed = r.U8() != 0;
    const std::uint64_t failAt = r.U64();
    e.failAtIndex = failAt == UINT64_MAX ? SIZE_MAX : static_cast<std::size_t>(failAt);
    e.failError = r.U32();
    const std::uint32_t n = r.U32();
    for (std::uint32_t i = 0; i < n && r.ok(); ++i) e.interfaces.push_back(r.Info());
    if (!r.ok()) return Enumeration{};
    return e;
  }

  std::shared_ptr<Device> Open(const std::wstring& path, DWORD access, DWORD* error) override {
    const int fd = wire::ConnectUnix(path_);
    if (fd < 0) {
      if (error) *error = ERROR_FILE_NOT_FOUND;
      return nullptr;
    }
    std::vector<BYTE> reply;
    if (!wire::SendFrame(fd, Writer(wire::kOpen).WStr(path).U32(access).data()) || !wire::ReceiveFrame(fd, &reply)) {
      ::close(fd);
      if (error) *error = ERROR_FILE_NOT_FOUND;
      return nullptr;
    }
    Reader r(reply);
    r.U8();
    const DWORD e = r.U32();
    InterfaceInfo info = r.Info();
    if (e != ERROR_SUCCESS || !r.ok()) {
      ::close(fd);
      if (error) *error = e ? e : ERROR_GEN_FAILURE;
      return nullptr;
    }
    return std::make_shared<SocketDevice>(fd, std::move(info));
  }

  void StartWatching(ChangeSink sink) override {
    std::lock_guard lock(m_);
    watcher_.reset();
    const int fd = wire::ConnectUnix(path_);
    if (fd < 0) return;
    // The daemon answers once it watches, so no change after this call is missed.
    std::vector<BYTE> reply;
    if (!wire::SendFrame(fd, Writer(wire::kWatch).data()) || !wire::ReceiveFrame(fd, &reply) ||
        reply[0] != wire::kReply) {
      ::close(fd);
      return;
    }
    watcher_ = std::make_unique<Watcher>(fd, std::move(sink));
  }

  void StopWatching() override {
    std::unique_ptr<Watcher> w;
    std::lock_guard lock(m_);
    w = std::move(watcher_);
  }

 private:
  std::string path_;
  std::mutex m_;
  std::unique_ptr<Watcher> watcher_;
};

}  // namespace

std::shared_ptr<Backend> MakeSocketBackend(const std::string& socketPath) {
  return std::make_shared<SocketBackend>(socketPath);
}

bool RunBusControl(const std::string& socketPath, const std::vector<std::string>& args, std::string* reply) {
  Writer w(wire::kControl);
  w.U32(static_cast<std::uint32_t>(args.size()));
  for (const auto& a : args) w.Str(a);
  auto frame = OneShot(socketPath, w);
  if (!frame) {
    if (reply) *reply = "cannot reach the bus at " + socketPath;
    return false;
  }
  Reader r(*frame);
  r.U8();
  const bool ok = r.U8() != 0;
  std::string text = r.Str();
  if (reply) *reply = std::move(text);
  return ok && r.ok();
}

}  // namespace vq::hid
