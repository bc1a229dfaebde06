// Fuzz target for the macro store record.ini as the macro managers, the
// assignment menu and the macro compiler read it, and for the rewrites the
// managers make of it.
//
// Input: bytes 0..9 bind the ten compiled macro slots (bit 7 in use, bit 6
// a gun macro, bits 0..5 the list position); the rest is record.ini.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_macros.h"
#include "macro_store/macro_store.h"
#include "platform/ini/ini_document.h"
#include "profile/app_state.h"
#include "profile/profile_settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using vq::fuzz::Require;

std::vector<std::wstring> ReadList(const std::wstring& path, const wchar_t* section) {
  std::vector<std::wstring> names = ReadMacroList(path, section);
  Require(names.size() <= kMaxMacroListPositions, "a list has at most 256 positions");
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vq::fuzz::Parts parts(data, size);
  BYTE binding[kCompiledMacroSlots];
  for (BYTE& b : binding) b = parts.Byte();
  const std::string file = vq::fuzz::ScratchFolder() + "record.ini";
  const std::string_view bytes = parts.Rest();
  vq::fuzz::WriteBytes(file, bytes);
  const std::wstring path = vq::fuzz::Wide(file);

  // The managers' reads: what they list holds every name the readers of
  // positions find, at the same positions.
  const std::vector<std::wstring> macros = ReadList(path, kMacroListSection);
  const std::vector<std::wstring> guns = ReadList(path, kGunMacroListSection);
  for (const wchar_t* section : {kMacroListSection, kGunMacroListSection}) {
    const MacroListForEditing editing = ReadMacroListForEditing(path, section);
    const std::vector<std::wstring>& read = section == kMacroListSection ? macros : guns;
    Require(editing.shown.size() <= kMaxMacroListPositions, "a manager shows at most 256 positions");
    Require(editing.shown.size() >= read.size(), "a manager shows every position a reader lists");
    // A reader's name is cut where a manager's is whole.
    for (std::size_t i = 0; i < read.size(); ++i)
      Require(read[i].empty() || editing.shown[i].substr(0, kMacroStoreValueChars - 1) == read[i],
              "a manager shows the name a reader finds");
  }
  std::size_t read = 0;
  for (const std::vector<std::wstring>* list : {&macros, &guns}) {
    for (const std::wstring& name : *list) {
      if (++read > 16) break;
      const MacroRecord macro = ReadMacro(path, name);
      Require(macro.items.size() <= kMaxMacroSteps, "a macro has at most 65536 steps");
      for (std::size_t i = 0; i < macro.items.size(); ++i) (void)macro.items[i].size();
    }
  }

  // The compiler, over the slots the input binds.
  std::memset(&g_Profile, 0, sizeof g_Profile);
  for (int s = 0; s < kCompiledMacroSlots; ++s) {
    g_Profile.m_abyMacroSlotInUse[s] = (binding[s] & 0x80) ? 1 : 0xFF;
    g_Profile.m_abyMacroSlotIsGun[s] = (binding[s] & 0x40) ? 1 : 0;
    g_Profile.m_abyMacroSlotIndex[s] = binding[s] & 0x3F;
  }
  AppState().m_strRecordIni = CString(path);
  CompileMacrosForDevice();
  for (int s = 0; s < kCompiledMacroSlots; ++s) {
    if (g_Profile.m_abyMacroSlotInUse[s] != 1) continue;
    const WORD length = g_Profile.m_awMacroSlotSize[s];
    Require(length >= 4 && length <= kMacroBlockSize, "a compiled macro fits its block");
    for (int i = length; i < kMacroBlockSize; ++i) Require(g_Profile.m_abyMacroData[s][i] == 0, "zero after the end");
  }
  const GunStream stream = BuildGunStream(g_Profile, false);
  Require(stream.total <= kGunStreamSize, "the gun stream fits");

  // The managers' rewrites of the first macro and of the list, over what
  // was read: neither reaches the other list or the steps of its names,
  // whatever the names are (but a name of a list section, which reads that
  // list as its steps).
  auto stepsOf = [&](const std::vector<std::wstring>& names) {
    std::vector<std::vector<std::wstring>> steps;
    for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
      const bool bListSection =
          SameMacroSection(names[i], kMacroListSection) || SameMacroSection(names[i], kGunMacroListSection);
      steps.push_back(bListSection ? std::vector<std::wstring>() : ReadMacro(path, names[i]).items.ToVector());
    }
    return steps;
  };
  // A file that is not text is replaced at the first write by the lines of
  // it that read as text (the file kept aside), so what a write keeps of
  // the other list is asked of text files only.
  const bool bText = vq::ini::Parse(bytes).isText;
  if (!macros.empty() && bText) {
    const std::vector<std::wstring> gunList = ReadAllMacroListNames(path, kGunMacroListSection);
    const auto gunSteps = stepsOf(gunList);
    const MacroRecord first = ReadMacro(path, macros.front());
    MacroSectionImage image{macros.front(), binding[0], first.loopText, first.items.ToVector()};
    MacroStoreEditedWrite(path, kMacroListSection, macros, image);
    ReadList(path, kMacroListSection);
    ReadMacro(path, macros.front());
    Require(ReadAllMacroListNames(path, kGunMacroListSection) == gunList, "a macro's write keeps the gun list");
    Require(stepsOf(gunList) == gunSteps, "a macro's write keeps the gun macros' steps");
  }
  if (!guns.empty() && bText) {
    const std::vector<std::wstring> macroList = ReadAllMacroListNames(path, kMacroListSection);
    const auto macroSteps = stepsOf(macroList);
    std::vector<std::wstring> rest(guns.begin() + 1, guns.end());
    MacroStoreDeleteMacro(path, kGunMacroListSection, rest, guns.front());
    ReadList(path, kGunMacroListSection);
    Require(ReadAllMacroListNames(path, kMacroListSection) == macroList, "a gun macro's delete keeps the macro list");
    Require(stepsOf(macroList) == macroSteps, "a gun macro's delete keeps the macros' steps");
  }
  return 0;
}
