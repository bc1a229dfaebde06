// Fuzz target for the event reports on their way in: the byte stream the
// bus daemon sends an open device (frames of input completions, replies),
// cut into frames and read as the client reads them, and each report that
// arrives decoded as the event reader decodes it.
//
// Input: the stream, as it comes out of the socket.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/device_events.h"
#include "platform/hid/wire.h"
#include "tests/fuzz/fuzz_support.h"

using vq::fuzz::Require;
namespace wire = vq::hid::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The socket holds the whole input (run with -max_len well below its
  // buffer), so one thread writes it and reads it back.
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
  std::size_t sent = 0;
  while (sent < size) {
    const ssize_t n = ::send(fds[0], data + sent, size - sent, MSG_DONTWAIT);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fds[0], SHUT_WR);

  std::vector<BYTE> frame;
  std::size_t received = 0;
  while (wire::ReceiveFrame(fds[1], &frame)) {
    Require(!frame.empty() && frame.size() <= wire::kMaxFrame, "a frame has a length within the limit");
    received += 4 + frame.size();
    Require(received <= sent, "no frame is longer than the stream");
    wire::Reader r(frame);
    const auto op = r.U8();
    if (op == wire::kInput) {
      r.U64();  // sequence
      r.U32();  // error
      const std::vector<BYTE> report = r.Bytes();
      if (!r.ok()) continue;
      const auto event = vq::DecodeEventReport(report.data(), static_cast<DWORD>(report.size()));
      if (event) Require(report.size() >= EVENT_REPORT_MIN_LENGTH && report[0] == EVENT_REPORT_ID, "an event report");
    } else if (op == wire::kReply) {
      // An enumeration's reply, as the client reads one.
      r.U8();
      r.U64();
      r.U32();
      const std::uint32_t n = r.U32();
      for (std::uint32_t i = 0; i < n && r.ok(); ++i) r.Info();
    } else if (op == wire::kNotice) {
      r.U8();
      r.WStr();
    }
  }
  ::close(fds[0]);
  ::close(fds[1]);
  return 0;
}
