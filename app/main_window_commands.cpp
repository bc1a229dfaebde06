// The main window's commands: its skinned buttons (told apart by their
// window handles, all having id 0), the help menu, a moved sensitivity
// slider and the profile list's requests.  Apply and Reset are the only
// commands that write to the mouse.
#include <algorithm>
#include <cstring>

#include "app/application.h"
#include "app/main_window.h"
#include "app/pointer_settings.h"
#include "controls/ex_menu.h"
#include "device/hid_device.h"
#include "platform/shell/shellapi.h"
#include "profile/app_state.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

BOOL CMouseConfigurationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND hFrom = reinterpret_cast<HWND>(lParam);
  auto is = [hFrom](const CBitmapBtn& btn) { return hFrom != nullptr && hFrom == btn.m_hWnd; };
  if (is(m_btnApply)) {
    OnApply();
  } else if (is(m_btnCancel)) {
    OnCancelToTray();
  } else if (is(m_btnReset)) {
    // Reset asked and refused: the command goes on to the default handling.
    OnResetToFactory();
  } else if (is(m_btnMinimize)) {
    ClearButtonSelection();
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (is(m_btnClose)) {
    ClearButtonSelection();
    HideToTray();
  } else if (is(m_btnHelp)) {
    OnHelpMenu();
  } else if (is(m_btnViewFront)) {
    SelectViewTab(MOUSE_VIEW_FRONT);
  } else if (is(m_btnViewSide)) {
    SelectViewTab(MOUSE_VIEW_SIDE);
  } else if (is(m_btnHdrAssign)) {
    ClearButtonSelection();
    SetAssignmentPanelCollapsed(!m_bAssignCollapsed);
  } else if (is(m_btnHdrMacro)) {
    ClearButtonSelection();
    RunMacroManager();
  } else if (is(m_btnHdrGun)) {
    RunGunMacroManager();
  } else if (is(m_btnHdrAxis)) {
    ClearButtonSelection();
    SetSensitivityPanelCollapsed(!m_bSensCollapsed);
  } else if (is(m_btnConfig)) {
    OnConfig();
  }
  // The assignment buttons, in every case.
  for (int k = 0; k < 12; ++k) {
    if (!is(m_btnAssign[k])) continue;
    SelectButton(k);
    g_nSelectedButton = k;
    InvalidateRect(&g_rcMousePicture, TRUE);
    ShowAssignMenu(k);
  }
  // The menu commands and IDCANCEL; a button's id 0 finds nothing there.
  return CDialog::OnCommand(wParam, lParam);
}

void CMouseConfigurationDlg::OnApply() {
  CommitAccordionEdits();
  ClearButtonSelection();
  BeginWaitCursor();
  m_btnApply.EnableWindow(FALSE);
  if (g_bConnected) {
    WriteProfileToDevice();
    SaveProfileFiles();
    TakeProfileBackup();
    ApplySystemMouseSettings();
  }
  m_btnApply.EnableWindow(TRUE);
  EndWaitCursor();
  ShowSaveFailure();
}

void CMouseConfigurationDlg::OnCancelToTray() {
  ClearButtonSelection();
  // The backup is the last applied state of the profile it was taken of.
  // After a switch to another profile it is not this profile's: this
  // profile's file is its last applied state then.
  const int nProfile = AppState().m_nCurProfile;
  if (g_nBackupProfile == nProfile)
    std::memcpy(&g_Profile, &g_ProfileBackup, sizeof g_Profile);
  else
    LoadProfile(nProfile);
  // The captions and gun names go back with the record: its strings file
  // holds those that Apply, the switch or Reset saved with it.
  m_profileFiles.LoadProfileStrings(nProfile);
  UpdateAssignmentCaptions();
  HideToTray();
}

void CMouseConfigurationDlg::HideToTray() {
  ShowWindow(SW_HIDE);
  ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
}

void CMouseConfigurationDlg::OnResetToFactory() {
  if (MessageBox(g_UiTextTable[UI_TEXT_RESET_QUESTION], g_UiTextTable[UI_TEXT_ATTENTION], MB_OKCANCEL) == IDCANCEL)
    return;
  BeginWaitCursor();
  ClearButtonSelection();
  // Whether the reset writes the mouse and saves the profile's files.
  const BOOL bSaved = g_bConnected;
  ResetProfileToDefaults();
  SetAssignmentPanelCollapsed(TRUE);
  SetSensitivityPanelCollapsed(TRUE);
  m_markerX.SetPos(g_Profile.m_bySensitivityX);
  m_markerY.SetPos(g_Profile.m_bySensitivityY);
  CollapseAllAccordionSections();
  RefreshAccordionPanels();
  SelectViewTab(MOUSE_VIEW_FRONT);
  if (g_pConfigDialog) CloseProfileList();
  UpdateSensitivityMarkers();
  UpdateAssignmentCaptions();
  for (int k = 0; k < 12; ++k) CacheButtonCaption(k);
  // The captions are saved only beside the record they name: without the
  // mouse neither is, and the strings file must not take the factory
  // captions while the profile file keeps the record they do not describe.
  if (bSaved) SaveStrIni();
  // The factory-reset command, sent whether or not the mouse is there,
  // and the 10 ms after it.
  CommandBlock block{CMD_FACTORY_RESET, 0x02, 0, 0, 0, 0, 0, 0};
  SendCommand(block, FALSE);
  g_byUseFactoryProfile = 0;
  EndWaitCursor();
  ShowSaveFailure();
}

void CMouseConfigurationDlg::OnHelpMenu() {
  ClearButtonSelection();
  SetForegroundWindow();
  POINT pt;
  GetCursorPos(&pt);
  CExMenu menu(&m_font);
  menu.CreatePopupMenu();
  menu.AppendItem(ID_MENU_WEBSITE, g_UiTextTable[UI_TEXT_WEB_ADDRESS], nullptr, -1, 0);
  menu.AppendItem(ID_MENU_UPDATE, g_UiTextTable[UI_TEXT_MENU_UPDATE], nullptr, -1, 0);
  menu.AppendItem(ID_MENU_VERSION, L"Version:1.3", nullptr, -1, 0);
  // 120 pixels, or wider when an item's text needs it (the web address is
  // a setting of any length).
  menu.m_nMenuWidth = std::max(
      120, vq::MenuWidthForTexts(
               &m_font, {g_UiTextTable[UI_TEXT_WEB_ADDRESS], g_UiTextTable[UI_TEXT_MENU_UPDATE], L"Version:1.3"}));
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
  menu.DestroyMenu();
}

void CMouseConfigurationDlg::OnConfig() {
  ClearButtonSelection();
  if (g_pConfigDialog) return;
  if (!OpenProfileList()) return;
  for (CBitmapBtn* pHeader : {&m_btnHdrAssign, &m_btnHdrMacro, &m_btnHdrGun, &m_btnHdrAxis})
    pHeader->ShowWindow(SW_HIDE);
  m_markerX.ShowWindow(SW_HIDE);
  m_markerY.ShowWindow(SW_HIDE);
  if (!m_bAssignCollapsed)
    for (CBitmapBtn& btn : m_btnAssign) btn.ShowWindow(SW_HIDE);
  // The current profile's entry, which the list selects.
  g_nProfileListIndex = g_pConfigDialog->m_nLastSel;
  m_btnApply.EnableWindow(FALSE);
  m_btnReset.EnableWindow(FALSE);
  m_btnCancel.EnableWindow(FALSE);
}

BOOL CMouseConfigurationDlg::OpenProfileList() {
  auto* pDialog = new CConfigDialog(g_szProgramFolder, &m_profileListView);
  if (!pDialog->Create(IDD_PROFILELIST, this)) {
    delete pDialog;
    return FALSE;
  }
  g_pConfigDialog = pDialog;
  pDialog->ShowWindow(SW_SHOW);
  pDialog->SetForegroundWindow();
  return TRUE;
}

void CMouseConfigurationDlg::ProfileListViewAdapter::ProfilesMoved(const std::vector<int>& nNewIndexOfOld) {
  auto follow = [&nNewIndexOfOld](int n) {
    return n >= 0 && n < static_cast<int>(nNewIndexOfOld.size()) ? nNewIndexOfOld[static_cast<size_t>(n)] : -1;
  };
  // The profile in g_Profile keeps its record under its new index (none
  // when it was deleted: the switch request then loads the one the list
  // closed on); so do the backup's profile and the import's.
  const int nOld = g_nProfileListIndex;
  g_nProfileListIndex = follow(nOld);
  if (g_nProfileListIndex >= 0) {
    dlg_.m_profileFiles.FollowMovedProfile(nOld, g_nProfileListIndex);
    g_Profile.m_byProfileNo = static_cast<BYTE>(g_nProfileListIndex);
  }
  g_nBackupProfile = follow(g_nBackupProfile);
  if (g_nBackupProfile >= 0) g_ProfileBackup.m_byProfileNo = static_cast<BYTE>(g_nBackupProfile);
  g_nJustImportedProfile = follow(g_nJustImportedProfile);
}

void CMouseConfigurationDlg::CloseProfileList() {
  if (!g_pConfigDialog) return;
  g_pConfigDialog->DestroyWindow();
  delete g_pConfigDialog;
  g_pConfigDialog = nullptr;
  for (CBitmapBtn* pHeader : {&m_btnHdrAssign, &m_btnHdrMacro, &m_btnHdrGun, &m_btnHdrAxis})
    pHeader->ShowWindow(SW_SHOW);
  if (!m_bAssignCollapsed) ShowViewPageButtons(SW_SHOW);
  if (!m_bSensCollapsed) {
    m_markerX.ShowWindow(SW_SHOW);
    m_markerY.ShowWindow(SW_SHOW);
  }
}

void CMouseConfigurationDlg::OnVisitWebSite() {
  ShellExecuteW(nullptr, L"open", g_UiTextTable[UI_TEXT_WEB_ADDRESS], nullptr, nullptr, SW_SHOWNORMAL);
}

void CMouseConfigurationDlg::OnFirmwareUpdate() {
  ShellExecuteW(nullptr, nullptr, vq::ProgramFolderPath(L"Update\\Update.exe"), nullptr, nullptr, SW_SHOWNORMAL);
  AfxPostQuitMessage(0);
}

LRESULT CMouseConfigurationDlg::OnMarkerChanged(WPARAM wParam, LPARAM lParam) {
  if (lParam == IDC_SENSITIVITY_X)
    g_Profile.m_bySensitivityX = static_cast<BYTE>(wParam & 0xFF);
  else if (lParam == IDC_SENSITIVITY_Y)
    g_Profile.m_bySensitivityY = static_cast<BYTE>(wParam & 0xFF);
  return 0;
}

void CMouseConfigurationDlg::ShowReplacedProfile() {
  UpdateSensitivityMarkers();
  CollapsePanels();
  m_markerX.SetPos(g_Profile.m_bySensitivityX);
  m_markerY.SetPos(g_Profile.m_bySensitivityY);
  CollapseAllAccordionSections();
  RefreshAccordionPanels();
  UpdateAssignmentCaptions();
}

LRESULT CMouseConfigurationDlg::OnProfileAction(WPARAM wParam, LPARAM lParam) {
  // An import that read nothing (cancelled, or a file of neither part)
  // changes nothing: the record, the current profile and the commands'
  // state stay as they were.
  if (wParam == PROFILE_ACTION_IMPORT && !ImportProfile()) return 0;
  m_btnApply.EnableWindow(TRUE);
  m_btnReset.EnableWindow(TRUE);
  m_btnCancel.EnableWindow(TRUE);
  switch (wParam) {
    case PROFILE_ACTION_IMPORT:
      // The imported record is the selected profile's now: Apply saves it
      // there, and it stays past the list's next request only when that
      // names this profile.
      AppState().m_nCurProfile = static_cast<int>(lParam);
      g_bJustImported = TRUE;
      g_nJustImportedProfile = static_cast<int>(lParam);
      ShowReplacedProfile();
      break;
    case PROFILE_ACTION_EXPORT:
      CommitAccordionEdits();
      // The current profile (the one whose record was exported) comes back
      // from its own files, unapplied edits dropped; the window shows what
      // it holds now.
      ExportProfile();
      LoadProfile(AppState().m_nCurProfile);
      LoadStrIni();
      // g_Profile is the current profile's own record again: an import made
      // before is gone from it, and the list's close must not keep this
      // record as the imported profile's.
      g_bJustImported = FALSE;
      g_nJustImportedProfile = -1;
      ShowReplacedProfile();
      break;
    case PROFILE_ACTION_SWITCH: {
      CommitAccordionEdits();
      const int nProfile = static_cast<int>(lParam);
      const BOOL bKeepImport = g_bJustImported && nProfile == g_nJustImportedProfile;
      // An import into another profile than the one named now leaves a
      // record that is not this profile's: its files are read again.
      const BOOL bDropImport = g_bJustImported && !bKeepImport;
      g_bJustImported = FALSE;
      g_nJustImportedProfile = -1;
      if (bKeepImport) {
        g_nProfileListIndex = nProfile;
        CloseProfileList();
        break;
      }
      if (nProfile == g_nProfileListIndex && !bDropImport) {
        CloseProfileList();
        break;
      }
      g_nProfileListIndex = nProfile;
      g_Profile.m_byProfileNo = static_cast<BYTE>(nProfile);
      // The switched-to profile's record and strings (the factory's in
      // place of a file it lacks), then saved as its own.
      LoadSwitchedProfile(nProfile);
      g_byUseFactoryProfile = 0;
      UpdateSensitivityMarkers();
      CollapsePanels();
      UpdateAssignmentCaptions();
      CollapseAllAccordionSections();
      RefreshAccordionPanels();
      CloseProfileList();
      SaveProfileFiles();
      break;
    }
    default: break;
  }
  ShowSaveFailure();
  return 0;
}
