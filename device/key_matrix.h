// The mouse's four key matrices.  Matrix 0 is the normal layout, matrices
// 1..3 the layouts while gun 0..2 is switched on (their left button plays
// that gun's macro).  Each matrix holds one 4-byte button entry per
// physical button position of the mouse, built from the button table of
// g_Profile and sent during the full profile write.
#pragma once

#include "device/hid_device.h"
#include "platform/base/types.h"

struct ProfileSettings;

// Entry type bytes (e0) of a button entry.
enum ButtonEntryType : BYTE {
  ENTRY_KEYBOARD = 0x00,      // e1 modifier bits, e2 and e3 key usages
  ENTRY_MOUSE_BUTTON = 0x01,  // e2 button code F0..F8
  ENTRY_CONSUMER = 0x03,      // e2, e3 consumer usage low and high byte
  ENTRY_DPI = 0x07,           // e2 DPI function (1 +, 2 -, 3 loop, 4 shift), e3 parameter
  ENTRY_MATRIX = 0x08,        // e2 1 switch or 2 shift, e3 matrix number
  ENTRY_MACRO = 0x09,         // e1 MacroLoopMode, e2 device macro number
  ENTRY_REPEAT_CLICK = 0x0A,  // F0 1E 02: the double click
};

inline constexpr int kKeyMatrixCount = 4;
inline constexpr int kKeyMatrixEntries = 16;
inline constexpr int kKeyMatrixBytes = kKeyMatrixEntries * 4;  // 64

// One matrix: the button entry of each position (ButtonEntry e0..e3, with
// e0 the entry type).  The device state's staging table is one.
using KeyMatrix = ButtonEntry[kKeyMatrixEntries];
static_assert(sizeof(KeyMatrix) == kKeyMatrixBytes);

// Matrix position of assignment button b (0..11): buttons 1 and 2 and
// buttons 7 and 11 trade places, the others keep their number.
int KeyMatrixPositionOfButton(int nButton);

// Fills matrix m (0..3) from the button table, gun slots and gun selectors
// of the profile: one entry per button at its position, positions 12 and
// 13 empty, 14 and 15 the two fixed positions.
void EncodeKeyMatrix(const ProfileSettings& profile, int m, KeyMatrix& matrix);

// Builds matrix m (0..3) of g_Profile in the device state's staging table,
// sends it with WriteKeyMatrix and waits 50 ms.  The full profile write
// calls it for m = 0, 1, 2, 3.
void BuildKeyMatrix(int m);

// Sends the staging table as matrix m: CMD_WRITE_KEY_MATRIX with c1 = m + 1
// and c2 = 64, the 64 bytes as two bulk blocks; then waits 50 ms.
void WriteKeyMatrix(int m);
