// The device link's channel to the mouse: the search for its two HID
// collections and the handles kept on them, the command block and its
// reports, the two send primitives every device command goes through, and
// the table of every command byte the program sends.
//
// Everything here runs on the UI thread, except that the event reader
// thread reads g_bConnected, g_hEventDevice and g_nEventInputLength; those
// three are atomic.
#pragma once

#include <atomic>

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/hid/hid_api.h"

// ---- The mouse ------------------------------------------------------------------

constexpr USHORT MOUSE_VENDOR_ID = 0x04D9;
constexpr USHORT MOUSE_PRODUCT_ID = 0xA165;

// ---- Command table (c0 of the command block) ------------------------------------

constexpr BYTE CMD_SET_REPORT_RATE = 0x01;         // c1 = report interval 1, 2, 4 or 8
constexpr BYTE CMD_PRE_MACRO = 0x02;               // no parameters
constexpr BYTE CMD_SET_GUN_SEGMENT_LENGTH = 0x04;  // c1, c2 = low, high byte of length / 2; c5 = segment 0..3
constexpr BYTE CMD_FACTORY_RESET = 0x0B;           // c1 = 0x02
constexpr BYTE CMD_SET_LIGHTING = 0x0D;            // c1 = mode, c2 = level code, c3 = 0 or 2
constexpr BYTE CMD_SET_SENSITIVITY = 0x0E;         // c1 = X step x 20, c2 = Y step x 20
constexpr BYTE CMD_WRITE_COLORS = 0x10;            // c1 = 1, c2 = 24; 24 data bytes
constexpr BYTE CMD_WRITE_DPI_STAGES = 0x11;        // c1 = 6, c2 = 8; 8 data bytes
constexpr BYTE CMD_WRITE_KEY_MATRIX = 0x12;        // c1 = matrix + 1, c2 = 64; 64 data bytes
constexpr BYTE CMD_WRITE_MACRO_BLOCK = 0x13;       // c1 = block number, c2 = 128; 128 data bytes
constexpr BYTE CMD_GET_FIRMWARE_VERSION = 0x80;    // query; reply c1, c2
constexpr BYTE CMD_GET_ACTIVE_PROFILE = 0x82;      // query; reply c1
constexpr BYTE CMD_GET_FUNCTION_OPTION = 0x83;     // query; reply c1..c3

constexpr BYTE CMD_QUERY_BIT = 0x80;  // set in c0: the reply is read back into the block

// ---- Reports ------------------------------------------------------------------------

// c0 command, c1..c6 parameters (0 where unused), c7 checksum.
struct CommandBlock {
  BYTE c0;
  BYTE c1;
  BYTE c2;
  BYTE c3;
  BYTE c4;
  BYTE c5;
  BYTE c6;
  BYTE c7;
};
static_assert(sizeof(CommandBlock) == 8);

constexpr UINT COMMAND_REPORT_LENGTH = 9;  // report ID 0, c0..c7
constexpr UINT BULK_REPORT_LENGTH = 33;    // report ID 0, 32 data bytes
constexpr UINT BULK_BLOCK_SIZE = 32;
constexpr UINT REPORT_BUFFER_SIZE = 16;  // the senders' zeroed feature buffer

// 0xFF - (c0 + ... + c6), modulo 256: the complement of the 8-bit sum.
BYTE CommandChecksum(const CommandBlock& block);

// Fills a zeroed 16-byte buffer as the command report: byte 0 report ID 0,
// bytes 1..7 c0..c6, byte 8 the checksum (computed, whatever c7 holds).
// The inline senders build their reports with it and pass them to
// HidD_SetFeature(g_hCommandDevice, report, g_nFeatureLength).
void BuildCommandReport(const CommandBlock& block, BYTE report[REPORT_BUFFER_SIZE]);

// ---- Device state ----------------------------------------------------------------------

// One key matrix entry: e0 the entry type, e1..e3 its parameters.
struct ButtonEntry {
  BYTE e0;
  BYTE e1;
  BYTE e2;
  BYTE e3;
};
static_assert(sizeof(ButtonEntry) == 4);

// What the device link keeps about the connected mouse; cleared to zero
// whenever the mouse is found.
struct DeviceStateBlock {
  BYTE m_byActiveProfile;               // c1 of the CMD_GET_ACTIVE_PROFILE reply
  BYTE m_abyFunctionOption[3];          // c1..c3 of the CMD_GET_FUNCTION_OPTION reply
  BYTE m_byReportRateCode;              // staged for CMD_SET_REPORT_RATE by the full write
  ButtonEntry m_aKeyMatrixStaging[16];  // the key matrix being sent
};

extern DeviceStateBlock g_DeviceState;

// ---- Globals ------------------------------------------------------------------------------

extern HANDLE g_hCommandDevice;                  // the open command collection, or INVALID_HANDLE_VALUE
extern std::atomic<HANDLE> g_hEventDevice;       // the open event collection (overlapped reads), or invalid
extern USHORT g_nFeatureLength;                  // FeatureReportByteLength of the command collection (9)
extern std::atomic<USHORT> g_nEventInputLength;  // InputReportByteLength of the event collection
extern std::atomic<BOOL> g_bConnected;           // TRUE while the command collection is open
extern CString g_strDevicePath;                  // the interface the search is examining

// The event reader's OVERLAPPED; its event (made by the start-up, manual
// reset) is signalled by a search that has ended with the mouse found.
extern OVERLAPPED g_ovRead;

// ---- The channel -----------------------------------------------------------------------------

// Looks for the mouse's collections; 1 when the command collection is open.
BOOL FindDevice();

// Sends one command report and, with bRead, reads the reply back over
// c0..c7.  Then sleeps 10 ms.
void SendCommand(CommandBlock& block, BOOL bRead);

// Sends the command report, then the data as ceil(count / 32) bulk reports
// of 33 bytes (the last one zero-padded), sleeping 100 ms after each.
void SendBulkData(const CommandBlock& block, const BYTE* data, UINT count);

namespace vq {
// Closes the handles the channel holds (the event of g_ovRead included)
// and puts every global of this header back to its start value.  For tests.
void ResetDeviceLinkForTesting();
}  // namespace vq
