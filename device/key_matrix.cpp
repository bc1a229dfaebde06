#include "device/key_matrix.h"

#include <iterator>

#include "platform/base/clock.h"
#include "profile/profile_settings.h"

namespace {

constexpr ButtonEntry kEmptyEntry = {0x00, 0x00, 0x00, 0x00};

constexpr int kButtonKindCount = 24;  // kinds above 23 give an empty entry

// clang-format off

// Entry of each button kind that needs nothing but its kind.  The kinds
// marked "by parameter" are built in EntryOfButton; 12, 14 and the
// deactivated button are empty.
constexpr ButtonEntry kFixedEntryOfKind[kButtonKindCount] = {
    /* KIND_CLICK              */ {0x01, 0x00, 0xF0, 0x00},  // matrix 0; by parameter in 1..3
    /* KIND_MENU               */ {0x01, 0x00, 0xF1, 0x00},
    /* KIND_SCROLL             */ {0x01, 0x00, 0xF2, 0x00},
    /* KIND_FORWARD            */ {0x01, 0x00, 0xF4, 0x00},
    /* KIND_BACK               */ {0x01, 0x00, 0xF3, 0x00},
    /* KIND_DOUBLE_CLICK       */ {0x0A, 0xF0, 0x1E, 0x02},
    /* KIND_DPI                */ kEmptyEntry,              // by parameter
    /* KIND_MULTIMEDIA         */ kEmptyEntry,              // by parameter
    /* KIND_BASIC_COMMAND      */ kEmptyEntry,              // by parameter
    /* KIND_ADDITIONAL_COMMAND */ kEmptyEntry,              // by parameter
    /* KIND_KEY                */ kEmptyEntry,              // by parameter
    /* KIND_MACRO              */ kEmptyEntry,              // by parameter
    /* 12                      */ kEmptyEntry,
    /* KIND_DEACTIVATED        */ kEmptyEntry,
    /* 14                      */ kEmptyEntry,
    /* KIND_TILT_LEFT          */ {0x01, 0x00, 0xF5, 0x00},
    /* KIND_TILT_RIGHT         */ {0x01, 0x00, 0xF6, 0x00},
    /* KIND_SHIFT_DPI          */ {0x07, 0x00, 0x04, 0x04},
    /* KIND_SHIFT              */ {0x08, 0x00, 0x02, 0x00},
    /* KIND_GUN                */ kEmptyEntry,              // by parameter
    /* KIND_RUN                */ {0x00, 0x00, 0x2E, 0x00},
    /* KIND_JUMP               */ {0x00, 0x00, 0x06, 0x2C},
    /* KIND_SKIP_LEFT          */ {0x00, 0x00, 0x04, 0x2C},
    /* KIND_SKIP_RIGHT         */ {0x00, 0x00, 0x07, 0x2C},
};

// Additional commands by index: my computer, web home, search (consumer
// usages 0x0194, 0x0223, 0x0221); maximize and minimize (Left Alt with
// Space, then X or N); show desktop and run (Left Windows with D or R).
constexpr ButtonEntry kAdditionalCommandEntries[] = {
    {0x03, 0x00, 0x94, 0x01},
    {0x03, 0x00, 0x23, 0x02},
    {0x03, 0x00, 0x21, 0x02},
    {0x00, 0x04, 0x2C, 0x1B},
    {0x00, 0x04, 0x2C, 0x11},
    {0x00, 0x00, 0xE3, 0x07},
    {0x00, 0x00, 0xE3, 0x15},
};

// Matrix position of each assignment button.
constexpr int kPositionOfButton[kAssignButtonCount] = {0, 2, 1, 3, 4, 5, 6, 11, 8, 9, 10, 7};

constexpr int kFirstFixedPosition = 14;
constexpr ButtonEntry kFixedPositionEntries[] = {
    {0x01, 0x00, 0xF7, 0x00},  // position 14
    {0x01, 0x00, 0xF8, 0x00},  // position 15
};

// clang-format on

bool AllDpiStagesOff(const ProfileSettings& p) {
  for (int i = 0; i < kDpiStageCount; ++i) {
    if (p.m_abyDpiStageOn[i] != 0) return false;
  }
  return true;
}

// Matrix that the gun switch of button b selects in matrix m: the first gun
// slot j from m upwards that is enabled and bound to b gives matrix j + 1;
// none gives matrix 0.  So in a gun's matrix the switches of that gun and
// of the lower guns lead back to matrix 0.
BYTE GunSwitchTarget(const ProfileSettings& p, int m, int b) {
  for (int j = m; j < kGunSlotCount; ++j) {
    if (p.m_abyGunEnabled[j] == 1 && p.m_abyGunButton[j] == b) return static_cast<BYTE>(j + 1);
  }
  return 0;
}

ButtonEntry EntryOfButton(const ProfileSettings& p, int m, int b) {
  const BYTE byKind = p.m_abyButtonKind[b];
  switch (byKind) {
    case KIND_CLICK:
      if (m == 0) break;
      return {ENTRY_MACRO, p.m_abyGunSelector[m], static_cast<BYTE>(m + 5), 0x00};
    case KIND_DPI:
      if (AllDpiStagesOff(p)) return kEmptyEntry;
      return {ENTRY_DPI, 0x00, p.m_abyDpiFunction[b], 0x00};
    case KIND_MULTIMEDIA: {
      const BYTE u = p.m_abyMediaUsage[b];
      return {ENTRY_CONSUMER, 0x00, u, static_cast<BYTE>(u == 0x83 ? 0x01 : 0x00)};
    }
    case KIND_BASIC_COMMAND: return {ENTRY_KEYBOARD, 0x00, 0xE0, p.m_abyBasicCommand[b]};  // Left Ctrl + key
    case KIND_ADDITIONAL_COMMAND: {
      const BYTE i = p.m_abyExtraCommand[b];
      return i < std::size(kAdditionalCommandEntries) ? kAdditionalCommandEntries[i] : kEmptyEntry;
    }
    case KIND_KEY: return {ENTRY_KEYBOARD, 0x00, p.m_abyKeyCode[b], 0x00};
    case KIND_MACRO: return {ENTRY_MACRO, p.m_abyMacroLoopMode[b], static_cast<BYTE>(p.m_abyMacroSlot[b] + 1), 0x00};
    case KIND_GUN: return {ENTRY_MATRIX, 0x00, 0x01, GunSwitchTarget(p, m, b)};
    default: break;
  }
  return byKind < kButtonKindCount ? kFixedEntryOfKind[byKind] : kEmptyEntry;
}

}  // namespace

int KeyMatrixPositionOfButton(int nButton) { return kPositionOfButton[nButton]; }

void EncodeKeyMatrix(const ProfileSettings& profile, int m, KeyMatrix& matrix) {
  for (ButtonEntry& entry : matrix) entry = kEmptyEntry;
  for (int b = 0; b < kAssignButtonCount; ++b) {
    matrix[kPositionOfButton[b]] = EntryOfButton(profile, m, b);
  }
  for (int i = 0; i < static_cast<int>(std::size(kFixedPositionEntries)); ++i) {
    matrix[kFirstFixedPosition + i] = kFixedPositionEntries[i];
  }
}

void BuildKeyMatrix(int m) {
  EncodeKeyMatrix(g_Profile, m, g_DeviceState.m_aKeyMatrixStaging);
  WriteKeyMatrix(m);
  Sleep(50);
}

void WriteKeyMatrix(int m) {
  const CommandBlock block = {CMD_WRITE_KEY_MATRIX, static_cast<BYTE>(m + 1), kKeyMatrixBytes, 0, 0, 0, 0, 0};
  SendBulkData(block, reinterpret_cast<const BYTE*>(g_DeviceState.m_aKeyMatrixStaging), kKeyMatrixBytes);
  Sleep(50);
}
