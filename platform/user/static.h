// The "Static" window class: a text on the background its parent chooses.
//
// Painting selects the control's font, asks the parent with
// WM_CTLCOLORSTATIC, fills the client area with the brush it returns and
// draws the text with the DC as the parent left it (grey when disabled).
// SS_LEFT, SS_CENTER and SS_RIGHT wrap at blanks; SS_CENTERIMAGE puts one
// line in the vertical middle; SS_NOPREFIX shows '&' as is.  Without
// SS_NOTIFY the control is transparent to the mouse (HTTRANSPARENT), so
// clicks reach the window beneath; with it a click sends STN_CLICKED and a
// double click STN_DBLCLK.
#pragma once

#include "platform/user/winuser.h"

#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_OWNERDRAW 0x0000000DL
#define SS_BITMAP 0x0000000EL
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
#define SS_SUNKEN 0x00001000L

#define STN_CLICKED 0
#define STN_DBLCLK 1
