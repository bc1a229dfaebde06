// The profile files beside the program: config.bin (factory record),
// config<n>.bin (record of profile n), str.ini (profile list and factory
// strings), strGaming.ini (factory strings of profile 1), str<n>.ini
// (strings of profile n); loading the current profile, switching, import,
// export and the factory reset.
//
// The operations are members of the main window (CMouseConfigurationDlg);
// it keeps a vq::ProfileFiles that does their work and lends it what of the
// window the files need (ProfileFilesView): the assignment buttons'
// captions and the file dialog of the import and export.
#pragma once

#include <optional>

#include "platform/base/commdlg.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/ini/save_failure.h"
#include "profile/profile_settings.h"

// A profile file: the flag byte, then the settings record byte for byte.
constexpr DWORD kProfileConfigFileSize = 1 + kProfileSettingsSize;

extern CString g_strCurStrIni;      // path of the current strings file; empty: none
extern BYTE g_byUseFactoryProfile;  // set while the factory profile is being loaded
extern BYTE g_byFirstRunFlag;       // flag byte of the last profile file read

namespace vq {

// What the profile store needs of the main window: the captions of its
// assignment buttons, which the strings files keep, and the file the user
// chooses for an import or export.
class ProfileFilesView {
 public:
  virtual ~ProfileFilesView() = default;
  virtual CString AssignButtonCaption(int k) const = 0;  // caption of assignment button k (0..11)
  // Shows the file dialog the request describes, modally: the full path
  // chosen, or nothing when the user cancelled.
  virtual std::optional<CString> ChooseFile(const FileDialogRequest& request) = 0;
};

// The profile store's operations and the values it keeps for the main
// window.  The main window owns one and offers its operations under the
// same names; they run, and are tested, without a window.  A record read
// from a file never holds a report interval of 0: it is read as 2 ms.
class ProfileFiles {
 public:
  explicit ProfileFiles(ProfileFilesView& view) : view_(view) {}
  ProfileFiles(const ProfileFiles&) = delete;
  ProfileFiles& operator=(const ProfileFiles&) = delete;

  // True when the current profile's file was there to be read.
  bool LoadCurrentProfile();
  // The start-up's load: the current profile, or, when its file cannot be
  // read, the factory profile (config.bin with the factory values over
  // it), so that the record in memory is always a profile that was read,
  // never the empty one of the start.  The current strings file is the
  // current profile's in both cases.
  void LoadStartProfile();
  // True when profile n's file was there to be read.
  bool LoadProfile(int nProfile);
  // The switch's load of profile n: its record and its strings, each of
  // which, when the profile's own file cannot be read, comes from the
  // factory pair of index n as a new profile gets it (config.bin with the
  // factory values over it; strGaming.ini for n = 1, else str.ini), never
  // from the profile left.
  void LoadSwitchedProfile(int nProfile);
  // The saves give the file that could not be written, and why, or
  // nothing when it was written (or, for the strings, when no strings file
  // is current: those writes go nowhere).  g_Profile and the captions are
  // kept either way, so a later save tries again.
  std::optional<SaveFailure> SaveProfileConfig();
  void LoadStrIni();
  void LoadStrIniFrom(const CString& strFile);
  // Reads the strings file of profile n, which becomes the current one
  // (and config<n>.bin the current profile file).
  void LoadProfileStrings(int nProfile);
  std::optional<SaveFailure> SaveStrIni();
  std::optional<SaveFailure> SaveStrIniTo(const CString& strFile);
  // True when the chosen file was imported: a whole profile file (exactly
  // a profile file's size, read to its end) gives g_Profile its record and
  // the captions and gun names of its companion .ini, which are empty when
  // there is none.  False, nothing changed (record, strings, paths), when
  // the user cancelled or chose anything else: no .bin, a missing file, a
  // file of another size, whose companion's strings are not taken alone.
  bool ImportProfile();
  // The first file of the export that could not be written, if any.
  std::optional<SaveFailure> ExportProfile();
  // The factory reset's part in the profile store: g_Profile from
  // config.bin with the factory values over it and the factory strings,
  // keeping the profile number and the start of the macro data.  It saves
  // nothing, and leaves the current profile's own files current (never the
  // factory pair it read).  The main window's ResetProfileToDefaults runs
  // it, then writes to the mouse and saves.
  void LoadFactoryProfile();
  // The profile whose files were at index nOld now has them at nNew: the
  // current paths that named nOld's files name nNew's.
  void FollowMovedProfile(int nOld, int nNew);

  CString m_strModulePath;    // the program file's path
  CString m_strConfigPath;    // current profile file; default name of the import and export dialogs
  CString m_strItem[14];      // captions Item1..Item14 of the strings file
  CString m_strEditColor[3];  // "RColor", "GColor", "BColor" of "Skins"
  CString m_strSkinsPath;     // "Path" of "Skins"
  CString m_astrPoint[4];     // "SensitivityX_Y", "SensitivityY_Y", "Sensitivity_Y", "MouseSpeed_Y" of "Point"

 private:
  void ReadProgramPath();
  void SetProfilePaths(int nProfile);
  void ReadStrings(const CString& strFile);
  std::optional<SaveFailure> WriteStrings(const CString& strFile);

  ProfileFilesView& view_;
};

// Writes g_Profile as a profile file (flag byte 1, then the record), with
// the debug texts of writing.  The previous file is replaced only by a
// complete new one.  Returns false, with GetLastError, when the file could
// not be written.
bool WriteProfileConfigFile(const CString& strPath);
// The factory record of profile index n, as its file starts out: the
// factory file config.bin in the folder (ending with a separator) with the
// factory values over it, for index n (the gaming button set for n = 1),
// numbered n.  g_Profile and the other globals it uses are put back.
ProfileSettings FactoryProfileRecord(const CString& strFolder, int nProfile);
// Puts the profile store's globals back to their start values: g_Profile,
// g_ProfileBackup and the gun names zero, no current strings file, the
// flags clear and the application state's fields empty.  For tests.
void ResetProfileForTesting();
// The companion strings file of a profile file: its final ".bin" becomes
// ".ini"; a name without that extension gets ".ini" added.
CString CompanionStringsPath(const CString& strProfilePath);
// Whether the file name's final extension is ".bin" (case-sensitive).
bool HasProfileExtension(const CString& strPath);
}  // namespace vq
