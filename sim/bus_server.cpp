/*
 * Serves a HID backend over a Unix stream socket. Listen binds the socket and starts an acceptor
 * thread, which gives each connection its own thread. That thread reads frames and answers each
 * with Handle, using at most one device handle per connection. Read completions and change notices
 * are sent from other threads, so every frame goes out under the connection's send mutex. Stop
 * shuts everything down, joins all threads, closes the sockets and removes the socket file.
 */
#include "sim/bus_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

#include "platform/hid/hid_api.h"
#include "platform/hid/wire.h"

namespace vq::sim {

using hid::wire::Reader;
using hid::wire::Writer;

// The socket is closed only when the connection is reaped, by Accept or Stop, never by its own
// thread. done is set after Serve returns, so a reaper's join does not wait long.
struct Connection {
  int fd;
  std::mutex sendM;
  std::thread thread;
  std::atomic<bool> done{false};

  bool Send(const Writer& w) {
    // The serving thread, read completions and Broadcast all send on one socket. The mutex keeps
    // their frames from interleaving.
    std::lock_guard lock(sendM);
    return hid::wire::SendFrame(fd, w.data());
  }
};

struct BusServer::Impl : std::enable_shared_from_this<Impl> {
  std::shared_ptr<hid::Backend> backend;
  ControlHandler control;
  std::mutex m;
  int listenFd = -1;
  std::string path;
  bool stopping = false;
  std::thread acceptor;
  std::list<std::shared_ptr<Connection>> connections;
  std::list<std::shared_ptr<Connection>> watchers;
  bool watching = false;

  void Accept() {
    for (;;) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR) continue;
        // Any other error, including the shutdown done by Stop, ends the acceptor.
        return;  // the listening socket was shut down
      }
      auto c = std::make_shared<Connection>();
      c->fd = fd;
      std::list<std::shared_ptr<Connection>> finished;
      std::unique_lock lock(m);
      // Stop sets stopping under m, so no connection is added after Stop has copied the list.
      if (stopping) {
        ::close(fd);
        return;
      }
      // Finished connections are moved out under m, then joined and closed after unlocking, so the
      // acceptor never holds m while joining.
      for (auto it = connections.begin(); it != connections.end();) {
        if ((*it)->done.load()) {
          finished.push_back(*it);
          it = connections.erase(it);
        } else {
          ++it;
        }
      }
      connections.push_back(c);
      // The thread holds only a weak reference to Impl. Capturing c by value keeps the Connection
      // alive while its thread runs.
      std::weak_ptr<Impl> self = weak_from_this();
      c->thread = std::thread([self, c] {
        if (auto s = self.lock()) s->Serve(*c);
        c->done.store(true);
      });
      lock.unlock();
      for (auto& f : finished) {
        f->thread.join();
        ::close(f->fd);
      }
    }
  }

  void Broadcast(hid::InterfaceChange change, const std::wstring& name) {
    std::lock_guard lock(m);
    for (auto& w : watchers) w->Send(Writer(hid::wire::kNotice).U32(static_cast<UINT>(change)).WStr(name));
  }

  // One request; false when the connection must end.
  bool Handle(Connection& c, const std::vector<BYTE>& frame, std::shared_ptr<hid::Device>& device) {
    Reader r(frame);
    const auto op = r.U8();
    switch (op) {
      case hid::wire::kEnumerate: {
        const hid::Enumeration e = backend->Enumerate();
        Writer w(hid::wire::kReply);
        // SIZE_MAX becomes UINT64_MAX so "no failure" has the same value on the wire whatever the
        // width of size_t.
        w.U8(e.listFailed ? 1 : 0).U64(e.failAtIndex == SIZE_MAX ? UINT64_MAX : e.failAtIndex).U32(e.failError);
        w.U32(static_cast<std::uint32_t>(e.interfaces.size()));
        for (const auto& i : e.interfaces) w.Info(i);
        c.Send(w);
        break;
      }
      case hid::wire::kOpen: {
        const std::wstring p = r.WStr();
        const DWORD access = r.U32();
        DWORD error = r.ok() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_PARAMETER;
        // A connection holds one handle. A second open does not open again and answers with the
        // handle already held.
        if (!device && r.ok()) device = backend->Open(p, access, &error);
        Writer w(hid::wire::kReply);
        if (device) {
          w.U32(ERROR_SUCCESS).Info(device->Info());
        } else {
          w.U32(error).Info(hid::InterfaceInfo{});
        }
        c.Send(w);
        break;
      }
      case hid::wire::kSetFeature:
      case hid::wire::kWrite: {
        const auto bytes = r.Bytes();
        // A malformed or empty report is an invalid parameter; with no open handle the request
        // fails as an invalid handle.
        DWORD error = !r.ok() || bytes.empty() ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
        if (device && error == ERROR_INVALID_HANDLE)
          error = op == hid::wire::kWrite ? device->Write(bytes.data(), bytes.size())
                                          : device->SetFeature(bytes.data(), bytes.size());
        c.Send(Writer(hid::wire::kReply).U32(error));
        break;
      }
      case hid::wire::kGetFeature: {
        const std::uint32_t length = r.U32();
        auto bytes = r.Bytes();
        // The client sends the whole buffer, and length must equal its size. The reply carries the
        // bytes only on success.
        DWORD error = !r.ok() || !length || bytes.size() != length ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
        if (device && error == ERROR_INVALID_HANDLE) error = device->GetFeature(bytes.data(), bytes.size());
        c.Send(Writer(hid::wire::kReply).U32(error).Bytes(bytes.data(), error == ERROR_SUCCESS ? bytes.size() : 0));
        break;
      }
      case hid::wire::kRead: {
        // The answer comes later as a kInput frame, possibly from another thread. It echoes seq so
        // the client can match it to its read.
        const std::uint64_t seq = r.U64();
        if (!device || !r.ok()) {
          c.Send(Writer(hid::wire::kInput).U64(seq).U32(ERROR_INVALID_HANDLE).Bytes(nullptr, 0));
          break;
        }
        // The connection outlives every completion: Serve ends the read (Close) before it ends.
        Connection* conn = &c;
        device->StartRead([conn, seq](DWORD error, const BYTE* data, std::size_t n) {
          conn->Send(Writer(hid::wire::kInput).U64(seq).U32(error).Bytes(data, error == ERROR_SUCCESS ? n : 0));
        });
        break;
      }
      case hid::wire::kCancelRead:
        // No reply: the aborted read's own completion answers the client.
        if (device) device->CancelRead();
        break;
      case hid::wire::kWatch: {
        bool start;
        {
          std::lock_guard lock(m);
          // The connection's shared_ptr is found among connections and added to watchers once.
          const bool listed =
              std::any_of(watchers.begin(), watchers.end(), [&](const auto& k) { return k.get() == &c; });
          for (auto& k : connections)
            if (k.get() == &c && !listed) watchers.push_back(k);
          // Only the first watch request starts the backend's watch. Later ones only join the
          // watcher list.
          start = !watching;
          watching = true;
        }
        // Not under m: the bus calls Broadcast with its own lock held.
        if (start) {
          std::weak_ptr<Impl> self = weak_from_this();
          backend->StartWatching([self](hid::InterfaceChange change, const std::wstring& name) {
            if (auto s = self.lock()) s->Broadcast(change, name);
          });
        }
        // The reply comes after registration, so every notice sent after it reaches this client.
        c.Send(Writer(hid::wire::kReply));  // watching from here on
        break;
      }
      case hid::wire::kControl: {
        // Each argument takes at least its length word.
        std::vector<std::string> args(r.Count(4));
        for (auto& a : args) a = r.Str();
        std::string reply;
        bool ok = false;
        if (r.ok() && control) ok = control(args, &reply);
        // When the request is malformed, control is not called, ok stays false and this text
        // replaces any reply.
        if (!r.ok()) reply = "malformed request";
        c.Send(Writer(hid::wire::kReply).U8(ok ? 1 : 0).Str(reply));
        break;
      }
      default: return false;  // not a request: the connection ends
    }
    return true;
  }

  void Serve(Connection& c) {
    std::vector<BYTE> frame;
    std::shared_ptr<hid::Device> device;
    hid::wire::FrameReader reader(c.fd);
    // The loop ends when the peer closes, the socket is shut down, or Handle returns false.
    while (reader.Next(&frame)) {
      bool keep = false;
      try {
        keep = Handle(c, frame, device);
      } catch (const std::exception&) {
        // A request the daemon cannot carry out ends its connection, not the daemon.
      }
      if (!keep) break;
    }
    // Closing the device ends any pending read before the Connection can be reaped. The read's
    // completion holds a raw pointer to it.
    if (device) device->Close();
    {
      std::lock_guard lock(m);
      // Leaving watchers before shutdown stops Broadcast from sending on this socket.
      watchers.remove_if([&](const auto& k) { return k.get() == &c; });
    }
    // The peer sees the end now; the socket is closed when the connection is reaped.
    ::shutdown(c.fd, SHUT_RDWR);
  }
};

BusServer::BusServer(std::shared_ptr<hid::Backend> backend, ControlHandler control) : impl_(std::make_shared<Impl>()) {
  impl_->backend = std::move(backend);
  impl_->control = std::move(control);
}

BusServer::~BusServer() { Stop(); }

bool BusServer::Listen(const std::string& socketPath, std::string* error) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path must hold the name and its terminating NUL.
  if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) {
    if (error) *error = "socket path too long or empty";
    return false;
  }
  // Bound under a temporary name and renamed once listening: whoever sees
  // the socket file can connect at once.
  const std::string temporary = socketPath + ".new";
  if (temporary.size() >= sizeof addr.sun_path) {
    if (error) *error = "socket path too long";
    return false;
  }
  std::memcpy(addr.sun_path, temporary.c_str(), temporary.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  ::unlink(temporary.c_str());
  // The rename replaces any existing file at socketPath.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || ::listen(fd, 16) < 0 ||
      ::rename(temporary.c_str(), socketPath.c_str()) < 0) {
    if (error) *error = std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  }
  std::lock_guard lock(impl_->m);
  impl_->listenFd = fd;
  impl_->path = socketPath;
  // The acceptor holds a shared_ptr to Impl, so Impl outlives it.
  impl_->acceptor = std::thread([impl = impl_] { impl->Accept(); });
  return true;
}

void BusServer::Stop() {
  std::thread acceptor;
  std::list<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard lock(impl_->m);
    // A second Stop, or one without a successful Listen, does nothing.
    if (impl_->stopping || impl_->listenFd < 0) return;
    impl_->stopping = true;
    ::shutdown(impl_->listenFd, SHUT_RDWR);
    acceptor = std::move(impl_->acceptor);
  }
  // The acceptor is joined first, so the connection list no longer grows while it is copied.
  if (acceptor.joinable()) acceptor.join();
  {
    std::lock_guard lock(impl_->m);
    connections = impl_->connections;
    // Shutting down each socket ends its FrameReader loop. Serve then closes its device and
    // returns.
    for (auto& c : connections) ::shutdown(c->fd, SHUT_RDWR);
  }
  for (auto& c : connections)
    if (c->thread.joinable()) c->thread.join();
  // All connection threads have ended here, so the backend's watch can be stopped.
  if (impl_->watching) impl_->backend->StopWatching();
  std::lock_guard lock(impl_->m);
  // Every connection still listed, finished or not, has its socket closed here.
  for (auto& c : impl_->connections) ::close(c->fd);
  impl_->connections.clear();
  impl_->watchers.clear();
  ::close(impl_->listenFd);
  ::unlink(impl_->path.c_str());
}

}  // namespace vq::sim
