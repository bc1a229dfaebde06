// The in-system-programming library Update drives: load an image, connect
// to the microcontroller's boot loader, erase, program, verify and lock its
// flash page by page, and restart it.
//
// Results follow the library's convention: 0 is success, except LockAll,
// which returns non-zero when the flash is locked.  All calls belong to one
// thread (Update's UI thread).
//
// The image LoadProgdata accepts:
//   bytes 0..3  "VQIM"
//   byte  4     format version, 1
//   byte  5     number of areas, 3
//   bytes 6..11 the three area lengths, 16-bit big-endian
//   bytes 12..  the areas, one after the other; nothing follows them.
// Area 1 is the program data written to the flash; areas 2 and 3 travel
// with it.  GetChksum(n) is the 16-bit sum of the bytes of area n.
//
// The boot loader is reached through a Transport; by default the HID
// layer's device 04D9:8022 (simulated bus or hidraw).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct McuInfo {
  DWORD size;       // set to sizeof(McuInfo) (20) by the caller
  DWORD pageSize;   // bytes per flash page
  DWORD pageCount;  // pages of the program flash
  DWORD flashBase;
  DWORD chipId;
};

int LoadProgdata(const BYTE* image, DWORD length, BYTE** data1, WORD* length1, BYTE** data2, WORD* length2,
                 BYTE** data3, WORD* length3);
DWORD GetChksum(int area);
int ConnectToBootloader();
int GetMCUInfo(McuInfo* info);
int VerifyByPage(WORD page, int count, int area);      // 0 same, 1 differs, other: error
int BlankCheckByPage(WORD page, int count, int area);  // 0 erased, 1 holds data, other: error
void ExecuteProgramFrom(int code);                     // 0 boot loader, 2 user program
int EraseByPage(WORD page, int count, int area);
int PartialProgram(DWORD address, WORD length);  // from the loaded program data
int LockAll();
void SwitchToUserProgram();
void DisConnectBootloader();
// 0 when the page holds the program data's first bytes for it and erased
// flash after them, as a write of the page that stopped between two of its
// chunks leaves it; 1 when it does not; other: error.
int PartlyWrittenPage(WORD page, int area);

namespace vq::isp {

// Builds an image in the format above.
std::vector<std::uint8_t> BuildImage(const std::vector<std::uint8_t>& area1,
                                     const std::vector<std::uint8_t>& area2 = {},
                                     const std::vector<std::uint8_t>& area3 = {});

// 16-bit sum of bytes, GetChksum's checksum.
std::uint16_t Checksum16(const std::uint8_t* data, std::size_t length);

// One connection to a boot loader.
class Transport {
 public:
  virtual ~Transport() = default;
  // Finds and opens the boot loader; false when none is present.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Sends one request report and reads its reply; both are
  // wire::kReportLength bytes with byte 0 the report ID.  False when the
  // device is gone.
  virtual bool Exchange(const std::uint8_t* request, std::uint8_t* reply) = 0;
};

// The transport to use from the next ConnectToBootloader on; nullptr goes
// back to the HID layer's boot loader.
void SetTransport(std::shared_ptr<Transport> transport);

// The boot loader as the HID layer lists it (04D9:8022, usage page 0xFF00).
std::shared_ptr<Transport> MakeHidTransport();

// Forgets the loaded image and any connection (tests).
void ResetForTesting();

// Every call of the library's functions, as "Name(arg, ...)", while enabled.
void EnableCallLog(bool enable);
std::vector<std::string> TakeCallLog();

}  // namespace vq::isp
