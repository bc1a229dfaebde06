// The macro and gun slots the assignment menu binds and frees, on g_Profile
// with a record.ini of user gun macros: the gun load limit, refusals that
// change nothing, a gun Assign that frees only its own slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "tests/support/temp_files.h"

namespace {

using vq::AssignOutcome;

// Each SetUp starts from a reset profile with rebuilt slot tables and points record.ini into the
// temp folder, then lists user gun macros 3 to 7 and writes an ItemCount section for each user
// name and for macro0, macro1, macro2 and macro5, which Gun and Macro select by name.
class Slots : public testing::Test {
 protected:
  void SetUp() override {
    vq::ResetProfileForTesting();
    InitProfileSlotTables();
    AppState().m_strRecordIni = CString(folder_.WFile("record.ini").c_str());
    // User gun macros at positions 3.. with these item counts.
    const int counts[] = {420, 256, 421, -50, 100};
    const std::wstring record = folder_.WFile("record.ini");
    WritePrivateProfileStringW(L"GunMacroName", L"MacroCount", L"8", record.c_str());
    for (int i = 0; i < 5; ++i) {
      const std::wstring name = L"user" + std::to_wstring(i + 3);
      WritePrivateProfileStringW(L"GunMacroName", std::to_wstring(i + 3).c_str(), name.c_str(), record.c_str());
      WritePrivateProfileStringW(name.c_str(), L"ItemCount", std::to_wstring(counts[i]).c_str(), record.c_str());
    }
    for (int n : {0, 1, 2, 5}) {
      const std::wstring name = L"macro" + std::to_wstring(n);
      WritePrivateProfileStringW(name.c_str(), L"ItemCount", std::to_wstring(n).c_str(), record.c_str());
    }
  }
  void TearDown() override { vq::ResetProfileForTesting(); }

  static vq::MacroChoice Gun(int n) {
    // Gun macros below 3 carry the name built-in, whose costs the tests show as 252, 146 and 32
    // for macros 0, 1 and 2; higher numbers name a user section, so that section's ItemCount
    // applies.
    return {n, n < 3 ? CString(L"built-in") : CString((L"user" + std::to_wstring(n)).c_str()), 2};
  }
  // The name selects the record.ini section whose ItemCount equals itemCount, so the item count is
  // set apart from the macro number n.
  static vq::MacroChoice Macro(int n, int itemCount) {
    return {n, CString((L"macro" + std::to_wstring(itemCount)).c_str()), 2};
  }
  // A raw byte copy of g_Profile, so that a refused step can be checked to leave every byte
  // unchanged.
  static std::string Record() { return std::string(reinterpret_cast<const char*>(&g_Profile), sizeof g_Profile); }

  vq::test::TempFolder folder_;
};

// Sequences of gun assignments (button, gun, gun macro) with the outcome
// of each and the load byte after the last.
struct GunStep {
  // k is the button, g the gun slot (its macro slot is 6 + g) and n the gun macro; a negative n
  // means no macro was chosen.
  int k, g, n;
  AssignOutcome outcome;
};
struct GunCase {
  const char* label;
  std::vector<GunStep> steps;
  int storedLoad;
};

TEST_F(Slots, TheGunLoadLimitsWhatTheGunSlotsHoldTogether) {
  // Traced: built-ins 0 and 1 cost 252 + 146 = 398, kept in a byte as 142; 421 is refused while
  // 420 alone passes, but 420 + 256 is not; rebinding gun 0 with its 420 passes because its own
  // slot is left out of the sum; -50 adds nothing, so 420 stays and is stored as 164.
  const GunCase cases[] = {
      {"built-in 0 then 1 pass, 398 stored modulo 256",
       {{7, 0, 0, AssignOutcome::kBound}, {10, 1, 1, AssignOutcome::kBound}},
       142},
      {"421 units never fit", {{7, 0, 5, AssignOutcome::kOverLoad}}, 0},
      {"420 fits alone, then 256 does not, twice",
       {{7, 0, 3, AssignOutcome::kBound}, {10, 1, 4, AssignOutcome::kOverLoad}, {9, 2, 4, AssignOutcome::kOverLoad}},
       420 & 0xFF},
      {"a gun assigned again leaves its own slot out",
       {{7, 0, 3, AssignOutcome::kBound}, {7, 0, 3, AssignOutcome::kBound}, {3, 0, 3, AssignOutcome::kBound}},
       420 & 0xFF},
      {"a negative item count costs nothing",
       {{7, 0, 3, AssignOutcome::kBound}, {10, 1, 6, AssignOutcome::kBound}},
       420 & 0xFF},
      {"nothing chosen", {{7, 0, -1, AssignOutcome::kNothingChosen}}, 0},
  };
  for (const GunCase& c : cases) {
    SCOPED_TRACE(c.label);
    // SetUp runs again for each case, so every case starts from a reset profile and a rewritten
    // record.ini.
    SetUp();
    for (const GunStep& step : c.steps) {
      const std::string before = Record();
      vq::MacroChoice choice = Gun(step.n);
      if (step.n < 0) choice.m_nSelMacro = -1;
      EXPECT_EQ(vq::BindGunMacroToButton(step.k, step.g, choice), step.outcome);
      if (step.outcome != AssignOutcome::kBound) {
        EXPECT_EQ(Record(), before) << "refused: nothing changed";
      }
    }
    EXPECT_EQ(g_Profile.m_byGunMacroBudget, c.storedLoad);
  }
}

// After gun 0 takes built-in 0, its size word reads 252; overwriting it with 504 leaves
// GunMacroLoad at 252, and releasing button 10's gun, which cost 146, takes the budget from 398
// back to 252 instead of subtracting a slot length.
TEST_F(Slots, ASizeWordReplacedByAWriteChangesNoLoad) {
  ASSERT_EQ(vq::BindGunMacroToButton(7, 0, Gun(0)), AssignOutcome::kBound);
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[6], 252);
  g_Profile.m_awMacroSlotSize[6] = 504;  // what the next device write leaves there
  EXPECT_EQ(vq::GunMacroLoad(), 252);
  ASSERT_EQ(vq::BindGunMacroToButton(10, 1, Gun(1)), AssignOutcome::kBound);
  ReleaseMacroSlotOfButton(10);
  EXPECT_EQ(g_Profile.m_byGunMacroBudget, 252) << "the refund is the gun's cost, not its length";
}

TEST_F(Slots, AGunAssignFreesOnlyTheButtonsMacroAndItsOwnSlot) {
  // Button 3 holds macro slot 0, then gun 1, then gun 2.
  ASSERT_EQ(vq::BindMacroToButton(3, Macro(0, 5)), AssignOutcome::kBound);
  EXPECT_EQ(g_Profile.m_abyMacroSlotButton[0], 3);
  // Binding a gun to button 3 frees ordinary macro slot 0, which that button held.
  ASSERT_EQ(vq::BindGunMacroToButton(3, 0, Gun(0)), AssignOutcome::kBound);
  EXPECT_EQ(g_Profile.m_abyMacroSlotInUse[0], 0xFF) << "the button's macro freed";
  ASSERT_EQ(vq::BindGunMacroToButton(3, 1, Gun(2)), AssignOutcome::kBound);
  EXPECT_EQ(g_Profile.m_abyGunEnabled[0], 1);
  EXPECT_EQ(g_Profile.m_abyGunButton[0], 3);
  EXPECT_EQ(g_Profile.m_abyMacroSlotInUse[6], 1) << "gun 1 keeps its macro";
  EXPECT_EQ(g_Profile.m_abyMacroSlotIndex[6], 0);
  EXPECT_EQ(g_Profile.m_abyMacroSlotInUse[7], 1);
  EXPECT_EQ(g_Profile.m_abyMacroSlotButton[7], 3);
  // 252 + 32 = 284, which the byte stores as 28.
  EXPECT_EQ(g_Profile.m_byGunMacroBudget, (252 + 32) & 0xFF);
  // A macro for the button releases both guns and frees both slots, which
  // stop counting: a 420-unit gun fits afterwards.
  ASSERT_EQ(vq::BindMacroToButton(3, Macro(1, 2)), AssignOutcome::kBound);
  for (int g : {0, 1}) {
    EXPECT_EQ(g_Profile.m_abyGunEnabled[g], 0);
    EXPECT_EQ(g_Profile.m_abyGunButton[g], 0xFF);
    EXPECT_EQ(g_Profile.m_abyMacroSlotInUse[6 + g], 0xFF);
  }
  EXPECT_EQ(g_Profile.m_abyButtonKind[3], KIND_MACRO);
  EXPECT_EQ(g_Profile.m_byGunMacroBudget, 0);
  // Gun macro 3 costs 420, and it passes only because slots 6 and 7 no longer count.
  EXPECT_EQ(vq::BindGunMacroToButton(4, 2, Gun(3)), AssignOutcome::kBound);
}

TEST_F(Slots, FiveOrdinaryMacrosAtMostAndARefusalChangesNothing) {
  for (int k = 0; k < 5; ++k) ASSERT_EQ(vq::BindMacroToButton(k, Macro(k, 5)), AssignOutcome::kBound) << k;
  const std::string full = Record();
  // A sixth button: refused, nothing freed.
  EXPECT_EQ(vq::BindMacroToButton(5, Macro(5, 5)), AssignOutcome::kMacroSlotsFull);
  EXPECT_EQ(Record(), full);
  // A button that holds one gets its slot again.
  const BYTE slot = g_Profile.m_abyMacroSlot[2];
  // Rebinding a button that already owns a slot reuses that slot and changes only its macro index,
  // so nothing is freed for button 5.
  EXPECT_EQ(vq::BindMacroToButton(2, Macro(7, 5)), AssignOutcome::kBound);
  EXPECT_EQ(g_Profile.m_abyMacroSlot[2], slot);
  EXPECT_EQ(g_Profile.m_abyMacroSlotIndex[slot], 7);
  EXPECT_EQ(vq::BindMacroToButton(5, Macro(5, 5)), AssignOutcome::kMacroSlotsFull);
}

TEST_F(Slots, AMacroOfOneItemOrNonePlaysOnce) {
  const struct {
    int itemCount;
    BYTE loopMode;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {5, 2}};
  // The cases run in order without a reset, each one rebinding button 6; item counts 0 and 1 give
  // loop mode 0, while 2 and 5 give 2.
  for (const auto& c : cases) {
    ASSERT_EQ(vq::BindMacroToButton(6, Macro(0, c.itemCount)), AssignOutcome::kBound);
    EXPECT_EQ(g_Profile.m_abyMacroLoopMode[6], c.loopMode) << c.itemCount;
  }
}

}  // namespace
