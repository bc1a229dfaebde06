// The bus daemon's client against a daemon that answers reports wrongly:
// every reply that is not the report asked for is a failure that leaves
// the caller's buffer alone.
#include "platform/hid/socket_backend.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/hid_api.h"
#include "platform/hid/wire.h"
#include "tests/support/temp_files.h"

namespace {

namespace wire = vq::hid::wire;

// A daemon on a socket of its own that opens any interface (feature
// reports of 9 bytes) and answers the requests on it with the given frames,
// one each, in order.
class ScriptedDaemon {
 public:
  explicit ScriptedDaemon(std::vector<std::vector<BYTE>> replies)
      : path_(folder_.File("bus.sock")), replies_(std::move(replies)) {
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(listen_, 1), 0);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedDaemon() {
    ::shutdown(listen_, SHUT_RDWR);  // wakes the accept when nobody came
    thread_.join();
    ::close(listen_);
  }
  const std::string& path() const { return path_; }

 private:
  void Serve() {
    const int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) return;
    std::vector<BYTE> frame;
    if (wire::ReceiveFrame(fd, &frame) && frame[0] == wire::kOpen) {
      vq::hid::InterfaceInfo info;
      info.path = L"scripted";
      info.featureReportByteLength = 9;
      wire::SendFrame(fd, wire::Writer(wire::kReply).U32(ERROR_SUCCESS).Info(info).data());
      for (const auto& reply : replies_)
        if (!wire::ReceiveFrame(fd, &frame) || !wire::SendFrame(fd, reply)) break;
      while (wire::ReceiveFrame(fd, &frame)) {
      }  // until the client closes
    }
    ::close(fd);
  }

  vq::test::TempFolder folder_;
  std::string path_;
  std::vector<std::vector<BYTE>> replies_;
  int listen_ = -1;
  std::thread thread_;
};

// A reply frame: the error code (when given) and then raw bytes.
std::vector<BYTE> Reply(std::vector<BYTE> tail, bool withError = true, DWORD error = ERROR_SUCCESS) {
  wire::Writer w(wire::kReply);
  if (withError) w.U32(error);
  std::vector<BYTE> frame = w.data();
  frame.insert(frame.end(), tail.begin(), tail.end());
  return frame;
}

// A length field of the wire and that many bytes 1, 2, 3, ...
std::vector<BYTE> Counted(std::uint32_t declared, std::size_t present) {
  std::vector<BYTE> out = {BYTE(declared), BYTE(declared >> 8), BYTE(declared >> 16), BYTE(declared >> 24)};
  for (std::size_t i = 0; i < present; ++i) out.push_back(static_cast<BYTE>(i + 1));
  return out;
}

TEST(SocketBackend, AReportReplyThatIsNotTheReportAskedForFailsAndLeavesTheBufferAlone) {
  struct Case {
    const char* what;
    bool get;  // GetFeature of 9 bytes, else SetFeature
    std::vector<BYTE> reply;
    DWORD expected;
  };
  const std::vector<Case> cases = {
      {"a success without bytes", true, Reply(Counted(0, 0)), ERROR_GEN_FAILURE},
      {"a success with fewer bytes", true, Reply(Counted(3, 3)), ERROR_GEN_FAILURE},
      {"a success with more bytes", true, Reply(Counted(12, 12)), ERROR_GEN_FAILURE},
      {"bytes cut short", true, Reply(Counted(9, 2)), ERROR_GEN_FAILURE},
      {"no error code", true, Reply({}, false), ERROR_GEN_FAILURE},
      {"a cut error code", true, Reply({0, 0}, false), ERROR_GEN_FAILURE},
      {"an error", true, Reply(Counted(0, 0), true, ERROR_DEVICE_NOT_CONNECTED), ERROR_DEVICE_NOT_CONNECTED},
      {"the report", true, Reply(Counted(9, 9)), ERROR_SUCCESS},
      {"a set without error code", false, Reply({}, false), ERROR_GEN_FAILURE},
      {"a set answered", false, Reply({}), ERROR_SUCCESS},
  };
  std::vector<std::vector<BYTE>> replies;
  for (const auto& c : cases) replies.push_back(c.reply);
  ScriptedDaemon daemon(replies);
  DWORD error = 0;
  auto device = vq::hid::MakeSocketBackend(daemon.path())->Open(L"scripted", GENERIC_READ | GENERIC_WRITE, &error);
  ASSERT_NE(device, nullptr) << error;

  for (const auto& c : cases) {
    std::vector<BYTE> report(9, 0xAA);
    const DWORD result =
        c.get ? device->GetFeature(report.data(), report.size()) : device->SetFeature(report.data(), report.size());
    EXPECT_EQ(result, c.expected) << c.what;
    if (c.get && c.expected == ERROR_SUCCESS) {
      EXPECT_EQ(report, std::vector<BYTE>({1, 2, 3, 4, 5, 6, 7, 8, 9})) << c.what;
    } else {
      EXPECT_EQ(report, std::vector<BYTE>(9, 0xAA)) << c.what;
    }
  }
  device->Close();
}

// The frames of one connection read back as they were sent, whatever the
// pieces the bytes arrive in: several in one piece, one cut across pieces,
// ones larger than the reader's buffer; then the limits end the stream.
TEST(WireFrameReader, ReadsEveryFrameWhateverPiecesItArrivesIn) {
  const std::vector<std::size_t> sizes = {1, 3, 4092, 4093, 5000, 70000, 2, 4096, 1};
  std::vector<BYTE> stream;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const auto n = static_cast<std::uint32_t>(sizes[k]);
    for (int b = 0; b < 4; ++b) stream.push_back(static_cast<BYTE>(n >> (8 * b)));
    for (std::size_t i = 0; i < sizes[k]; ++i) stream.push_back(static_cast<BYTE>(k * 31 + i));
  }
  const std::vector<BYTE> oversized = Counted(static_cast<std::uint32_t>(wire::kMaxFrame + 1), 0);
  stream.insert(stream.end(), oversized.begin(), oversized.end());

  for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{7}, std::size_t{4099}}) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    std::thread writer([&] {
      for (std::size_t at = 0; at < stream.size(); at += piece) {
        const std::size_t n = std::min(piece, stream.size() - at);
        if (::send(fds[0], stream.data() + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) break;
      }
    });
    wire::FrameReader reader(fds[1]);
    std::vector<BYTE> frame;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      ASSERT_TRUE(reader.Next(&frame)) << "piece " << piece << ", frame " << k;
      std::vector<BYTE> expected(sizes[k]);
      for (std::size_t i = 0; i < sizes[k]; ++i) expected[i] = static_cast<BYTE>(k * 31 + i);
      EXPECT_EQ(frame, expected) << "piece " << piece << ", frame " << k;
    }
    EXPECT_FALSE(reader.Next(&frame)) << "piece " << piece;
    writer.join();
    ::close(fds[0]);
    ::close(fds[1]);
  }

  // A frame cut short by the end of the stream, and one of length 0.
  for (const std::vector<BYTE>& bytes : {Counted(10, 4), Counted(0, 0)}) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    ASSERT_EQ(::send(fds[0], bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    ::shutdown(fds[0], SHUT_WR);
    wire::FrameReader reader(fds[1]);
    std::vector<BYTE> frame;
    EXPECT_FALSE(reader.Next(&frame));
    ::close(fds[0]);
    ::close(fds[1]);
  }
}

}  // namespace
