/*
 * Holds the global working and applied profile records and the gun names, and fills g_Profile with
 * factory values. SetFactoryDefaults writes only selected fields and leaves the rest as they were.
 * It picks the button set from AppState().m_nCurProfile, so the caller sets that index and puts
 * g_Profile into the state whose other fields should survive before calling it.
 * InitProfileSlotTables resets only the slot tables to their empty markers and reloads gun names
 * 0..2 from the interface text table.
 */
#include "profile/profile_settings.h"

#include <cstring>

#include "profile/app_state.h"
#include "texts/ui_text_table.h"

ProfileSettings g_Profile;
ProfileSettings g_ProfileBackup;
CString g_strGunName[kGunSlotCount];

namespace {

// N is deduced from both the field and the braced list, so a list whose length differs from the
// field's does not compile rather than overrunning or leaving a tail unwritten.
template <std::size_t N>
void Put(BYTE (&field)[N], const BYTE (&values)[N]) {
  std::memcpy(field, values, N);
}

// The factory values of blocks 0..2 (p0, p1 and p5 are kept).
void SetFactoryGunParam(GunParamBlock& block, LONG p4) {
  block.p2 = 20;
  block.p3 = 0;
  block.p4 = p4;
  block.p6 = 1;
}

}  // namespace

void SetFactoryDefaults() {
  ProfileSettings& p = g_Profile;

  Put(p.m_abyReserved08, {0x01, 0x01, 0x01, 0x01});
  p.m_byReportRate = 0x02;
  p.m_byReserved0D = 0x02;
  // DPI stages 1..6; elements 6 and 7 are kept.
  const BYTE dpiCodes[kDpiStageCount] = {0x04, 0x09, 0x13, 0x1D, 0x27, 0x36};
  std::memcpy(p.m_abyDpiCode, dpiCodes, kDpiStageCount);
  std::memset(p.m_abyDpiStageOn, 0x01, kDpiStageCount);
  const BYTE colors[8][3] = {{0xFF, 0x00, 0x00}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
                             {0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0x00, 0x00}};
  // sizeof colors is 8 * 3 = 24 bytes, the whole of m_abyStageColor, so the seventh colour and the
  // spare entry are written as well.
  std::memcpy(p.m_abyStageColor, colors, sizeof colors);
  p.m_byLightMode = 0x01;
  std::memset(p.m_abyLightLevel, 0x05, 3);  // element 3 is kept
  p.m_byEnhancePointerPrecision = 0xFF;
  p.m_byWheelScrollPage = 0x00;
  p.m_byPointerSpeed = 0x06;
  p.m_byWheelLines = 0x03;
  p.m_byDoubleClickSpeed = 0x06;
  p.m_byAngleSnapLevel = 0x00;
  p.m_byAngleSnap = 0x00;
  p.m_byReserved42 = 0x06;
  p.m_bySensitivityX = 0x05;
  p.m_bySensitivityY = 0x05;

  // Button set by the index of the current profile.
  const bool gaming = AppState().m_nCurProfile == 1;
  // Only index 1 gets the gaming set; every other index gets the standard one.
  if (gaming) {
    Put(p.m_abyButtonKind, {KIND_CLICK, KIND_MENU, KIND_SCROLL, KIND_SKIP_RIGHT, KIND_SKIP_LEFT, KIND_DPI, KIND_DPI,
                            KIND_KEY, KIND_RUN, KIND_GUN, KIND_GUN, KIND_GUN});
  } else {
    Put(p.m_abyButtonKind, {KIND_CLICK, KIND_MENU, KIND_SCROLL, KIND_TILT_RIGHT, KIND_TILT_LEFT, KIND_DPI, KIND_DPI,
                            KIND_DEACTIVATED, KIND_BACK, KIND_FORWARD, KIND_DEACTIVATED, KIND_DEACTIVATED});
  }
  Put(p.m_abyDpiFunction, {0x0D, 0x0D, 0x0D, 0x02, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00});
  Put(p.m_abyButtonRow2, {0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  // ButtonRow addresses by offset from kButtonTableOffset, so row 3 starts at 0x45 + 3 * 12 = 0x69
  // (m_abyMediaUsage) and row 18 ends at 0x45 + 19 * 12 = 0x129, where m_abyGunSelector begins.
  // This loop also clears row 9, m_abyKeyCode, so it must run before the gaming key code is set
  // below.
  for (int row = 3; row < kButtonTableRows; ++row) std::memset(p.ButtonRow(row), 0x00, kAssignButtonCount);
  if (gaming) p.m_abyKeyCode[7] = 0x05;  // the key of the "Fire Mode" command

  std::memset(p.m_abyGunSelector + 1, 0x02, 3);  // elements 0 and 4..11 are kept

  // Gun slots: 0 on button 11, 1 on 10, 2 on 9; all four enabled.
  const LONG p4[3] = {-14, -10, -20};
  // Table entries 3..999 and gun slot 3's block are not touched.
  for (int j = 0; j < 3; ++j) {
    SetFactoryGunParam(p.m_aGunParamTable[j], p4[j]);
    SetFactoryGunParam(p.m_aGunParam[j], p4[j]);
  }
  Put(p.m_abyGunEnabled, {0x01, 0x01, 0x01, 0x01});
  p.m_abyGunButton[0] = 0x0B;
  p.m_abyGunButton[1] = 0x0A;
  p.m_abyGunButton[2] = 0x09;

  // Slot tables: 0..5 free, 6..8 the three built-in gun macros, 9..11 kept
  // (sizes and buttons of 6..11 kept).
  p.m_byMacroSlotCount = 0x00;
  // 0xFF marks a free slot in the index, gun-flag, in-use and button tables alike.
  for (int s = 0; s < 6; ++s) {
    p.m_abyMacroSlotIndex[s] = 0xFF;
    p.m_abyMacroSlotIsGun[s] = 0xFF;
    p.m_abyMacroSlotInUse[s] = 0xFF;
    p.m_awMacroSlotSize[s] = 0;
    p.m_abyMacroSlotButton[s] = 0xFF;
  }
  for (int s = 6; s < 9; ++s) {
    // Slots 6, 7 and 8 point at list positions 0, 1 and 2 (s - 6).
    p.m_abyMacroSlotIndex[s] = static_cast<BYTE>(s - 6);
    p.m_abyMacroSlotIsGun[s] = 0x01;
    p.m_abyMacroSlotInUse[s] = 0x01;
  }
  p.m_byGunMacroBudget = 0x00;

  for (int j = 0; j < 3; ++j) g_strGunName[j] = g_UiTextTable[kGunNameSlots[j]];
  // Gun name 3 is emptied here, while InitProfileSlotTables leaves it as it was.
  g_strGunName[3] = L"";
}

// It clears all four gun buttons and all twelve slot entries, where SetFactoryDefaults touches
// only slots 0..8, and it leaves every other field untouched.
void InitProfileSlotTables() {
  ProfileSettings& p = g_Profile;
  std::memset(p.m_abyGunButton, 0xFF, sizeof p.m_abyGunButton);
  std::memset(p.m_abyMacroSlotIndex, 0xFF, sizeof p.m_abyMacroSlotIndex);
  std::memset(p.m_abyMacroSlotIsGun, 0xFF, sizeof p.m_abyMacroSlotIsGun);
  std::memset(p.m_abyMacroSlotInUse, 0xFF, sizeof p.m_abyMacroSlotInUse);
  std::memset(p.m_abyMacroSlotButton, 0xFF, sizeof p.m_abyMacroSlotButton);
  p.m_byMacroSlotCount = 0;
  p.m_byGunMacroBudget = 0;
  for (auto& size : p.m_awMacroSlotSize) size = 0;
  for (int j = 0; j < 3; ++j) g_strGunName[j] = g_UiTextTable[kGunNameSlots[j]];
}
