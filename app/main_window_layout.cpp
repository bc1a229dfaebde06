// The main window's layout: the folding of the Button Assignment and Axis
// Sensitivity sections, the two pages of assignment buttons, their
// captions, the sliders' positions, dragging by any free point, the key
// filters and the hiding while no mouse is connected.
#include "app/main_window_layout.h"
#include "app/main_window.h"
#include "controls/drawn_areas.h"
#include "controls/swallowed_keys.h"
#include "device/hid_device.h"
#include "profile/profile_settings.h"

namespace {

// kLeftColumn is invalidated whole after every fold, kAssignSection after
// a page switch.
using namespace vq::main_window_layout;

// The top of the Axis Sensitivity section's body.
int SensitivityTop(BOOL bAssignCollapsed) { return 202 + (bAssignCollapsed ? 0 : g_nAssignPanelHeight); }

}  // namespace

// ---- folding -------------------------------------------------------------------

// The sliders at 25 and 70 pixels below the sensitivity section's top;
// their visibility stays.
static void PlaceSensitivitySliders(CDMarker& x, CDMarker& y, BOOL bAssignCollapsed) {
  // With the assignment section folded the sensitivity body starts at 202; unfolded it starts
  // lower by g_nAssignPanelHeight, so the sliders follow the fold above them.
  const int c = SensitivityTop(bAssignCollapsed);
  const LONG w = kSliderSize.cx, h = kSliderSize.cy;
  g_rcSensSliderX = RECT{kSliderLeft, c + kSliderXTop, kSliderLeft + w, c + kSliderXTop + h};
  g_rcSensSliderY = RECT{kSliderLeft, c + kSliderYTop, kSliderLeft + w, c + kSliderYTop + h};
  // Each marker's m_rect is updated even before its window exists; only a created window is moved.
  for (auto [pMarker, rc] : {std::pair{&x, g_rcSensSliderX}, std::pair{&y, g_rcSensSliderY}}) {
    pMarker->m_rect = rc;
    if (pMarker->m_hWnd) pMarker->SetWindowPos(nullptr, rc.left, rc.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CMouseConfigurationDlg::SetAssignmentPanelCollapsed(BOOL bCollapsed) {
  m_bAssignCollapsed = bCollapsed;
  // Any other BOOL value only stores the flag and repaints the column, leaving buttons, headers
  // and sliders where they are.
  if (bCollapsed == TRUE || bCollapsed == FALSE) {
    CBitmapBtn* lower[3] = {&m_btnHdrMacro, &m_btnHdrGun, &m_btnHdrAxis};
    if (bCollapsed) {
      for (CBitmapBtn& btn : m_btnAssign) btn.ShowWindow(SW_HIDE);
    } else {
      for (CBitmapBtn& btn : m_btnAssign) btn.ShowWindow(SW_SHOW);
      // m_bAssignCollapsed is already FALSE here, so SwitchMouseView applies the remembered page
      // and hides the other page's buttons that were just shown.
      SwitchMouseView(g_nAssignPage);
    }
    // Entries 1 to 3 of g_rcMainHeader belong to the Macro, Gun and Axis headers; they drop by the
    // panel height when the section opens and return to their own rectangles when it folds.
    const int dy = bCollapsed ? 0 : g_nAssignPanelHeight;
    for (int i = 0; i < 3; ++i) {
      const RECT& rc = g_rcMainHeader[i + 1];
      lower[i]->SetWindowPos(nullptr, rc.left, rc.top + dy, rc.right - rc.left, rc.bottom - rc.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceSensitivitySliders(m_markerX, m_markerY, m_bAssignCollapsed);
  }
  InvalidateRect(&kLeftColumn, TRUE);
  UpdateWindow();
}

void CMouseConfigurationDlg::SetSensitivityPanelCollapsed(BOOL bCollapsed) {
  m_bSensCollapsed = bCollapsed;
  if (bCollapsed == TRUE) {
    m_markerX.ShowWindow(SW_HIDE);
    m_markerY.ShowWindow(SW_HIDE);
  } else if (bCollapsed == FALSE) {
    // The sliders are placed before being shown because their top depends on whether the
    // assignment section above is folded.
    PlaceSensitivitySliders(m_markerX, m_markerY, m_bAssignCollapsed);
    m_markerX.ShowWindow(SW_SHOW);
    m_markerY.ShowWindow(SW_SHOW);
  }
  InvalidateRect(&kLeftColumn, TRUE);
  UpdateWindow();
}

void CMouseConfigurationDlg::CollapsePanels() {
  RecalcAccordionScrollRange(563);
  m_bAssignCollapsed = TRUE;
  SetAssignmentPanelCollapsed(TRUE);
  m_bSensCollapsed = TRUE;
  SetSensitivityPanelCollapsed(TRUE);
}

// ---- the two pages of assignment buttons -------------------------------------

void CMouseConfigurationDlg::SwitchMouseView(int nPage) {
  // While folded the page is only remembered; unfolding the section shows it later through this
  // same method.
  if (m_bAssignCollapsed) {
    g_nAssignPage = nPage;
    return;
  }
  LockWindowUpdate(m_hWnd);
  if (nPage == 0 || nPage == 1) {
    for (int k = 0; k < 12; ++k) {
      // Page 0 shows buttons 0 to 6 and page 1 shows 7 to 11; for example, k = 8 on page 1 gives
      // false == false, so it is shown. Any other page number changes no button but is still
      // stored.
      const bool bShown = (k < 7) == (nPage == 0);
      m_btnAssign[k].ShowWindow(bShown ? SW_SHOW : SW_HIDE);
      m_btnAssign[k].RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
  g_nAssignPage = nPage;
  InvalidateRect(&g_rcMousePicture, TRUE);
  InvalidateRect(&kAssignSection, TRUE);
  LockWindowUpdate(nullptr);
}

void CMouseConfigurationDlg::ShowViewPageButtons(int nCmdShow) {
  LockWindowUpdate(m_hWnd);
  // The front view owns buttons 0 to 6 and the side view owns 7 to 11.
  const int nFirst = g_nMouseView == MOUSE_VIEW_SIDE ? 7 : 0;
  const int nLast = g_nMouseView == MOUSE_VIEW_SIDE ? 11 : 6;
  for (int k = nFirst; k <= nLast; ++k) {
    m_btnAssign[k].ShowWindow(nCmdShow);
    UpdateAssignmentCaptions();
  }
  LockWindowUpdate(nullptr);
}

// ---- captions and slider positions ----------------------------------------

void CMouseConfigurationDlg::UpdateAssignmentCaptions() {
  // Captions flow from the profile's strings to the buttons; CacheButtonCaption copies them back
  // the other way.
  for (int k = 0; k < 12; ++k) {
    m_btnAssign[k].m_strText = m_profileFiles.m_strItem[k];
    if (m_btnAssign[k].m_hWnd) m_btnAssign[k].RedrawWindow();
  }
}

void CMouseConfigurationDlg::CacheButtonCaption(int k) {
  // An index outside 0 to 11 is ignored.
  if (k >= 0 && k < 12) m_profileFiles.m_strItem[k] = m_btnAssign[k].m_strText;
}

void CMouseConfigurationDlg::UpdateSensitivityMarkers() {
  for (auto [pMarker, byValue] :
       {std::pair{&m_markerX, g_Profile.m_bySensitivityX}, std::pair{&m_markerY, g_Profile.m_bySensitivityY}}) {
    const int nValue = byValue;
    // A stored value outside the marker's range falls back to its minimum; with a range of 1 to
    // 10, a stored 0 shows as 1.
    pMarker->m_nPos = nValue >= pMarker->m_nMin && nValue <= pMarker->m_nMax ? nValue : pMarker->m_nMin;
    if (pMarker->m_hWnd) {
      pMarker->Invalidate();
      pMarker->UpdateWindow();
    }
  }
}

// ---- dragging, keys, hiding ----------------------------------------------------

void CMouseConfigurationDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  ClearButtonSelection();
  vq::DragByAnyPoint(*this, point);
  CDialog::OnLButtonDown(nFlags, point);
}

BOOL CMouseConfigurationDlg::PreTranslateMessage(MSG* pMsg) {
  // A swallowed key returns TRUE, so the dialog's own key handling never sees it.
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  if (pMsg->message == WM_PANEL_HEADER_CLICKED) ClearButtonSelection();
  return CDialog::PreTranslateMessage(pMsg);
}

void CMouseConfigurationDlg::OnNcPaint() {
  // Without a mouse the frame is not painted; each paint request hides the window again while
  // g_nNcPaintHideCount lasts, one per request.
  if (g_bConnected) {
    CDialog::OnNcPaint();
    return;
  }
  if (g_nNcPaintHideCount > 0) {
    --g_nNcPaintHideCount;
    ShowWindow(SW_HIDE);
  }
}
