/*
 * Provides the panels' font and the SettingPanel base. CreatePanel records the program folder and
 * an optional preloaded background. OnInitDialog turns that background, or the image loaded from
 * the skin path, into the paint surface m_hBkBitmap. OnPaint draws the background PNG and then the
 * subclass's PaintContent onto that surface through SkinPaint. The panel owns both bitmap handles
 * and deletes them in its destructor.
 */
#include "panels/setting_panel.h"

#include "controls/png_draw.h"
#include "controls/skin_paint.h"
#include "controls/swallowed_keys.h"
#include "platform/gdi/image.h"
#include "profile/app_state.h"

const wchar_t* vq::PanelFontFace() {
  const CString& strLanguage = AppState().m_strLanguage;
  return strLanguage == CString(L"CHS") || strLanguage == CString(L"CHT") ? L"黑体" : L"Arial";
}

void vq::CreatePanelFont(CFont& font, int height) {
  font.DeleteObject();
  font.CreateFont(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, PanelFontFace());
}

namespace vq {

BEGIN_MESSAGE_MAP(SettingPanel, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

SettingPanel::SettingPanel(UINT nIDTemplate, const wchar_t* background)
    : m_nIDTemplate(nIDTemplate), m_pszBackground(background) {}

SettingPanel::~SettingPanel() {
  if (m_hBkBitmap) ::DeleteObject(m_hBkBitmap);
  if (m_hGivenBackground) ::DeleteObject(m_hGivenBackground);
}

BOOL SettingPanel::CreatePanel(CWnd* pParent, const CString& strProgramFolder, HBITMAP background) {
  m_strProgramFolder = strProgramFolder;
  // A background passed to an earlier CreatePanel that OnInitDialog never took is deleted before
  // the new one replaces it.
  if (m_hGivenBackground) ::DeleteObject(m_hGivenBackground);
  m_hGivenBackground = background;
  return Create(m_nIDTemplate, pParent);
}

BOOL SettingPanel::OnInitDialog() {
  CDialog::OnInitDialog();
  HBITMAP background = m_hGivenBackground;
  // Cleared before use, so the destructor cannot also delete the handle that becomes m_hBkBitmap.
  m_hGivenBackground = nullptr;
  if (!background) {
    CImage image;
    image.Load(SkinPath(m_pszBackground));
    // Detach hands the bitmap over to the panel, so CImage does not free it. A failed load leaves
    // the surface null.
    background = image.IsNull() ? nullptr : image.Detach();
  }
  if (m_hBkBitmap) ::DeleteObject(m_hBkBitmap);
  m_hBkBitmap = background;
  return TRUE;
}

BOOL SettingPanel::PreTranslateMessage(MSG* pMsg) {
  if (IsSwallowedDialogKey(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

void SettingPanel::Repaint() {
  Invalidate();
  UpdateWindow();
}

BOOL SettingPanel::OnEraseBkgnd(CDC*) { return TRUE; }

void SettingPanel::OnPaint() {
  vq::SkinPaint paint(this, m_hBkBitmap);
  CDC& dcMem = paint.Dc();
  DrawPng(&dcMem, SkinPath(m_pszBackground), 0, 0);
  dcMem.SetBkMode(TRANSPARENT);
  dcMem.SetTextColor(RGB(255, 255, 255));
  CFont* pOldFont = dcMem.SelectObject(&m_font);
  PaintContent(dcMem);
  dcMem.SelectObject(pOldFont);
}

}  // namespace vq
