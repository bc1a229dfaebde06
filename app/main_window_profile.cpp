// The main window's profile operations that reach past the profile files:
// the full write to the mouse, the factory reset and the backup that
// Cancel goes back to; and the file dialog the window shows for the
// profile files' import and export.
#include <cstring>

#include "app/main_window.h"
#include "app/pointer_settings.h"
#include "device/hid_device.h"
#include "device/profile_write.h"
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
  SaveProfileConfig();
  SaveStrIni();
}

void CMouseConfigurationDlg::ResetProfileToDefaults() {
  m_profileFiles.LoadFactoryProfile();
  if (g_bConnected) {
    WriteProfileToDevice();
    SaveProfileConfig();
    SaveStrIni();
    g_ProfileBackup = g_Profile;
    ApplySystemMouseSettings();
  }
}

void CMouseConfigurationDlg::TakeProfileBackup() {
  std::memcpy(&g_ProfileBackup, &g_Profile, sizeof g_Profile);
  g_nBackupProfile = AppState().m_nCurProfile;
}
