// mkprofiles: writes the profile files and strings files that the program
// folder ships with.
//
//   mkprofiles <shipped_strings.ini> <program folder>
//
// config.bin and config0.bin .. config5.bin hold the factory record of their
// profile index (the gaming button set for index 1, the standard set for
// the others).  str.ini holds the profile list and the standard factory
// strings, strGaming.ini the gaming ones, str<n>.ini the strings of profile
// n: the captions of the factory buttons in the four languages, the factory
// gun names, and the [Skins] and [Point] values of the source file.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wstdio.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

namespace {

constexpr int kProfiles = 6;
constexpr int kGamingProfile = 1;
const wchar_t* const kLanguages[] = {L"EN", L"CHS", L"CHT", L"DE"};

CString g_strSource;

CString SourceValue(LPCWSTR section, LPCWSTR key) {
  WCHAR buf[1024];
  GetPrivateProfileStringW(section, key, L"", buf, 1024, g_strSource);
  return CString(buf);
}

// Caption slots of the twelve assignment buttons, "499,500,...".
std::vector<int> CaptionSlots(LPCWSTR set) {
  std::vector<int> slots;
  CString list = SourceValue(L"Captions", set);
  int pos = 0;
  for (CString token = list.Tokenize(L",", pos); pos >= 0; token = list.Tokenize(L",", pos)) {
    slots.push_back(_wtoi(token));
  }
  return slots;
}

// Writes the strings through the profile store's own writer, one language
// section at a time; the captions are the texts of the button set's slots.
// Nothing is imported or exported, so no file is ever chosen.
class CaptionTexts : public vq::ProfileFilesView {
 public:
  CString AssignButtonCaption(int k) const override { return m_texts.m_astrText[m_slots[k]]; }
  std::optional<CString> ChooseFile(const vq::FileDialogRequest&) override { return std::nullopt; }

  std::vector<int> m_slots;  // text slot numbers from the source file
  UiTextTable m_texts;
};

bool WriteStringsFile(const CString& strFile, bool bProfileList, bool bGaming) {
  _wremove(strFile);
  bool ok = true;
  auto copy = [&](LPCWSTR section, LPCWSTR key) {
    ok = WritePrivateProfileStringW(section, key, SourceValue(section, key), strFile) && ok;
  };
  if (bProfileList) {
    copy(L"Profile", L"CurProfileName");
    copy(L"Profile", L"ItemCount");
    int count = _wtoi(SourceValue(L"Profile", L"ItemCount"));
    for (int i = 0; i < count; ++i) {
      CString key;
      key.Format(L"Item%d", i);
      copy(L"Profile", key);
    }
  }
  for (LPCWSTR key : {L"Lan", L"RColor", L"GColor", L"BColor", L"Path"}) copy(L"Skins", key);
  for (LPCWSTR key : {L"SensitivityX_Y", L"SensitivityY_Y", L"Sensitivity_Y", L"MouseSpeed_Y"}) copy(L"Point", key);

  CaptionTexts writer;
  writer.m_slots = CaptionSlots(bGaming ? L"Gaming" : L"Standard");
  bool slotsValid = writer.m_slots.size() == 12;
  for (int slot : writer.m_slots) slotsValid = slotsValid && slot >= 0 && slot < UiTextTable::kSlotCount;
  if (!slotsValid) {
    std::fprintf(stderr, "mkprofiles: [Captions] needs twelve text slots 0..607 per button set\n");
    return false;
  }
  UiTextTable gunTexts;
  gunTexts.LoadUiTextTable(SourceValue(L"Skins", L"Lan"));
  for (int g = 0; g < 3; ++g) g_strGunName[g] = gunTexts[kGunNameSlots[g]];
  g_strGunName[3] = CString();
  for (LPCWSTR language : kLanguages) {
    writer.m_texts = UiTextTable();
    writer.m_texts.LoadUiTextTable(language);
    g_UiTextTable[UI_TEXT_CAPTION_SECTION] = writer.m_texts[UI_TEXT_CAPTION_SECTION];
    vq::ProfileFiles(writer).SaveStrIniTo(strFile);
  }
  return ok;
}

// The factory record of profile n, starting from the state the main window
// sets before it loads a profile (no gun button, every macro slot free).
void BuildFactoryRecord(int n) {
  std::memset(&g_Profile, 0, sizeof g_Profile);
  InitProfileSlotTables();
  AppState().m_nCurProfile = n;
  SetFactoryDefaults();
  g_Profile.m_byProfileNo = static_cast<BYTE>(n);
  // The level of the fourth lighting mode, which the factory values leave
  // as they find it, is that of the other three.
  g_Profile.m_abyLightLevel[3] = g_Profile.m_abyLightLevel[0];
  // The three built-in gun macros sit in slots 6..8, bound to the gun
  // buttons of the gaming set.
  for (int j = 0; j < 3; ++j) g_Profile.m_abyMacroSlotButton[6 + j] = g_Profile.m_abyGunButton[j];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkprofiles <shipped_strings.ini> <program folder>\n");
    return 2;
  }
  g_strSource = CString(argv[1]);
  if (access(argv[1], R_OK) != 0) {
    std::fprintf(stderr, "mkprofiles: cannot read %s\n", argv[1]);
    return 1;
  }
  const CString folder = CString(argv[2]) + L"/";
  bool ok = true;

  for (int n = 0; n < kProfiles; ++n) {
    BuildFactoryRecord(n);
    CString name;
    name.Format(L"config%d.bin", n);
    ok = vq::WriteProfileConfigFile(folder + name) && ok;
    if (n == 0) ok = vq::WriteProfileConfigFile(folder + L"config.bin") && ok;
  }

  ok = WriteStringsFile(folder + L"str.ini", true, false) && ok;
  ok = WriteStringsFile(folder + L"strGaming.ini", false, true) && ok;
  for (int n = 0; n < kProfiles; ++n) {
    CString name;
    name.Format(L"str%d.ini", n);
    ok = WriteStringsFile(folder + name, false, n == kGamingProfile) && ok;
  }
  if (!ok) std::fprintf(stderr, "mkprofiles: could not write every file into %s\n", argv[2]);
  return ok ? 0 : 1;
}
