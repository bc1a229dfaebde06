// The profile files beside the program: config.bin (factory record),
// config<n>.bin (record of profile n), str.ini (profile list and factory
// strings), strGaming.ini (factory strings of profile 1), str<n>.ini
// (strings of profile n); loading the current profile, switching, import,
// export and the factory reset.
//
// The operations are members of the main window; they live in this base
// class of CMouseConfigurationDlg so that they work, and are tested,
// without a window.  The main window supplies the three things below the
// profile store: its assignment buttons' captions, the full write to the
// mouse and the Windows pointer settings.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "profile/profile_settings.h"

// A profile file: the flag byte, then the settings record byte for byte.
constexpr DWORD kProfileConfigFileSize = 1 + kProfileSettingsSize;

extern CString g_strCurStrIni;       // path of the current strings file; empty: none
extern BYTE g_byUseFactoryProfile;   // set while the factory profile is being loaded
extern BYTE g_byFirstRunFlag;        // flag byte of the last profile file read

class MouseConfigurationDlgProfileFiles {
 public:
  MouseConfigurationDlgProfileFiles() = default;
  virtual ~MouseConfigurationDlgProfileFiles() = default;

  void LoadCurrentProfile();
  void LoadProfile(int nProfile);
  void SaveProfileConfig();
  void LoadStrIni();
  void LoadStrIniFrom(const CString& strFile);
  void SaveStrIni();
  void SaveStrIniTo(const CString& strFile);
  void ImportProfile();
  void ExportProfile();
  void ResetProfileToDefaults();

  // Supplied by the main window.
  virtual CString AssignButtonCaption(int k) const = 0;  // caption of assignment button k (0..11)
  virtual void WriteProfileToDevice() = 0;              // the full write of g_Profile to the mouse
  virtual void ApplySystemMouseSettings() = 0;          // the profile's pointer settings to the system

  CString m_strModulePath;   // the program file's path
  CString m_strConfigPath;   // current profile file; default name of the import and export dialogs
  CString m_strItem[14];     // captions Item1..Item14 of the strings file
  CString m_strEditColor[3]; // "RColor", "GColor", "BColor" of "Skins"
  CString m_strSkinsPath;    // "Path" of "Skins"
  CString m_astrPoint[4];    // "SensitivityX_Y", "SensitivityY_Y", "Sensitivity_Y", "MouseSpeed_Y" of "Point"

 private:
  void ReadProgramPath();
  void SetProfilePaths(int nProfile);
  void ReadStrings(const CString& strFile);
  void WriteStrings(const CString& strFile);
};

namespace vq {
// Writes g_Profile as a profile file (flag byte 1, then the record), with
// the debug texts of writing.  The previous file is replaced only by a
// complete new one.  Returns false when the file could not be written.
bool WriteProfileConfigFile(const CString& strPath);
// The companion strings file of a profile file: its final ".bin" becomes
// ".ini"; a name without that extension gets ".ini" added.
CString CompanionStringsPath(const CString& strProfilePath);
// Whether the file name's final extension is ".bin" (case-sensitive).
bool HasProfileExtension(const CString& strPath);
}  // namespace vq
