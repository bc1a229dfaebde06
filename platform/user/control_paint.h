// What the standard controls share when they paint, on the public window
// API: their font and the WM_CTLCOLOR* question to the parent.
//
// A control that was never given a font (WM_SETFONT) draws with the stock
// SYSTEM_FONT, as Windows' controls do.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/winuser.h"

namespace vq::user {

// The control's font: WM_GETFONT, else the stock SYSTEM_FONT.
HFONT ControlFont(HWND control);

// Selects the control's font into `dc`, then asks the parent for the colours
// (`msg` is one of WM_CTLCOLOR*): the parent may set the DC's text colour,
// background colour and mode and select a font; the brush it returns fills
// the background.  A NULL answer gets the default procedure's system brush.
// Returns NULL only when the control has no parent.
HBRUSH ControlColors(HWND control, HDC dc, UINT msg);

// The parent gets WM_COMMAND(id, code) with the control's handle.
void NotifyParent(HWND control, WORD code);

// WM_PAINT of a control that paints everything with `paint`.
LRESULT PaintControl(HWND control, void (*paint)(HWND, HDC));

// Registers a standard control class under its system atom: a window
// procedure with one pointer of extra bytes (the control's state) and the
// standard cursor `cursor`.
void RegisterControlClass(const wchar_t* name, ATOM atom, WNDPROC proc, UINT style, LPCWSTR cursor);

}  // namespace vq::user
