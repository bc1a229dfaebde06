#include "app/MouseConfigurationDlg.h"

#include <cstdlib>

#include "app/MouseConfiguration.h"
#include "device/hid_device.h"

BEGIN_MESSAGE_MAP(CMouseConfigurationDlg, CDialog)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_DEVICECHANGE()
END_MESSAGE_MAP()

CMouseConfigurationDlg::CMouseConfigurationDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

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
