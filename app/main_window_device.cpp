// The main window's part in keeping the program in step with the mouse:
// its initialisation as far as the device link and the tray icon go, and
// its WM_DEVICECHANGE.  The device link does the work (device_events.h);
// the window lends it its handle, its tray icon data and its filter.
#include <cstring>
#include <cwchar>

#include "app/MouseConfigurationDlg.h"
#include "app/texts/ui_text_table.h"
#include "device/device_events.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"

namespace {

// The code page of the Windows that speaks the interface language: ini
// files from there (an exported profile, a record.ini) are written in it.
UINT IniCodePageOfLanguage(const CString& strLanguage) {
  switch (UiLanguageOfCode(strLanguage)) {
    case UI_LANG_CHS:
      return 936;
    case UI_LANG_CHT:
      return 950;
    default:
      return 1252;
  }
}

}  // namespace

BOOL CMouseConfigurationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The title, the same in every language; CloseOpenDialogs finds the
  // window by it.
  SetWindowTextW(MAIN_WINDOW_TITLE);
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

// g_hMainWnd, the search with the start-up queries, the read event, the
// reader thread and the registration for HID interface notifications.
BOOL CMouseConfigurationDlg::InitDeviceLink() {
  m_deviceLink.hWnd = m_hWnd;
  m_deviceLink.pTray = &m_nidTray;
  m_deviceLink.pDevFilter = &m_devFilter;
  m_deviceLink.LoadCurrentProfile = [this] { LoadCurrentProfile(); };
  m_deviceLink.LoadStrIni = [this] { LoadStrIni(); };
  return StartDeviceLink(m_deviceLink);
}

// The icon is added, and taken away again at once when there is no mouse;
// the arrival of the mouse adds it again with the same data.
void CMouseConfigurationDlg::InitTrayIcon() {
  m_nidTray.cbSize = NOTIFYICONDATAW_V3_SIZE;
  m_nidTray.hWnd = m_hWnd;
  m_nidTray.uID = TRAY_ICON_ID;
  m_nidTray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nidTray.uCallbackMessage = WM_TRAY_NOTIFY;
  m_nidTray.hIcon = nullptr;
  std::wcsncpy(m_nidTray.szTip, g_UiTextTable[6], std::size(m_nidTray.szTip) - 1);
  Shell_NotifyIconW(NIM_ADD, &m_nidTray);
  if (!g_bConnected) Shell_NotifyIconW(NIM_DELETE, &m_nidTray);
}

BOOL CMouseConfigurationDlg::OnDeviceChange(UINT nEventType, DWORD_PTR dwData) {
  return ::OnDeviceChange(m_deviceLink, nEventType, dwData);
}
