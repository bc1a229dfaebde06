// CSingleDialog: the small modal dialog that learns one keyboard key for
// the assignment menu's "Assign Keyboard Key".  While it is open a
// low-level keyboard hook (SingleKeyHookProc) takes every key event of the
// desktop, names its virtual-key code with GetKeyStr, swallows it and posts
// WM_SINGLEKEY_CAPTURED to the dialog, which shows the name in its key
// field.  OK returns the last name shown in m_strKey (a key without a name
// leaves it empty); Cancel and the close area return IDCANCEL.  Drawn
// entirely from Skins/single-key.png; no caption, no system controls; Enter
// and Esc never close it.
//
// The assignment menu builds it on its stack with the main window as the
// owner (its template puts it at the owner's client origin), may preset
// m_strKey, runs DoModal and reads m_strKey after IDOK.  The hook stays
// installed from OnInitDialog until the object is destroyed.  One dialog
// at a time; everything runs on the UI thread (the layer calls the hook
// there, inside message retrieval).
//
// Without its skin image it shows the box "error" / "Single Key Dialog Load
// background image failed!!!", sets up nothing more and ends as Cancel
// does (it would have no size and nothing to close it by); when the hook is
// refused it shows the system error code and runs without capture (a test
// refuses hooks with vq::FailHooksForTesting).  A test reaches the open
// dialog through g_hSingleKeyDlg and drives it by the pointer and the keys.
#pragma once

#include "app/key_capture_layout.h"
#include "controls/drawn_areas.h"
#include "ids/resource.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxstatic.h"
#include "platform/mfc/afxwin.h"

class CSingleDialog : public CDialog {
 public:
  enum { IDD = IDD_SINGLEKEY };
  explicit CSingleDialog(CWnd* pParent = nullptr);
  ~CSingleDialog() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  CString m_strKey;  // preset by the caller, replaced by every captured key
  CString m_strOk;
  CString m_strCancel;
  CString m_strPrompt;
  CStatic m_stcKeyName;             // IDC_SINGLEKEY_NAME, showing m_strKey
  CFont m_font;                     // every text's font
  CFont m_fontNarrow;               // a button text too wide for its area in m_font (German "Abbrechen")
  HBITMAP m_hBackground = nullptr;  // Skins/single-key.png

 protected:
  BOOL OnInitDialog() override;
  void LoadLanguageTexts();
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg LRESULT OnKeyCaptured(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CBrush m_brushField;     // the key field's white background
  vq::DrawnAreas m_areas;  // close, OK, Cancel
};

// The WH_KEYBOARD_LL procedure of the dialog: names the key, posts it to
// g_hSingleKeyDlg and swallows the event.
LRESULT CALLBACK SingleKeyHookProc(int nCode, WPARAM wParam, LPARAM lParam);

// ---- the dialog's globals (one dialog at a time) ------------------------------

extern CString g_strSingleKeyName;   // the name the hook stored last
extern HWND g_hSingleKeyDlg;         // the open dialog, where the hook posts
extern HHOOK g_hSingleKeyHook;       // the hook while it is installed
extern int g_nSingleKeyHoverClose;   // the pointer is over the close area
extern int g_nSingleKeyHoverOk;      // ... the OK area
extern int g_nSingleKeyHoverCancel;  // ... the Cancel area

// The fixed client rectangles (g_rcSingleKeyClose, g_rcSingleKeyOk,
// g_rcSingleKeyCancel, g_rcSingleKeyPrompt, g_rcSingleKeyField) are the
// dialog's layout, app/key_capture_layout.h.

namespace vq {
// The globals above back at their start values.  For tests.
void ResetKeyCaptureForTesting();
}  // namespace vq
