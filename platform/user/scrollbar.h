// The "ScrollBar" window class: a bar of its own (SBS_VERT or SBS_HORZ)
// that keeps a SCROLLINFO, draws itself with the parent's
// WM_CTLCOLORSCROLLBAR brush as its track, and on a press tracks arrows,
// pages (repeating by timer) and the thumb, sending WM_VSCROLL/WM_HSCROLL
// with its own handle to its parent.  It never takes the focus.  Enabling
// or disabling it repaints it through WM_PAINT, so a subclass that paints
// the bar itself keeps its look.
//
// SetScrollInfo/GetScrollInfo/SetScrollPos/GetScrollPos/SetScrollRange/
// GetScrollRange with SB_CTL all arrive here as SBM_SETSCROLLINFO and
// SBM_GETSCROLLINFO, so that a subclass sees every change.
#pragma once

#include "platform/user/winuser.h"

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SBS_SIZEBOX 0x0008L

#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA
