// CScrollBar over the layer's "ScrollBar" class (see
// platform/user/scrollbar.h): its calls are the SB_CTL forms, which reach the
// control as SBM_* messages, so a subclass sees them.  The control sends
// WM_HSCROLL / WM_VSCROLL to its parent; a subclass takes them back with
// ON_WM_HSCROLL_REFLECT / ON_WM_VSCROLL_REFLECT.  UI thread only.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/user/scrollbar.h"

class CScrollBar : public CWnd {
 public:
  CScrollBar() = default;
  // A child with id nID; SBS_VERT or SBS_HORZ in dwStyle; WS_CHILD is added.
  using CWnd::Create;  // the window form stays callable beside this one
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
  void GetScrollRange(int* lpMinPos, int* lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
  }
  void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  int GetScrollLimit();
};
