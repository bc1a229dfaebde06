/*
 * Keeps the boot loader library's one state, a process-wide Library, and implements the exported
 * C-style calls over it. LoadProgdata parses an image into three byte areas; ConnectToBootloader
 * opens a Transport and reads the page geometry; the page, program and lock calls then turn into
 * request/reply exchanges through Call, with program bytes sent in kChunkSize pieces. Each
 * exported call takes the mutex, logs itself when the call log is on, and reads or changes the
 * shared state. Page calls need a connection, a non-zero page size from GetInfo and a loaded
 * image, and return 2 otherwise.
 */
#include "platform/isp/isp.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/isp/isp_protocol.h"

namespace vq::isp {
namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'Q', 'I', 'M'};
// Four magic bytes, version, area count and three 16-bit lengths: 4 + 1 + 1 + 6 = 12.
constexpr std::size_t kImageHeaderSize = 12;

struct Library {
  std::mutex mutex;  // the calls belong to one thread; this only keeps tests honest
  // Copies of the image's three areas; index 0 is the program data that write and verify send.
  std::vector<std::uint8_t> areas[3];
  bool loaded = false;
  // The transport SetTransport gave; when null, ConnectToBootloader makes a HID transport.
  std::shared_ptr<Transport> configured;
  std::shared_ptr<Transport> link;  // open while connected
  // The last GetInfo reply; all zero when unknown, which makes the page calls fail with 2.
  McuInfo info{};
  bool logging = false;
  std::vector<std::string> log;
};

Library& Lib() {
  // A function-local static, built on first use, so every call shares one Library.
  static Library lib;
  return lib;
}

void Log(Library& lib, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log(Library& lib, const char* format, ...) {
  if (!lib.logging) return;
  char text[96];
  va_list args;
  va_start(args, format);
  // Text longer than 95 characters is cut off by vsnprintf.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  lib.log.emplace_back(text);
}

// One request and its reply.  Returns the reply's status, kStatusNoReply
// when not connected or the device is gone.
std::uint8_t Call(Library& lib, const std::uint8_t* args, std::size_t argLength, std::uint8_t* data = nullptr,
                  std::size_t dataLength = 0) {
  if (!lib.link) return wire::kStatusNoReply;
  // Byte 0 of each report stays 0, the report ID; the request's opcode starts at byte 1.
  std::uint8_t request[wire::kReportLength] = {};
  std::uint8_t reply[wire::kReportLength] = {};
  // At most 64 argument bytes fit after the report ID; every caller passes at least the opcode.
  std::memcpy(request + 1, args, std::min(argLength, wire::kReportLength - 1));
  if (!lib.link->Exchange(request, reply)) return wire::kStatusNoReply;
  // A reply that does not echo the opcode counts as no reply.
  if (reply[1] != args[0]) return wire::kStatusNoReply;
  // Reply data starts after the report ID, echoed opcode and status, so at most 62 bytes are
  // copied.
  if (data) std::memcpy(data, reply + 3, std::min(dataLength, wire::kReportLength - 3));
  return reply[2];
}

bool ProgramRange(const Library& lib, std::uint64_t address, std::uint64_t length) {
  // Written so nothing can overflow: with 100 bytes loaded, address 90 and length 20 fail since 20
  // > 100 - 90; address 100 with length 0 passes.
  return lib.loaded && address <= lib.areas[0].size() && length <= lib.areas[0].size() - address;
}

// Sends [address, address + length) of the program data in chunks with the
// given opcode (with `erased`, bytes of erased flash instead); the first
// status other than OK ends it.
std::uint8_t SendProgramData(Library& lib, std::uint8_t opcode, std::uint32_t address, std::uint32_t length,
                             bool erased = false) {
  std::uint32_t done = 0;
  while (done < length) {
    // A length of 130 goes out as 56, 56 and 18 bytes.
    const std::uint32_t n = std::min<std::uint32_t>(wire::kChunkSize, length - done);
    // Opcode, 4-byte address, 1-byte length, then up to kChunkSize data bytes: at most 62, which
    // Call fits into one report.
    std::uint8_t args[6 + wire::kChunkSize];
    args[0] = opcode;
    wire::Put32(args + 1, address + done);
    args[5] = static_cast<std::uint8_t>(n);
    if (erased)
      std::memset(args + 6, 0xFF, n);
    else
      std::memcpy(args + 6, lib.areas[0].data() + address + done, n);
    const std::uint8_t status = Call(lib, args, 6 + n);
    if (status != wire::kStatusOk) return status;
    done += n;
  }
  return wire::kStatusOk;
}

std::uint8_t PageCall(Library& lib, std::uint8_t opcode, WORD page, int count, int area) {
  std::uint8_t args[6] = {opcode};
  wire::Put16(args + 1, page);
  // Put16 sends only the low 16 bits of count.
  wire::Put16(args + 3, static_cast<std::uint32_t>(count));
  args[5] = static_cast<std::uint8_t>(area);
  return Call(lib, args, sizeof args);
}

bool QueryInfo(Library& lib) {
  std::uint8_t data[16] = {};
  const std::uint8_t getInfo[1] = {wire::kGetInfo};
  if (Call(lib, getInfo, 1, data, sizeof data) != wire::kStatusOk) {
    lib.info = {};
    return false;
  }
  // Four little-endian 32-bit words: page size, page count, flash base, chip id; size is filled in
  // as GetMCUInfo's caller expects.
  lib.info = {sizeof(McuInfo), wire::Get32(data), wire::Get32(data + 4), wire::Get32(data + 8), wire::Get32(data + 12)};
  return true;
}

}  // namespace

std::uint16_t Checksum16(const std::uint8_t* data, std::size_t length) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) sum += data[i];
  // Unsigned wrap-around in sum leaves its low 16 bits right, so only they are kept: bytes 0xFF
  // and 0x02 give 0x0101.
  return static_cast<std::uint16_t>(sum);
}

std::vector<std::uint8_t> BuildImage(const std::vector<std::uint8_t>& area1, const std::vector<std::uint8_t>& area2,
                                     const std::vector<std::uint8_t>& area3) {
  std::vector<std::uint8_t> image(kMagic, kMagic + 4);
  image.push_back(1);
  image.push_back(3);
  for (const auto* area : {&area1, &area2, &area3}) {
    // Each area length goes high byte first, as LoadProgdata reads it.
    image.push_back(static_cast<std::uint8_t>(area->size() >> 8));
    image.push_back(static_cast<std::uint8_t>(area->size()));
  }
  for (const auto* area : {&area1, &area2, &area3}) image.insert(image.end(), area->begin(), area->end());
  return image;
}

void SetTransport(std::shared_ptr<Transport> transport) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  // Only a connect with no open link creates its transport from this.
  lib.configured = std::move(transport);
}

void ResetForTesting() {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  // The configured transport and the logging switch stay as they are.
  if (lib.link) lib.link->Close();
  lib.link.reset();
  for (auto& area : lib.areas) area.clear();
  lib.loaded = false;
  lib.info = {};
  lib.log.clear();
}

void EnableCallLog(bool enable) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  lib.logging = enable;
}

std::vector<std::string> TakeCallLog() {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  // Hands back the entries and leaves the log empty.
  return std::exchange(lib.log, {});
}

}  // namespace vq::isp

using vq::isp::Lib;
using vq::isp::Library;
namespace wire = vq::isp::wire;

int LoadProgdata(const BYTE* image, DWORD length, BYTE** data1, WORD* length1, BYTE** data2, WORD* length2,
                 BYTE** data3, WORD* length3) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "LoadProgdata(%u)", length);
  BYTE** data[3] = {data1, data2, data3};
  WORD* lengths[3] = {length1, length2, length3};
  for (int i = 0; i < 3; ++i) {
    // Outputs are cleared first, so any failure leaves null pointers and zero lengths.
    if (data[i]) *data[i] = nullptr;
    if (lengths[i]) *lengths[i] = 0;
  }
  lib.loaded = false;
  for (auto& area : lib.areas) area.clear();
  if (!image || length < vq::isp::kImageHeaderSize || std::memcmp(image, vq::isp::kMagic, 4) != 0 || image[4] != 1 ||
      image[5] != 3)
    return 1;
  std::size_t sizes[3];
  std::size_t total = vq::isp::kImageHeaderSize;
  for (int i = 0; i < 3; ++i) {
    sizes[i] = (static_cast<std::size_t>(image[6 + 2 * i]) << 8) | image[7 + 2 * i];
    total += sizes[i];
  }
  // The areas must fill the image exactly: lengths 0x0100, 0x0010 and 0 need 12 + 256 + 16 = 284
  // bytes.
  if (total != length) return 1;
  const BYTE* p = image + vq::isp::kImageHeaderSize;
  for (int i = 0; i < 3; ++i) {
    lib.areas[i].assign(p, p + sizes[i]);
    p += sizes[i];
  }
  lib.loaded = true;
  for (int i = 0; i < 3; ++i) {
    // The pointers address the library's own copies, replaced by the next LoadProgdata or
    // ResetForTesting; an empty area gives null.
    if (data[i]) *data[i] = lib.areas[i].empty() ? nullptr : lib.areas[i].data();
    if (lengths[i]) *lengths[i] = static_cast<WORD>(sizes[i]);
  }
  return 0;
}

DWORD GetChksum(int area) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "GetChksum(%d)", area);
  // 0 also for no image or an area outside 1..3; area n is areas[n - 1].
  if (!lib.loaded || area < 1 || area > 3) return 0;
  const auto& bytes = lib.areas[area - 1];
  return vq::isp::Checksum16(bytes.data(), bytes.size());
}

int ConnectToBootloader() {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "ConnectToBootloader()");
  if (!lib.link) {
    // An already open link is reused and only sent a new connect.
    std::shared_ptr<vq::isp::Transport> transport = lib.configured ? lib.configured : vq::isp::MakeHidTransport();
    if (!transport || !transport->Open()) return 1;
    lib.link = std::move(transport);
  }
  const std::uint8_t connect[1] = {wire::kConnect};
  // A refused connect closes the link, so the next attempt opens the transport again.
  if (vq::isp::Call(lib, connect, 1) != wire::kStatusOk) {
    lib.link->Close();
    lib.link.reset();
    return 1;
  }
  // The page geometry the page calls work in; GetMCUInfo asks again.
  vq::isp::QueryInfo(lib);
  return 0;
}

int GetMCUInfo(McuInfo* info) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "GetMCUInfo()");
  // The caller must set size to sizeof(McuInfo) before the call.
  if (!info || info->size != sizeof(McuInfo)) return 1;
  if (!vq::isp::QueryInfo(lib)) return 1;
  *info = lib.info;
  return 0;
}

namespace {

// VerifyByPage and BlankCheckByPage: the pages against the program data or
// against erased flash.
int ComparePages(Library& lib, WORD page, int count, int area, bool erased) {
  // Page 3 with 512-byte pages starts at byte 1536; 64-bit products cannot wrap before
  // ProgramRange checks them.
  const std::uint64_t address = static_cast<std::uint64_t>(page) * lib.info.pageSize;
  const std::uint64_t length = static_cast<std::uint64_t>(count) * lib.info.pageSize;
  if (!lib.link || area != wire::kProgramArea || count < 1 || lib.info.pageSize == 0 ||
      !vq::isp::ProgramRange(lib, address, length))
    return 2;
  // The program area holds at most 65535 bytes, so after the range check the casts keep the
  // values.
  switch (vq::isp::SendProgramData(lib, wire::kVerify, static_cast<std::uint32_t>(address),
                                   static_cast<std::uint32_t>(length), erased)) {
    case wire::kStatusOk: return 0;
    case wire::kStatusDiffers: return 1;
    default: return 2;
  }
}

}  // namespace

int VerifyByPage(WORD page, int count, int area) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "VerifyByPage(%u, %d, %d)", page, count, area);
  return ComparePages(lib, page, count, area, false);
}

int BlankCheckByPage(WORD page, int count, int area) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "BlankCheckByPage(%u, %d, %d)", page, count, area);
  return ComparePages(lib, page, count, area, true);
}

int PartlyWrittenPage(WORD page, int area) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "PartlyWrittenPage(%u, %d)", page, area);
  const std::uint64_t address = static_cast<std::uint64_t>(page) * lib.info.pageSize;
  const std::uint64_t length = lib.info.pageSize;
  if (!lib.link || area != wire::kProgramArea || length == 0 || !vq::isp::ProgramRange(lib, address, length)) return 2;
  // The written chunks, from the page's start: as many as match the data.
  std::uint64_t written = 0;
  while (written < length) {
    // A 128-byte page is checked in chunks of 56, 56 and 16; the first chunk that differs ends the
    // walk.
    const std::uint64_t n = std::min<std::uint64_t>(wire::kChunkSize, length - written);
    const std::uint8_t status = vq::isp::SendProgramData(
        lib, wire::kVerify, static_cast<std::uint32_t>(address + written), static_cast<std::uint32_t>(n));
    if (status == wire::kStatusDiffers) break;
    if (status != wire::kStatusOk) return 2;
    written += n;
  }
  if (written == 0 || written == length) return 1;  // nothing of it written, or all of it: not a stopped write
  // The rest is erased.
  switch (vq::isp::SendProgramData(lib, wire::kVerify, static_cast<std::uint32_t>(address + written),
                                   static_cast<std::uint32_t>(length - written), true)) {
    case wire::kStatusOk: return 0;
    case wire::kStatusDiffers: return 1;
    default: return 2;
  }
}

void ExecuteProgramFrom(int code) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "ExecuteProgramFrom(%d)", code);
  const std::uint8_t args[2] = {wire::kExecute, static_cast<std::uint8_t>(code)};
  // The reply status is not looked at.
  vq::isp::Call(lib, args, sizeof args);
}

int EraseByPage(WORD page, int count, int area) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "EraseByPage(%u, %d, %d)", page, count, area);
  // Range checks are left to the boot loader; any status other than OK, including no link, gives
  // 1.
  return vq::isp::PageCall(lib, wire::kErase, page, count, area) == wire::kStatusOk ? 0 : 1;
}

int PartialProgram(DWORD address, WORD length) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "PartialProgram(0x%04X, %u)", address, length);
  // address and length are byte offsets into the loaded program data.
  if (!lib.link || !vq::isp::ProgramRange(lib, address, length)) return 1;
  return vq::isp::SendProgramData(lib, wire::kWrite, address, length) == wire::kStatusOk ? 0 : 1;
}

int LockAll() {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "LockAll()");
  const std::uint8_t args[1] = {wire::kLock};
  // The opposite convention: 1 when the boot loader answered OK, 0 otherwise.
  return vq::isp::Call(lib, args, 1) == wire::kStatusOk ? 1 : 0;
}

void SwitchToUserProgram() {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "SwitchToUserProgram()");
  const std::uint8_t args[1] = {wire::kReset};
  // The link stays open; DisConnectBootloader closes it.
  vq::isp::Call(lib, args, 1);
}

void DisConnectBootloader() {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  vq::isp::Log(lib, "DisConnectBootloader()");
  if (!lib.link) return;
  const std::uint8_t args[1] = {wire::kDisconnect};
  // The reply is ignored; the link is closed whatever it says.
  vq::isp::Call(lib, args, 1);
  lib.link->Close();
  lib.link.reset();
  // Clearing the geometry makes later page calls return 2 until the next connect.
  lib.info = {};
}
