// CMacroProgramDialog: the macro manager, a skinned modal dialog over the
// ordinary macros of record.ini (list section "MacroName" and one section
// per macro, macro_store/macro_store.h).  The user creates (New, at most
// 12), renames in place (a double click on a name), deletes and selects
// macros, records keystrokes into the selected one (macro/keystroke_recorder.h),
// inserts mouse-button steps and delays from the step list's popup menu,
// edits delays in place (a second click on a delay step), deletes steps and
// sets a loop count with its tick.  Every change is written to record.ini
// at once, each change as one store operation; OK adds one final write,
// Cancel undoes nothing.
//
// The main window owns one as m_dlgMacroManager and runs it with DoModal
// for every opening; after IDOK it copies the loop blocks
// (m_MacroLoopBlocks) into g_Profile, and it destroys the manager's window
// with its own.  A delete or a rename is one set of files with the profiles
// that follow it, told to the caller through the vq::MacroManagerView it
// was given (the bindings of later macros move with them, the captions
// take the new name); a set that cannot be written shows the save-failure
// box and the manager shows the file as it stayed.  What it does alike
// with the gun-macro manager is its vq::MacroListEditor
// (macro/macro_list_editor.h); its loop blocks and its own writer at the
// end of an in-place edit are here.
//
// UI thread only.  PreTranslateMessage swallows Enter, Esc, Space, F1 and
// every message whose wParam is VK_LWIN or VK_RWIN, so a test drives it
// with a pump that goes through AfxPreTranslateMessage, as the modal loop
// does.
#pragma once

#include <string>
#include <vector>

#include "controls/bitmap_btn.h"
#include "controls/drawn_areas.h"
#include "ids/resource.h"
#include "macro/macro_list_editor.h"
#include "macro/macro_manager_layout.h"
#include "macro_store/macro_store.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxedit.h"
#include "platform/mfc/afxlistbox.h"
#include "platform/mfc/afxwin.h"

// The loop count of one macro position, as the main window copies it into
// the device macro block of that position.
struct MacroLoopBlock {
  BYTE m_abyData[508];
};
static_assert(sizeof(MacroLoopBlock) == 508);

inline constexpr int kMaxMacros = 12;
// The first bytes of each block that reach the device macro area.
inline constexpr int kMacroLoopBlockCopyBytes = 130;

extern BOOL g_bMacroLoopCountOn;
extern int g_nMacroLoadedIndex;                // the position the selection handler loaded last
extern std::vector<CString> LoadedMacroArray;  // [0] name, [1] loop text as read, [2..] steps as read

// Client rectangles of the drawn areas (g_rcMacroClose, g_rcMacroOk, ...):
// macro/macro_manager_layout.h.

class CMacroProgramDialog : public CDialog {
 public:
  enum { IDD = IDD_MACROPROGRAM };
  explicit CMacroProgramDialog(CWnd* pParent = nullptr);
  ~CMacroProgramDialog() override;

  void SetView(vq::MacroManagerView* pView) { m_editor.SetView(pView); }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CFont m_font;
  CString m_strOk, m_strCancel, m_strRecordIdle, m_strRecordStop;
  CString m_strLoopText;
  CString m_strInsertLeft, m_strInsertMiddle, m_strInsertRight, m_strInsertDelay, m_strLimitCaption, m_strLimitText,
      m_strTitle, m_strHeadNames, m_strHeadSteps, m_strHeadOptions, m_strDelayLabel, m_strLoopLabel, m_strNew,
      m_strDelete, m_strNameWord;
  CEdit m_editLoop;
  CListBox m_listNames;
  DWORD m_dwLastEventTick = 0;
  CBitmapBtn m_btnRecord;
  MacroLoopBlock m_MacroLoopBlocks[kMaxMacros];
  HBITMAP m_hBackground = nullptr;
  CString m_strRecordIni;
  int m_cursel = -1;
  int m_cursel1 = 0;
  BOOL m_bHookInstalled = FALSE;
  CListBox m_listSteps;

  void StartRecording();
  void StopRecording();
  void LoadLanguageTexts();
  void LoadMacrosFromIni();
  void NewMacro();
  void DeleteMacro();
  void OnWriteMacroToIni();
  void WriteEditedMacroToIni();
  void WriteRecordedMacroToIni();

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnClose();
  afx_msg LRESULT OnRecordedKey(WPARAM wParam, LPARAM lParam);
  afx_msg void OnChangeLoopCount();
  afx_msg void OnMacroNameListSelchange();
  afx_msg void OnDblclkMacroNameList();
  afx_msg void OnSelchangeStepList();
  afx_msg void OnDeleteStep();
  afx_msg void OnInsertLButton();
  afx_msg void OnInsertMButton();
  afx_msg void OnInsertRButton();
  afx_msg void OnInsertDelay();
  DECLARE_MESSAGE_MAP()

 private:
  void InsertButtonPair(LPCWSTR pszDown, LPCWSTR pszUp);
  void ShowStepMenu();
  CString SkinPath(LPCWSTR pszFile) const;

  CBitmap m_bmpRecordNormal, m_bmpRecordOver;
  BOOL m_bHoverClose = FALSE, m_bHoverOk = FALSE, m_bHoverCancel = FALSE, m_bHoverNew = FALSE, m_bHoverDelete = FALSE;
  vq::DrawnAreas m_areas;  // close, OK, Cancel, New, Delete
  vq::MacroListEditor m_editor;
};

namespace vq {
// Puts the manager's globals (ticks, loaded macro) and the recorder's back
// to their start values.
void ResetMacroManagerForTesting();
}  // namespace vq
