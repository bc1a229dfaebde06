// The device link's side of keeping the program in step with the mouse:
// the start-up queries, the event reader thread that turns the mouse's
// event reports into WM_DEVICE_EVENT, the WM_DEVICECHANGE handling of
// arrivals and removals, and the closing of dialogs left open over the main
// window when the mouse goes.
//
// The start-up duties and the device-change handler belong to the main
// window; it lends them what they need (MainWindowLink) and forwards its
// initialisation and its WM_DEVICECHANGE to them.  Both run on the UI
// thread.  The reader thread reaches the UI only by a cross-thread
// SendMessageW of WM_DEVICE_EVENT to g_hMainWnd, so it waits while the UI
// thread is busy (a full write, say) until the event has been handled.
#pragma once

#include <atomic>
#include <functional>

#include "device/hid_device.h"
#include "platform/base/types.h"
#include "platform/mfc/afxwin.h"
#include "platform/shell/tray.h"
#include "platform/user/dbt.h"

// ---- WM_DEVICE_EVENT ------------------------------------------------------------

constexpr UINT WM_DEVICE_EVENT = WM_USER + 1010;  // 0x7F2: wParam event type, lParam its value
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 1009;   // 0x7F1: the tray icon's callback message
constexpr UINT TRAY_ICON_ID = 128;                // uID of the tray icon

constexpr WPARAM DEVICE_EVENT_DPI_STAGE_1 = 1;  // types 1..3: lParam the new DPI stage 1..7
constexpr WPARAM DEVICE_EVENT_DPI_STAGE_2 = 2;
constexpr WPARAM DEVICE_EVENT_DPI_STAGE_3 = 3;
constexpr WPARAM DEVICE_EVENT_MACRO_KEY = 9;   // lParam the macro key number
constexpr WPARAM DEVICE_EVENT_DETECTED = 14;   // posted on an arrival that found the mouse
constexpr WPARAM DEVICE_EVENT_LOST = 15;       // posted on a removal that left no mouse

// An event report: byte 0 report ID 6, byte 1 7 (a device event), byte 2
// the type, byte 3 the value.  A report with fewer bytes is dropped.
constexpr BYTE EVENT_REPORT_ID = 6;
constexpr BYTE EVENT_REPORT_MARK = 7;
constexpr DWORD EVENT_REPORT_MIN_LENGTH = 4;

// The main window's title, the same in every language; CloseOpenDialogs
// finds the window by it.
inline constexpr const wchar_t* MAIN_WINDOW_TITLE = L"诺维克VQ318鼠标";

// ---- Globals ------------------------------------------------------------------------

extern HWND g_hMainWnd;               // the main window; set by the start-up before the first search
extern CWinThread* g_pReaderThread;   // the event reader thread; created suspended by the start-up

// ---- The queries of the start-up --------------------------------------------------

// CMD_GET_FIRMWARE_VERSION with read-back; writes "FW version:c1-c2".  The
// version is not kept.
void ReadFirmwareVersion();
// CMD_GET_FUNCTION_OPTION with read-back; c1..c3 of the reply go to
// g_DeviceState.m_abyFunctionOption.
void GetFunctionOption();

// ---- The reader -----------------------------------------------------------------------

// The reader thread's procedure (its parameter, the main window, is not
// used).  Reads one event report at a time from g_hEventDevice while the
// mouse is connected and sends each device event to g_hMainWnd; sits in its
// wait on g_ovRead's event while the mouse is absent.  Runs until the
// process ends or EndEventReaderThread.
UINT EventReaderThread(LPVOID pParam);

// Asks the reader thread to end and waits until it has (answering messages
// sent to this thread meanwhile), then deletes g_pReaderThread.  For the
// program's exit and for tests; nothing when there is no reader.
void EndEventReaderThread();

// Posts WM_CLOSE to the two windows directly above the main window in the
// z-order, the upper one first, each only when it exists and belongs to
// this process.
void CloseOpenDialogs();

// ---- The main window's part -------------------------------------------------------------

// What the main window lends its start-up duties and its device-change
// handler.
struct MainWindowLink {
  HWND hWnd = nullptr;                                 // the main window
  NOTIFYICONDATAW* pTray = nullptr;                    // its tray icon data (m_nidTray)
  DEV_BROADCAST_DEVICEINTERFACE_W* pDevFilter = nullptr;  // its notification filter (m_devFilter)
  std::function<void()> LoadCurrentProfile;           // the profile files' loads
  std::function<void()> LoadStrIni;
  HDEVNOTIFY hDevNotify = nullptr;                     // set by the start-up's registration
};

// The device link's duties in the main window's initialisation, in their
// order: g_hMainWnd, the search and the start-up queries, the read event,
// the reader thread, the registration for HID interface notifications.
// FALSE when the initialisation must end (the read event or the
// registration failed; the debug output says which).
BOOL StartDeviceLink(MainWindowLink& link);

// The main window's WM_DEVICECHANGE: arrivals and removals of the mouse's
// interfaces.  Always TRUE.
BOOL OnDeviceChange(MainWindowLink& link, UINT nEventType, DWORD_PTR dwData);
