// The "Button" window class of the layer: push buttons, owner-drawn ones
// included (the only kind the program creates).
//
// Press: a left-button down (or a double click, which counts as another
// press) takes the focus and the capture and shows the button pushed; while
// the capture lasts the pushed look follows the pointer in and out; the
// release over the button sends WM_COMMAND/BN_CLICKED to the parent before
// the button-up handling returns.  Losing the capture or the focus cancels a
// press.  Space presses too.  An owner-drawn button paints through
// WM_DRAWITEM to its parent (ODS_SELECTED while pushed, ODS_DISABLED while
// disabled, ODS_FOCUS with the focus); any other push button draws itself in
// a plain dark style.
#pragma once

#include "platform/user/winuser.h"

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_USERBUTTON 0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_PUSHBOX 0x0000000AL
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

namespace vq::user {
// Registers the class with the other system classes (once, before any window exists).
void RegisterButtonClass();
}  // namespace vq::user
