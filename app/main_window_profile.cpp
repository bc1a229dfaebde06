// The main window's profile operations that reach past the profile files:
// the full write to the mouse, the factory reset and the backup that
// Cancel goes back to; and the file dialog the window shows for the
// profile files' import and export.
#include <cstring>

#include "app/main_window.h"
#include "app/pointer_settings.h"
#include "controls/save_failure.h"
#include "device/hid_device.h"
#include "device/profile_write.h"
#include "platform/ini/file_set.h"
#include "platform/mfc/afxdlgs.h"
#include "profile/app_state.h"
#include "profile/profile_settings.h"

std::optional<CString> CMouseConfigurationDlg::ProfileFilesViewAdapter::ChooseFile(
    const vq::FileDialogRequest& request) {
  return vq::ChooseFileWithDialog(request);
}

void CMouseConfigurationDlg::WriteProfileToDevice() {
  // 1..11. The whole of g_Profile to the mouse; the window takes no input
  // meanwhile.
  vq::BeginBusy();
  vq::SendProfileToDevice();
  vq::EndBusy();
  // 12. The profile files.
  SaveProfileFiles();
}

void CMouseConfigurationDlg::ResetProfileToDefaults() {
  m_profileFiles.LoadFactoryProfile();
  // The buttons take the factory captions before anything is saved: the
  // strings file is written from them, and must never pair the factory
  // record with the captions of the edits it replaced.
  UpdateAssignmentCaptions();
  // Without the mouse the factory values stay in g_Profile only: the
  // profile's files keep its last saved record and captions, together.
  if (g_bConnected) {
    WriteProfileToDevice();
    SaveProfileFiles();
    TakeProfileBackup();
    ApplySystemMouseSettings();
  }
}

void CMouseConfigurationDlg::SaveProfileFiles() {
  vq::FileSetWrite files{
      std::wstring(static_cast<LPCWSTR>(AppState().m_strStrIni))};  // beside the program folder's list
  SaveProfileConfig();
  SaveStrIni();
  if (!files.Commit()) NoteSaveFailure(vq::SaveFailure{files.FailedPath(), files.FailedError()});
}

void CMouseConfigurationDlg::TakeProfileBackup() {
  std::memcpy(&g_ProfileBackup, &g_Profile, sizeof g_Profile);
  g_nBackupProfile = AppState().m_nCurProfile;
}

void CMouseConfigurationDlg::ShowSaveFailure() {
  if (!m_saveFailure) return;
  const vq::SaveFailure failure = *m_saveFailure;
  m_saveFailure.reset();
  vq::ShowSaveFailure(m_hWnd, failure);
}
