// The registry of VQ318's window messages, resource ids, control ids and
// command ids, with the values the program's design gives them.  Every
// window, dialog and control of the program takes its numbers from here;
// a new number is added here first, beside its neighbours, so that no two
// meanings share a value by accident.
//
// Header only, and first among the program folders in the module order, so
// the skinned controls, the panels and the macro editors include it as the
// main window does.  The layer's own messages and ids (WM_*, BN_*, IDOK,
// ...) are the layer's (platform/user/winuser.h).
#pragma once

#include "platform/base/types.h"

// ---- Window messages of the program ---------------------------------------------
// Receiver in brackets; wParam / lParam after the colon.

constexpr UINT WM_TRAY_NOTIFY = 0x7F1;           // [main window] tray icon id / mouse message
constexpr UINT WM_DEVICE_EVENT = 0x7F2;          // [main window] event type / its value
constexpr UINT WM_PANEL_HEADER_CLICKED = 0x7F4;  // [main window, PreTranslateMessage] 0 / 0
constexpr UINT WM_PROFILE_ACTION = 0xB03;        // [main window] 0 import, 1 export, 2 switch or close / profile
constexpr UINT WM_SINGLEKEY_CAPTURED = 0xB04;    // [CSingleDialog] 0 / 0
constexpr UINT WM_KEYCAPTURED = 0xB05;           // [CDlgMacroGunInsertKB] 0 / 0
constexpr UINT WM_MARKER_CHANGED = 0x2B15;       // [the slider's parent] position / control id
// These two share 0x464 on purpose: each goes only to its own receiver (the
// list box being edited, and the skinned scroll frame), and no window
// receives both, so the value never meets the other meaning.
constexpr UINT WM_LEBEDIT_END = 0x464;          // [the edited list box] edit control id 1 / line index
constexpr UINT WM_SKINSCROLL_RELAYOUT = 0x464;  // [CSkinScrollWnd] WS_VSCROLL bit / WS_EX_LEFTSCROLLBAR bit
constexpr UINT WM_MACRO_KEYEVENT = 0x926;       // [CMacroProgramDialog] 0 press, 1 release / 1
constexpr UINT WM_GUNMACRO_KEYEVENT = 0x928;    // [CDlgMacroGunMan] 0 press, 1 release / 1

// The requests of WM_PROFILE_ACTION (wParam).
constexpr WPARAM PROFILE_ACTION_IMPORT = 0;  // lParam: the profile the import goes into (its files' index)
constexpr WPARAM PROFILE_ACTION_EXPORT = 1;  // lParam: the list's selection, not used
constexpr WPARAM PROFILE_ACTION_SWITCH = 2;  // lParam: the profile selected when the list closed

// ---- Resources -----------------------------------------------------------------------

#define IDR_MAINFRAME 128  // the program icon
#define IDB_SKINSCROLLBAR 129

// Dialog templates.
#define IDD_MOUSECONFIGURATION_DIALOG 102
#define IDD_ADVANCE 130
#define IDD_DPISETTING 133
#define IDD_USBREPORTRATE 134
#define IDD_MOUSESPEED 135
#define IDD_DOUBLECLICK 136
#define IDD_WHEELSPEED 137
#define IDD_ANGLESNAP 138
#define IDD_SINGLEKEY 139
#define IDD_PROFILELIST 144
#define IDD_LIGHTING 146
#define IDD_SPLASH 147

// ---- Control ids -------------------------------------------------------------------
// The skinned buttons are all created with id 0 and told apart by their
// window handles; only these controls carry ids of their own.

#define IDC_PROFILE_LIST 130    // the profile list window's list box
#define IDC_SENSITIVITY_X 2025  // the main window's X sensitivity slider
#define IDC_SENSITIVITY_Y 2026  // the main window's Y sensitivity slider
#define IDC_WHEEL_LINES 2035    // the wheel panel's line count edit
#define IDC_SINGLEKEY_NAME 502  // the key-capture dialog's key field (a static)
// The setting panels' controls, one per DPI stage i = 1..6 or lighting mode m = 1..3.
#define IDC_DPI_SWATCH_1 71      // .. 76: stage i's colour swatch, 71 + (i - 1)
#define IDC_DPI_EDIT_1 1148      // .. 1153: stage i's value edit, 1148 + (i - 1)
#define IDC_DPI_SLIDER_1 2027    // .. 2032: stage i's slider, 2027 + (i - 1)
#define IDC_LIGHT_SLIDER_1 2037  // .. 2039: mode m's level slider, 2037 + (m - 1)

// ---- Commands ---------------------------------------------------------------------

// The help menu of the main window.
#define ID_MENU_WEBSITE 1001
#define ID_MENU_UPDATE 1002
#define ID_MENU_VERSION 1003

// The assignment menu: commands 1001..4000 that reach the main window and
// are not the help menu's go to its assignment handler.
#define ID_ASSIGN_FIRST 1001
#define ID_ASSIGN_LAST 4000
#define ID_ASSIGN_CLICK 2001
#define ID_ASSIGN_MENU 2002
#define ID_ASSIGN_SCROLL 2003
#define ID_ASSIGN_FORWARD 2004
#define ID_ASSIGN_BACK 2005
#define ID_ASSIGN_DOUBLE_CLICK 2006
#define ID_ASSIGN_TILT_LEFT 2007
#define ID_ASSIGN_TILT_RIGHT 2008
#define ID_ASSIGN_KEY 2011
#define ID_ASSIGN_MACRO 2012
#define ID_ASSIGN_DEACTIVATED 2013
#define ID_ASSIGN_DPI_BASE 2020          // + i, i = 0..2: DPI function i + 1
#define ID_ASSIGN_ADDITIONAL_BASE 2030   // + i, i = 0..6
#define ID_ASSIGN_GUN_ASSIGN_BASE 2040   // + 2g, g = 0..2
#define ID_ASSIGN_GUN_DISABLE_BASE 2041  // + 2g, g = 0..2
#define ID_ASSIGN_MULTIMEDIA_BASE 2050   // + i, i = 0..7
#define ID_ASSIGN_BASIC_BASE 2060        // + i, i = 0..9
#define ID_ASSIGN_RUN 2101
#define ID_ASSIGN_SKIP_LEFT 2103
#define ID_ASSIGN_SKIP_RIGHT 2104
#define ID_ASSIGN_FIRE_MODE 2105
#define ID_ASSIGN_GUN_ENABLE_BASE 3001  // + g, g = 0..2
// The gun submenu's items outside the handler's range, which do nothing.
#define ID_ASSIGN_STANDARD_KEY_SWITCH 20000
#define ID_ASSIGN_GUN_ELSEWHERE_BASE 20001  // + g, g = 0..2: gun g, bound to another button

// The profile list window's context menu (menu resource IDR_PROFILELIST).
#define IDR_PROFILELIST 145
#define ID_PROFILE_DELETE 32781
#define ID_PROFILE_EDIT 32782
#define ID_PROFILE_COPY 32783
#define ID_PROFILE_LOAD 32784
#define ID_PROFILE_SAVE 32785

// The macro manager and the macro picker: templates, controls and the
// step list's popup commands.
#define IDD_MACRODIALOG 141             // the macro picker (CMacroDialog)
#define IDD_MACROPROGRAM 142            // the macro manager (CMacroProgramDialog)
#define IDC_MACRO_LOOP_EDIT 149         // the manager's loop count edit
#define IDC_MACRO_NAME_LIST 151         // the manager's name list
#define IDC_MACRO_STEP_LIST 1006        // the manager's step list (in its template)
#define IDC_MACRO_PICK_NAME 592         // the picker's name display
#define IDC_MACRO_PICK_LIST 593         // the picker's drop-down list
#define ID_MACRO_DELETE_STEP 32771
#define ID_MACRO_INSERT_LBUTTON 32772
#define ID_MACRO_INSERT_MBUTTON 32773
#define ID_MACRO_INSERT_RBUTTON 32774
#define ID_MACRO_INSERT_DELAY 32786
#define IDD_GUNMACROMAN 149             // the gun-macro manager (CDlgMacroGunMan)
#define IDC_GUN_LOOP_EDIT 155           // its loop count edit
#define IDC_GUN_NAME_LIST 1011          // its name list
#define IDC_GUN_STEP_LIST 1012          // its step list
#define ID_GUN_DELETE_STEP 32771        // its step popup's one item
#define IDD_GUNINSERTKEY 151            // its key insert (CDlgMacroGunInsertKB)
#define IDD_GUNINSERTMOUSE 153          // its mouse-button insert (CDlgMacroGunInsertMouseEvent)
#define IDD_GUNINSERTCURSOR 155         // its cursor insert (CDlgMacroGunMInsertCoor)
#define IDC_GUN_KEY_NAME 502            // the key insert's key name
#define IDC_GUN_CURSOR_X 1007           // the cursor insert's X edit
#define IDC_GUN_CURSOR_Y 1009           // the cursor insert's Y edit
#define IDD_GUNMACROSELECTOR 157        // the gun-macro picker (CDlgGunMacroSelector)
#define IDC_GUN_PICK_NAME 593           // its name display
#define IDC_GUN_PICK_LIST 594           // its drop-down list

// ---- The tray icon -----------------------------------------------------------------

constexpr UINT TRAY_ICON_ID = 128;  // uID of the main window's tray icon
