// The renumbering of the buttons' macro bindings after a delete, on
// records, and the name rules of the store.
#include <gtest/gtest.h>

#include <cstring>

#include "macro_store/macro_store.h"
#include "profile/macro_bindings.h"
#include "profile/profile_settings.h"

namespace vq {
namespace {

// Slots 0..4 bound to positions, gun slot 6 to position 1 of the gun
// list; the delete of each position gives the rule's result.
TEST(MacroBindings, FollowTheirMacrosAfterADelete) {
  ProfileSettings record;
  std::memset(&record, 0, sizeof record);
  for (int s = 0; s < 12; ++s) {
    record.m_abyMacroSlotInUse[s] = 0xFF;
    record.m_abyMacroSlotIndex[s] = 0xFF;
    record.m_abyMacroSlotButton[s] = 0xFF;
  }
  const int positions[5] = {0, 1, 2, 3, 5};
  for (int s = 0; s < 5; ++s) {
    record.m_abyMacroSlotInUse[s] = 1;
    record.m_abyMacroSlotIndex[s] = static_cast<BYTE>(positions[s]);
    record.m_abyMacroSlotButton[s] = static_cast<BYTE>(s + 2);
    record.m_abyButtonKind[s + 2] = KIND_MACRO;
    record.m_abyMacroSlot[s + 2] = static_cast<BYTE>(s);
    record.m_abyMacroLoopMode[s + 2] = 2;
  }
  record.m_abyMacroSlotInUse[6] = 1;
  record.m_abyMacroSlotIsGun[6] = 1;
  record.m_abyMacroSlotIndex[6] = 1;
  for (int deleted = 0; deleted < 7; ++deleted) {
    ProfileSettings r = record;
    const std::vector<int> lost = RenumberMacroBindings(r, deleted);
    std::vector<int> expectedLost;
    for (int s = 0; s < 5; ++s) {
      const int p = positions[s];
      if (p == deleted) {
        expectedLost.push_back(s + 2);
        EXPECT_EQ(r.m_abyMacroSlotInUse[s], 0xFF);
        EXPECT_EQ(r.m_abyMacroSlotIndex[s], 0xFF);
        EXPECT_EQ(r.m_abyButtonKind[s + 2], KIND_DEACTIVATED);
        EXPECT_EQ(r.m_abyMacroLoopMode[s + 2], 0);
      } else {
        EXPECT_EQ(r.m_abyMacroSlotIndex[s], p > deleted ? p - 1 : p) << deleted << " " << s;
        EXPECT_EQ(r.m_abyButtonKind[s + 2], KIND_MACRO);
      }
    }
    EXPECT_EQ(lost, expectedLost) << deleted;
    EXPECT_EQ(r.m_abyMacroSlotIndex[6], 1) << "gun macros are another list";
  }
}

// Names that would share a section, or that a section header cannot hold.
TEST(MacroNames, ShareNoSection) {
  const std::vector<std::wstring> own = {L"Macro_1", L"Keys"};
  const std::vector<std::wstring> guns = {L"Rapid", L"Burst"};
  struct Case {
    const wchar_t* name;
    int position;
    bool fits;
  };
  const Case cases[] = {
      {L"Macro_2", 2, true}, {L"macro_1", 2, false},   {L" Macro_1 ", 1, false},    {L"MACRO_1", 0, true},
      {L"rapid", 2, false},  {L"MacroName", 2, false}, {L"GUNMACRONAME", 2, false}, {L"x]y", 2, false},
      {L"[x", 2, false},     {L"   ", 2, false},       {L"宏_1", 2, true},
  };
  for (const Case& c : cases) EXPECT_EQ(MacroNameFits(c.name, own, c.position, guns), c.fits) << c.name;
  EXPECT_EQ(FreeMacroName(L"Macro", 1, own, guns), L"Macro_2");
  EXPECT_EQ(FreeMacroName(L"Rapid", 0, own, {L"rapid_0", L"Rapid_1"}), L"Rapid_2");
}

}  // namespace
}  // namespace vq
