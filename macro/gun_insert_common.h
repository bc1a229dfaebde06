// What the gun-macro manager's three insert dialogs (macro/gun_insert_key.h,
// macro/gun_insert_mouse.h, macro/gun_insert_cursor.h) share: the language
// test, the dialog font, the background image, the OK and Cancel buttons of
// the mouse-event and cursor dialogs, and the painting over the background.
//
// UI thread only.
#pragma once

#include "controls/bitmap_btn.h"
#include "controls/png_draw.h"
#include "controls/skin_paint.h"
#include "macro/macro_skin_paths.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxwin.h"

namespace vq {

// The interface language is `code`, compared exactly.
bool IsLanguage(LPCWSTR code);

// The dialogs' font: "宋体" 13 px for "CHS", "黑体" 13 px for "CHT", else
// Arial 14 px (whose CJK characters come from the CJK fallback face).
void CreateInsertDialogFont(CFont& font);

// The background image at `file` below "skins\" of the program folder:
// sizes the window and becomes its surface; false when it is not there
// (the box shown and the dialog ended as Cancel).
bool LoadInsertDialogBackground(CDialog& dlg, HBITMAP& hBackground, LPCWSTR file, LPCWSTR caption);

// The OK and Cancel buttons of the mouse-event and cursor dialogs.
void CreateInsertDialogButtons(CWnd* pParent, CBitmapBtn& ok, CBitmapBtn& cancel, const RECT& rcOk,
                               const RECT& rcCancel, CBitmap& normal, CBitmap& down, const CString& strOk,
                               const CString& strCancel);

// Paints a dialog: the background, then `draw` in white over it in the
// dialog font, copied to the window in one blit.
template <typename Draw>
void PaintInsertDialog(CWnd& wnd, HBITMAP hBackground, LPCWSTR file, CFont& font, Draw draw) {
  SkinPaint paint(&wnd, hBackground);
  CDC& mem = paint.Dc();
  DrawPng(&mem, MacroSkinPath(file), 0, 0);
  mem.SetBkMode(TRANSPARENT);
  CFont* pOldFont = mem.SelectObject(&font);
  mem.SetTextColor(RGB(255, 255, 255));
  draw(mem);
  mem.SelectObject(pOldFont);
}

}  // namespace vq
