// The bus daemon (vq318-simbus serve, a second process) against frames no
// client of ours sends: each gets an error reply or the end of its own
// connection, and the daemon goes on serving its other clients.
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/simbus_daemon.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hid/backend.h"
#include "platform/hid/hid_api.h"
#include "platform/hid/socket_backend.h"
#include "platform/hid/wire.h"
#include "sim/device.h"

namespace {

using Bytes = std::vector<BYTE>;

// A frame as it goes over the socket: its 32-bit length, then the body.
Bytes Frame(const Bytes& body, std::uint32_t claimedLength) {
  Bytes out;
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<BYTE>(claimedLength >> (8 * k)));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
Bytes Frame(const Bytes& body) { return Frame(body, static_cast<std::uint32_t>(body.size())); }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Le32(std::uint32_t v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// Sends the bytes on a fresh connection, ends the sending side and returns
// every frame the daemon answers until it ends the connection.
std::vector<Bytes> Exchange(const std::string& socket, const Bytes& bytes) {
  std::vector<Bytes> replies;
  const int fd = vq::hid::wire::ConnectUnix(socket);
  if (fd < 0) return {Text("no connection")};
  timeval timeout{10, 0};  // a daemon that neither answers nor ends the connection fails the case
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  const bool sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  ::shutdown(fd, SHUT_WR);
  Bytes frame;
  while (sent && vq::hid::wire::ReceiveFrame(fd, &frame)) replies.push_back(frame);
  ::close(fd);
  return replies;
}

std::string Show(const std::vector<Bytes>& frames) {
  std::string s;
  for (const auto& f : frames) s += "[" + vq::sim::HexBytes(f) + "] ";
  return s.empty() ? "no reply" : s;
}

TEST(BusDaemon, HostileFramesEndNoMoreThanTheirOwnConnection) {
  vq::test::SimBusDaemon daemon;
  ASSERT_TRUE(daemon.running()) << "vq318-simbus did not start";

  // Another client in the middle of its work: the mouse's command collection open.
  auto backend = vq::hid::MakeSocketBackend(daemon.socket());
  std::wstring commandPath;
  for (const auto& i : backend->Enumerate().interfaces)
    if (i.productId == 0xA165 && i.usagePage == 0xFF00) commandPath = i.path;
  ASSERT_FALSE(commandPath.empty());
  DWORD error = 0;
  auto mouse = backend->Open(commandPath, GENERIC_READ | GENERIC_WRITE, &error);
  ASSERT_TRUE(mouse) << error;
  auto firmwareVersion = [&] {
    BYTE query[9] = {0, 0x80, 0, 0, 0, 0, 0, 0, 0x7F};
    BYTE reply[9] = {};
    if (mouse->SetFeature(query, 9) != ERROR_SUCCESS || mouse->GetFeature(reply, 9) != ERROR_SUCCESS) return Bytes{};
    return Bytes(reply + 1, reply + 4);
  };
  ASSERT_EQ(firmwareVersion(), (Bytes{0x80, 0x01, 0x00}));

  const Bytes openMouse =
      Frame(vq::hid::wire::Writer(vq::hid::wire::kOpen).WStr(commandPath).U32(GENERIC_READ | GENERIC_WRITE).data());
  const Bytes opened = {0x80, 0, 0, 0, 0};            // kReply, ERROR_SUCCESS
  const Bytes refused = {0x80, 0x57, 0, 0, 0};        // kReply, ERROR_INVALID_PARAMETER
  const Bytes controlFailed = {0x80, 0, 0x11, 0, 0};  // kReply, not ok, "malformed request"
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<Bytes> replies;  // the start of each reply, in order; then the connection ends
  };
  const Case cases[] = {
      {"a control request counting 2^32 - 1 arguments",
       Frame({vq::hid::wire::kControl, 0xFF, 0xFF, 0xFF, 0xFF}),
       {controlFailed}},
      {"a control request with fewer arguments than it counts",
       Frame(Bytes{vq::hid::wire::kControl} + Le32(2) + Le32(5) + Text("state")),
       {controlFailed}},
      {"an argument longer than its frame",
       Frame(Bytes{vq::hid::wire::kControl} + Le32(1) + Le32(0x7FFFFFFF) + Text("s")),
       {controlFailed}},
      {"a path longer than its frame", Frame(Bytes{vq::hid::wire::kOpen} + Le32(0xFFFFFFF0)), {refused}},
      {"report bytes longer than their frame",
       openMouse + Frame(Bytes{vq::hid::wire::kSetFeature} + Le32(0xFFFFFFFF) + Bytes{0}),
       {opened, refused}},
      {"a feature read of more bytes than it carries",
       openMouse + Frame(Bytes{vq::hid::wire::kGetFeature} + Le32(9) + Le32(2) + Bytes{0, 0}),
       {opened, refused}},
      {"a frame cut short", Frame({vq::hid::wire::kControl, 1, 0, 0, 0}, 100), {}},
      {"a frame of length 0", Frame({}), {}},
      {"a frame longer than the daemon takes", Frame({vq::hid::wire::kEnumerate}, (16u << 20) + 1), {}},
      {"an operation the daemon does not know", Frame({0x42}) + Frame({vq::hid::wire::kEnumerate}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto replies = Exchange(daemon.socket(), c.bytes);
    ASSERT_EQ(replies.size(), c.replies.size()) << Show(replies);
    for (std::size_t i = 0; i < replies.size(); ++i) {
      const Bytes start(replies[i].begin(), replies[i].begin() + std::min(replies[i].size(), c.replies[i].size()));
      EXPECT_EQ(start, c.replies[i]) << Show(replies);
    }
    // The daemon serves on: the open device and a new control request.
    ASSERT_EQ(firmwareVersion(), (Bytes{0x80, 0x01, 0x00}));
    std::string reply;
    ASSERT_TRUE(vq::hid::RunBusControl(daemon.socket(), {"mcu"}, &reply)) << reply;
  }
  mouse->Close();
}

}  // namespace
