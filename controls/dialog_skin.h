// vq::LoadDialogSkin: the skin image that is a skinned dialog's size and
// its painting surface, loaded in the dialog's OnInitDialog, and the one
// way every skinned dialog ends when that image is missing.
//
// Without its image such a window would stay at 0 x 0 (or without the
// drawn areas that close it) with its owner disabled.  So a missing or
// undecodable image shows the box with the text "error" and the window's
// caption (OK only, owned by the dialog), and the dialog then ends as its
// Cancel ends it: EndDialog(IDCANCEL), so DoModal returns IDCANCEL and a
// modeless dialog is hidden (a modeless window tells its owner as its own
// close does).  UI thread, inside OnInitDialog only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/mfc/afxwin.h"

namespace vq {

// Loads the image at `path`, gives the dialog its size (the position
// kept) and returns the bitmap, which the dialog keeps and deletes.  When
// the image does not load: the box with `caption`, the dialog ended as
// Cancel, and NULL; OnInitDialog then returns FALSE and sets up nothing more.
HBITMAP LoadDialogSkin(CDialog& dlg, const CString& path, LPCWSTR caption);

}  // namespace vq
