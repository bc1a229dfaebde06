/*
 * Serializes values little-endian. Writer appends fixed-width integers, length-prefixed byte
 * strings, UTF-8 strings and an InterfaceInfo record, and Reader reads them back in the same
 * order. Reader's failure is sticky: once input runs short, ok_ stays false and every later read
 * gives 0 or empty, so a caller checks once at the end. Frames on a stream are a four-byte
 * little-endian length followed by the payload. SendFrame and ReceiveFrame move one whole frame
 * with blocking calls, FrameReader buffers a stream to take frames with fewer recv calls, and
 * ConnectUnix opens the stream socket.
 */
#include "platform/hid/wire.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/unicode.h"

namespace vq::hid::wire {

Writer& Writer::U8(std::uint8_t v) {
  b_.push_back(v);
  return *this;
}
// Low byte first, so U32(0x12345678) appends the bytes 78 56 34 12.
Writer& Writer::U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
Writer& Writer::U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
Writer& Writer::U64(std::uint64_t v) {
  return U32(static_cast<std::uint32_t>(v)).U32(static_cast<std::uint32_t>(v >> 32));
}
Writer& Writer::Bytes(const BYTE* data, std::size_t n) {
  // The 32-bit length is written even when zero, so an empty string is four zero bytes.
  U32(static_cast<std::uint32_t>(n));
  if (n) b_.insert(b_.end(), data, data + n);
  return *this;
}
Writer& Writer::Str(const std::string& s) { return Bytes(reinterpret_cast<const BYTE*>(s.data()), s.size()); }
Writer& Writer::WStr(const std::wstring& s) { return Str(vq::WideToUtf8(s)); }
// The field order must match Reader::Info exactly. The two flags share one byte: bit 0 is readable
// and bit 1 is valid.
Writer& Writer::Info(const InterfaceInfo& i) {
  WStr(i.path).U16(i.vendorId).U16(i.productId).U16(i.versionNumber).U16(i.usagePage).U16(i.usage);
  U16(i.inputReportByteLength).U16(i.outputReportByteLength).U16(i.featureReportByteLength);
  return U8((i.descriptorReadable ? 1 : 0) | (i.descriptorValid ? 2 : 0));
}

bool Reader::Take(std::size_t n) {
  // Comparing against n_ - i_ avoids overflowing i_ + n. After one failure, every later Take fails
  // too.
  if (!ok_ || n > n_ - i_) {
    ok_ = false;
    return false;
  }
  return true;
}
std::uint8_t Reader::U8() { return Take(1) ? p_[i_++] : 0; }
std::uint16_t Reader::U16() {
  std::uint16_t lo = U8();
  // The low byte is read in its own statement so the two reads happen in wire order.
  return static_cast<std::uint16_t>(lo | (U8() << 8));
}
std::uint32_t Reader::U32() {
  std::uint32_t lo = U16();
  return lo | (static_cast<std::uint32_t>(U16()) << 16);
}
std::uint64_t Reader::U64() {
  std::uint64_t lo = U32();
  return lo | (static_cast<std::uint64_t>(U32()) << 32);
}
std::vector<BYTE> Reader::Bytes() {
  const std::uint32_t n = U32();
  // A claimed length beyond what remains fails before anything is allocated.
  if (!Take(n)) return {};
  std::vector<BYTE> v(p_ + i_, p_ + i_ + n);
  i_ += n;
  return v;
}
// Refuses a count whose items, each at least minItemSize bytes, could not fit in the bytes left.
// For example, with 10 bytes left and minItemSize 4, a count of 3 fails. A minItemSize of 0 skips
// this check.
std::uint32_t Reader::Count(std::size_t minItemSize) {
  const std::uint32_t n = U32();
  if (!ok_ || (minItemSize && n > (n_ - i_) / minItemSize)) {
    ok_ = false;
    return 0;
  }
  return n;
}
std::string Reader::Str() {
  auto b = Bytes();
  return std::string(b.begin(), b.end());
}
std::wstring Reader::WStr() { return vq::Utf8ToWide(Str()); }
InterfaceInfo Reader::Info() {
  InterfaceInfo i;
  i.path = WStr();
  i.vendorId = U16();
  i.productId = U16();
  i.versionNumber = U16();
  i.usagePage = U16();
  i.usage = U16();
  i.inputReportByteLength = U16();
  i.outputReportByteLength = U16();
  i.featureReportByteLength = U16();
  const std::uint8_t flags = U8();
  i.descriptorReadable = flags & 1;
  i.descriptorValid = flags & 2;
  return i;
}

namespace {
// MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE. EINTR is retried,
// and a result of 0 or an error stops with false.
bool WriteAll(int fd, const BYTE* p, std::size_t n) {
  while (n) {
    const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}
// Partial reads continue. recv returning 0 means the peer closed before n bytes arrived, which
// returns false.
bool ReadAll(int fd, BYTE* p, std::size_t n) {
  while (n) {
    const ssize_t k = ::recv(fd, p, n, 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}
}  // namespace

bool SendFrame(int fd, const std::vector<BYTE>& frame) {
  std::vector<BYTE> out(4 + frame.size());
  const auto n = static_cast<std::uint32_t>(frame.size());
  for (int k = 0; k < 4; ++k) out[k] = static_cast<BYTE>(n >> (8 * k));
  if (!frame.empty()) std::memcpy(out.data() + 4, frame.data(), frame.size());
  return WriteAll(fd, out.data(), out.size());
}

bool ReceiveFrame(int fd, std::vector<BYTE>* frame) {
  BYTE head[4];
  if (!ReadAll(fd, head, 4)) return false;
  const std::uint32_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<std::uint32_t>(head[3]) << 24);
  // A zero or oversized length returns false without reading the payload.
  if (n == 0 || n > kMaxFrame) return false;
  // The frame grows in 64 KiB steps, so a header claiming a large frame allocates memory only as
  // its bytes actually arrive.
  constexpr std::size_t kStep = 64u << 10;
  frame->clear();
  while (frame->size() < n) {
    const std::size_t have = frame->size();
    frame->resize(have + std::min<std::size_t>(kStep, n - have));
    if (!ReadAll(fd, frame->data() + have, frame->size() - have)) return false;
  }
  return true;
}

// Rewinds an empty buffer and compacts unread bytes to the front when the tail is full. Then one
// recv takes whatever fits in the free space.
bool FrameReader::Fill() {
  if (begin_ == end_) begin_ = end_ = 0;
  if (end_ == buf_.size()) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  for (;;) {
    const ssize_t k = ::recv(fd_, buf_.data() + end_, buf_.size() - end_, 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    end_ += static_cast<std::size_t>(k);
    return true;
  }
}

bool FrameReader::Next(std::vector<BYTE>* frame) {
  while (end_ - begin_ < 4)
    if (!Fill()) return false;
  const BYTE* head = buf_.data() + begin_;
  const std::uint32_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<std::uint32_t>(head[3]) << 24);
  if (n == 0 || n > kMaxFrame) return false;
  // Frames that fit in the buffer together with their header are gathered there. Larger frames are
  // read directly into the caller's frame.
  if (n <= buf_.size() - 4) {
    // The whole frame fits the buffer: move what is there to its start once
    // if the rest would not fit behind it, then read until it is complete.
    if (buf_.size() - begin_ < 4 + n) {
      std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    while (end_ - begin_ < 4 + n)
      if (!Fill()) return false;
    frame->assign(buf_.begin() + static_cast<std::ptrdiff_t>(begin_ + 4),
                  buf_.begin() + static_cast<std::ptrdiff_t>(begin_ + 4 + n));
    begin_ += 4 + n;
    return true;
  }
  // A large frame: what is buffered, then the rest straight into the frame.
  const std::size_t have = std::min<std::size_t>(end_ - begin_ - 4, n);
  frame->assign(buf_.begin() + static_cast<std::ptrdiff_t>(begin_ + 4),
                buf_.begin() + static_cast<std::ptrdiff_t>(begin_ + 4 + have));
  begin_ += 4 + have;
  constexpr std::size_t kStep = 64u << 10;
  while (frame->size() < n) {
    const std::size_t got = frame->size();
    frame->resize(got + std::min<std::size_t>(kStep, n - got));
    if (!ReadAll(fd_, frame->data() + got, frame->size() - got)) return false;
  }
  return true;
}

int ConnectUnix(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path and its terminating NUL must fit in sun_path.
  if (path.empty() || path.size() >= sizeof addr.sun_path) return -1;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // SOCK_CLOEXEC keeps the socket out of programs started with exec.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace vq::hid::wire
