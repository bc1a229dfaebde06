// The main window's tray icon: added at start (and taken away again at
// once without a mouse), its double click bringing the window back, its
// right click offering "Exit".
#include <cwchar>
#include <iterator>

#include "app/main_window.h"
#include "controls/ex_menu.h"
#include "device/hid_device.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

void CMouseConfigurationDlg::InitTrayIcon() {
  m_nidTray.cbSize = NOTIFYICONDATAW_V3_SIZE;
  m_nidTray.hWnd = m_hWnd;
  m_nidTray.uID = TRAY_ICON_ID;
  m_nidTray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nidTray.uCallbackMessage = WM_TRAY_NOTIFY;
  m_nidTray.hIcon = m_hIcon;
  std::wcsncpy(m_nidTray.szTip, g_UiTextTable[UI_TEXT_TRAY_TIP], std::size(m_nidTray.szTip) - 1);
  Shell_NotifyIconW(NIM_ADD, &m_nidTray);
  if (g_bConnected) {
    UpdateAssignmentCaptions();
    UpdateSensitivityMarkers();
  } else {
    Shell_NotifyIconW(NIM_DELETE, &m_nidTray);
  }
}

LRESULT CMouseConfigurationDlg::OnTrayNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam != TRAY_ICON_ID) return 1;
  if (lParam == WM_LBUTTONDBLCLK) {
    if (!g_bConnected) return 0;
    // Centred at its skin size, both left sections and the accordion folded.
    MoveWindow(0, 0, m_nWndWidth, m_nWndHeight);
    CenterWindow();
    UpdateSensitivityMarkers();
    UpdateAssignmentCaptions();
    SetAssignmentPanelCollapsed(TRUE);
    UpdateAssignmentCaptions();
    ShowViewPageButtons(SW_HIDE);
    SetSensitivityPanelCollapsed(TRUE);
    for (auto [pMarker, byValue] :
         {std::pair{&m_markerX, g_Profile.m_bySensitivityX}, std::pair{&m_markerY, g_Profile.m_bySensitivityY}}) {
      pMarker->SetPos(byValue >= 1 && byValue <= 11 ? byValue : 1);
    }
    CollapseAllAccordionSections();
    RefreshAccordionPanels();
    ModifyStyleEx(WS_EX_TOOLWINDOW, WS_EX_APPWINDOW);
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
  } else if (lParam == WM_RBUTTONUP) {
    SetForegroundWindow();
    POINT pt;
    GetCursorPos(&pt);
    CExMenu menu(&m_font);
    menu.CreatePopupMenu();
    menu.AppendItem(IDCANCEL, g_UiTextTable[UI_TEXT_TRAY_EXIT], nullptr, -1, 0);
    menu.TrackPopupMenu(0, pt.x, pt.y, this);
  }
  return 0;
}
