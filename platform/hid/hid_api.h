// The Win32-shaped HID surface: SetupAPI device-interface enumeration, the
// HID class functions, and the file functions on device-interface paths.
//
// Names, structures and constant values are those of the Windows API.  The
// calls are served by the backend of backend.h (hidraw, or the simulated
// bus); program code sees only this surface.
//
// Handles from CreateFileW are kernel handles of the base layer: they are
// closed with CloseHandle, which also ends a pending read on them.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/kernel.h"
#include "platform/base/types.h"

// ---- The HID interface class -----------------------------------------------

// {4D1E55B2-F16F-11CF-88CB-001111000030}
inline constexpr GUID GUID_DEVINTERFACE_HID = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// ---- Error codes not in the base set -------------------------------------

#define ERROR_OPERATION_ABORTED 995u
#define ERROR_INVALID_USER_BUFFER 1784u
#define ERROR_BUSY 170u

// ---- SetupAPI --------------------------------------------------------------

#define DIGCF_DEFAULT 0x00000001u
#define DIGCF_PRESENT 0x00000002u
#define DIGCF_ALLCLASSES 0x00000004u
#define DIGCF_PROFILE 0x00000008u
#define DIGCF_DEVICEINTERFACE 0x00000010u

#define SPINT_ACTIVE 0x00000001u
#define SPINT_DEFAULT 0x00000002u
#define SPINT_REMOVED 0x00000004u

struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
using PSP_DEVINFO_DATA = SP_DEVINFO_DATA*;

struct SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize;
  GUID InterfaceClassGuid;
  DWORD Flags;
  ULONG_PTR Reserved;
};
using PSP_DEVICE_INTERFACE_DATA = SP_DEVICE_INTERFACE_DATA*;

// cbSize must be sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W); the path runs on
// past the end of the structure into the caller's buffer.
struct SP_DEVICE_INTERFACE_DETAIL_DATA_W {
  DWORD cbSize;
  WCHAR DevicePath[1];
};
using PSP_DEVICE_INTERFACE_DETAIL_DATA_W = SP_DEVICE_INTERFACE_DETAIL_DATA_W*;

using PDWORD = DWORD*;

// A snapshot of the present device interfaces of the class (only the HID
// class with DIGCF_DEVICEINTERFACE is known).  INVALID_HANDLE_VALUE on failure.
HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR enumerator, HWND parent, DWORD flags);
// FALSE with ERROR_NO_MORE_ITEMS past the end of the snapshot.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA devInfo, const GUID* interfaceClassGuid,
                                 DWORD memberIndex, PSP_DEVICE_INTERFACE_DATA interfaceData);
// With no buffer (or too small a one): FALSE, ERROR_INSUFFICIENT_BUFFER and
// the size needed in *requiredSize.
BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA interfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize, PDWORD requiredSize,
                                      PSP_DEVINFO_DATA devInfo);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);

// ---- HID class -------------------------------------------------------------

using NTSTATUS = LONG;
using USAGE = USHORT;

#define HIDP_STATUS_SUCCESS (static_cast<NTSTATUS>(0x00110000))
#define HIDP_STATUS_INVALID_PREPARSED_DATA (static_cast<NTSTATUS>(0xC0110001u))

struct HIDD_ATTRIBUTES {
  ULONG Size;
  USHORT VendorID;
  USHORT ProductID;
  USHORT VersionNumber;
};
using PHIDD_ATTRIBUTES = HIDD_ATTRIBUTES*;

struct HIDP_CAPS {
  USAGE Usage;
  USAGE UsagePage;
  USHORT InputReportByteLength;
  USHORT OutputReportByteLength;
  USHORT FeatureReportByteLength;
  USHORT Reserved[17];
  USHORT NumberLinkCollectionNodes;
  USHORT NumberInputButtonCaps;
  USHORT NumberInputValueCaps;
  USHORT NumberInputDataIndices;
  USHORT NumberOutputButtonCaps;
  USHORT NumberOutputValueCaps;
  USHORT NumberOutputDataIndices;
  USHORT NumberFeatureButtonCaps;
  USHORT NumberFeatureValueCaps;
  USHORT NumberFeatureDataIndices;
};
using PHIDP_CAPS = HIDP_CAPS*;

struct _HIDP_PREPARSED_DATA;
using PHIDP_PREPARSED_DATA = _HIDP_PREPARSED_DATA*;

void HidD_GetHidGuid(LPGUID hidGuid);
// Work on any handle of the interface, the access-0 probe included.
BOOLEAN HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes);
BOOLEAN HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData);
BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData);
NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities);
// Byte 0 of the buffer is the report ID (0 for a device without IDs); the
// length is passed to the device as it is.  Need a handle opened for
// reading and writing.
BOOLEAN HidD_SetFeature(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength);
BOOLEAN HidD_GetFeature(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength);

// ---- Files on device-interface paths ----------------------------------------

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_FLAG_OVERLAPPED 0x40000000u

#define STATUS_PENDING 0x00000103u

struct OVERLAPPED {
  ULONG_PTR Internal;      // status: STATUS_PENDING while the operation runs
  ULONG_PTR InternalHigh;  // bytes transferred
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;  // set when the operation completes
};
using LPOVERLAPPED = OVERLAPPED*;

// Opens a HID device-interface path as SetupDiGetDeviceInterfaceDetailW
// gives it (compared without regard to case).  Access 0 gives a probe
// handle, good for attributes and caps only.  Other paths fail with
// ERROR_FILE_NOT_FOUND: files are not opened through this layer.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Reads one input report.  The buffer must hold InputReportByteLength bytes;
// a report comes back as exactly that many bytes (a shorter one is padded
// with zeros), byte 0 being its report ID.
// On a handle opened with FILE_FLAG_OVERLAPPED and an OVERLAPPED given: the
// event is reset, and either the read completes at once (TRUE) or it stays
// pending (FALSE, ERROR_IO_PENDING) until a report arrives, the handle is
// closed, CancelIo is called or the device goes away; then Internal and
// InternalHigh are set and the event is signalled.  One read is pending per
// handle: starting another abandons the first (it completes as aborted).
// Buffer and OVERLAPPED must stay valid until the read completes; a read is
// complete once CloseHandle or CancelIo has returned.
// Without FILE_FLAG_OVERLAPPED the call waits for the report.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
// Sends one output report, synchronously (an OVERLAPPED given on an
// overlapped handle is completed before the call returns).
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);
// The outcome of an overlapped read, read from the OVERLAPPED itself, so it
// also works after the handle was closed.  With wait, waits on its event
// while the read is pending; a read still pending after the event was
// signalled by someone else gives FALSE with ERROR_IO_INCOMPLETE.
BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait);
// Ends the pending read of the handle (it completes as aborted).
BOOL CancelIo(HANDLE file);

inline bool HasOverlappedIoCompleted(const OVERLAPPED* ov) {
  return static_cast<DWORD>(ov->Internal) != STATUS_PENDING;
}
