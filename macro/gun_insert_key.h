// CDlgMacroGunInsertKB: the gun-macro manager's key insert, built on the
// caller's stack for one DoModal.  While it is open a low-level keyboard
// hook (InsertKeyHookProc) swallows every keyboard event of the desktop
// and names its key; the last event's name is m_strKey, which the caller
// reads after IDOK and inserts as a press and its release.  It reads and
// writes no file.
//
// UI thread only; one key insert dialog at a time (the hook's globals are
// program-wide).
#pragma once

#include "controls/drawn_areas.h"
#include "ids/resource.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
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
  vq::DrawnAreas m_areas;  // close, OK, Cancel
};

namespace vq {
// Puts the key insert's globals back to their start values (its hook
// removed if one is left).
void ResetGunInsertKeyForTesting();
}  // namespace vq
