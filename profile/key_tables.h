// Fixed tables between the three ways a key or a device function is named:
// Windows virtual-key codes (what the keyboard hooks see), English key names
// (what the macro store, the captions and the editors show and store) and
// HID usages (what the mouse executes); the codes of the assignment menu's
// basic and multimedia commands; the text of a DPI stage.
//
// All are pure lookups of constant tables.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"

// English name of a virtual-key code; "" for a code without a name.
// Keypad Enter is named by the callers passing 0x6C ("Num Enter") for an
// extended VK_RETURN.  The mouse buttons are 0xF1 "L-Button" to 0xF5
// "Button 5".
CString GetKeyStr(DWORD nVirtualKey);

// The key of a low-level keyboard event (its virtual-key code, scan code and
// flags) by its place on the keyboard: for the keys whose meaning the user's
// layout decides (letters, digits, punctuation), the code the key at that
// place has on a US keyboard, the one its HID usage names; every other key
// keeps its code.  The mouse sends usages, which the user's own layout turns
// back into the character printed on the key: a German keyboard's Z key is
// 'Y', its Ä key VK_OEM_7 ("'"), a French keyboard's A key 'Q'.
DWORD KeyAtPosition(DWORD nVirtualKey, DWORD nScanCode, DWORD dwFlags);

// The gun-macro recorder's variant of GetKeyStr: the same names, except
// that the mouse buttons sit one code lower (0xF0 "L-Button" to 0xF4
// "Button 5") and 0xF5 has no name.
CString GetGunKeyStr(DWORD nVirtualKey);

// HID keyboard usage of a key name, compared exactly (case included); 0 for
// a name not in the table.  0xF0, 0xF1, 0xF2 are the left, right and middle
// mouse button.
BYTE KeyNameToUsage(const CString& strName);

// Key name of a usage of the same table; "N/A" for a usage not in it.
CString UsageToKeyName(BYTE byUsage);

// Keyboard usage sent after Left Ctrl by basic command 0..9; 0 otherwise.
BYTE BasicCommandKey(int nIndex);

// Low byte of the consumer usage of multimedia command 0..7; 0 otherwise.
// (The mouse gets 0x01 as the high byte with 0x83, else 0x00.)
BYTE MultimediaUsage(int nIndex);

// DPI text of a DpiStageCode: (code + 1) x 100 below 50, "5200".."6000" for
// 50..54, "" above.
CString DpiStageText(BYTE byCode);

// DPI text of stage index 0..6 of the last applied profile (g_ProfileBackup),
// for the tray balloons.
CString FormatDpiText(int nIndex);
