#include "app/main_window.h"

#include <cstdlib>

#include "app/application.h"
#include "device/hid_device.h"

BEGIN_MESSAGE_MAP(CMouseConfigurationDlg, CDialog)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_DEVICECHANGE()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

CMouseConfigurationDlg::CMouseConfigurationDlg(CWnd* pParent) : CDialog(IDD, pParent) {
  m_hIcon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

BOOL CMouseConfigurationDlg::OnInitDialog() {
  // 1. Default initialisation; the program icon, big and small.
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // The title, the same in every language; CloseOpenDialogs finds the
  // window by it.
  SetWindowTextW(vq::kMainWindowTitle);
  // g_hMainWnd, the search with the start-up queries, the read event, the
  // reader thread and the registration for HID interface notifications.
  if (!InitDeviceLink()) return FALSE;
  InitTrayIcon();
  return TRUE;
}

HCURSOR CMouseConfigurationDlg::OnQueryDragIcon() { return m_hIcon; }

int CMouseConfigurationDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
  GetProgramFolder();
  return 0;
}

void CMouseConfigurationDlg::OnDestroy() {
  CDialog::OnDestroy();
  // 1. The macro manager's window goes first (once the main window owns it).
  // 2. The device handles, each only when open.
  if (g_hCommandDevice != INVALID_HANDLE_VALUE) CloseHandle(g_hCommandDevice);
  HANDLE event = g_hEventDevice.load();
  if (event != INVALID_HANDLE_VALUE) CloseHandle(event);
  // 3. The tray icon is removed here (NIM_DELETE with m_nidTray) once the
  //    main window has one.
  // 4. The process ends with exit code 0; only the static destructors run.
  std::exit(0);
}
