// The settings record of one profile and its factory defaults.
//
// ProfileSettings is also the body of every profile file (one flag byte,
// then these 65,400 bytes), so its layout is a file format: every field sits
// at a fixed offset, multi-byte values are little-endian, and the reserved
// and filler bytes are real members so that a whole-record copy keeps them.
#pragma once

#include <cstddef>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

// The function kind of an assignment button (row 0 of the button table).
// 12 and 14 are assigned by no command; they and values above 23 give an
// empty key-matrix entry.
enum ButtonKind : BYTE {
  KIND_CLICK = 0,
  KIND_MENU = 1,
  KIND_SCROLL = 2,
  KIND_FORWARD = 3,
  KIND_BACK = 4,
  KIND_DOUBLE_CLICK = 5,
  KIND_DPI = 6,
  KIND_MULTIMEDIA = 7,
  KIND_BASIC_COMMAND = 8,
  KIND_ADDITIONAL_COMMAND = 9,
  KIND_KEY = 10,
  KIND_MACRO = 11,
  KIND_DEACTIVATED = 13,
  KIND_TILT_LEFT = 15,
  KIND_TILT_RIGHT = 16,
  KIND_SHIFT_DPI = 17,
  KIND_SHIFT = 18,
  KIND_GUN = 19,
  KIND_RUN = 20,
  KIND_JUMP = 21,
  KIND_SKIP_LEFT = 22,
  KIND_SKIP_RIGHT = 23,
};

constexpr int kAssignButtonCount = 12;  // assignment buttons 0..11
constexpr int kButtonTableRows = 19;
constexpr int kMacroSlotCount = 12;    // MacroSlot 0..11
constexpr int kMacroBlockSize = 3074;  // one DeviceMacro block
constexpr int kGunSlotCount = 4;       // GunSlot 0..3
constexpr int kGunParamTableSize = 1000;
constexpr int kDpiStageCount = 6;

// Seven signed 32-bit parameters of a gun slot; stored, never read.
struct GunParamBlock {
  LONG p0;
  LONG p1;
  LONG p2;
  LONG p3;
  LONG p4;
  LONG p5;
  LONG p6;
};
static_assert(sizeof(GunParamBlock) == 28);

struct ProfileSettings {
  BYTE m_byProfileNo;                // 0x0000 profile number 0..5
  BYTE m_abyReserved01[7];           // 0x0001 never touched
  BYTE m_abyReserved08[4];           // 0x0008
  BYTE m_byReportRate;               // 0x000C report interval in ms: 1, 2, 4, 8
  BYTE m_byReserved0D;               // 0x000D
  BYTE m_abyDpiCode[8];              // 0x000E DpiStageCode of stages 1..6; 6, 7 spare
  BYTE m_abyDpiStageOn[8];           // 0x0016 stage enabled (non-zero); 6, 7 spare
  BYTE m_abyStageColor[8][3];        // 0x001E R, G, B; 0..5 stages, 6 the seventh colour, 7 spare
  BYTE m_byLightMode;                // 0x0036 LightingMode 0..4
  BYTE m_abyLightLevel[4];           // 0x0037 level 1..6 of lighting mode k + 1
  BYTE m_byEnhancePointerPrecision;  // 0x003B 1 = acceleration on, anything else off
  BYTE m_byWheelScrollPage;          // 0x003C non-zero = one screen per notch
  BYTE m_byPointerSpeed;             // 0x003D 1..11
  BYTE m_byWheelLines;               // 0x003E 1..100
  BYTE m_byDoubleClickSpeed;         // 0x003F 1..11
  BYTE m_byAngleSnapLevel;           // 0x0040 stored only
  BYTE m_byAngleSnap;                // 0x0041 stored only, never sent
  BYTE m_byReserved42;               // 0x0042
  BYTE m_bySensitivityX;             // 0x0043 1..11
  BYTE m_bySensitivityY;             // 0x0044 1..11

  // The button table: 19 rows of one byte per assignment button.
  BYTE m_abyButtonKind[12];           // 0x0045 row 0, ButtonKind
  BYTE m_abyDpiFunction[12];          // 0x0051 row 1, 1 DPI +, 2 DPI -, 3 DPI loop
  BYTE m_abyButtonRow2[12];           // 0x005D row 2, reserved
  BYTE m_abyMediaUsage[12];           // 0x0069 row 3, consumer usage low byte
  BYTE m_abyExtraCommand[12];         // 0x0075 row 4, additional-command index 0..6
  BYTE m_abyButtonRows5to7[3][12];    // 0x0081 rows 5..7, reserved
  BYTE m_abyBasicCommand[12];         // 0x00A5 row 8, usage sent with Left Ctrl
  BYTE m_abyKeyCode[12];              // 0x00B1 row 9, keyboard usage
  BYTE m_abyButtonRows10to16[7][12];  // 0x00BD rows 10..16, reserved
  BYTE m_abyMacroSlot[12];            // 0x0111 row 17, MacroSlot 0..4
  BYTE m_abyMacroLoopMode[12];        // 0x011D row 18, MacroLoopMode

  BYTE m_abyGunSelector[12];                              // 0x0129 element m = loop mode of gun slot m - 1
  BYTE m_abyMacroData[kMacroSlotCount][kMacroBlockSize];  // 0x0135 one DeviceMacro per slot
  BYTE m_abyFiller914D[3];                                // 0x914D alignment filler, never written
  GunParamBlock m_aGunParamTable[kGunParamTableSize];     // 0x9150 only 0..2 are ever written
  BYTE m_abyGunEnabled[4];                                // 0xFEB0 gun slot j enabled (1)
  BYTE m_abyGunButton[4];                                 // 0xFEB4 button of gun slot j, 0xFF none
  BYTE m_abyReservedFEB8[4];                              // 0xFEB8 never touched
  GunParamBlock m_aGunParam[kGunSlotCount];               // 0xFEBC one per gun slot
  BYTE m_byMacroSlotCount;                                // 0xFF2C
  BYTE m_abyMacroSlotIndex[12];                           // 0xFF2D list position of the slot's macro, 0xFF free
  BYTE m_abyMacroSlotIsGun[12];                           // 0xFF39 non-zero = a gun macro
  BYTE m_abyMacroSlotInUse[12];                           // 0xFF45 1 in use, 0xFF free
  BYTE m_byGunMacroBudget;                                // 0xFF51 gun-macro load modulo 256
  WORD m_awMacroSlotSize[12];                             // 0xFF52 DeviceMacro length in bytes
  BYTE m_abyMacroSlotButton[12];                          // 0xFF6A button bound to the slot, 0xFF none
  BYTE m_abyFillerFF76[2];                                // 0xFF76 alignment filler, never written

  // Row r of the button table (0..18), twelve bytes.
  BYTE* ButtonRow(int row) { return reinterpret_cast<BYTE*>(this) + kButtonTableOffset + 12 * row; }
  static constexpr std::size_t kButtonTableOffset = 0x0045;
};

constexpr std::size_t kProfileSettingsSize = 65400;

static_assert(sizeof(ProfileSettings) == kProfileSettingsSize);
static_assert(offsetof(ProfileSettings, m_byProfileNo) == 0x0000);
static_assert(offsetof(ProfileSettings, m_abyReserved01) == 0x0001);
static_assert(offsetof(ProfileSettings, m_abyReserved08) == 0x0008);
static_assert(offsetof(ProfileSettings, m_byReportRate) == 0x000C);
static_assert(offsetof(ProfileSettings, m_byReserved0D) == 0x000D);
static_assert(offsetof(ProfileSettings, m_abyDpiCode) == 0x000E);
static_assert(offsetof(ProfileSettings, m_abyDpiStageOn) == 0x0016);
static_assert(offsetof(ProfileSettings, m_abyStageColor) == 0x001E);
static_assert(offsetof(ProfileSettings, m_byLightMode) == 0x0036);
static_assert(offsetof(ProfileSettings, m_abyLightLevel) == 0x0037);
static_assert(offsetof(ProfileSettings, m_byEnhancePointerPrecision) == 0x003B);
static_assert(offsetof(ProfileSettings, m_byWheelScrollPage) == 0x003C);
static_assert(offsetof(ProfileSettings, m_byPointerSpeed) == 0x003D);
static_assert(offsetof(ProfileSettings, m_byWheelLines) == 0x003E);
static_assert(offsetof(ProfileSettings, m_byDoubleClickSpeed) == 0x003F);
static_assert(offsetof(ProfileSettings, m_byAngleSnapLevel) == 0x0040);
static_assert(offsetof(ProfileSettings, m_byAngleSnap) == 0x0041);
static_assert(offsetof(ProfileSettings, m_byReserved42) == 0x0042);
static_assert(offsetof(ProfileSettings, m_bySensitivityX) == 0x0043);
static_assert(offsetof(ProfileSettings, m_bySensitivityY) == 0x0044);
static_assert(offsetof(ProfileSettings, m_abyButtonKind) == ProfileSettings::kButtonTableOffset);
static_assert(offsetof(ProfileSettings, m_abyDpiFunction) == 0x0051);
static_assert(offsetof(ProfileSettings, m_abyButtonRow2) == 0x005D);
static_assert(offsetof(ProfileSettings, m_abyMediaUsage) == 0x0069);
static_assert(offsetof(ProfileSettings, m_abyExtraCommand) == 0x0075);
static_assert(offsetof(ProfileSettings, m_abyButtonRows5to7) == 0x0081);
static_assert(offsetof(ProfileSettings, m_abyBasicCommand) == 0x00A5);
static_assert(offsetof(ProfileSettings, m_abyKeyCode) == 0x00B1);
static_assert(offsetof(ProfileSettings, m_abyButtonRows10to16) == 0x00BD);
static_assert(offsetof(ProfileSettings, m_abyMacroSlot) == 0x0111);
static_assert(offsetof(ProfileSettings, m_abyMacroLoopMode) == 0x011D);
static_assert(offsetof(ProfileSettings, m_abyGunSelector) == 0x0129);
static_assert(offsetof(ProfileSettings, m_abyMacroData) == 0x0135);
static_assert(offsetof(ProfileSettings, m_abyFiller914D) == 0x914D);
static_assert(offsetof(ProfileSettings, m_aGunParamTable) == 0x9150);
static_assert(offsetof(ProfileSettings, m_abyGunEnabled) == 0xFEB0);
static_assert(offsetof(ProfileSettings, m_abyGunButton) == 0xFEB4);
static_assert(offsetof(ProfileSettings, m_abyReservedFEB8) == 0xFEB8);
static_assert(offsetof(ProfileSettings, m_aGunParam) == 0xFEBC);
static_assert(offsetof(ProfileSettings, m_byMacroSlotCount) == 0xFF2C);
static_assert(offsetof(ProfileSettings, m_abyMacroSlotIndex) == 0xFF2D);
static_assert(offsetof(ProfileSettings, m_abyMacroSlotIsGun) == 0xFF39);
static_assert(offsetof(ProfileSettings, m_abyMacroSlotInUse) == 0xFF45);
static_assert(offsetof(ProfileSettings, m_byGunMacroBudget) == 0xFF51);
static_assert(offsetof(ProfileSettings, m_awMacroSlotSize) == 0xFF52);
static_assert(offsetof(ProfileSettings, m_abyMacroSlotButton) == 0xFF6A);
static_assert(offsetof(ProfileSettings, m_abyFillerFF76) == 0xFF76);

// The working copy, edited in place, and the last applied copy; both zero
// at program start.  UI thread only.
extern ProfileSettings g_Profile;
extern ProfileSettings g_ProfileBackup;

// The names of gun slots 0..3, kept in the strings file.
extern CString g_strGunName[kGunSlotCount];

// Writes the factory values into g_Profile (everything else is left as it
// was), with the button set of AppState().m_nCurProfile, and takes the gun
// names from interface text slots 596..598 (gun 3: empty).
void SetFactoryDefaults();

// The main window's start-up reset of the slot tables, before the first
// profile load: gun buttons, slot indexes, gun flags, in-use bytes and slot
// buttons 0xFF, slot sizes, the slot count and the gun-macro budget 0, and
// gun names 0..2 from interface text slots 596..598.  The values remain
// only when no profile file can be read.
void InitProfileSlotTables();
