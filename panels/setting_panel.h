// What the seven panels of the setting accordion share (panels/accordion.h):
// each is a child dialog of the accordion from an empty, hidden template,
// created and sized by the accordion, that paints off screen onto the
// bitmap of its background image and edits g_Profile in place.
//
// vq::SettingPanel gives them that common part: the surface (the background
// image loaded in OnInitDialog), the one-pass paint (background blended
// again at (0,0), white text on a transparent background in the panel's
// font, the panel's own pictures and texts from PaintContent, one copy to
// the screen), WM_ERASEBKGND answered TRUE without erasing, and the key
// filter that swallows Enter, Esc, Space and F1.  Skin paths are the
// program folder (ending with a separator) followed by a relative literal.
// UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxwin.h"

namespace vq {

// The panels' font face: "黑体" for the languages "CHS" and "CHT", else "Arial".
const wchar_t* PanelFontFace();
// The panels' font: `height` pixels, default weight, ANSI character set,
// FF_SWISS, the face above.
void CreatePanelFont(CFont& font, int height);

class SettingPanel : public CDialog {
 public:
  ~SettingPanel() override;

  // Creates the panel as a child dialog of `pParent` from its template;
  // `strProgramFolder` ends with a separator.  `background`, when given, is
  // the background image already loaded from BackgroundPath (the panel takes
  // it over and does not load it again).
  BOOL CreatePanel(CWnd* pParent, const CString& strProgramFolder, HBITMAP background = nullptr);
  // The background image's path below `strProgramFolder`.
  CString BackgroundPath(const CString& strProgramFolder) const { return strProgramFolder + m_pszBackground; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The program folder followed by `relative`.
  CString SkinPath(LPCWSTR relative) const { return m_strProgramFolder + relative; }
  // Invalidates the panel and paints it at once.
  void Repaint();

  HBITMAP m_hBkBitmap = nullptr;  // the paint surface: the background image's bitmap
  CFont m_font;

 protected:
  // `background`: the background image below the program folder, loaded as
  // the surface and drawn first in every paint.
  SettingPanel(UINT nIDTemplate, const wchar_t* background);

  // Base initialisation and the surface; the panels add their font and controls.
  BOOL OnInitDialog() override;
  // The panel's pictures and texts, drawn onto the surface after the
  // background, with the text set up (white, transparent, m_font).
  virtual void PaintContent(CDC& dc) = 0;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

  CString m_strProgramFolder;

 private:
  UINT m_nIDTemplate;
  const wchar_t* m_pszBackground;
  HBITMAP m_hGivenBackground = nullptr;  // from CreatePanel, until OnInitDialog takes it
};

}  // namespace vq
