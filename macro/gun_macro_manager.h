// CDlgMacroGunMan: the gun-macro manager, a skinned modal dialog over the
// gun macros of record.ini (list section "GunMacroName" and one section per
// gun macro, macro_store/macro_store.h).  The twin of the macro manager
// (macro/macro_manager.h): the same name list, loop count with its two
// ticks, rename in place, recording (its own recorder state,
// macro/keystroke_recorder.h) and store writes, with skinned buttons for
// every action, a row of insert buttons, a pair-aware step delete, at most
// twelve gun macros (a thirteenth is refused without a message) and the
// preset lock: whatever stands at list index 0, 1 or 2 is read-only
// (only its name and, when above 1, its loop count can change).
//
// The main window builds one for each opening, runs it with DoModal and
// destroys it; only a delete tells it which position went, through the
// vq::MacroManagerView it was given (the guns bound to later gun macros
// follow them).  Every change is written to record.ini
// at once, each as one store operation; Cancel undoes nothing.  What it
// does alike with the macro manager is its vq::MacroListEditor
// (macro/macro_list_editor.h); its preset lock, its step editing and its
// full write at the end of an in-place edit are here.
//
// UI thread only.  PreTranslateMessage swallows Enter, Esc, Space, F1 and
// every message whose wParam is VK_LWIN or VK_RWIN.
#pragma once

#include <string>
#include <vector>

#include "controls/bitmap_btn.h"
#include "ids/resource.h"
#include "macro/macro_list_editor.h"
#include "macro_store/macro_store.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxedit.h"
#include "platform/mfc/afxlistbox.h"
#include "platform/mfc/afxwin.h"

inline constexpr int kMaxGunMacros = 12;
// List indexes 0..kGunPresetCount-1 are the read-only presets.
inline constexpr int kGunPresetCount = 3;
// An insert is refused at this many steps or more.
inline constexpr int kGunStepInsertLimit = 256;

extern BOOL g_bGunLoopCountOn;

class CDlgMacroGunMan : public CDialog {
 public:
  enum { IDD = IDD_GUNMACROMAN };
  explicit CDlgMacroGunMan(CWnd* pParent = nullptr);
  ~CDlgMacroGunMan() override;

  // The manager whose window is open (one at a time), or null.
  static CDlgMacroGunMan* Open() { return s_pOpen; }
  void SetView(vq::MacroManagerView* pView) { m_editor.SetView(pView); }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  HBITMAP m_hBackground = nullptr;
  CFont m_font;
  CString m_strTitle, m_strOk, m_strCancel, m_strNew, m_strDelete, m_strRecordIdle, m_strRecordStop, m_strInsertKey,
      m_strInsertMouse, m_strInsertCursor, m_strInsertDelay, m_strDelayLabel, m_strLoopLabel, m_strHeadNames,
      m_strHeadSteps, m_strHeadOptions;
  CString m_strLoopText;
  CString m_strRecordIni;
  int m_cursel = 0;
  int m_cursel1 = 0;
  DWORD m_dwLastEventTick = 0;
  CString m_strNameWord;
  CBitmapBtn m_btnOk, m_btnCancel, m_btnNew, m_btnDelete, m_btnRecord, m_btnInsertKey, m_btnInsertMouse,
      m_btnInsertCursor, m_btnInsertDelay, m_btnDelayTick, m_btnLoopTick;
  CEdit m_editLoop;
  CListBox m_listNames;
  CListBox m_listSteps;
  BOOL m_bHookInstalled = FALSE;

  void LoadLanguageTexts();
  void CreateControls();
  void LoadMacrosFromIni();
  void EnableEditControls();
  void NewMacro();
  void DeleteMacro();
  void StartRecording();
  void StopRecording();
  void OnWriteMacroToIni();
  void WriteRecordedMacroToIni();
  void InsertDelay();
  void InsertKeyPair(const CString& strKey);
  void InsertMouseButtonPair(int nChoice);
  void InsertCursorPair(const CString& strX, const CString& strY);

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnClose();
  afx_msg LRESULT OnRecordedKey(WPARAM wParam, LPARAM lParam);
  afx_msg void OnChangeLoopCount();
  afx_msg void OnMacroNameListSelchange();
  afx_msg void OnDblclkMacroNameList();
  afx_msg void OnSelchangeItemList();
  afx_msg void OnDeleteItem();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowTickLooks();
  void ShowStepMenu();
  bool PresetSelected() const;
  // The common refusal of the three dialog inserts.
  bool StepInsertRefused() const;
  void InsertPair(const CString& strFirst, const CString& strSecond, bool bFirstAfterDelay);
  // The end of an in-place edit: the full write, a rename as one operation.
  void WriteEditedMacroToIni();

  static CDlgMacroGunMan* s_pOpen;
  CBitmap m_bmpBtnNormal, m_bmpBtnDown, m_bmpRecordNormal, m_bmpRecordOver, m_bmpRecordDown, m_bmpSelNormal,
      m_bmpSelDown;
  vq::MacroListEditor m_editor;
};

namespace vq {
// Puts the gun manager's globals (ticks) and both recorders back to their
// start values.
void ResetGunMacroManagerForTesting();
}  // namespace vq
