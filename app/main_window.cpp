#include "app/main_window.h"

#include <cstdlib>
#include <cstring>

#include "app/application.h"
#include "device/hid_device.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

namespace {

// The code page of the Windows that speaks the interface language: ini
// files from there (an exported profile, a record.ini) are written in it.
UINT IniCodePageOfLanguage(const CString& strLanguage) {
  switch (UiLanguageOfCode(strLanguage)) {
    case UI_LANG_CHS: return 936;
    case UI_LANG_CHT: return 950;
    default: return 1252;
  }
}

}  // namespace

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
  // The current profile, and the copy that Cancel goes back to.
  LoadCurrentProfile();
  std::memcpy(&g_ProfileBackup, &g_Profile, sizeof g_Profile);
  // The language, from the current strings file, once per run.
  WCHAR szLanguage[1024];
  GetPrivateProfileStringW(L"Skins", L"Lan", nullptr, szLanguage, 1024, g_strCurStrIni);
  AppState().m_strLanguage = szLanguage;
  g_UiTextTable.LoadUiTextTable(AppState().m_strLanguage);
  vq::SetIniLegacyCodePage(IniCodePageOfLanguage(AppState().m_strLanguage));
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
