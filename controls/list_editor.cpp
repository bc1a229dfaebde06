#include "controls/list_editor.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "ids/resource.h"
#include "profile/app_state.h"

CString g_strListEditOrigText;

void vq::ResetListEditorForTesting() { g_strListEditOrigText = L""; }

BEGIN_MESSAGE_MAP(CLBEditorWnd, CEdit)
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_NCDESTROY()
ON_WM_CAPTURECHANGED()
ON_CONTROL_REFLECT(EN_KILLFOCUS, &CLBEditorWnd::OnKillfocus)
END_MESSAGE_MAP()

CLBEditorWnd::CLBEditorWnd(CListBox* pListBox) : m_pListBox(pListBox) {}

CLBEditorWnd::~CLBEditorWnd() = default;

BOOL CLBEditorWnd::BeginEdit(int nIndex, bool bNumeric) {
  // 1. Only an existing line.
  if (nIndex < 0 || nIndex >= m_pListBox->GetCount()) {
    delete this;
    return FALSE;
  }
  // 2. The line and its text.
  m_nIndex = nIndex;
  CString text;
  m_pListBox->GetText(nIndex, text);
  g_strListEditOrigText = text;
  // 3. Over the line, one pixel wider on every side.
  CRect rc;
  m_pListBox->GetItemRect(nIndex, &rc);
  rc.InflateRect(1, 1);
  // 4. The edit, a child of the list box.
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | (bNumeric ? ES_NUMBER : 0);
  if (!Create(style, rc, m_pListBox, 1)) {
    delete this;
    return FALSE;
  }
  // 5. The list's font, the text, capture and focus, everything selected
  //    with the caret at the beginning.
  SetFont(m_pListBox->GetFont(), TRUE);
  SetWindowText(text);
  SetCapture();
  SetFocus();
  SetSel(text.GetLength(), 0, TRUE);
  SendMessage(EM_SCROLLCARET);
  return TRUE;
}

namespace {
// The decimal number at the start of the text (0 without one), at most 65535.
int DelayOf(const CString& text) {
  long n = std::wcstol(static_cast<LPCWSTR>(text), nullptr, 10);
  return static_cast<int>(std::clamp<long>(n, INT_MIN, 65535));
}
}  // namespace

void CLBEditorWnd::EndEdit(bool bCommit) {
  // 1. Once only.
  if (m_bEnded) return;
  m_bEnded = true;
  // Only its own capture: a window that took it over keeps it.
  if (::GetCapture() == m_hWnd) ReleaseCapture();
  // 2. The text, treated by the mode.
  if (bCommit) {
    CString text;
    GetWindowText(text);
    bool replace = true;
    switch (AppState().m_byListEditMode) {
      case LIST_EDIT_DELAY: {
        wchar_t buf[32];
        std::swprintf(buf, 32, L"%d ms", DelayOf(text));
        text = buf;
        break;
      }
      case LIST_EDIT_PROFILE_NAME:
      case LIST_EDIT_MACRO_NAME:
        // The edited line still holds its old text, so an unchanged name
        // matches itself and stays.
        for (int i = 0; i < m_pListBox->GetCount(); ++i) {
          CString line;
          m_pListBox->GetText(i, line);
          if (line == text) text = g_strListEditOrigText;
        }
        break;
      default: replace = false; break;
    }
    // 3. The line replaced and selected.
    if (replace) {
      m_pListBox->DeleteString(static_cast<UINT>(m_nIndex));
      m_pListBox->InsertString(m_nIndex, text);
      m_pListBox->SetCurSel(m_nIndex);
    }
  }
  // 4. Nothing still queued reaches the edit (the Enter's WM_CHAR above all).
  MSG msg;
  while (::PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_PAINT) ::ValidateRect(m_hWnd, nullptr);
  }
  // 5. The list box is told, on cancel too.
  m_pListBox->PostMessage(WM_LEBEDIT_END, static_cast<WPARAM>(GetDlgCtrlID()), m_nIndex);
  // 6. The window goes; WM_NCDESTROY deletes the object.
  DestroyWindow();
}

void CLBEditorWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  // The capture brings every click of the thread's windows here.
  CPoint screen = point;
  ClientToScreen(&screen);
  if (::WindowFromPoint(screen) == m_hWnd) {
    CEdit::OnLButtonDown(nFlags, point);
    return;
  }
  EndEdit(true);
}

void CLBEditorWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE) {
    EndEdit(false);
    return;
  }
  if (nChar == VK_TAB || nChar == VK_RETURN) {
    EndEdit(true);
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

UINT CLBEditorWnd::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void CLBEditorWnd::OnNcDestroy() {
  CEdit::OnNcDestroy();
  delete this;
}

// Another window taking the capture (a popup menu of the list opening) ends
// the edit first, so that what the menu does to the lines cannot be written
// over by a later commit.  A plain release (the edit's own click handling)
// leaves it open.
void CLBEditorWnd::OnCaptureChanged(CWnd* pWnd) {
  CEdit::OnCaptureChanged(pWnd);
  if (pWnd && pWnd->m_hWnd != m_hWnd) EndEdit(true);
}

void CLBEditorWnd::OnKillfocus() { EndEdit(true); }
