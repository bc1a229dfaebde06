// CLBEditorWnd: the in-place editor of one list-box line (profile names,
// macro names, macro step delays).
//
// A caller allocates it with new over its list box, sets the application's
// m_byListEditMode (ListEditMode) and calls BeginEdit; it never deletes it.
// The editor is an edit control, child of the list box with id 1, over the
// line; it holds the mouse capture and the focus.  Enter, Tab, a click
// outside it, the loss of the focus, or another window taking the capture
// (a popup menu opening) commit; Esc cancels.  Either way WM_LEBEDIT_END
// (1, line index) is posted to the list box and the editor destroys and
// deletes itself.  UI thread only; one editor at a time (the old text is
// kept in g_strListEditOrigText).
#pragma once

#include "platform/base/cstring.h"
#include "platform/mfc/afxedit.h"
#include "platform/mfc/afxlistbox.h"

// How EndEdit treats the text it commits (the application's m_byListEditMode).
enum ListEditMode : BYTE {
  LIST_EDIT_PROFILE_NAME = 1,  // no duplicates: a text equal to any line reverts to the old text
  LIST_EDIT_DELAY = 2,         // the leading decimal number, at most 65535, as "%d ms"
  LIST_EDIT_MACRO_NAME = 3,    // as profile names
};

// The line's text when its edit began.
extern CString g_strListEditOrigText;

class CLBEditorWnd : public CEdit {
 public:
  explicit CLBEditorWnd(CListBox* pListBox);
  ~CLBEditorWnd() override;

  // Opens the editor over line nIndex (ES_NUMBER when bNumeric).  FALSE,
  // with the object deleted and no window made, for a line that does not exist.
  BOOL BeginEdit(int nIndex, bool bNumeric);
  // Ends the edit once: writes the line back on commit, posts
  // WM_LEBEDIT_END, destroys the window; the object is deleted with it.
  void EndEdit(bool bCommit);

  CListBox* m_pListBox;
  int m_nIndex = 0;
  bool m_bEnded = false;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnNcDestroy();
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnKillfocus();
  DECLARE_MESSAGE_MAP()
};

namespace vq {
// Puts g_strListEditOrigText back to its start value.
void ResetListEditorForTesting();
}  // namespace vq
