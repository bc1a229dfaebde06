// The "Edit" window class: one line of text with a caret and a selection
// (an anchor and an active end, where the caret is).
//
// Input: a left press takes the focus and places the caret (Shift extends
// the selection), a drag selects, a double click selects a word; typing
// replaces the selection; Backspace, Delete, Left, Right, Home and End (with
// Shift extending, Ctrl by words) edit and move.  Ctrl+C/X/V/Z/A and
// Ctrl+Insert, Shift+Insert, Shift+Delete are the clipboard operations,
// undo and select-all; WM_COPY, WM_CUT, WM_PASTE, WM_CLEAR and WM_UNDO do
// the same for a caller.  A right click, the menu key or Shift+F10 (WM_CONTEXTMENU, which the control
// answers itself, as on Windows) opens the standard menu through
// TrackPopupMenu: Undo, Cut, Copy, Paste, Delete, Select All, each enabled
// as the state allows; the focus comes to the control first.  ES_NUMBER refuses what is not
// a digit as typed (pasting is not checked, as on Windows); ES_READONLY
// refuses every change by the user.  Without ES_AUTOHSCROLL the text never
// grows beyond the visible width; with it a text wider than the control
// scrolls to keep the caret in view (a text that fits never scrolls).
// ES_CENTER and ES_RIGHT align a text that fits.
//
// Notifications to the parent: EN_UPDATE and then EN_CHANGE after every
// change by the user and after WM_SETTEXT (its handler may set the text
// again); EN_MAXTEXT when the limit (EM_LIMITTEXT, 32767 at first) or the
// width cuts an insertion; EN_SETFOCUS and EN_KILLFOCUS, the latter also
// when the focused control is being destroyed.
//
// Painting selects the control's font and asks the parent with
// WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when disabled or read-only): the brush
// fills the client area and the text is drawn with the DC as the parent left
// it (text colour, background mode and colour, font); disabled text is grey.
// The text is measured on the DC set up the same way, so the caret, the
// selection, the scrolling and the width limit follow the font drawn, also
// one the parent selects in its WM_CTLCOLOR* answer.
// The selection shows in the highlight colours while the control has the
// focus (always with ES_NOHIDESEL); the caret blinks while it has the focus.
// WS_BORDER gives the one-pixel frame of the default non-client painting.
#pragma once

#include "platform/user/winuser.h"

#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
