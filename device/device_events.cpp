#include "device/device_events.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/debug.h"
#include "platform/base/kernel.h"
#include "profile/profile_settings.h"

#ifndef THREAD_PRIORITY_NORMAL
#define THREAD_PRIORITY_NORMAL 0
#endif

HWND g_hMainWnd = nullptr;
CWinThread* g_pReaderThread = nullptr;

namespace {

// Set by EndEventReaderThread; the reader looks at it after every wake-up.
std::atomic<bool> g_bEndReader{false};

// The largest input report a HID collection can declare.
constexpr std::size_t kLargestInputReport = 0x10000;

}  // namespace

// ---- The queries of the start-up ---------------------------------------------------

void ReadFirmwareVersion() {
  CommandBlock block = {CMD_GET_FIRMWARE_VERSION, 0, 0, 0, 0, 0, 0, 0};
  SendCommand(block, TRUE);
  CString text;
  text.Format(L"FW version:%02x-%02x\n", block.c1, block.c2);
  OutputDebugStringW(text);
}

void GetFunctionOption() {
  CommandBlock block = {CMD_GET_FUNCTION_OPTION, 0, 0, 0, 0, 0, 0, 0};
  SendCommand(block, TRUE);
  g_DeviceState.m_abyFunctionOption[0] = block.c1;
  g_DeviceState.m_abyFunctionOption[1] = block.c2;
  g_DeviceState.m_abyFunctionOption[2] = block.c3;
  CString text;
  text.Format(
      L"GetFunctionOption\tRead function option:Buffer[0]%02x，Buffer[1]%02x，Buffer[2]%02x，Buffer[3]%02x，Buffer[4]%02x\n",
      block.c0, block.c1, block.c2, block.c3, block.c4);
  OutputDebugStringW(text);
}

// ---- The reader ------------------------------------------------------------------------

UINT EventReaderThread(LPVOID /*pParam*/) {
  // One buffer for the thread's life: a read abandoned on a handle a search
  // replaced may still land in it, so it never moves, and it holds the
  // longest report any collection can have.
  std::vector<BYTE> buffer(kLargestInputReport);
  for (;;) {
    ResetEvent(g_ovRead.hEvent);
    if (g_bEndReader) return 0;
    const HANDLE hDevice = g_hEventDevice.load();
    if (!g_bConnected || hDevice == INVALID_HANDLE_VALUE) {
      WaitForSingleObject(g_ovRead.hEvent, INFINITE);
      continue;
    }
    // The length is taken with the handle on every pass: a search that
    // opens the event collection later (or another one) brings its own.
    const DWORD nLength = g_nEventInputLength.load();
    DWORD nRead = 0;
    ReadFile(hDevice, buffer.data(), nLength, &nRead, &g_ovRead);
    WaitForSingleObject(g_ovRead.hEvent, INFINITE);
    if (g_bEndReader) return 0;
    if (!g_bConnected) continue;
    if (!GetOverlappedResult(hDevice, &g_ovRead, &nRead, TRUE)) continue;
    if (nRead < EVENT_REPORT_MIN_LENGTH) continue;  // too short to hold an event
    if (buffer[0] == EVENT_REPORT_ID && buffer[1] == EVENT_REPORT_MARK)
      SendMessageW(g_hMainWnd, WM_DEVICE_EVENT, buffer[2], buffer[3]);
  }
}

void EndEventReaderThread() {
  CWinThread* pThread = g_pReaderThread;
  if (!pThread) return;
  g_bEndReader = true;
  // A thread never let run is let run to see the request.  The reader
  // resets the event before each wait, so it is signalled until the thread
  // has gone; an event it is sending meanwhile is answered here.
  pThread->ResumeThread();
  for (;;) {
    SetEvent(g_ovRead.hEvent);
    const DWORD r = MsgWaitForMultipleObjects(1, &pThread->m_hThread, FALSE, 10, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) break;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  CloseHandle(pThread->m_hThread);
  pThread->m_hThread = nullptr;
  delete pThread;
  g_pReaderThread = nullptr;
  g_bEndReader = false;
}

void CloseOpenDialogs() {
  HWND hMain = FindWindowW(nullptr, MAIN_WINDOW_TITLE);
  if (!hMain) return;
  HWND hLower = GetWindow(hMain, GW_HWNDPREV);
  HWND hUpper = hLower ? GetWindow(hLower, GW_HWNDPREV) : nullptr;
  for (HWND hWnd : {hUpper, hLower}) {
    if (!hWnd) continue;
    DWORD processId = 0;
    GetWindowThreadProcessId(hWnd, &processId);
    if (processId == GetCurrentProcessId()) PostMessageW(hWnd, WM_CLOSE, 0, 0);
  }
}

// ---- The main window's part ----------------------------------------------------------------

BOOL StartDeviceLink(MainWindowLink& link) {
  g_hMainWnd = link.hWnd;

  const BOOL bFound = FindDevice();
  if (bFound) {
    g_DeviceState = {};
    g_bConnected = TRUE;
    ReadFirmwareVersion();
    GetFunctionOption();
  } else {
    g_bConnected = FALSE;
  }

  g_ovRead.Offset = 0;
  g_ovRead.OffsetHigh = 0;
  g_ovRead.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!g_ovRead.hEvent) {
    OutputDebugStringW(L"CreateEvent failed.");
    return FALSE;
  }

  g_pReaderThread =
      AfxBeginThread(EventReaderThread, link.hWnd, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
  if (g_pReaderThread) {
    // The thread object stays, for the arrivals that let it run.
    g_pReaderThread->m_bAutoDelete = FALSE;
    if (bFound) g_pReaderThread->ResumeThread();
  }

  DEV_BROADCAST_DEVICEINTERFACE_W& filter = *link.pDevFilter;
  std::memset(&filter, 0, sizeof(filter));
  filter.dbcc_size = sizeof(DEV_BROADCAST_DEVICEINTERFACE_W);
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = GUID_DEVINTERFACE_HID;
  link.hDevNotify = RegisterDeviceNotificationW(link.hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  if (!link.hDevNotify) {
    OutputDebugStringW(L"RegisterDeviceNotification failed!!!");
    return FALSE;
  }
  return TRUE;
}

namespace {

// The interface name of a notice, read no further than the notice's size.
std::wstring InterfaceName(const DEV_BROADCAST_HDR* pHeader) {
  constexpr std::size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  if (pHeader->dbch_size <= kNameOffset) return {};
  const auto* pInterface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(pHeader);
  const std::size_t nMax = (pHeader->dbch_size - kNameOffset) / sizeof(WCHAR);
  std::size_t n = 0;
  while (n < nMax && pInterface->dbcc_name[n]) ++n;
  return std::wstring(pInterface->dbcc_name, n);
}

bool Contains(const std::wstring& name, const wchar_t* ids) { return name.find(ids) != std::wstring::npos; }

void OnMouseArrival(MainWindowLink& link) {
  if (!FindDevice()) {
    CloseOpenDialogs();
    ShowWindow(link.hWnd, SW_HIDE);
    g_bConnected = FALSE;
    return;
  }
  PostMessageW(link.hWnd, WM_DEVICE_EVENT, DEVICE_EVENT_DETECTED, 0);
  g_bConnected = TRUE;
  g_DeviceState = {};
  CommandBlock block = {CMD_GET_ACTIVE_PROFILE, 0, 0, 0, 0, 0, 0, 0};
  SendCommand(block, TRUE);
  g_DeviceState.m_byActiveProfile = block.c1;
  g_Profile.m_byProfileNo = block.c1;
  if (link.LoadCurrentProfile) link.LoadCurrentProfile();
  if (link.LoadStrIni) link.LoadStrIni();
  if (g_pReaderThread) g_pReaderThread->ResumeThread();
  Shell_NotifyIconW(NIM_ADD, link.pTray);
}

void OnMouseRemoval(MainWindowLink& link) {
  if (FindDevice()) {
    g_bConnected = TRUE;
    return;
  }
  CloseOpenDialogs();
  OutputDebugStringW(L"The system did not detect the gaming mouse.");
  PostMessageW(link.hWnd, WM_DEVICE_EVENT, DEVICE_EVENT_LOST, 0);
  ShowWindow(link.hWnd, SW_HIDE);
  g_bConnected = FALSE;
  Shell_NotifyIconW(NIM_DELETE, link.pTray);
}

}  // namespace

BOOL OnDeviceChange(MainWindowLink& link, UINT nEventType, DWORD_PTR dwData) {
  const auto* pHeader = reinterpret_cast<const DEV_BROADCAST_HDR*>(dwData);
  if (!pHeader || pHeader->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return TRUE;
  if (nEventType == DBT_DEVICEARRIVAL) {
    const std::wstring name = InterfaceName(pHeader);
    if (Contains(name, L"VID_04d9&PID_a165") || Contains(name, L"VID_04D9&PID_A165")) OnMouseArrival(link);
  } else if (nEventType == DBT_DEVICEREMOVECOMPLETE) {
    const std::wstring name = InterfaceName(pHeader);
    if (Contains(name, L"Vid_04d9&Pid_a165") || Contains(name, L"VID_04D9&PID_A165")) OnMouseRemoval(link);
  }
  return TRUE;
}
