// The device link's side of keeping the program in step with the mouse:
// the start-up queries and the event reader thread that decodes the
// mouse's event reports.
//
// The reader hands each device event to the main window through
// DeviceEventView, whose one call returns once the UI thread has handled
// the event (the main window answers it with a cross-thread SendMessageW of
// WM_DEVICE_EVENT to g_hMainWnd), so the reader waits while the UI thread is
// busy (a full write, say).  Starting the thread, the WM_DEVICECHANGE
// handling and the tray are the main window's (app/main_window_device.cpp).
#pragma once

#include <optional>

#include "device/hid_device.h"
#include "platform/base/types.h"

// ---- Device events (wParam of WM_DEVICE_EVENT) -----------------------------------

constexpr WPARAM DEVICE_EVENT_DPI_STAGE_1 = 1;  // types 1..3: lParam the new DPI stage 1..7
constexpr WPARAM DEVICE_EVENT_DPI_STAGE_2 = 2;
constexpr WPARAM DEVICE_EVENT_DPI_STAGE_3 = 3;
constexpr WPARAM DEVICE_EVENT_MACRO_KEY = 9;  // lParam the macro key number
constexpr WPARAM DEVICE_EVENT_DETECTED = 14;  // posted on an arrival that found the mouse
constexpr WPARAM DEVICE_EVENT_LOST = 15;      // posted on a removal that left no mouse

// An event report: byte 0 report ID 6, byte 1 7 (a device event), byte 2
// the type, byte 3 the value.  A report with fewer bytes is dropped.
constexpr BYTE EVENT_REPORT_ID = 6;
constexpr BYTE EVENT_REPORT_MARK = 7;
constexpr DWORD EVENT_REPORT_MIN_LENGTH = 4;

namespace vq {

// The device event an input report carries.
struct DeviceEventReport {
  BYTE type;
  BYTE value;
};
// The event of a report of `length` bytes read from the event collection:
// nothing for a report that is not a device event or is too short to hold
// one (nothing is read past `length`).
std::optional<DeviceEventReport> DecodeEventReport(const BYTE* report, DWORD length);

// Where the reader thread hands the device events: the main window.
class DeviceEventView {
 public:
  virtual ~DeviceEventView() = default;
  // Called on the reader thread; returns once the event has been handled.
  virtual void DeliverDeviceEvent(BYTE type, BYTE value) = 0;
};

}  // namespace vq

// ---- The queries of the start-up --------------------------------------------------

// CMD_GET_FIRMWARE_VERSION with read-back; writes "FW version:c1-c2".  The
// version is not kept.
void ReadFirmwareVersion();
// CMD_GET_FUNCTION_OPTION with read-back; c1..c3 of the reply go to
// g_DeviceState.m_abyFunctionOption.
void GetFunctionOption();

// ---- The reader -----------------------------------------------------------------------

// The reader thread's procedure; its parameter is the main window as its
// vq::DeviceEventView.  Reads one event report at a time from
// g_hEventDevice while the mouse is connected and hands each device event
// to the view; sits in its wait on g_ovRead's event while the mouse is
// absent.  Runs until the process ends or vq::AskEventReaderToEnd.
UINT EventReaderThread(LPVOID pParam);

namespace vq {
// Asks the reader to end: it returns at its next wake-up, which this call
// brings about once by signalling g_ovRead's event (the caller signals it
// again while it waits, as the reader resets it before each wait).  For the
// program's exit and for tests.
void AskEventReaderToEnd();
// The reader has ended: a later reader runs until asked again.
void EventReaderEnded();
}  // namespace vq
