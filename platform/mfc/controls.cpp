// CEdit, CListBox, CStatic and CScrollBar: creation and the members that
// are more than one message.
#include <algorithm>
#include <string>

#include "platform/mfc/afxedit.h"
#include "platform/mfc/afxlistbox.h"
#include "platform/mfc/afxscrollbar.h"
#include "platform/mfc/afxstatic.h"

// ---- CEdit ----------------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  // The start goes in wParam and the end in lParam; unless bNoScroll is set, EM_SCROLLCARET then
  // brings the caret into view.
  SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // The packed form has the start in the low word and the end in the high word; the casts to short
  // sign-extend, so 0xFFFF becomes -1, not 65535.
  SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD start = 0, end = 0;
  // EM_GETSEL writes both positions through the two pointers, so the DWORDs must outlive the send;
  // they start at 0 in case nothing is written.
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(end);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
  // bCanUndo travels in wParam and decides whether the replacement can be undone.
  SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}

// ---- CListBox ---------------------------------------------------------------------

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
  return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

void CListBox::GetText(int nIndex, CString& rString) const {
  // The length leaves out the terminator, so the buffer gets one extra character; a bad index
  // gives LB_ERR and an empty string.
  int n = GetTextLen(nIndex);
  if (n == LB_ERR) {
    rString = L"";
    return;
  }
  std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
  int got = GetText(nIndex, buf.data());
  // The string is cut to the count LB_GETTEXT reported; a negative result (LB_ERR) becomes 0,
  // leaving it empty.
  buf.resize(static_cast<size_t>(std::max(0, got)));
  rString = buf;
}

int CListBox::AddString(LPCTSTR lpszItem) {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
  return static_cast<int>(
      SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
  // The search starts after nStartAfter and wraps; the found index, or LB_ERR, is passed back
  // unchanged.
  return static_cast<int>(
      SendMessage(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

// Same as FindString, but the whole item text must match, not just a prefix.
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return static_cast<int>(
      SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
  return static_cast<int>(
      SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  // The item index comes back in the low word and the outside flag in the high word; the point
  // goes in as x low, y high, so it must fit in 16 bits.
  DWORD r = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
  bOutside = HIWORD(r) != 0;
  return LOWORD(r);
}

// ---- CStatic ----------------------------------------------------------------------

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

// ---- CScrollBar ---------------------------------------------------------------------

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The SB_CTL forms of CWnd's members.
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  return CWnd::SetScrollInfo(SB_CTL, lpScrollInfo, bRedraw);
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
  return CWnd::GetScrollInfo(SB_CTL, lpScrollInfo, nMask);
}
// The limit is worked out by CWnd::GetScrollLimit from the control's own range and page.
int CScrollBar::GetScrollLimit() { return CWnd::GetScrollLimit(SB_CTL); }
