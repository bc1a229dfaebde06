// The function kind of an assignment button: row 0 of the profile's button
// table (ProfileSettings::m_abyButtonKind), one byte per button 0..11.  The
// assignment menu writes it; the key matrices turn it into button entries.
#pragma once

enum ButtonKind : unsigned char {
  KIND_CLICK = 0,                // left click; in a gun's matrix the gun's macro
  KIND_MENU = 1,                 // right click (context menu)
  KIND_SCROLL = 2,               // middle click
  KIND_FORWARD = 3,
  KIND_BACK = 4,
  KIND_DOUBLE_CLICK = 5,
  KIND_DPI = 6,                  // DPI +, DPI - or DPI loop (m_abyDpiFunction)
  KIND_MULTIMEDIA = 7,           // consumer usage (m_abyMediaUsage)
  KIND_BASIC_COMMAND = 8,        // Ctrl + key (m_abyBasicCommand)
  KIND_ADDITIONAL_COMMAND = 9,   // Windows command 0..6 (m_abyExtraCommand)
  KIND_KEY = 10,                 // one keyboard key (m_abyKeyCode)
  KIND_MACRO = 11,               // device macro (m_abyMacroSlot, m_abyMacroLoopMode)
  // 12 and 14 are assigned by no command.
  KIND_DEACTIVATED = 13,
  KIND_TILT_LEFT = 15,
  KIND_TILT_RIGHT = 16,
  KIND_SHIFT_DPI = 17,
  KIND_SHIFT = 18,               // matrix shift
  KIND_GUN = 19,                 // switches to the matrix of the gun bound to the button
  KIND_RUN = 20,                 // key presets
  KIND_JUMP = 21,
  KIND_SKIP_LEFT = 22,
  KIND_SKIP_RIGHT = 23,
};

inline constexpr int kButtonKindCount = 24;  // kinds above 23 act as empty
