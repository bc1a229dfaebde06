// The main window's part in keeping the program in step with the mouse:
// the device link's duties in its initialisation, the reader thread it
// starts, its WM_DEVICECHANGE, and the closing of dialogs left open over it
// when the mouse goes.  The channel and the reader's decoding are the
// device link's (device/hid_device.h, device/device_events.h).
#include <cstddef>
#include <cstring>
#include <string>

#include "app/main_window.h"
#include "device/hid_device.h"
#include "platform/base/debug.h"
#include "platform/base/kernel.h"
#include "platform/hid/hid_api.h"
#include "profile/profile_settings.h"

void CMouseConfigurationDlg::DeviceEventViewAdapter::DeliverDeviceEvent(BYTE type, BYTE value) {
  ::SendMessageW(g_hMainWnd, WM_DEVICE_EVENT, type, value);
}

BOOL CMouseConfigurationDlg::InitDeviceLink() {
  g_hMainWnd = m_hWnd;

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

  // The parameter is this window as the reader sees it.
  vq::DeviceEventView* pView = &m_deviceEventView;
  g_pReaderThread = AfxBeginThread(EventReaderThread, pView, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
  if (g_pReaderThread) {
    // The thread object stays, for the arrivals that let it run.
    g_pReaderThread->m_bAutoDelete = FALSE;
    if (bFound) g_pReaderThread->ResumeThread();
  }

  std::memset(&m_devFilter, 0, sizeof(m_devFilter));
  m_devFilter.dbcc_size = sizeof(DEV_BROADCAST_DEVICEINTERFACE_W);
  m_devFilter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  m_devFilter.dbcc_classguid = GUID_DEVINTERFACE_HID;
  m_hDevNotify = RegisterDeviceNotificationW(m_hWnd, &m_devFilter, DEVICE_NOTIFY_WINDOW_HANDLE);
  if (!m_hDevNotify) {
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

}  // namespace

BOOL CMouseConfigurationDlg::OnDeviceChange(UINT nEventType, DWORD_PTR dwData) {
  const auto* pHeader = reinterpret_cast<const DEV_BROADCAST_HDR*>(dwData);
  if (!pHeader || pHeader->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return TRUE;
  if (nEventType == DBT_DEVICEARRIVAL) {
    const std::wstring name = InterfaceName(pHeader);
    if (Contains(name, L"VID_04d9&PID_a165") || Contains(name, L"VID_04D9&PID_A165")) OnMouseArrival();
  } else if (nEventType == DBT_DEVICEREMOVECOMPLETE) {
    const std::wstring name = InterfaceName(pHeader);
    if (Contains(name, L"Vid_04d9&Pid_a165") || Contains(name, L"VID_04D9&PID_A165")) OnMouseRemoval();
  }
  return TRUE;
}

void CMouseConfigurationDlg::OnMouseArrival() {
  if (!FindDevice()) {
    CloseOpenDialogs();
    ShowWindow(SW_HIDE);
    g_bConnected = FALSE;
    return;
  }
  ::PostMessageW(m_hWnd, WM_DEVICE_EVENT, DEVICE_EVENT_DETECTED, 0);
  g_bConnected = TRUE;
  g_DeviceState = {};
  CommandBlock block = {CMD_GET_ACTIVE_PROFILE, 0, 0, 0, 0, 0, 0, 0};
  SendCommand(block, TRUE);
  g_DeviceState.m_byActiveProfile = block.c1;
  g_Profile.m_byProfileNo = block.c1;
  LoadCurrentProfile();
  LoadStrIni();
  // The record read again is the current profile's own: an import made
  // since the list opened is no longer in memory to be kept.
  g_bJustImported = FALSE;
  g_nJustImportedProfile = -1;
  if (g_pReaderThread) g_pReaderThread->ResumeThread();
  // The tray data still holds the last balloon (after a removal, its "did
  // not detect" warning): the icon comes back without it, the arrival's own
  // balloon follows.
  NOTIFYICONDATAW nidAdd = m_nidTray;
  nidAdd.uFlags &= ~NIF_INFO;
  Shell_NotifyIconW(NIM_ADD, &nidAdd);
}

void CMouseConfigurationDlg::OnMouseRemoval() {
  if (FindDevice()) {
    g_bConnected = TRUE;
    return;
  }
  CloseOpenDialogs();
  OutputDebugStringW(L"The system did not detect the gaming mouse.");
  ::PostMessageW(m_hWnd, WM_DEVICE_EVENT, DEVICE_EVENT_LOST, 0);
  ShowWindow(SW_HIDE);
  g_bConnected = FALSE;
  Shell_NotifyIconW(NIM_DELETE, &m_nidTray);
}

void CloseOpenDialogs() {
  HWND hMain = FindWindowW(nullptr, vq::kMainWindowTitle);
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

void vq::EndEventReaderThread() {
  CWinThread* pThread = g_pReaderThread;
  if (!pThread) return;
  vq::AskEventReaderToEnd();
  // A thread never let run is let run to see the request.  The reader
  // resets the event before each wait, so it is signalled until the thread
  // has gone; an event it is sending meanwhile is answered here.  Whether
  // the thread has gone is asked of its handle itself on every pass: the
  // wait below also returns for a message posted to this thread (a device
  // change answered here posts one), which stays queued for the caller.
  pThread->ResumeThread();
  for (;;) {
    SetEvent(g_ovRead.hEvent);
    if (WaitForSingleObject(pThread->m_hThread, 0) != WAIT_TIMEOUT) break;
    const DWORD r = MsgWaitForMultipleObjects(1, &pThread->m_hThread, FALSE, 10, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) break;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  CloseHandle(pThread->m_hThread);
  pThread->m_hThread = nullptr;
  delete pThread;
  g_pReaderThread = nullptr;
  vq::EventReaderEnded();
}
