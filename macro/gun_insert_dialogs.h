// The gun-macro manager's three insert dialogs, each built on the caller's
// stack for one DoModal; after IDOK the caller reads the result member and
// inserts the matching pair of steps.  None of them reads or writes a file.
//
// CDlgMacroGunInsertKB: the key insert.  While it is open a low-level
// keyboard hook (InsertKeyHookProc) swallows every keyboard event of the
// desktop and names its key; the last event's name is m_strKey.
// CDlgMacroGunInsertMouseEvent: one of five mouse buttons, m_nChoice.
// CDlgMacroGunMInsertCoor: a cursor displacement of -127..127 on each axis,
// set by dragging the marker over the pad or typed into the X and Y edits;
// m_strX and m_strY as the edits hold them at OK.
//
// UI thread only; one key insert dialog at a time (the hook's globals are
// program-wide).
#pragma once

#include "controls/bitmap_btn.h"
#include "ids/resource.h"
#include "macro/gun_insert_cursor_layout.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxedit.h"
#include "platform/mfc/afxstatic.h"
#include "platform/mfc/afxwin.h"

extern HWND g_hInsertKeyDlg;
extern HHOOK g_hInsertKeyHook;
extern CString g_strInsertKeyName;

LRESULT CALLBACK InsertKeyHookProc(int nCode, WPARAM wParam, LPARAM lParam);

class CDlgMacroGunInsertKB : public CDialog {
 public:
  enum { IDD = IDD_GUNINSERTKEY };
  explicit CDlgMacroGunInsertKB(CWnd* pParent = nullptr);
  ~CDlgMacroGunInsertKB() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CFont m_font;
  HBITMAP m_hBackground = nullptr;
  CStatic m_stcKeyName;
  CString m_strTitle, m_strOk, m_strCancel, m_strPrompt;
  CString m_strKey;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg LRESULT OnKeyCaptured(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  CBrush m_brushName;
};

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

namespace vq {
// Puts the key insert's globals back to their start values (its hook
// removed if one is left).
void ResetGunInsertDialogsForTesting();
}  // namespace vq
