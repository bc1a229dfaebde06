// The "ListBox" window class: a list of strings with one selection, in the
// order they were added (LBS_SORT is not supported).
//
// Mouse: a left press takes the focus and the capture and selects the line
// under the pointer (the last line when below it); dragging moves the
// selection.  With LBS_NOTIFY every press-release sends LBN_SELCHANGE to
// the parent, even when the selection stayed, and a double click sends
// LBN_DBLCLK and no change notice for its second press.  The right button
// is left alone.  Keys (Up, Down, PageUp, PageDown, Home, End) move the
// selection and notify; the wheel scrolls.  LB_SETCURSEL scrolls the line
// into view and notifies nobody.
//
// With WS_VSCROLL a standard vertical scroll bar is shown while the lines
// overflow.  The line height follows the font (WM_SETFONT).  Painting asks
// the parent with WM_CTLCOLORLISTBOX: its brush fills the background and the
// lines are drawn transparent in the DC's text colour; the selected line in
// the system highlight colours.  Without LBS_NOINTEGRALHEIGHT the window's
// height is cut to whole lines.
//
// A list box may host child windows (an in-place editor) and may be
// destroyed from inside its own notifications.
#pragma once

#include "platform/user/winuser.h"

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_NOSEL 0x4000L

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_ITEMFROMPOINT 0x01A9

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5
