// The bus daemon's wire format, shared by the client backend here and the
// server in sim/.  A frame is a 32-bit little-endian length and that many
// bytes; its first byte is the operation.  Connections are of three kinds,
// told by their first request: one-shot (enumerate, control), an open
// device (open, then reports; the server pushes input completions), and a
// watch (the server pushes change notices).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hid/backend.h"

namespace vq::hid::wire {

enum Op : BYTE {
  // client to server
  kEnumerate = 1,   // -> kReply: enumeration
  kOpen = 2,        // path, access -> kReply: error, info
  kSetFeature = 3,  // bytes -> kReply: error
  kGetFeature = 4,  // length, bytes -> kReply: error, bytes
  kWrite = 5,       // bytes -> kReply: error
  kRead = 6,        // sequence -> later kInput
  kCancelRead = 7,  // (no reply; the read's kInput follows)
  kWatch = 8,       // -> kReply once watching, then kNotice frames
  kControl = 9,     // argument list -> kReply: ok, text
  // server to client
  kReply = 0x80,
  kInput = 0x81,   // sequence, error, bytes
  kNotice = 0x82,  // change, name
};

constexpr std::size_t kMaxFrame = 16u << 20;

class Writer {
 public:
  explicit Writer(Op op) { U8(op); }
  Writer& U8(std::uint8_t v);
  Writer& U16(std::uint16_t v);
  Writer& U32(std::uint32_t v);
  Writer& U64(std::uint64_t v);
  Writer& Bytes(const BYTE* data, std::size_t n);
  Writer& Str(const std::string& s);
  Writer& WStr(const std::wstring& s);
  Writer& Info(const InterfaceInfo& info);
  const std::vector<BYTE>& data() const { return b_; }

 private:
  std::vector<BYTE> b_;
};

// Reads fields in order; any read past the end makes ok() false and gives zeros.
// Counts and lengths are checked against what is left of the frame before
// anything is sized by them.
class Reader {
 public:
  explicit Reader(const std::vector<BYTE>& frame) : p_(frame.data()), n_(frame.size()) {}
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::uint64_t U64();
  std::vector<BYTE> Bytes();
  std::string Str();
  std::wstring WStr();
  InterfaceInfo Info();
  // A count of items that follow, each at least minItemSize bytes long: a
  // count the rest of the frame cannot hold makes ok() false and gives 0.
  std::uint32_t Count(std::size_t minItemSize);
  bool ok() const { return ok_; }

 private:
  bool Take(std::size_t n);
  const BYTE* p_;
  std::size_t n_;
  std::size_t i_ = 0;
  bool ok_ = true;
};

bool SendFrame(int fd, const std::vector<BYTE>& frame);
// False at the end of the stream, on an error, and for a frame of length 0
// or above kMaxFrame.  The buffer grows with the bytes that arrive, not with
// the length a frame claims.
bool ReceiveFrame(int fd, std::vector<BYTE>* frame);

// Reads the frames of one connection, taking as many bytes per recv as have
// arrived: a small frame costs one call, not one for its length and one for
// its body.  Bytes of the next frame stay buffered for the next call.  The
// same limits as ReceiveFrame hold; a large frame's body grows with what
// arrives.  Used by one thread at a time.
class FrameReader {
 public:
  explicit FrameReader(int fd) : fd_(fd) {}
  bool Next(std::vector<BYTE>* frame);

 private:
  bool Fill();  // at least one more byte, or false
  int fd_;
  std::vector<BYTE> buf_ = std::vector<BYTE>(4096);
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};
// A connected stream socket, or -1.
int ConnectUnix(const std::string& path);

}  // namespace vq::hid::wire
