// CDlgDPISetting: the panel of the accordion's DPI section.  The six DPI
// stages side by side, each with a vertical level slider (its DpiStageCode,
// 1..54), a value box with the DPI it stands for, opened for typing by a
// double click, an on/off switch and a colour swatch that opens the colour
// dialog.  Every change goes into g_Profile at once; Apply sends it.
//
// A value edit opened by a double click is pending until it is committed:
// by Enter while it has the focus, or by the next click on the panel.  A
// slider release and SyncSliders close the edits without committing and
// drop the pending stage, so a stale text never overwrites a newer value;
// every commit stores its value, even one equal to an earlier commit.
//
// Created by CDlgadvance (panels/accordion.h).  UI thread only; the colour
// dialog runs modally from the click on a swatch.
#pragma once

#include "controls/level_slider.h"
#include "ids/resource.h"
#include "panels/setting_panel.h"
#include "platform/mfc/afxedit.h"
#include "platform/mfc/afxstatic.h"

// The text of stage `nStage`'s code (0..5) in g_Profile: "100".."5000" for
// codes 0..49, "5200".."6000" for 50..54, "" above.
CString DpiCodeToText(int nStage);
// The code of a DPI text, by its value / 100 (1..60 for the values a commit passes).
BYTE DpiTextToCode(const CString& strText);

// The hit rectangles of stage i (0..5), in the panel's client coordinates.
extern const RECT g_rcDpiSlider[6];
extern const RECT g_rcDpiValueBox[6];
extern const RECT g_rcDpiValueEdit[6];
extern const RECT g_rcDpiSwitch[6];
extern const RECT g_rcDpiSwatch[6];

// The stage (0..5) whose value edit was opened and not yet committed, -1 for none.
extern int g_nDpiEditStage;

namespace vq {
// g_nDpiEditStage back to -1.  For tests.
void ResetDpiSettingForTesting();
}  // namespace vq

class CDlgDPISetting : public vq::SettingPanel {
 public:
  enum { IDD = IDD_DPISETTING };
  CDlgDPISetting();
  ~CDlgDPISetting() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The sliders follow g_Profile; the value edits close and the pending stage is dropped.
  void SyncSliders();
  // Commits value edit i: its text, clamped to 100..6000, becomes stage i's code.
  void CommitStageEdit(int i);
  // Commits the pending value edit, if one is open, as a click on the
  // panel would: what the user typed counts before the profile is sent,
  // exported or replaced.
  void CommitPendingEdit();

  CDMarkerV m_markerStage[6];
  CStatic m_staticSwatch[6];
  CEdit m_editStage[6];
  CString m_astrEditText[6];

 protected:
  BOOL OnInitDialog() override;
  void PaintContent(CDC& dc) override;
  void CreateStageControls();
  void HideValueEdits();

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg LRESULT OnMarkerChanged(WPARAM wParam, LPARAM lParam);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CBitmap m_bmpTrack, m_bmpFill;
  CBrush m_brushSwatch[6];
  COLORREF m_clrSwatch[6]{};
  CBrush m_brushEdit;
};
