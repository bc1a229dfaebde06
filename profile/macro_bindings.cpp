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
constexpr int kFirstGunSlot = 6;   // MacroSlot 6 + g belongs to gun g
constexpr int kSavedProfiles = 6;
constexpr int kStringsKeySections = 12;  // "Key0".."Key11" each hold the gun names; the last decides
constexpr const wchar_t* kCaptionSections[UI_LANG_COUNT] = {L"Setting-EN", L"Setting-CHS", L"Setting-CHT",
                                                            L"Setting-DE"};

void FreeSlot(ProfileSettings& record, int s) {
  record.m_abyMacroSlotButton[s] = 0xFF;
  record.m_abyMacroSlotInUse[s] = 0xFF;
  record.m_abyMacroSlotIndex[s] = 0xFF;
  record.m_abyMacroSlotIsGun[s] = 0;
  if (s >= kFirstGunSlot) record.m_awMacroSlotSize[s] = 0;
}

// What a slot bound to a position becomes after that list's delete.
enum class SlotFate { kKept, kMovedDown, kLost };
SlotFate RenumberSlot(ProfileSettings& record, int s, int deletedPosition) {
  const int position = record.m_abyMacroSlotIndex[s];
  if (position == 0xFF || position < deletedPosition) return SlotFate::kKept;
  if (position > deletedPosition) {
    record.m_abyMacroSlotIndex[s] = static_cast<BYTE>(position - 1);
    return SlotFate::kMovedDown;
  }
  return SlotFate::kLost;
}

// The section of the file has the key (an empty value included).
bool HoldsKey(const wchar_t* section, const CString& strKey, const CString& strFile) {
  WCHAR buffer[8];
  return !(GetPrivateProfileStringW(section, strKey, L"\x1", buffer, 8, strFile) == 1 && buffer[0] == L'\x1');
}

CString Numbered(const wchar_t* format, int n) {
  CString s;
  s.Format(format, n);
  return s;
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
    if (RenumberSlot(record, s, deletedPosition) != SlotFate::kLost) continue;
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

std::vector<GunMacroLoss> RenumberGunMacroBindings(ProfileSettings& record, int deletedPosition,
                                                   const std::vector<int>& costs) {
  std::vector<GunMacroLoss> losses;
  if (deletedPosition < 0) return losses;
  bool bFreed = false;
  for (int g = 0; g < kGunSlotCount; ++g) {
    const int s = kFirstGunSlot + g;
    if (record.m_abyMacroSlotInUse[s] != 1 || record.m_abyMacroSlotIsGun[s] == 0) continue;
    if (RenumberSlot(record, s, deletedPosition) != SlotFate::kLost) continue;
    FreeSlot(record, s);
    bFreed = true;
    // The gun's Disable: unbound, and its button follows the guns left on it.
    GunMacroLoss loss{g, -1, -1};
    const int k = record.m_abyGunButton[g];
    record.m_abyGunEnabled[g] = 0;
    record.m_abyGunButton[g] = 0xFF;
    if (k < kAssignButtonCount && record.m_abyButtonKind[k] == KIND_GUN) {
      loss.button = k;
      for (int j = 0; j < kGunSlotCount && loss.keptGun < 0; ++j)
        if (record.m_abyGunEnabled[j] == 1 && record.m_abyGunButton[j] == k) loss.keptGun = j;
      if (loss.keptGun >= 0)
        record.m_aGunParam[g] = GunParamBlock{};
      else
        record.m_abyButtonKind[k] = KIND_DEACTIVATED;
    }
    losses.push_back(loss);
  }
  if (bFreed) {
    int load = 0;
    for (int s = kFirstGunSlot; s < kFirstGunSlot + kGunSlotCount; ++s) {
      if (record.m_abyMacroSlotInUse[s] != 1) continue;
      const std::size_t n = record.m_abyMacroSlotIndex[s];
      if (n < costs.size()) load += costs[n];
    }
    record.m_byGunMacroBudget = static_cast<BYTE>(load & 0xFF);
  }
  return losses;
}

namespace {

// Text slot `slot` in the caption section's language; empty for another section.
CString TextOfSection(const CString& strSection, UiTextSlot slot) {
  for (int lan = 0; lan < UI_LANG_COUNT; ++lan) {
    if (strSection != CString(kCaptionSections[lan])) continue;
    static const wchar_t* const kCodes[UI_LANG_COUNT] = {L"EN", L"CHS", L"CHT", L"DE"};
    UiTextTable table;
    table.LoadUiTextTable(kCodes[lan]);
    return table[slot];
  }
  return CString();
}

// The caption sections of the strings file that take a new caption of the
// button whose key is `strItem`: each one that holds a caption for it (a
// section that holds none stays as it is), and the program's own, the one
// the window reads, whether it holds one or not.  So a file that holds none
// (a damaged one, which the write then replaces by a new file of its lines
// that read as text, kept aside) shows the new caption after a restart.
std::vector<const wchar_t*> CaptionSectionsTaking(const CString& strItem, const CString& strFile) {
  const CString strOwn = g_UiTextTable[UI_TEXT_CAPTION_SECTION];
  std::vector<const wchar_t*> sections;
  for (const wchar_t* section : kCaptionSections)
    if (strOwn == CString(section) || HoldsKey(section, strItem, strFile)) sections.push_back(section);
  return sections;
}

}  // namespace

CString DeactivatedCaptionOfSection(const CString& strSection) {
  return TextOfSection(strSection, UI_TEXT_MENU_DEACTIVATED);
}

void WriteDeactivatedCaption(const CString& strFile, int k) {
  if (!PathFileExistsW(strFile)) return;
  CString strKey;
  strKey.Format(L"Item%d", k + 1);
  IniWriteScope scope;
  for (const wchar_t* section : CaptionSectionsTaking(strKey, strFile))
    WritePrivateProfileStringW(section, strKey, DeactivatedCaptionOfSection(section), strFile);
}

namespace {

// Each saved profile file config0.bin .. config5.bin of the folder that has
// a profile file's size: `edit(record)` changes its record and returns what
// `follow(strings file, result)` needs once a changed record has replaced
// the file whole.  Returns the numbers of the files replaced.
// Each saved profile file config0.bin .. config5.bin of the folder that has
// a profile file's size, by number, with its record.
template <class Visit>
void ForEachSavedProfile(const CString& strFolder, Visit visit) {
  for (int n = 0; n < kSavedProfiles; ++n) {
    const std::string path = MapPathUtf8(std::wstring(strFolder + Numbered(L"config%d.bin", n)));
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() != kProfileConfigFileSize) continue;
    ProfileSettings record;
    std::memcpy(&record, bytes.data() + 1, kProfileSettingsSize);
    visit(n, path, bytes, record);
  }
}

// Each saved profile: `edit(record)` changes its record and returns what
// `follow(strings file, result)` needs once a changed record has replaced
// the file whole.  Returns the numbers of the files replaced.
template <class Edit, class Follow>
std::vector<int> EditSavedProfiles(const CString& strFolder, Edit edit, Follow follow) {
  std::vector<int> changed;
  ForEachSavedProfile(strFolder, [&](int n, const std::string& path, std::string& bytes, ProfileSettings& record) {
    const ProfileSettings before = record;
    const auto result = edit(record);
    if (std::memcmp(&before, &record, sizeof record) == 0) return;
    std::memcpy(bytes.data() + 1, &record, kProfileSettingsSize);
    if (!WriteFileAtomically(path, bytes)) return;
    changed.push_back(n);
    follow(strFolder + Numbered(L"str%d.ini", n), result);
  });
  return changed;
}

// Gun g's name `strName` in every "Key%d" section of the strings file.
void WriteGunName(const CString& strFile, int g, const CString& strName) {
  if (!PathFileExistsW(strFile)) return;
  IniWriteScope scope;
  for (int key = 0; key < kStringsKeySections; ++key)
    WritePrivateProfileStringW(Numbered(L"Key%d", key), Numbered(L"Gun%d", g), strName, strFile);
}

// Button k's caption in each caption section of the strings file that
// holds one: the file's name of gun j (a file without it keeps the
// captions).
void WriteKeptGunCaption(const CString& strFile, int k, int j) {
  if (!PathFileExistsW(strFile)) return;
  IniWriteScope scope;
  WCHAR buffer[1024];
  GetPrivateProfileStringW(Numbered(L"Key%d", kStringsKeySections - 1), Numbered(L"Gun%d", j), L"", buffer, 1024,
                           strFile);
  const CString strKept(buffer);
  if (strKept.IsEmpty()) return;
  const CString strItem = Numbered(L"Item%d", k + 1);
  for (const wchar_t* section : CaptionSectionsTaking(strItem, strFile))
    WritePrivateProfileStringW(section, strItem, strKept, strFile);
}

}  // namespace

std::vector<int> MacroButtons(const ProfileSettings& record, int position) {
  std::vector<int> buttons;
  for (int s = 0; s < kOrdinarySlots; ++s) {
    if (record.m_abyMacroSlotInUse[s] != 1 || record.m_abyMacroSlotIsGun[s] != 0) continue;
    if (record.m_abyMacroSlotIndex[s] != position) continue;
    const int k = record.m_abyMacroSlotButton[s];
    if (k < kAssignButtonCount && record.m_abyButtonKind[k] == KIND_MACRO && record.m_abyMacroSlot[k] == s)
      buttons.push_back(k);
  }
  return buttons;
}

std::vector<int> GunMacroGuns(const ProfileSettings& record, int position) {
  std::vector<int> guns;
  for (int g = 0; g < kGunSlotCount; ++g) {
    const int s = kFirstGunSlot + g;
    if (record.m_abyMacroSlotInUse[s] == 1 && record.m_abyMacroSlotIsGun[s] != 0 &&
        record.m_abyMacroSlotIndex[s] == position)
      guns.push_back(g);
  }
  return guns;
}

CString MacroCaptionOfSection(const CString& strSection, const CString& strName) {
  const CString strText = TextOfSection(strSection, UI_TEXT_MENU_MACRO);
  return strText.IsEmpty() ? CString() : strText + L":" + strName;
}

void RenameMacroInProfileFiles(const CString& strFolder, int position, const CString& strNewName) {
  ForEachSavedProfile(strFolder, [&](int n, const std::string&, std::string&, const ProfileSettings& record) {
    const std::vector<int> buttons = MacroButtons(record, position);
    const CString strFile = strFolder + Numbered(L"str%d.ini", n);
    if (buttons.empty() || !PathFileExistsW(strFile)) return;
    IniWriteScope scope;
    for (int k : buttons) {
      const CString strItem = Numbered(L"Item%d", k + 1);
      for (const wchar_t* section : CaptionSectionsTaking(strItem, strFile))
        WritePrivateProfileStringW(section, strItem, MacroCaptionOfSection(section, strNewName), strFile);
    }
  });
}

void RenameGunMacroInProfileFiles(const CString& strFolder, int position, const CString& strOldName,
                                  const CString& strNewName) {
  ForEachSavedProfile(strFolder, [&](int n, const std::string&, std::string&, const ProfileSettings& record) {
    const std::vector<int> guns = GunMacroGuns(record, position);
    const CString strFile = strFolder + Numbered(L"str%d.ini", n);
    if (guns.empty() || !PathFileExistsW(strFile)) return;
    IniWriteScope scope;
    for (int g : guns) {
      // The gun is called after its gun macro unless it took its default
      // name back; the last "Key%d" section decides, as a read does.
      WCHAR buffer[1024];
      GetPrivateProfileStringW(Numbered(L"Key%d", kStringsKeySections - 1), Numbered(L"Gun%d", g), L"", buffer, 1024,
                               strFile);
      if (strOldName != buffer) continue;
      for (int key = 0; key < kStringsKeySections; ++key)
        WritePrivateProfileStringW(Numbered(L"Key%d", key), Numbered(L"Gun%d", g), strNewName, strFile);
      // Its button, where it shows the gun's name.
      const int k = record.m_abyGunButton[g];
      if (k >= kAssignButtonCount || record.m_abyButtonKind[k] != KIND_GUN) continue;
      const CString strItem = Numbered(L"Item%d", k + 1);
      for (const wchar_t* section : kCaptionSections) {
        GetPrivateProfileStringW(section, strItem, L"", buffer, 1024, strFile);
        if (strOldName == buffer) WritePrivateProfileStringW(section, strItem, strNewName, strFile);
      }
    }
  });
}

std::vector<int> RenumberMacroBindingsInProfileFiles(const CString& strFolder, int deletedPosition) {
  return EditSavedProfiles(
      strFolder, [&](ProfileSettings& record) { return RenumberMacroBindings(record, deletedPosition); },
      [](const CString& strStrings, const std::vector<int>& deactivated) {
        for (int k : deactivated) WriteDeactivatedCaption(strStrings, k);
      });
}

std::vector<int> RenumberGunMacroBindingsInProfileFiles(const CString& strFolder, int deletedPosition,
                                                        const std::vector<int>& costs,
                                                        const CString (&defaultGunNames)[4]) {
  return EditSavedProfiles(
      strFolder, [&](ProfileSettings& record) { return RenumberGunMacroBindings(record, deletedPosition, costs); },
      [&](const CString& strStrings, const std::vector<GunMacroLoss>& losses) {
        IniWriteScope scope;  // one rewrite of the strings file
        for (const GunMacroLoss& loss : losses) {
          WriteGunName(strStrings, loss.gun, defaultGunNames[loss.gun]);
          if (loss.button < 0) continue;
          if (loss.keptGun < 0)
            WriteDeactivatedCaption(strStrings, loss.button);
          else
            WriteKeptGunCaption(strStrings, loss.button, loss.keptGun);
        }
      });
}

}  // namespace vq
