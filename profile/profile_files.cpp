#include "profile/profile_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/debug.h"
#include "platform/base/kernel.h"
#include "platform/base/paths.h"
#include "platform/base/wstdio.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

CString g_strCurStrIni;
BYTE g_byUseFactoryProfile = 0;
BYTE g_byFirstRunFlag = 0;

namespace {

constexpr DWORD kModulePathChars = 1024;
constexpr DWORD kValueChars = 1024;
constexpr int kFactoryMacroBytes = 1536;  // the start of the macro data that a factory reset keeps
constexpr LPCWSTR kProfileFilter = L"Gaming Mouse Profile(*.bin)|*.bin||";

BYTE* RecordBytes(ProfileSettings& record) { return reinterpret_cast<BYTE*>(&record); }

// Index just past the last path separator (0 when there is none).
int FileNameStart(const CString& strPath) {
  int back = strPath.ReverseFind(L'\\');
  int slash = strPath.ReverseFind(L'/');
  return (back > slash ? back : slash) + 1;
}

CString ProgramFolder(const CString& strModulePath) { return strModulePath.Left(FileNameStart(strModulePath)); }

CString FileNameOf(const CString& strPath) { return strPath.Mid(FileNameStart(strPath)); }

CString Numbered(LPCWSTR format, int n) {
  CString s;
  s.Format(format, n);
  return s;
}

void DebugText(const CString& text) { OutputDebugStringW(text); }

CString ReadValue(LPCWSTR section, LPCWSTR key, const CString& strFile) {
  WCHAR buf[kValueChars];
  GetPrivateProfileStringW(section, key, L"", buf, kValueChars, strFile);
  return CString(buf);
}

// A report interval of 0 stands for 2 ms (500 Hz), as the report-rate
// panel shows it; the mouse takes no 0, and Apply sends the record whether
// or not the panel was ever shown.
void MendReportRate(ProfileSettings& record) {
  if (record.m_byReportRate == 0) record.m_byReportRate = 2;
}

// Reads a profile file into g_byFirstRunFlag and g_Profile.  A short file
// fills only the beginning of the record; further bytes are ignored.  The
// record read holds no report interval of 0.
// Returns false, g_Profile untouched, when there was no file to read.
bool ReadProfileFile(const CString& strPath, LPCWSTR missingText, bool bWithText) {
  if (!PathFileExistsW(strPath)) {
    if (missingText) DebugText(missingText);
    return false;
  }
  FILE* file = _wfopen(strPath, L"rb");
  if (!file) return false;
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {  // a folder of that name cannot be read
    std::fclose(file);
    return false;
  }
  size_t flagRead = std::fread(&g_byFirstRunFlag, 1, 1, file);
  size_t recordRead = flagRead ? std::fread(RecordBytes(g_Profile), 1, kProfileSettingsSize, file) : 0;
  std::fclose(file);
  MendReportRate(g_Profile);
  if (bWithText) {
    CString text;
    text.Format(L"Program First Run Flag:%d\nRead Size is: %d", g_byFirstRunFlag, static_cast<int>(recordRead));
    DebugText(text);
  }
  return true;
}

// Reads a file that is exactly a profile file, flag byte and whole record,
// into `flag` and `record`.  False, both untouched, for anything else: no
// such file, no regular file (a pipe of that name is not even opened, as
// its opening would wait for a writer), another size, or a read that did
// not give every byte and no more.
bool ReadWholeProfileFile(const CString& strPath, BYTE& flag, ProfileSettings& record) {
  struct stat st;
  if (stat(vq::MapPathUtf8(std::wstring(strPath)).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) != kProfileConfigFileSize)
    return false;
  FILE* file = _wfopen(strPath, L"rb");
  if (!file) return false;
  // One byte more is asked for: a file that grew since it was measured is
  // not a profile file either.
  std::string bytes(kProfileConfigFileSize + 1, '\0');
  const size_t nRead = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (nRead != kProfileConfigFileSize) return false;
  flag = static_cast<BYTE>(bytes[0]);
  std::memcpy(RecordBytes(record), bytes.data() + 1, kProfileSettingsSize);
  MendReportRate(record);
  return true;
}

}  // namespace

namespace vq {

bool WriteProfileConfigFile(const CString& strPath) {
  std::string bytes(kProfileConfigFileSize, '\0');
  bytes[0] = 1;
  std::memcpy(bytes.data() + 1, RecordBytes(g_Profile), kProfileSettingsSize);
  CString text;
  if (!WriteFileAtomically(MapPathUtf8(std::wstring(strPath)), bytes)) {
    text.Format(L"Error Code is: %d \n", static_cast<int>(GetLastError()));
    DebugText(text);
    return false;
  }
  text.Format(L"Data num:%d BYTE -%d BYTE\n Struct size:%d BYTE", 1, static_cast<int>(kProfileSettingsSize),
              static_cast<int>(kProfileSettingsSize));
  DebugText(text);
  return true;
}

ProfileSettings FactoryProfileRecord(const CString& strFolder, int nProfile) {
  const ProfileSettings saved = g_Profile;
  const BYTE bySavedFlag = g_byFirstRunFlag;
  CString savedGunNames[kGunSlotCount];
  for (int g = 0; g < kGunSlotCount; ++g) savedGunNames[g] = g_strGunName[g];
  MouseConfigurationAppState& app = AppState();
  const int nSavedProfile = app.m_nCurProfile;

  std::memset(&g_Profile, 0, sizeof g_Profile);
  InitProfileSlotTables();
  ReadProfileFile(strFolder + L"config.bin", nullptr, false);
  app.m_nCurProfile = nProfile;
  SetFactoryDefaults();
  g_Profile.m_byProfileNo = static_cast<BYTE>(nProfile);
  const ProfileSettings record = g_Profile;

  g_Profile = saved;
  g_byFirstRunFlag = bySavedFlag;
  for (int g = 0; g < kGunSlotCount; ++g) g_strGunName[g] = savedGunNames[g];
  app.m_nCurProfile = nSavedProfile;
  return record;
}

void ResetProfileForTesting() {
  std::memset(&g_Profile, 0, sizeof g_Profile);
  std::memset(&g_ProfileBackup, 0, sizeof g_ProfileBackup);
  for (CString& name : g_strGunName) name = CString();
  g_strCurStrIni = CString();
  g_byUseFactoryProfile = 0;
  g_byFirstRunFlag = 0;
  MouseConfigurationAppState& app = AppState();
  app.m_strLanguage = CString();
  app.m_strRecordIni = CString();
  app.m_strStrIni = CString();
  app.m_nCurProfile = 0;
  app.m_byListEditMode = 0;
}

bool HasProfileExtension(const CString& strPath) {
  CString name = FileNameOf(strPath);
  int dot = name.ReverseFind(L'.');
  return dot >= 0 && name.Mid(dot) == CString(L".bin");
}

CString CompanionStringsPath(const CString& strProfilePath) {
  if (HasProfileExtension(strProfilePath)) return strProfilePath.Left(strProfilePath.GetLength() - 4) + L".ini";
  return strProfilePath + L".ini";
}

void ProfileFiles::ReadProgramPath() {
  WCHAR buf[kModulePathChars] = {};
  GetModuleFileNameW(nullptr, buf, kModulePathChars);
  m_strModulePath = buf;
}

void ProfileFiles::SetProfilePaths(int nProfile) {
  CString folder = ProgramFolder(m_strModulePath);
  m_strConfigPath = folder + Numbered(L"config%d.bin", nProfile);
  g_strCurStrIni = folder + Numbered(L"str%d.ini", nProfile);
}

bool ProfileFiles::LoadCurrentProfile() {
  ReadProgramPath();
  CString folder = ProgramFolder(m_strModulePath);
  MouseConfigurationAppState& app = AppState();
  app.m_strRecordIni = folder + L"record.ini";
  app.m_strStrIni = folder + L"str.ini";
  m_strConfigPath = m_strModulePath;
  // No strings file is current until a profile is chosen: reads give empty
  // values and writes go nowhere (never to the program file itself).
  g_strCurStrIni = CString();

  if (!g_byUseFactoryProfile) {
    CString curName = ReadValue(L"Profile", L"CurProfileName", app.m_strStrIni);
    int itemCount = _wtoi(ReadValue(L"Profile", L"ItemCount", app.m_strStrIni));
    // A list without a usable count (missing, out of 1..6, or a str.ini
    // that is no text at all) names no profile, as a list where no name
    // matches: the current index stays, at start the first profile, and
    // its own files are read.  Reading nothing would leave a record that
    // the next Apply sends and saves over that profile's file.
    if (itemCount < 1 || itemCount > 6) itemCount = 0;
    for (int i = 0; i < itemCount; ++i) {
      if (ReadValue(L"Profile", Numbered(L"Item%d", i), app.m_strStrIni) == curName) app.m_nCurProfile = i;
    }
    SetProfilePaths(app.m_nCurProfile);
  } else {
    m_strConfigPath = folder + L"config.bin";
    g_strCurStrIni = folder + (app.m_nCurProfile == 1 ? L"strGaming.ini" : L"str.ini");
  }
  return ReadProfileFile(m_strConfigPath, L"Config file is not exist.\n", true);
}

void ProfileFiles::LoadStartProfile() {
  if (LoadCurrentProfile()) return;
  // The factory record as a factory reset makes it, without its strings:
  // the current profile's strings file stays current.
  ReadProfileFile(ProgramFolder(m_strModulePath) + L"config.bin", L"Config file is not exist.\n", true);
  SetFactoryDefaults();
}

bool ProfileFiles::LoadProfile(int nProfile) {
  ReadProgramPath();
  CString folder = ProgramFolder(m_strModulePath);
  AppState().m_strRecordIni = folder + L"record.ini";
  AppState().m_strStrIni = folder + L"str.ini";
  SetProfilePaths(nProfile);
  return ReadProfileFile(m_strConfigPath, L"Config file is not exist.", true);
}

void ProfileFiles::LoadSwitchedProfile(int nProfile) {
  if (!LoadProfile(nProfile)) g_Profile = FactoryProfileRecord(ProgramFolder(m_strModulePath), nProfile);
  if (PathFileExistsW(g_strCurStrIni))
    LoadStrIni();
  else
    LoadStrIniFrom(ProgramFolder(m_strModulePath) + (nProfile == 1 ? L"strGaming.ini" : L"str.ini"));
}

std::optional<SaveFailure> ProfileFiles::SaveProfileConfig() {
  ReadProgramPath();
  SetProfilePaths(AppState().m_nCurProfile);
  if (vq::WriteProfileConfigFile(m_strConfigPath)) return std::nullopt;
  return SaveFailure{std::wstring(m_strConfigPath), GetLastError()};
}

void ProfileFiles::LoadStrIni() { ReadStrings(g_strCurStrIni); }

void ProfileFiles::LoadStrIniFrom(const CString& strFile) { ReadStrings(strFile); }

void ProfileFiles::LoadProfileStrings(int nProfile) {
  ReadProgramPath();
  SetProfilePaths(nProfile);
  LoadStrIni();
}

std::optional<SaveFailure> ProfileFiles::SaveStrIni() { return WriteStrings(g_strCurStrIni); }

std::optional<SaveFailure> ProfileFiles::SaveStrIniTo(const CString& strFile) { return WriteStrings(strFile); }

void ProfileFiles::ReadStrings(const CString& strFile) {
  const CString captions = g_UiTextTable[UI_TEXT_CAPTION_SECTION];
  for (int i = 0; i < 14; ++i) m_strItem[i] = ReadValue(captions, Numbered(L"Item%d", i + 1), strFile);
  m_strEditColor[0] = ReadValue(L"Skins", L"RColor", strFile);
  m_strEditColor[1] = ReadValue(L"Skins", L"GColor", strFile);
  m_strEditColor[2] = ReadValue(L"Skins", L"BColor", strFile);
  m_strSkinsPath = ReadValue(L"Skins", L"Path", strFile);
  m_astrPoint[0] = ReadValue(L"Point", L"SensitivityX_Y", strFile);
  m_astrPoint[1] = ReadValue(L"Point", L"SensitivityY_Y", strFile);
  m_astrPoint[2] = ReadValue(L"Point", L"Sensitivity_Y", strFile);
  m_astrPoint[3] = ReadValue(L"Point", L"MouseSpeed_Y", strFile);
  // Every "Key%d" section holds the gun names; the last one decides.
  for (int k = 0; k < 12; ++k) {
    CString section = Numbered(L"Key%d", k);
    for (int g = 0; g < 4; ++g) g_strGunName[g] = ReadValue(section, Numbered(L"Gun%d", g), strFile);
  }
}

std::optional<SaveFailure> ProfileFiles::WriteStrings(const CString& strFile) {
  if (strFile.IsEmpty()) return std::nullopt;  // no strings file is current
  vq::IniWriteScope scope;  // the sixty keys are one rewrite of the file
  const CString captions = g_UiTextTable[UI_TEXT_CAPTION_SECTION];
  for (int k = 0; k < 12; ++k) {
    WritePrivateProfileStringW(captions, Numbered(L"Item%d", k + 1), view_.AssignButtonCaption(k), strFile);
  }
  for (int k = 0; k < 12; ++k) {
    CString section = Numbered(L"Key%d", k);
    for (int g = 0; g < 4; ++g) WritePrivateProfileStringW(section, Numbered(L"Gun%d", g), g_strGunName[g], strFile);
  }
  if (scope.Commit()) return std::nullopt;
  return SaveFailure{std::wstring(strFile), GetLastError()};
}

bool ProfileFiles::ImportProfile() {
  FileDialogRequest request;
  request.bOpenFileDialog = TRUE;
  request.strFileName = m_strConfigPath;
  request.dwFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  request.strFilter = kProfileFilter;
  const std::optional<CString> chosen = view_.ChooseFile(request);
  if (!chosen) return false;
  const CString& strPath = *chosen;
  if (!vq::HasProfileExtension(strPath)) return false;
  if (!PathFileExistsW(strPath)) {
    DebugText(L"Config file is not exist.\n");
    return false;
  }
  // An import takes a whole profile file or nothing.  The captions and gun
  // names name what the record's buttons do, so they come with it, from
  // its companion strings file; without one they are empty, as a missing
  // strings file reads.  A file of another size is not imported at all:
  // its companion's captions alone would be shown, and saved, over a
  // record they were not written for.
  ProfileSettings record;
  BYTE byFlag = 0;
  if (!ReadWholeProfileFile(strPath, byFlag, record)) return false;
  g_byFirstRunFlag = byFlag;
  g_Profile = record;
  LoadStrIniFrom(vq::CompanionStringsPath(strPath));
  ReadProgramPath();
  m_strConfigPath = ProgramFolder(m_strModulePath) + FileNameOf(strPath);
  return true;
}

std::optional<SaveFailure> ProfileFiles::ExportProfile() {
  FileDialogRequest request;
  request.bOpenFileDialog = FALSE;
  request.strFileName = m_strConfigPath;
  // A save dialog must accept a file that does not exist yet.
  request.dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  request.strFilter = kProfileFilter;
  const std::optional<CString> chosen = view_.ChooseFile(request);
  if (!chosen) return std::nullopt;
  CString strPath = *chosen;
  if (!vq::HasProfileExtension(strPath)) strPath += L".bin";
  std::optional<SaveFailure> failure = SaveStrIniTo(vq::CompanionStringsPath(strPath));
  if (!vq::WriteProfileConfigFile(strPath) && !failure) failure = SaveFailure{std::wstring(strPath), GetLastError()};
  ReadProgramPath();
  m_strConfigPath = ProgramFolder(m_strModulePath) + FileNameOf(strPath);
  return failure;
}

void ProfileFiles::FollowMovedProfile(int nOld, int nNew) {
  const CString folder = ProgramFolder(m_strModulePath);
  if (g_strCurStrIni == folder + Numbered(L"str%d.ini", nOld)) g_strCurStrIni = folder + Numbered(L"str%d.ini", nNew);
  if (m_strConfigPath == folder + Numbered(L"config%d.bin", nOld))
    m_strConfigPath = folder + Numbered(L"config%d.bin", nNew);
}

void ProfileFiles::LoadFactoryProfile() {
  const BYTE byProfileNo = g_Profile.m_byProfileNo;
  BYTE abyMacroData[kFactoryMacroBytes];
  std::memcpy(abyMacroData, g_Profile.m_abyMacroData, kFactoryMacroBytes);

  g_byUseFactoryProfile = 1;
  LoadCurrentProfile();
  SetFactoryDefaults();
  LoadStrIni();

  g_Profile.m_byProfileNo = byProfileNo;
  std::memcpy(g_Profile.m_abyMacroData, abyMacroData, kFactoryMacroBytes);
  // The factory pair is only read: the current files are the current
  // profile's own again, so that a save of the reset profile never goes
  // into config.bin or the factory strings file, which every profile
  // without files of its own starts from (and str.ini holds the list).
  SetProfilePaths(AppState().m_nCurProfile);
}

}  // namespace vq
