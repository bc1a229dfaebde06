// The main window's calls into the setting accordion m_dlgAdvance.
#include "app/application.h"
#include "app/main_window.h"
#include "app/main_window_layout.h"

// Created from IDD_ADVANCE at its place in the window's layout, with its
// skinned scroll bar, and shown.
void CMouseConfigurationDlg::CreateAccordion() {
  m_dlgAdvance.CreateAccordion(CString(g_szProgramFolder), this);
  m_dlgAdvance.MoveWindow(&vq::main_window_layout::kAccordion);
  m_dlgAdvance.AttachSkinScrollBar();
  m_dlgAdvance.ShowWindow(SW_SHOW);
}

// The accordion's content height, and its scroll range from it.
void CMouseConfigurationDlg::RecalcAccordionScrollRange(int nContentHeight) {
  m_dlgAdvance.m_nContentHeight = nContentHeight;
  m_dlgAdvance.RecalcScrollRange();
}

void CMouseConfigurationDlg::CollapseAllAccordionSections() { m_dlgAdvance.CollapseAllSections(); }

void CMouseConfigurationDlg::RefreshAccordionPanels() { m_dlgAdvance.RefreshPanels(); }

void CMouseConfigurationDlg::CommitAccordionEdits() { m_dlgAdvance.CommitPendingEdits(); }
