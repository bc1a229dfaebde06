// The renumbering of the buttons' macro bindings after a delete, on
// records, and the name rules of the store.
#include <gtest/gtest.h>

#include <cstring>

#include "macro_store/macro_store.h"
#include "profile/macro_bindings.h"
#include "profile/profile_settings.h"

namespace vq {
namespace {

// A zeroed record whose twelve macro slots are free.
ProfileSettings RecordWithFreeSlots() {
  ProfileSettings record;
  std::memset(&record, 0, sizeof record);
  for (int s = 0; s < 12; ++s) {
    record.m_abyMacroSlotInUse[s] = 0xFF;
    record.m_abyMacroSlotIndex[s] = 0xFF;
    record.m_abyMacroSlotButton[s] = 0xFF;
  }
  return record;
}

// Slots 0..4 bound to positions, gun slot 6 to position 1 of the gun
// list; the delete of each position gives the rule's result.
TEST(MacroBindings, FollowTheirMacrosAfterADelete) {
  ProfileSettings record = RecordWithFreeSlots();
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

// Guns 0..3 on slots 6..9 bound to gun-macro positions 3, 4, 1 and 6;
// guns 1 and 2 share button 10, gun 3 is disabled.  Each delete, before,
// at and after the bound positions, gives the rule's result.
TEST(GunMacroBindings, FollowTheirGunMacrosAfterADelete) {
  ProfileSettings record = RecordWithFreeSlots();
  // An ordinary macro at position 3 of the other list.
  record.m_abyMacroSlotInUse[0] = 1;
  record.m_abyMacroSlotIndex[0] = 3;
  record.m_abyMacroSlotButton[0] = 2;
  record.m_abyButtonKind[2] = KIND_MACRO;
  const BYTE positions[4] = {3, 4, 1, 6};
  const BYTE buttons[4] = {7, 10, 10, 0xFF};
  for (int g = 0; g < 4; ++g) {
    const int s = 6 + g;
    record.m_abyMacroSlotInUse[s] = 1;
    record.m_abyMacroSlotIsGun[s] = 1;
    record.m_abyMacroSlotIndex[s] = positions[g];
    record.m_abyMacroSlotButton[s] = buttons[g];
    record.m_awMacroSlotSize[s] = 100;
    record.m_abyGunEnabled[g] = g < 3 ? 1 : 0;
    record.m_abyGunButton[g] = buttons[g];
    record.m_aGunParam[g].p4 = 0x5A;
  }
  record.m_abyButtonKind[7] = KIND_GUN;
  record.m_abyButtonKind[10] = KIND_GUN;
  record.m_byGunMacroBudget = 0x77;
  // The costs after the delete (up to the seven gun macros left when the
  // eighth goes): the built-in three, then user gun macros.
  const std::vector<int> costs = {252, 146, 32, 10, 20, 30, 40};
  constexpr BYTE kGone = 0xFF;
  struct Case {
    int deleted;
    BYTE positions[4];  // after the delete
    std::vector<GunMacroLoss> losses;
    BYTE kind7, kind10;
  };
  const Case cases[] = {
      {0, {2, 3, 0, 5}, {}, KIND_GUN, KIND_GUN},
      {1, {2, 3, kGone, 5}, {{2, 10, 1}}, KIND_GUN, KIND_GUN},
      {3, {kGone, 3, 1, 5}, {{0, 7, -1}}, KIND_DEACTIVATED, KIND_GUN},
      {4, {3, kGone, 1, 5}, {{1, 10, 2}}, KIND_GUN, KIND_GUN},
      {5, {3, 4, 1, 5}, {}, KIND_GUN, KIND_GUN},
      {6, {3, 4, 1, kGone}, {{3, -1, -1}}, KIND_GUN, KIND_GUN},
      {7, {3, 4, 1, 6}, {}, KIND_GUN, KIND_GUN},
  };
  for (const Case& c : cases) {
    ProfileSettings r = record;
    EXPECT_EQ(RenumberGunMacroBindings(r, c.deleted, costs), c.losses) << c.deleted;
    int load = 0;
    for (int g = 0; g < 4; ++g) {
      const int s = 6 + g;
      EXPECT_EQ(r.m_abyMacroSlotIndex[s], c.positions[g]) << c.deleted << " gun " << g;
      const bool bLost = c.positions[g] == kGone;
      if (!bLost) load += costs[c.positions[g]];
      EXPECT_EQ(r.m_abyMacroSlotInUse[s], bLost ? 0xFF : 1);
      EXPECT_EQ(r.m_abyMacroSlotIsGun[s], bLost ? 0 : 1);
      EXPECT_EQ(r.m_abyMacroSlotButton[s], bLost ? 0xFF : buttons[g]);
      EXPECT_EQ(r.m_awMacroSlotSize[s], bLost ? 0 : 100);
      EXPECT_EQ(r.m_abyGunEnabled[g], bLost || g == 3 ? 0 : 1);
      EXPECT_EQ(r.m_abyGunButton[g], bLost ? 0xFF : buttons[g]);
      // A gun that gave way to another on its button loses its parameters.
      const bool bGaveWay = bLost && !c.losses.empty() && c.losses[0].keptGun >= 0;
      EXPECT_EQ(r.m_aGunParam[g].p4, bGaveWay ? 0 : 0x5A) << c.deleted << " gun " << g;
    }
    EXPECT_EQ(r.m_abyButtonKind[7], c.kind7) << c.deleted;
    EXPECT_EQ(r.m_abyButtonKind[10], c.kind10) << c.deleted;
    EXPECT_EQ(r.m_byGunMacroBudget, c.losses.empty() ? 0x77 : load) << c.deleted;
    EXPECT_EQ(r.m_abyMacroSlotIndex[0], 3) << "ordinary macros are another list";
    EXPECT_EQ(r.m_abyButtonKind[2], KIND_MACRO);
  }
  // Both guns of one button losing their gun macro leave it Deactivated.
  ProfileSettings r = record;
  r.m_abyMacroSlotIndex[8] = 4;
  EXPECT_EQ(RenumberGunMacroBindings(r, 4, costs), (std::vector<GunMacroLoss>{{1, 10, 2}, {2, 10, -1}}));
  EXPECT_EQ(r.m_abyButtonKind[10], KIND_DEACTIVATED);
  EXPECT_EQ(r.m_byGunMacroBudget, 10 + 30);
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
  // A name that a read gives back whole, and one it would cut.
  EXPECT_TRUE(MacroNameFits(std::wstring(kMacroStoreValueChars - 1, L'M'), own, 2, guns));
  EXPECT_FALSE(MacroNameFits(std::wstring(kMacroStoreValueChars, L'M'), own, 2, guns));
  EXPECT_EQ(FreeMacroName(L"Macro", 1, own, guns), L"Macro_2");
  EXPECT_EQ(FreeMacroName(L"Rapid", 0, own, {L"rapid_0", L"Rapid_1"}), L"Rapid_2");
}

}  // namespace
}  // namespace vq
