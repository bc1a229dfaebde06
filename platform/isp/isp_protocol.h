// The wire protocol between the ISP functions (isp.h) and the boot loader:
// one feature report out (the request), one feature report in (its reply).
// Shared by the ISP layer and the simulated boot loader.
//
// Request, after report ID 0: opcode, then its arguments.
// Reply, after report ID 0: the opcode again, a status, then data.
// Numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vq::isp {

// The boot loader on the bus: its ids and the usage page of its collection.
constexpr std::uint16_t kBootLoaderVendorId = 0x04D9;
constexpr std::uint16_t kBootLoaderProductId = 0x8022;
constexpr std::uint16_t kBootLoaderUsagePage = 0xFF00;

}  // namespace vq::isp

namespace vq::isp::wire {

// Feature report length of the boot loader, report-ID byte included.
constexpr std::size_t kReportLength = 65;
// Data bytes one write or verify request carries.
constexpr std::size_t kChunkSize = 56;

enum Opcode : std::uint8_t {
  kConnect = 0x01,  // -> status
  kGetInfo = 0x02,  // -> page size, page count, flash base, chip id (4 bytes each)
  kErase = 0x03,    // page (2), count (2), area (1)
  kWrite = 0x04,    // address (4), length (1), data
  kVerify = 0x05,   // address (4), length (1), data -> kStatusOk or kStatusDiffers
  kLock = 0x06,
  kExecute = 0x07,  // code (1): where the next reset starts
  kReset = 0x08,    // restart; the boot loader leaves the bus
  kDisconnect = 0x09,
};

enum Status : std::uint8_t {
  kStatusOk = 0x00,
  kStatusFailed = 0x01,
  kStatusDiffers = 0x01,
  kStatusBadRequest = 0xFD,
  kStatusNotConnected = 0xFE,
  kStatusNoReply = 0xFF,
};

// Codes of kExecute.
constexpr std::uint8_t kRunBootLoader = 0;
constexpr std::uint8_t kRunUserProgram = 2;

// Area argument of erase and verify: the program flash.
constexpr std::uint8_t kProgramArea = 0;

constexpr std::uint32_t kChipId = 0x00318550;

inline void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}
inline std::uint32_t Get16(const std::uint8_t* p) { return p[0] | (static_cast<std::uint32_t>(p[1]) << 8); }
inline std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

}  // namespace vq::isp::wire
