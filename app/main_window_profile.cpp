// The main window's profile operations that reach past the profile files:
// the full write to the mouse and the factory reset.
#include "app/main_window.h"
#include "app/pointer_settings.h"
#include "device/hid_device.h"
#include "device/profile_write.h"
#include "profile/profile_settings.h"

void CMouseConfigurationDlg::WriteProfileToDevice() {
  // 1..11. The whole of g_Profile to the mouse.
  vq::SendProfileToDevice();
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
