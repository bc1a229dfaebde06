// CDlgMacroGunMInsertCoor: the gun-macro manager's cursor insert, built on
// the caller's stack for one DoModal: a cursor displacement of -127..127 on
// each axis, set by dragging the marker over the pad or typed into the X
// and Y edits; m_strX and m_strY as the edits hold them at OK, which the
// caller reads after IDOK and inserts as an "X:" step and its "Y:" step.
// It reads and writes no file.
//
// UI thread only.
#pragma once

#include "controls/bitmap_btn.h"
#include "ids/resource.h"
#include "macro/gun_insert_cursor_layout.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxedit.h"
#include "platform/mfc/afxwin.h"

class CDlgMacroGunMInsertCoor : public CDialog {
 public:
  enum { IDD = IDD_GUNINSERTCURSOR };
  explicit CDlgMacroGunMInsertCoor(CWnd* pParent = nullptr);
  ~CDlgMacroGunMInsertCoor() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  HBITMAP m_hBackground = nullptr;
  CFont m_font;
  CBitmapBtn m_btnOk, m_btnCancel;
  CString m_strTitle, m_strOk, m_strCancel;
  POINT m_ptMarker{kGunCursorZero.x, kGunCursorZero.y};
  int m_bDragging = 0;
  CEdit m_editX, m_editY;
  CString m_strX, m_strY;

 protected:
  BOOL OnInitDialog() override;
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnChangeX();
  afx_msg void OnChangeY();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateEdits();
  void OnChangeAxis(CEdit& edit, bool bX);
  void InvalidatePad();
  CBitmap m_bmpNormal, m_bmpDown;
  CBrush m_brush;
};
