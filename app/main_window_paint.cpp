// The main window's painting: one pass onto its persistent surface (the
// bitmap of main.png), the mouse picture with its hot spots, the left
// column's sections, copied to the window in one step.  And the three
// operations that change what the picture shows: a view tab, a selected
// assignment button, the selection cleared.
#include "app/application.h"
#include "app/main_window.h"
#include "app/main_window_layout.h"
#include "controls/png_draw.h"
#include "controls/skin_paint.h"
#include "texts/ui_text_table.h"

namespace {

// The hot spots of the two views (kFrontSpots, kSideSpots), the pictures'
// and the sections' places.
using namespace vq::main_window_layout;

CString HotSpotPath(BOOL bSide, const MouseHotSpot& spot, bool bOver) {
  CString strName = bSide ? L"Skins/Mouse/Side/" : L"Skins/Mouse/Front/";
  strName += spot.name;
  strName += bOver ? L"-over.png" : L"-normal.png";
  return vq::ProgramFolderPath(strName);
}

void DrawLabel(CDC& dc, const CString& strText, RECT rc, UINT nFormat) { dc.DrawText(strText, &rc, nFormat); }

}  // namespace

void CMouseConfigurationDlg::OnPaint() {
  // 1. The window's own surface in a memory DC; 7. everything to the
  //    window in one step when the paint ends.
  vq::SkinPaint paint(this, m_hBkBitmap);
  CDC& dcMem = paint.Dc();

  // 2. The logo, the picture area, the view's picture and its hot spots.
  DrawPng(&dcMem, vq::ProgramFolderPath(L"Skins\\Logo.png"), kLogoAt.x, kLogoAt.y);
  DrawPng(&dcMem, vq::ProgramFolderPath(L"Skins\\BK_MainMid.png"), g_rcMousePicture.left, g_rcMousePicture.top);
  if (g_nMouseView == MOUSE_VIEW_SIDE)
    DrawPng(&dcMem, vq::ProgramFolderPath(L"Skins\\Mouse\\Side\\MouseSide.png"), kMouseSideAt.x, kMouseSideAt.y);
  else
    DrawPng(&dcMem, vq::ProgramFolderPath(L"Skins\\Mouse\\Front\\MouseFront.png"), kMouseFrontAt.x, kMouseFrontAt.y);
  DrawHotSpots(&dcMem, g_nSelectedButton >= 0 && g_nSelectedButton <= 11 ? static_cast<BYTE>(g_nSelectedButton + 1)
                                                                         : static_cast<BYTE>(255));

  // 3. White text on the skin.
  dcMem.SetBkMode(TRANSPARENT);
  CFont* pOldFont = dcMem.SelectObject(&m_font);
  dcMem.SetTextColor(RGB(255, 255, 255));

  // 4. The left column.
  DrawPng(&dcMem, vq::ProgramFolderPath(L"/Skins/BK_MainLeft.png"), kLeftColumn.left, kLeftColumn.top);
  DrawPng(&dcMem, vq::ProgramFolderPath(L"Skins\\MLogo.png"), 40, 525);

  // 5. The Button Assignment section with its row labels.
  const UINT nCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!m_bAssignCollapsed) {
    const bool bSide = g_nAssignPage == 1;
    DrawPng(&dcMem,
            vq::ProgramFolderPath(bSide ? L"/Skins/ButtonAssignment/BK_ButtonAssignment-Side.png"
                                        : L"/Skins/ButtonAssignment/BK_ButtonAssignment.png"),
            kAssignSection.left, kAssignSection.top);
    const int nFirst = bSide ? UI_TEXT_LABEL_BUTTON_8 : UI_TEXT_LABEL_BUTTON_1;
    const int nRows = bSide ? 5 : 7;
    for (int r = 0; r < nRows; ++r)
      DrawLabel(dcMem, g_UiTextTable[static_cast<UiTextSlot>(nFirst + r)], AssignLabel(r), nCentred);
  }

  // 6. The Axis Sensitivity section: background, labels, the scales.
  if (!m_bSensCollapsed) {
    const int c = 202 + (m_bAssignCollapsed ? 0 : g_nAssignPanelHeight);
    const UINT nLeft = DT_VCENTER | DT_SINGLELINE;
    DrawPng(&dcMem, vq::ProgramFolderPath(L"/Skins/XYSensitivity/BK_XYSensSetting.png"), kLeftColumn.left, c);
    DrawLabel(dcMem, g_UiTextTable[UI_TEXT_LABEL_X_AXIS], RECT{37, c + 5, 262, c + 25}, nLeft);
    DrawLabel(dcMem, g_UiTextTable[UI_TEXT_LABEL_Y_AXIS], RECT{37, c + 50, 262, c + 70}, nLeft);
    for (int n = 1; n <= 10; ++n) {
      CString strNumber;
      strNumber.Format(L"%d", n);
      const int x = 44 + 21 * (n - 1);
      DrawLabel(dcMem, strNumber, RECT{x, c + 35, 262, c + 55}, nLeft);
      DrawLabel(dcMem, strNumber, RECT{x, c + 80, 262, c + 100}, nLeft);
    }
  }

  dcMem.SelectObject(pOldFont);
}

void CMouseConfigurationDlg::DrawHotSpots(CDC* pDC, BYTE bySelection) {
  const BOOL bSide = g_nMouseView == MOUSE_VIEW_SIDE;
  const MouseHotSpot* first = bSide ? kSideSpots : kFrontSpots;
  const MouseHotSpot* last = bSide ? std::end(kSideSpots) : std::end(kFrontSpots);
  // The lit spot first, then every other one unlit, in the table's order.
  const MouseHotSpot* lit = nullptr;
  for (const MouseHotSpot* spot = first; spot != last; ++spot)
    if (bySelection != 255 && spot->k + 1 == bySelection) lit = spot;
  if (lit) DrawPng(pDC, HotSpotPath(bSide, *lit, true), lit->at.x, lit->at.y);
  for (const MouseHotSpot* spot = first; spot != last; ++spot)
    if (spot != lit) DrawPng(pDC, HotSpotPath(bSide, *spot, false), spot->at.x, spot->at.y);
}

void CMouseConfigurationDlg::SelectViewTab(int nView) {
  ClearButtonSelection();
  if (nView == MOUSE_VIEW_FRONT) {
    m_btnViewFront.SetCheck(1);
    m_btnViewSide.SetCheck(0);
    SwitchMouseView(0);
  } else if (nView == MOUSE_VIEW_SIDE) {
    m_btnViewSide.SetCheck(1);
    m_btnViewFront.SetCheck(0);
    SwitchMouseView(1);
  }
  g_nMouseView = nView;
}

// Every assignment button in the pressed state loses it and is invalidated.
static void ReleaseAssignButtons(CBitmapBtn (&buttons)[12]) {
  for (CBitmapBtn& btn : buttons) {
    if (btn.m_bChecked) {
      btn.m_bChecked = FALSE;
      if (btn.m_hWnd) btn.Invalidate();
    }
  }
}

void CMouseConfigurationDlg::ClearButtonSelection() {
  ReleaseAssignButtons(m_btnAssign);
  g_nSelectedButton = -1;
  if (m_hWnd) InvalidateRect(&g_rcMousePicture, TRUE);
}

void CMouseConfigurationDlg::SelectButton(int k) {
  ReleaseAssignButtons(m_btnAssign);
  if (k >= 0 && k < 12) {
    m_btnAssign[k].m_bChecked = TRUE;
    m_btnAssign[k].Invalidate();
  }
}
