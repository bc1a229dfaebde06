/*
 * Sizes a skinned dialog to its skin image and returns that bitmap; when the image fails to load,
 * it ends the dialog instead.
 */
#include "controls/dialog_skin.h"

#include "platform/gdi/image.h"
#include "platform/user/winuser.h"

HBITMAP vq::LoadDialogSkin(CDialog& dlg, const CString& path, LPCWSTR caption) {
  CImage image;
  image.Load(path);
  if (image.IsNull()) {
    dlg.MessageBox(L"error", caption, MB_OK);
    dlg.EndDialog(IDCANCEL);
    return nullptr;
  }
  dlg.SetWindowPos(nullptr, 0, 0, image.GetWidth(), image.GetHeight(), SWP_NOMOVE | SWP_NOZORDER);
  // Detach hands the bitmap handle to the caller.
  return image.Detach();
}
