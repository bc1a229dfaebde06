// CDlgMacroGunInsertMouseEvent: the gun-macro manager's mouse-button
// insert, built on the caller's stack for one DoModal: one of five mouse
// buttons, chosen by a click on its area, m_nChoice (0 left, 1 right, 2
// middle, 3 "Button 4", 4 "Button 5"), which the caller reads after IDOK
// and inserts as a press and its release.  It reads and writes no file.
//
// UI thread only.
#pragma once

#include "controls/bitmap_btn.h"
#include "ids/resource.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxwin.h"

class CDlgMacroGunInsertMouseEvent : public CDialog {
 public:
  enum { IDD = IDD_GUNINSERTMOUSE };
  explicit CDlgMacroGunInsertMouseEvent(CWnd* pParent = nullptr);
  ~CDlgMacroGunInsertMouseEvent() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  HBITMAP m_hBackground = nullptr;
  CFont m_font;
  CBitmapBtn m_btnOk, m_btnCancel;
  CString m_strTitle, m_strOk, m_strCancel;
  CString m_strChoiceName[5];
  int m_nChoice = 0;

 protected:
  BOOL OnInitDialog() override;
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  CBitmap m_bmpNormal, m_bmpDown;
};
