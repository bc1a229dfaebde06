/*
 * A CButton creates a window of the system Button class. When its parent passes it a WM_DRAWITEM,
 * it hands the draw structure to DrawItem and reports the message as handled.
 */
#include "platform/mfc/afxbutton.h"

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// Owner-drawn buttons override it; a plain CButton has nothing to draw.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
