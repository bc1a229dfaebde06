// CMacroDialog: the macro picker, a small skinned modal dialog in which the
// user picks one macro of the list section "MacroName" of record.ini from a
// drop-down list and one of three loop modes (MacroLoopMode), and confirms
// with OK.  It only returns its choice: after DoModal, IDOK or IDCANCEL,
// m_nSelMacro (the macro's position, -1 when none was chosen),
// m_strSelMacro (its name) and m_byLoopMode.  OK without a choice returns
// IDOK with m_nSelMacro -1.
//
// The button assignment menu builds one on the stack for its Macro command
// and runs it with DoModal.  UI thread only; PreTranslateMessage swallows
// Enter, Esc, Space and F1, so a test drives it through the modal loop.
#pragma once

#include "controls/drawn_areas.h"
#include "ids/resource.h"
#include "macro/macro_picker_layout.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxlistbox.h"
#include "platform/mfc/afxstatic.h"
#include "platform/mfc/afxwin.h"

// The loop mode of a macro bound to a button.
enum MacroLoopMode : BYTE {
  MACRO_LOOP_ONCE = 0,           // plays when the button is pressed
  MACRO_LOOP_UNTIL_ANY_KEY = 1,  // repeats until any button is pressed
  MACRO_LOOP_WHILE_HELD = 2,     // repeats while the button is held
};

// Client rectangles of the picker's areas (g_rcPickClose, g_rcPickOk, ...):
// macro/macro_picker_layout.h.

namespace vq {

// The list-open and hover flags of one kind of picker.
struct MacroPickerState {
  bool bListOpen = false;
  BOOL bHoverClose = FALSE, bHoverOk = FALSE, bHoverCancel = FALSE;
};

// What tells the gun-macro picker from the macro picker.
struct MacroPickerKind {
  int idd;                     // dialog template
  const wchar_t* listSection;  // the list section it offers
  int nameId, listId;          // the name display's and the drop-down list's ids
  BYTE initialMode;            // m_byLoopMode until a mark is clicked
  const wchar_t* hintEn;       // hints that differ from the macro picker's (null: the same)
  const wchar_t* hintChs;
  MacroPickerState* pState;
};
extern const MacroPickerKind kMacroPickerKind, kGunPickerKind;

}  // namespace vq

class CMacroDialog : public CDialog {
 public:
  enum { IDD = IDD_MACRODIALOG };
  explicit CMacroDialog(CWnd* pParent = nullptr);
  ~CMacroDialog() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  CFont m_font;
  CListBox m_listMacros;
  int m_nSelMacro = -1;
  BYTE m_byLoopMode = MACRO_LOOP_ONCE;
  CStatic m_staticName;
  CString m_strOk, m_strCancel;
  CString m_strSelMacro;
  CString m_strMode[3], m_strHint;
  HBITMAP m_hBackground = nullptr;

  void LoadLanguageTexts();
  void ToggleMacroList();
  void FillMacroList();

 protected:
  CMacroDialog(const vq::MacroPickerKind& kind, CWnd* pParent);
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnClose();
  afx_msg void OnSelchangeMacroList();
  DECLARE_MESSAGE_MAP()

 private:
  void CloseMacroList();
  CBrush m_brush;
  const vq::MacroPickerKind& m_kind;
  vq::DrawnAreas m_areas;  // close, OK, Cancel
};

// CDlgGunMacroSelector: the gun-macro picker, the twin of the macro picker
// on "GunMacroName" (template IDD_GUNMACROSELECTOR, a gun's own hints, loop
// mode MACRO_LOOP_WHILE_HELD until a mark is clicked, and its own
// list-open and hover state).  The assignment menu builds one for a gun's
// Assign command; positions 0..2 of its list are the built-in gun macros.
class CDlgGunMacroSelector : public CMacroDialog {
 public:
  enum { IDD = IDD_GUNMACROSELECTOR };
  explicit CDlgGunMacroSelector(CWnd* pParent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
};

namespace vq {
// Clears the window state of both kinds of picker (list open, hover flags).
void ResetMacroPickerForTesting();
}  // namespace vq
