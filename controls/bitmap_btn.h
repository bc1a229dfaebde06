// CBitmapBtn: the skinned push button of every window.  An owner-drawn
// button that shows one of four state bitmaps (normal, hover, pressed,
// disabled) cut from skin images, optionally with a caption over it, tracks
// the pointer itself for its hover image, and relays its mouse moves (in
// screen coordinates) and button releases to its parent.
#pragma once

#include "platform/mfc/afxbutton.h"

class CBitmapBtn : public CButton {
 public:
  // A caption of centred lines broken at blanks, for a caption wider than
  // the button.
  static constexpr int kAlignCentreWrapped = 4;

  CBitmapBtn();
  ~CBitmapBtn() override;

  void SetBitmaps(RECT rcSrc, CBitmap* pNormal, CBitmap* pHover, CBitmap* pPressed, CBitmap* pDisabled);
  void SetCheck(int nCheck);
  void SetText(const CString& strText);
  CString GetText() const;

  CString m_strText;
  CString m_strFontName;
  int m_nFontHeight;
  int m_nAlign;  // one line centred (0), left (1) or right (2); or kAlignCentreWrapped
  int m_nTextOffsetX;
  BOOL m_bChecked;
  BOOL m_bHover;
  COLORREF m_clrText;
  COLORREF m_clrTextHover;
  COLORREF m_clrTextDisabled;
  COLORREF m_clrTextPressed;
  CBitmap m_bmpNormal;
  CBitmap m_bmpHover;
  CBitmap m_bmpPressed;
  CBitmap m_bmpDisabled;

 protected:
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* OwnerOrParent() const;
};
