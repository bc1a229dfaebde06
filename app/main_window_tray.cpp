// The main window's tray icon: added at start (and taken away again at
// once without a mouse), its double click bringing the window back, its
// right click offering "Exit", and the balloons of the mouse's events.
#include <cwchar>
#include <iterator>

#include "app/main_window.h"
#include "controls/ex_menu.h"
#include "device/device_events.h"
#include "device/hid_device.h"
#include "profile/key_tables.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

// Fills the tray record once and adds the icon; the tip is copied up to one less than its buffer's
// size. With the mouse connected the captions and sensitivity markers are refreshed; without it
// the icon is deleted again straight after being added.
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
  // Messages for any other icon id are answered with 1 and change nothing.
  if (wParam != TRAY_ICON_ID) return 1;
  if (lParam == WM_LBUTTONDBLCLK) {
    // A double click does nothing while no mouse is connected.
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
      // Each marker takes its sensitivity byte only in 1..11; any other value, such as 0 or 12,
      // places it at 1.
      pMarker->SetPos(byValue >= 1 && byValue <= 11 ? byValue : 1);
    }
    CollapseAllAccordionSections();
    RefreshAccordionPanels();
    // Dropping the tool-window style and adding the app-window style gives the shown window a
    // taskbar button.
    ModifyStyleEx(WS_EX_TOOLWINDOW, WS_EX_APPWINDOW);
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
  } else if (lParam == WM_RBUTTONUP) {
    // The window is made foreground before the popup is tracked so that the menu closes when the
    // user clicks elsewhere.
    SetForegroundWindow();
    POINT pt;
    GetCursorPos(&pt);
    CExMenu menu(&m_font);
    menu.CreatePopupMenu();
    // Exit is the IDCANCEL command, so choosing it takes the dialog's own cancel path.
    menu.AppendItem(IDCANCEL, g_UiTextTable[UI_TEXT_TRAY_EXIT], nullptr, -1, 0);
    menu.TrackPopupMenu(0, pt.x, pt.y, this);
  }
  return 0;
}

// Builds balloon text from the event and its parameter, then shows it through the tray icon.
// Unknown events and out-of-range parameters return 0 without a balloon.
LRESULT CMouseConfigurationDlg::OnDeviceEvent(WPARAM wParam, LPARAM lParam) {
  CString strText;
  const wchar_t* title = L"Info";
  UINT uTimeout = 5000;
  switch (wParam) {
    case DEVICE_EVENT_DPI_STAGE_1:
    case DEVICE_EVENT_DPI_STAGE_2:
    case DEVICE_EVENT_DPI_STAGE_3: {
      // The stage's name, then its DPI in the last applied profile.
      if (lParam < 1 || lParam > 7) return 0;
      // The three stage events share one path; lParam picks the stage. For example, lParam 3 gives
      // text slot UI_TEXT_BALLOON_DPI_STAGE_1 + 2 followed by FormatDpiText(2).
      const int nStage = static_cast<int>(lParam);
      strText = g_UiTextTable[static_cast<UiTextSlot>(UI_TEXT_BALLOON_DPI_STAGE_1 + nStage - 1)];
      strText += FormatDpiText(nStage - 1);
      break;
    }
    case DEVICE_EVENT_MACRO_KEY:
      if (lParam == 0) return 0;
      strText.Format(L"%s%d", static_cast<LPCWSTR>(g_UiTextTable[UI_TEXT_BALLOON_MACRO_KEY]), static_cast<int>(lParam));
      break;
    case DEVICE_EVENT_DETECTED:
      strText = g_UiTextTable[UI_TEXT_BALLOON_MOUSE_FOUND];
      // The detection and loss balloons get 100 ms instead of 5000.
      uTimeout = 100;
      break;
    case DEVICE_EVENT_LOST:
      strText = g_UiTextTable[UI_TEXT_BALLOON_MOUSE_LOST];
      title = L"Warning";
      uTimeout = 100;
      break;
    default: return 0;
  }
  // Each copy is cut to the buffer and its last character forced to the terminator.
  std::wcsncpy(m_nidTray.szInfo, strText, std::size(m_nidTray.szInfo) - 1);
  m_nidTray.szInfo[std::size(m_nidTray.szInfo) - 1] = L'\0';
  std::wcsncpy(m_nidTray.szInfoTitle, title, std::size(m_nidTray.szInfoTitle) - 1);
  m_nidTray.szInfoTitle[std::size(m_nidTray.szInfoTitle) - 1] = L'\0';
  m_nidTray.dwInfoFlags = NIIF_INFO;
  m_nidTray.uTimeout = uTimeout;
  // NIF_INFO is kept in m_nidTray, so later modifications carry it too.
  m_nidTray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  Shell_NotifyIconW(NIM_MODIFY, &m_nidTray);
  return 0;
}
