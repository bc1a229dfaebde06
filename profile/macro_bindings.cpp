#include "profile/macro_bindings.h"

#include <cstring>
#include <string>

#include "platform/base/paths.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/ini.h"
#include "profile/profile_files.h"
#include "texts/ui_text_table.h"

namespace vq {

namespace {

constexpr int kOrdinarySlots = 5;  // MacroSlot 0..4 hold the ordinary macros
constexpr int kSavedProfiles = 6;
constexpr const wchar_t* kCaptionSections[UI_LANG_COUNT] = {L"Setting-EN", L"Setting-CHS", L"Setting-CHT",
                                                            L"Setting-DE"};

void FreeSlot(ProfileSettings& record, int s) {
  record.m_abyMacroSlotButton[s] = 0xFF;
  record.m_abyMacroSlotInUse[s] = 0xFF;
  record.m_abyMacroSlotIndex[s] = 0xFF;
  record.m_abyMacroSlotIsGun[s] = 0;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes.clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return true;
}

}  // namespace

std::vector<int> RenumberMacroBindings(ProfileSettings& record, int deletedPosition) {
  std::vector<int> deactivated;
  if (deletedPosition < 0) return deactivated;
  for (int s = 0; s < kOrdinarySlots; ++s) {
    if (record.m_abyMacroSlotInUse[s] != 1 || record.m_abyMacroSlotIsGun[s] != 0) continue;
    const int position = record.m_abyMacroSlotIndex[s];
    if (position == 0xFF || position < deletedPosition) continue;
    if (position > deletedPosition) {
      record.m_abyMacroSlotIndex[s] = static_cast<BYTE>(position - 1);
      continue;
    }
    const int k = record.m_abyMacroSlotButton[s];
    FreeSlot(record, s);
    if (k >= 0 && k < 12 && record.m_abyButtonKind[k] == KIND_MACRO && record.m_abyMacroSlot[k] == s) {
      record.m_abyButtonKind[k] = KIND_DEACTIVATED;
      record.m_abyMacroLoopMode[k] = 0;
      deactivated.push_back(k);
    }
  }
  return deactivated;
}

CString DeactivatedCaptionOfSection(const CString& strSection) {
  for (int lan = 0; lan < UI_LANG_COUNT; ++lan) {
    if (strSection != CString(kCaptionSections[lan])) continue;
    static const wchar_t* const kCodes[UI_LANG_COUNT] = {L"EN", L"CHS", L"CHT", L"DE"};
    UiTextTable table;
    table.LoadUiTextTable(kCodes[lan]);
    return table[UI_TEXT_MENU_DEACTIVATED];
  }
  return CString();
}

void WriteDeactivatedCaption(const CString& strFile, int k) {
  if (!PathFileExistsW(strFile)) return;
  CString strKey;
  strKey.Format(L"Item%d", k + 1);
  IniWriteScope scope;
  for (const wchar_t* section : kCaptionSections) {
    WCHAR buffer[8];
    // A section that holds no caption for the button stays as it is.
    if (GetPrivateProfileStringW(section, strKey, L"\x1", buffer, 8, strFile) == 1 && buffer[0] == L'\x1') continue;
    WritePrivateProfileStringW(section, strKey, DeactivatedCaptionOfSection(section), strFile);
  }
}

std::vector<int> RenumberMacroBindingsInProfileFiles(const CString& strFolder, int deletedPosition) {
  std::vector<int> changed;
  for (int n = 0; n < kSavedProfiles; ++n) {
    CString strName;
    strName.Format(L"config%d.bin", n);
    const std::string path = MapPathUtf8(std::wstring(strFolder + strName));
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() != kProfileConfigFileSize) continue;
    ProfileSettings record;
    std::memcpy(&record, bytes.data() + 1, kProfileSettingsSize);
    const ProfileSettings before = record;
    const std::vector<int> deactivated = RenumberMacroBindings(record, deletedPosition);
    if (std::memcmp(&before, &record, sizeof record) == 0) continue;
    std::memcpy(bytes.data() + 1, &record, kProfileSettingsSize);
    if (!WriteFileAtomically(path, bytes)) continue;
    changed.push_back(n);
    CString strStrings;
    strStrings.Format(L"str%d.ini", n);
    for (int k : deactivated) WriteDeactivatedCaption(strFolder + strStrings, k);
  }
  return changed;
}

}  // namespace vq
