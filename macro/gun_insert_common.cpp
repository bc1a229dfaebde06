/*
 * Holds what the gun-macro insert dialogs share. It picks a font face and size from the interface
 * language, loads and replaces a dialog's background bitmap, and creates the OK and Cancel
 * owner-drawn buttons from one pair of skin bitmaps.
 */
#include "macro/gun_insert_common.h"

#include <tuple>

#include "controls/dialog_skin.h"
#include "profile/app_state.h"

bool vq::IsLanguage(LPCWSTR code) { return AppState().m_strLanguage == CString(code); }

void vq::CreateInsertDialogFont(CFont& font) {
  font.DeleteObject();
  const bool bChs = IsLanguage(L"CHS"), bCht = IsLanguage(L"CHT");
  // Chinese interfaces get a 13-pixel face chosen by language, and every other language gets
  // 14-pixel Arial, all at normal weight 400.
  font.CreateFont(bChs || bCht ? 13 : 14, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                  bChs   ? L"宋体"
                  : bCht ? L"黑体"
                         : L"Arial");
}

bool vq::LoadInsertDialogBackground(CDialog& dlg, HBITMAP& hBackground, LPCWSTR file, LPCWSTR caption) {
  // Frees any earlier background first, so that calling this again does not leave the old bitmap
  // handle behind.
  if (hBackground) ::DeleteObject(hBackground);
  hBackground = LoadDialogSkin(dlg, MacroSkinPath(file, true), caption);
  return hBackground != nullptr;
}

void vq::CreateInsertDialogButtons(CWnd* pParent, CBitmapBtn& ok, CBitmapBtn& cancel, const RECT& rcOk,
                                   const RECT& rcCancel, CBitmap& normal, CBitmap& down, const CString& strOk,
                                   const CString& strCancel) {
  LoadMacroSkinBitmap(normal, L"MacroGunMan/Btn-normal.png");
  LoadMacroSkinBitmap(down, L"MacroGunMan/Btn-down.png");
  // Both buttons are set up from the same normal and pressed bitmaps, which the caller owns.
  for (auto [pButton, pRect, pText] : {std::tuple{&ok, &rcOk, &strOk}, std::tuple{&cancel, &rcCancel, &strCancel}}) {
    pButton->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, *pRect, pParent, 0);
    pButton->SetBitmaps(CRect(0, 0, 52, 27), &normal, &down, &down, &normal);
    pButton->m_nAlign = 0;
    pButton->SetText(*pText);
  }
}
