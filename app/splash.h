// CDlgSplash: the picture shown for three seconds at every start, before
// the main window looks for the mouse or loads anything.  A modal dialog
// without caption or controls, centred on the screen at the size of
// Skins\splash.png; its timer ends it after 3000 ms.  No key (Alt+F4
// included) and no mouse button reaches it, so it can be neither closed
// early nor clicked through.  UI thread only; the timer runs on the
// installed clock, so under a virtual clock the three seconds pass as
// virtual time.
#pragma once

#include "ids/resource.h"
#include "platform/mfc/afxwin.h"

class CDlgSplash : public CDialog {
 public:
  enum { IDD = IDD_SPLASH };
  static constexpr UINT_PTR ID_TIMER_SPLASH = 1;
  static constexpr UINT kSplashMs = 3000;

  explicit CDlgSplash(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
  ~CDlgSplash() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  HBITMAP m_hBitmap = nullptr;  // Skins\splash.png, taken over from the loaded image
  int m_nWidth = 0;             // the image's size, which is the window's
  int m_nHeight = 0;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()
};
