// The main window's tray icon.
#include <cwchar>
#include <iterator>

#include "app/main_window.h"
#include "device/hid_device.h"
#include "texts/ui_text_table.h"

// The icon is added, and taken away again at once when there is no mouse;
// the arrival of the mouse adds it again with the same data.
void CMouseConfigurationDlg::InitTrayIcon() {
  m_nidTray.cbSize = NOTIFYICONDATAW_V3_SIZE;
  m_nidTray.hWnd = m_hWnd;
  m_nidTray.uID = TRAY_ICON_ID;
  m_nidTray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nidTray.uCallbackMessage = WM_TRAY_NOTIFY;
  m_nidTray.hIcon = m_hIcon;
  std::wcsncpy(m_nidTray.szTip, g_UiTextTable[UI_TEXT_TRAY_TIP], std::size(m_nidTray.szTip) - 1);
  Shell_NotifyIconW(NIM_ADD, &m_nidTray);
  if (!g_bConnected) Shell_NotifyIconW(NIM_DELETE, &m_nidTray);
}
